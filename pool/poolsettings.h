#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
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

/// The settings file in a pool's folder: `key = value` lines with `#` comments.
inline constexpr const char *kPoolSettingsFileName = "pool-settings.ini";

/// A settings file that cannot be read, or prize input that cannot be taken. The text says where (the file
/// and line, or the option or box) and why, and is shown to the user as it stands.
class PoolSettingsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The settings of the pool in a folder: the defaults when it has no settings file. A file that cannot be
/// read or holds anything but a valid setting is a PoolSettingsError naming the file, the line and why.
PoolSettings loadPoolSettings(const std::string &folder);

/// Writes the settings file completely or not at all (pool::FileWriteError says why it could not).
void savePoolSettings(const std::string &folder, const PoolSettings &settings);

/// The file's text, with comments saying what it is and what its keys mean.
std::string poolSettingsText(const PoolSettings &settings);

/// Reads a settings file's text; `fileName` is what errors name.
PoolSettings parsePoolSettings(std::string_view text, const std::string &fileName);

/// The most an amount may be (a billion), in hundredths.
inline constexpr std::int64_t kMostHundredths = 100'000'000'000;

/// A number of at most two decimals, 0 or more, such as "10", "12.5" or "33.33", in hundredths (1250 for
/// 12.5). Anything else is a PoolSettingsError whose text begins with `what` ("the entry fee '-5' is
/// negative").
std::int64_t parseHundredths(std::string_view text, std::string_view what);

/// Numbers separated by commas ("50,30,20" or "50, 30, 20"), one a place, in hundredths; `what` names them
/// in errors, which also name the place. With `percent`, each may end in a percent sign ("50%").
std::vector<std::int64_t> parseHundredthsList(std::string_view text, std::string_view what,
                                              bool percent = false);

/// Hundredths as the settings file writes them: "10", "12.5", "33.33".
std::string hundredthsText(std::int64_t hundredths);

/// Money as people read it: "1,234.50".
std::string moneyText(Cents cents);

/// A share of the pot as people read it: "50%", "33.33%".
std::string shareText(std::int64_t hundredths);

/// "1st", "2nd", "3rd", "4th", ..., "11th", "21st".
std::string placeText(int place);

/// What is wrong with a prize table for a pool of `players` players, in words; none when it can be taken.
/// A pool with no players yet takes any number of paid places, so that prizes can be set before entries
/// come in.
std::optional<std::string> prizeTableProblem(const PrizeTable &table, int players);

/// True when the table shows money: an entry fee, or fixed amounts.
bool paysMoney(const PrizeTable &table);

/// The prize of each paid place for a pool of `players` players, in cents: a share of the pot (the
/// players times the fee), rounded down to the cent, or the fixed amount.
std::vector<Cents> placePrizes(const PrizeTable &table, int players);

/// The prize table in a few lines for people, for a pool of `players` players: the fee, the pot and each
/// place's share or amount with its money; or that the winner takes all and no money is shown.
std::vector<std::string> describePrizes(const std::optional<PrizeTable> &prizes, int players);

} // namespace pool
