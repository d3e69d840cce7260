#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Settings of a pool that the five table files do not hold: the scoring rule and the prize table. They live
/// in a file of their own beside the tables, so the table files keep their format, and a pool without that
/// file (every pool written before it existed) plays by the defaults.
namespace pool {

/// How a correct pick is worth its points. With p the round's value from the points table, w the winner and
/// l the loser of the game, and seed() a team's first-round seed: Round p; SeedBonus p + seed(w); UpsetBonus
/// p + (seed(w) - seed(l)) when seed(w) > seed(l), else p; SeedMultiplier p * seed(w).
enum class ScoringRule { Round, SeedBonus, UpsetBonus, SeedMultiplier };

/// "round", "seed-bonus", "upset-bonus", "seed-multiplier".
std::string_view scoringRuleName(ScoringRule rule);
std::optional<ScoringRule> scoringRuleFromName(std::string_view name);

/// Money in whole cents, so that sums and splits of a pot are exact.
using Cents = std::int64_t;

/// What a pool pays: an entry fee, and for places 1..m either shares of the pot (the players times the fee)
/// or fixed amounts. Players tied over several places split the prizes of those places equally.
struct PrizeTable {
    enum class Kind { Shares, Amounts };

    Cents entryFee = 0;
    Kind kind = Kind::Shares;
    /// For places 1, 2, ...: shares in hundredths of a percent (5000 is 50%), or amounts in cents.
    std::vector<std::int64_t> places;

    bool operator==(const PrizeTable &) const = default;
};

struct PoolSettings {
    ScoringRule scoringRule = ScoringRule::Round;
    /// None: the winner takes all and no money is shown.
    std::optional<PrizeTable> prizes;

    bool operator==(const PoolSettings &) const = default;
};

} // namespace pool
