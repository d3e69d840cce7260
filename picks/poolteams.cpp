#include "picks/poolteams.h"

#include "picks/bracket.h"
#include "picks/text.h"
#include "pool/slotmodel.h"
#include "pool/table.h"

#include <algorithm>

namespace picks {

namespace {

std::vector<std::string> namesOfTable(const pool::Table &teams)
{
    std::vector<std::string> names;
    for (const std::string &field : pool::firstRoundFields())
        names.push_back(teams.recordCount() > 0 ? teams.textAt(0, teams.fieldIndex(field)) : std::string());
    return names;
}

} // namespace

PoolTeams::PoolTeams(const pool::Table &teams)
    : PoolTeams(namesOfTable(teams))
{
}

PoolTeams::PoolTeams(const std::vector<std::string> &namesInFieldOrder)
{
    const std::vector<std::string> &fields = pool::firstRoundFields();
    for (const std::string &field : teamFieldsInBracketOrder()) {
        const auto position = std::find(fields.begin(), fields.end(), field) - fields.begin();
        const auto index = static_cast<std::size_t>(position);
        m_byPlace.push_back(index < namesInFieldOrder.size() ? namesInFieldOrder[index] : std::string());
    }
    for (const std::string &name : m_byPlace) {
        if (name.empty() || !m_names.insert(name).second)
            continue;
        m_byLooseKey[looseKey(name)].push_back(name);
    }
}

int PoolTeams::seedAtPlace(int place)
{
    return pool::seedAtPosition(place % pool::kSeedsPerRegion + 1);
}

PoolTeams::Match PoolTeams::find(std::string_view pick) const
{
    if (m_names.count(std::string(pick)))
        return {Match::Kind::Exact, std::string(pick), {}};
    const auto found = m_byLooseKey.find(looseKey(pick));
    if (found == m_byLooseKey.end())
        return {};
    if (found->second.size() > 1)
        return {Match::Kind::Ambiguous, {}, found->second};
    return {Match::Kind::IgnoringCase, found->second.front(), {}};
}

} // namespace picks
