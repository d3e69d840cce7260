/*
 * Keeps a pool's first-round teams and finds the one a typed pick means. The constructor stores
 * the same names by bracket place, by exact spelling and by looseKey(). find() tries the exact
 * spelling, then the loose key, then both again without a seed. closest() uses none of this: it
 * measures a pick against teams the caller supplies, and its result is a suggestion, not a match.
 */
#include "picks/poolteams.h"

#include "picks/bracket.h"
#include "picks/text.h"
#include "pool/slotmodel.h"
#include "pool/table.h"

#include <algorithm>

namespace picks {

namespace {

// Without a record the names are all empty, but there is still one per field, so positions keep
// agreeing with firstRoundFields().
std::vector<std::string> namesOfTable(const pool::Table &teams)
{
    std::vector<std::string> names;
    for (const std::string &field : pool::firstRoundFields())
        names.push_back(teams.recordCount() > 0 ? teams.textAt(0, teams.fieldIndex(field)) : std::string());
    return names;
}

/// The name without a seed written around it: "(1) Ashford", "Ashford (1)", "1. Ashford", "#1 Ashford".
std::string_view withoutSeed(std::string_view pick)
{
    const std::string_view text = trimBlanks(pick);
    // Counts two digits at most, so "(123) Ashford" keeps its number: a third digit stands where
    // the bracket should close.
    const auto digitsFrom = [&text](std::size_t at) {
        std::size_t end = at;
        while (end < text.size() && end - at < 2 && text[end] >= '0' && text[end] <= '9')
            ++end;
        return end - at;
    };
    if (!text.empty() && (text.front() == '(' || text.front() == '#')) {
        const std::size_t digits = digitsFrom(1);
        // The place just past the seed: 3 for "(1) Ashford", 2 for "#1 Ashford".
        const std::size_t after = 1 + digits + (text.front() == '(' ? 1 : 0);
        if (digits > 0 && after <= text.size() && (text.front() == '#' || text[after - 1] == ')'))
            return trimBlanks(text.substr(after));
    }
    if (const std::size_t digits = digitsFrom(0); digits > 0 && digits < text.size() && text[digits] == '.')
        return trimBlanks(text.substr(digits + 1));
    // In "Ashford (1)" the bracket opens at 8 of 11 characters, so 11 - 8 - 2 = 1 character lies
    // inside and has to be a digit. "Ashford (OH)" has no digits there and stays whole.
    if (text.size() > 3 && text.back() == ')') {
        const std::size_t open = text.rfind('(');
        if (open != std::string_view::npos && open > 0 && text.size() - open - 2 == digitsFrom(open + 1) &&
            text.size() - open - 2 > 0)
            return trimBlanks(text.substr(0, open));
    }
    return text;
}

} // namespace

PoolTeams::PoolTeams(const pool::Table &teams)
    : PoolTeams(namesOfTable(teams))
{
}

PoolTeams::PoolTeams(const std::vector<std::string> &namesInFieldOrder)
{
    const std::vector<std::string> &fields = pool::firstRoundFields();
    // Names arrive in the table's field order but are kept in bracket order, so each field's
    // position is looked up. Names missing from a short list become empty places.
    for (const std::string &field : teamFieldsInBracketOrder()) {
        const auto position = std::find(fields.begin(), fields.end(), field) - fields.begin();
        const auto index = static_cast<std::size_t>(position);
        m_byPlace.push_back(index < namesInFieldOrder.size() ? namesInFieldOrder[index] : std::string());
    }
    for (const std::string &name : m_byPlace) {
        // A repeated name keeps its places but enters the loose keys once; twice would make the
        // team ambiguous with itself.
        if (name.empty() || !m_names.insert(name).second)
            continue;
        m_byLooseKey[looseKey(name)].push_back(name);
    }
}

int PoolTeams::seedAtPlace(int place)
{
    // Places run region by region, and positions count from 1: with 16 seeds to a region, place 17
    // is position 2 of the second.
    return pool::seedAtPosition(place % pool::kSeedsPerRegion + 1);
}

PoolTeams::Match PoolTeams::find(std::string_view pick) const
{
    if (m_names.count(std::string(pick)))
        return {Match::Kind::Exact, std::string(pick), {}};
    auto found = m_byLooseKey.find(looseKey(pick));
    if (found == m_byLooseKey.end()) {
        const std::string_view name = withoutSeed(pick);
        // An equal size means nothing was stripped, so a second lookup would fail like the first.
        if (name.size() == pick.size())
            return {};
        if (m_names.count(std::string(name)))
            return {Match::Kind::IgnoringCase, std::string(name), {}};
        found = m_byLooseKey.find(looseKey(name));
        if (found == m_byLooseKey.end())
            return {};
    }
    // Several teams share this loose key, and only the exact spelling tells them apart.
    if (found->second.size() > 1)
        return {Match::Kind::Ambiguous, {}, found->second};
    return {Match::Kind::IgnoringCase, found->second.front(), {}};
}

std::string PoolTeams::closest(std::string_view pick, const std::vector<std::string_view> &teams)
{
    const std::string key = looseKey(withoutSeed(pick));
    std::string best;
    std::size_t bestDistance = 0;
    for (const std::string_view name : teams) {
        if (name.empty())
            continue;
        const std::string teamKey = looseKey(name);
        // Two edits in a short name, about a third of a longer one's letters.
        const std::size_t allowed = std::max<std::size_t>(2, std::min(key.size(), teamKey.size()) / 3);
        // A cheap test on byte lengths before the costly edit distance: with 2 edits allowed, keys
        // more than 8 bytes apart cannot be close enough.
        const std::size_t apart =
            key.size() > teamKey.size() ? key.size() - teamKey.size() : teamKey.size() - key.size();
        if (apart > allowed * 4) // a character is at most four bytes
            continue;
        const std::size_t distance = editDistance(key, teamKey);
        // Among equally close teams the first one stays, so the order of the candidates settles
        // ties.
        if (distance <= allowed && (best.empty() || distance < bestDistance)) {
            best = std::string(name);
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace picks
