#pragma once

#include "analysis/model.h"
#include "analysis/poolstate.h"
#include "pool/poolsettings.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

/// Who can still win a pool: every player's points, best and worst place, wins and win probability over the
/// ways the open games of the master bracket can still go, and for each game whose two teams are known, every
/// player's chances if one team or the other wins it.
namespace analysis {

enum class Method {
    Exact,   ///< every outcome counted
    Sampled, ///< outcomes drawn at random under the model
};

std::string_view methodName(Method method);

struct Options {
    WinModel model = WinModel::Seed;
    /// 0: count every outcome when that is estimated to take at most exactTimeLimit seconds on this machine,
    /// and otherwise sample defaultSamples outcomes. Any other number: sample that many (at most 2^31, so
    /// that the shares summed in 64 bits cannot overflow).
    std::uint64_t samples = 0;
    std::uint64_t defaultSamples = 1'000'000;
    /// Makes a sampled run repeatable; without it a random seed is taken, and reported in the result.
    std::optional<std::uint64_t> randomSeed;
    int threads = 0; ///< worker threads; 0 for one per core
    /// What the pool pays; none: the winner takes all, and no money is shown.
    std::optional<pool::PrizeTable> prizes;
    double exactTimeLimit = 30.0;
};

/// The winner of one open game in an outcome.
struct ScenarioGame {
    int slot = 0; ///< position in pool::canonicalSlots()
    std::string slotName;
    std::string winner;
    /// True when this game's result matters to the player in this outcome: another winner here could cost
    /// them first place.
    bool matters = true;
};

struct PlayerOdds {
    std::string lastName;
    std::string firstName;
    std::int64_t points = 0;    ///< as the scoring pass adds them up (not cut to 32 bits)
    std::int64_t maxPoints = 0; ///< the most any outcome gives
    int bestPlace = 1;          ///< 1 + the fewest players with more points in any outcome
    int worstPlace = 1;         ///< 1 + the most players with more points in any outcome
    /// False when the search for a place ran out of time: the place is then one an outcome gives, the best
    /// (or worst) found, not proved the best (or worst) there is.
    bool bestPlaceExact = true;
    bool worstPlaceExact = true;
    std::uint64_t wins = 0; ///< outcomes (exact) or samples (sampled) with the player first alone
    std::uint64_t ties = 0; ///< outcomes or samples with the player first with others
    double winProbability = 0;
    double standardError = 0; ///< of winProbability; 0 for an exact count
    bool eliminated = false;  ///< no outcome puts the player first, alone or not
    /// Where the best and the worst place lie: [low, high], both ends equal when the place is proved.
    std::array<int, 2> bestPlaceRange{1, 1};
    std::array<int, 2> worstPlaceRange{1, 1};
    /// For a player who can still finish first: one outcome that puts them first, the winner of every open
    /// game in canonical slot order. Empty for an eliminated player.
    std::vector<ScenarioGame> scenario;
    /// The chance of each paid place 1..m (place 1 only when the pool pays its winner alone), a tie over
    /// several places shared equally among the tied players; with its standard error when sampled.
    std::vector<double> placeProbabilities;
    std::vector<double> placeStandardErrors;
    /// The prize money expected, in cents, when the pool has a fee or fixed amounts; 0 otherwise.
    double expectedPrize = 0;
    double expectedPrizeError = 0; ///< its standard error; 0 for an exact count
};

/// A game whose two teams are known now, and what it means for each player.
struct RootingGame {
    int slot = 0; ///< position in pool::canonicalSlots()
    std::string slotName;
    std::array<std::string, 2> teams; ///< the upper (left) feeder's team first
    /// For each player, in the order of Analysis::players: the win probability if the first team wins and
    /// if the second does (NaN where a sampled run never drew that result).
    std::vector<std::array<double, 2>> winProbability;
};

struct Analysis {
    WinModel model = WinModel::Seed;
    Method method = Method::Exact;
    int gamesLeft = 0;
    std::uint64_t outcomes = 1; ///< 2^gamesLeft; there are at most 63 games, so it fits
    std::uint64_t samples = 0;  ///< 0 for an exact count
    std::uint64_t randomSeed = 0;
    std::optional<pool::PrizeTable> prizes; ///< as the options gave it
    std::vector<PlayerOdds> players;        ///< in the order of PoolState::players
    std::vector<RootingGame> rooting;
};

struct Progress {
    enum class Stage { Counting, Sampling, Placing };
    Stage stage = Stage::Counting;
    double fraction = 0; ///< of the stage, 0 to 1
};

/// Called on the thread that runs analyse(), a few dozen times a second while it works.
using ProgressCallback = std::function<void(const Progress &)>;

/// Works out everything for a pool state. Runs worker threads and returns when they are done; a stop
/// requested through `stop` ends the run within a tenth of a second, and it returns nothing.
std::optional<Analysis> analyse(const PoolState &state, const Options &options,
                                const ProgressCallback &progress = {}, std::stop_token stop = {});

/// Indexes into Analysis::players in the order to show them: by win probability, then points, then names.
std::vector<int> rankedPlayers(const Analysis &analysis);

} // namespace analysis
