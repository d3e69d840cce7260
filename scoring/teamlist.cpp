#include "scoring/teamlist.h"

#include "pool/value.h"

namespace scoring {

namespace {

bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

std::string_view trimmedPick(std::string_view pick)
{
    while (!pick.empty() && isBlankOrControl(pick.front()))
        pick.remove_prefix(1);
    while (!pick.empty() && isBlankOrControl(pick.back()))
        pick.remove_suffix(1);
    return pick;
}

bool listHolds(std::string_view list, std::string_view name)
{
    std::string key = ",";
    key += name;
    key += ',';
    return list.find(key) != std::string_view::npos;
}

int teamListCount(std::string_view list)
{
    int commas = 0;
    for (char c : list) {
        if (c == ',')
            ++commas;
    }
    return commas - 1;
}

std::string teamListInnerText(std::string_view list)
{
    const std::size_t characters = pool::characterCount(list);
    if (characters < 4)
        return {};
    // The outer characters go by characters, not bytes: a list cut to its field's size can end on a
    // character of several bytes.
    const std::string_view withoutFirst = list.substr(pool::cutToCharacters(list, 1).size());
    return std::string(pool::cutToCharacters(withoutFirst, characters - 2));
}

} // namespace scoring
