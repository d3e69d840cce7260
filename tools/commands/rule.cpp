// rule: shows or sets how a correct pick is worth its points. Without a rule it prints the pool's; with
// one it checks the rule against the pool, rescores every player under it and saves the settings file and
// the players, refusing while the program holds the pool.

#include "scoring/rule.h"

#include "pool/pool.h"
#include "pool/poolfiles.h"
#include "pool/poolsettings.h"
#include "scoring/rulechange.h"
#include "tools/commands.h"

#include <iostream>
#include <memory>
#include <optional>
#include <stdexcept>

namespace cli {

namespace {

struct Request {
    std::optional<std::string> rule; ///< RULE as typed
    std::string folder;
};

int show(const std::string &folder)
{
    pool::Pool pool;
    openPool(pool, folder, pool::Access::ReadOnly);
    const pool::ScoringRule rule = pool::loadPoolSettings(folder).scoringRule;
    std::cout << "Scoring rule of the pool in " << folder << ": " << scoring::describeRule(rule) << ".\n";
    return 0;
}

pool::ScoringRule ruleNamed(const std::string &name)
{
    const auto rule = pool::scoringRuleFromName(name);
    if (!rule)
        throw pool::PoolSettingsError("'" + name +
                                      "' is no scoring rule; it is one of round, seed-bonus, upset-bonus and "
                                      "seed-multiplier. Nothing was written.");
    return *rule;
}

int change(const std::string &name, const std::string &folder)
{
    const pool::ScoringRule rule = ruleNamed(name);
    pool::Pool pool;
    openPool(pool, folder, pool::Access::ReadWrite);
    const pool::SaveReport saved = scoring::setScoringRule(pool, rule);
    std::cout << "Saved the scoring rule of the pool in " << folder << " ("
              << pool::poolFilePath(folder, pool::kPoolSettingsFileName)
              << "): " << scoring::describeRule(rule) << ".\n";
    if (!saved.ok())
        throw std::runtime_error("the players' points under the new rule could not be saved: " +
                                 saved.text() + " Run tarvesta-pool score to save them.");
    const int players = pool.players().recordCount();
    std::cout << "Rescored " << players << (players == 1 ? " player" : " players")
              << " and saved their points.\n";
    return 0;
}

Run defineRule(CLI::App &app)
{
    auto request = std::make_shared<Request>();
    app.add_option("RULE", request->rule, "round, seed-bonus, upset-bonus or seed-multiplier");
    app.add_option("DIR", request->folder, "The pool's folder (required)");
    // The parser fills positionals in order, so a lone argument lands in RULE: it is the folder.
    app.callback([request] {
        if (!request->folder.empty())
            return;
        if (!request->rule)
            throw CLI::RequiredError("DIR");
        request->folder = *request->rule;
        request->rule.reset();
    });
    return
        [request] { return request->rule ? change(*request->rule, request->folder) : show(request->folder); };
}

} // namespace

const Command ruleCommand{
    "rule", "[round|seed-bonus|upset-bonus|seed-multiplier] DIR", "Show or set how a correct pick scores",
    "Without a rule, prints the pool's scoring rule. round: a correct pick earns its round's points; "
    "seed-bonus: plus the winner's seed; upset-bonus: plus the seed difference when the worse seed wins; "
    "seed-multiplier: the round's points times the winner's seed. A team whose seed cannot be traced (a "
    "blank "
    "or doubled first-round name) counts as seed 0. With a rule, checks it against the pool, rescores every "
    "player under it and saves the rule in the pool's settings file; refused while the program has the pool "
    "open.",
    defineRule};

} // namespace cli
