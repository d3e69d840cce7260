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

std::string pickKey(std::string_view pick)
{
    std::string key = ",";
    key += trimmedPick(pick);
    key += ',';
    return key;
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
    if (pool::characterCount(list) < 4)
        return {};
    return std::string(list.substr(1, list.size() - 2));
}

} // namespace scoring
