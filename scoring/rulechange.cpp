/*
 * Switches a pool to another scoring rule, or says why it cannot. The change is scored in memory
 * first, then the settings are written, then the players are saved, so a failure before the save
 * can be undone by restoring a snapshot.
 */
#include "scoring/rulechange.h"

#include "pool/pool.h"
#include "pool/slotmodel.h"
#include "pool/table.h"
#include "scoring/calcpoints.h"
#include "scoring/rule.h"

#include <algorithm>

namespace scoring {

namespace {

bool hasTeams(const pool::Table &teams)
{
    if (teams.recordCount() == 0)
        return false;
    const auto &fields = pool::firstRoundFields();
    return std::any_of(fields.begin(), fields.end(),
                       [&](const std::string &field) { return isDecided(teams.text(field)); });
}

} // namespace

std::optional<std::string> ruleProblem(const pool::Pool &pool, pool::ScoringRule rule)
{
    if (rule != pool::ScoringRule::Round && !hasTeams(pool.teams()))
        return "the pool has no teams yet, and the " + std::string(pool::scoringRuleName(rule)) +
               " rule counts the teams' seeds; enter the teams first";
    return PointsRule::fromPointsTable(pool.points(), rule).overflowProblem();
}

pool::SaveReport setScoringRule(pool::Pool &pool, pool::ScoringRule rule)
{
    if (const auto problem = ruleProblem(pool, rule))
        throw ScoringRangeError("Cannot choose the " + std::string(pool::scoringRuleName(rule)) +
                                " rule: " + *problem + ". Nothing was written.");
    pool::PoolSettings settings = pool::loadPoolSettings(pool.folder());
    ScoringTables tables = scoringTables(pool);
    // Set by hand because the settings get the new rule only after scoring has succeeded.
    tables.rule = rule;
    pool::Table &players = pool.players();
    // An edit in progress is posted before the snapshot, so a restore returns to the state that
    // follows it.
    players.PostIfEditing();
    const pool::TableSnapshot before = players.snapshot();
    try {
        calcPoints(tables, Scope::All);
        settings.scoringRule = rule;
        pool::savePoolSettings(pool.folder(), settings);
    } catch (...) {
        // The players keep the figures of the rule still in force.
        players.restore(before);
        throw;
    }
    // Outside the try: once the settings hold the new rule, the players are no longer rolled back.
    return pool.save(players);
}

} // namespace scoring
