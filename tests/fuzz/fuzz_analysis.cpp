// The outcome analysis on arbitrary small pools: a played master bracket with up to twelve games opened
// anywhere (also under decided ones), players' picks made blank, padded, upper-cased, swapped for another
// team or another player's pick, players copied so that they tie, team names blanked or given twice, round
// values anywhere in 32 bits, a prize table or none, under any scoring rule. Every figure of the exact count
// must equal the plain reference that rescores each player in each outcome, with either win model, on one or
// two threads: points, wins, ties, chances, the chance of each paid place and the expected prize with ties
// shared, who is out. In the count and in a sampled run alike, each player who is not out gets an outcome
// that the reference replays and finds them first in (each of its games marked as mattering exactly when its
// other result would put someone above them), and each place range holds the reference's place.

#include "analysis/engine.h"
#include "analysis/poolstate.h"
#include "analysis/problem.h"
#include "pool/poolsettings.h"
#include "tests/analysis/referenceodds.h"
#include "tests/support/poolstates.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fuzzer/FuzzedDataProvider.h>
#include <stop_token>
#include <string>

namespace {

constexpr int kMostPlayers = 10;
// Each open game has two results, so twelve give up to 2^12 = 4096 outcomes for the reference to
// rescore; one more would double that work.
constexpr int kMostOpenGames = 12;

// Aborts so that libFuzzer records the input as a crash. Because it does not return, code after a
// failed check is not reached, and callers can go on to use an optional or an index that the check
// has covered.
[[noreturn]] void finding(const std::string &what)
{
    std::fprintf(stderr, "fuzz_analysis: %s\n", what.c_str());
    std::abort();
}

// A slot is open when its entry is the empty string, so clearing one that is already open leaves
// the count as it was.
int openGames(const analysis::PoolState &state)
{
    return int(std::count(state.master.begin(), state.master.end(), std::string()));
}

void openSomeGames(analysis::PoolState &state, FuzzedDataProvider &input)
{
    if (input.ConsumeBool())
        poolstates::openRounds(state, input.ConsumeIntegralInRange(6, 7));
    // An upper bound, not a count: a draw may hit a slot that is already open, and the loop counts
    // afresh before each one. With 3 slots open and 12 drawn, at most 9 more are opened.
    const int more = input.ConsumeIntegralInRange(0, kMostOpenGames);
    for (int i = 0; i < more && openGames(state) < kMostOpenGames; ++i)
        state.master[input.ConsumeIntegralInRange<std::size_t>(0, pool::kSlotCount - 1)].clear();
    // Taken for one value in eight. It follows the loop because writing a name can fill an open
    // slot but not open another, so the limit still holds.
    if (input.ConsumeIntegralInRange(0, 7) == 0) // a decided slot whose team cannot have got there
        state.master[input.ConsumeIntegralInRange<std::size_t>(0, pool::kSlotCount - 1)] = "Nobody's Team";
}

std::string upperCased(std::string text)
{
    // The lambda takes unsigned char because std::toupper is undefined for negative values other
    // than EOF, which bytes above 127 become where char is signed.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::toupper(c)); });
    return text;
}

// Needs at least one player, since size() - 1 would wrap round on an empty list; changePlayers
// sees to that. The pick is changed in place, so several calls can pile up on the same one, such
// as a space added and the whole then upper-cased.
void changeOnePick(analysis::PoolState &state, FuzzedDataProvider &input)
{
    auto &player = state.players[input.ConsumeIntegralInRange<std::size_t>(0, state.players.size() - 1)];
    std::string &pick = player.picks[input.ConsumeIntegralInRange<std::size_t>(0, pool::kSlotCount - 1)];
    switch (input.ConsumeIntegralInRange(0, 5)) {
    case 0:
        pick.clear();
        break;
    case 1:
        pick += ' ';
        break;
    case 2:
        pick = upperCased(pick);
        break;
    // Drawn from the list as changeTeams left it, so the pick may become a blank or a name that
    // two teams share.
    case 3:
        pick = state.teams[input.ConsumeIntegralInRange<std::size_t>(0, state.teams.size() - 1)];
        break;
    case 4:
        pick = state.players[input.ConsumeIntegralInRange<std::size_t>(0, state.players.size() - 1)]
                   .picks[input.ConsumeIntegralInRange<std::size_t>(0, pool::kSlotCount - 1)];
        break;
    // Up to 12 arbitrary bytes, possibly none, so a pick need not be a team name or even readable
    // text.
    default:
        pick = input.ConsumeRandomLengthString(12);
        break;
    }
}

void changePlayers(analysis::PoolState &state, FuzzedDataProvider &input)
{
    if (state.players.empty())
        return;
    const int changes = input.ConsumeIntegralInRange(0, 24);
    for (int i = 0; i < changes; ++i)
        changeOnePick(state, input);
    // Copies come after the single changes, which could otherwise part two equal players again.
    // Drawing the same index twice changes nothing, and a later copy may overwrite the source of
    // an earlier one.
    const int copies = input.ConsumeIntegralInRange(0, 3);
    for (int i = 0; i < copies; ++i) {
        const std::size_t from = input.ConsumeIntegralInRange<std::size_t>(0, state.players.size() - 1);
        const std::size_t to = input.ConsumeIntegralInRange<std::size_t>(0, state.players.size() - 1);
        state.players[to].picks = state.players[from].picks;
    }
}

// Renames entries of the team list alone. Picks and master slots are strings of their own and keep
// the old name, so they may then name a team that is no longer listed.
void changeTeams(analysis::PoolState &state, FuzzedDataProvider &input)
{
    const int changes = input.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < changes; ++i) {
        std::string &team = state.teams[input.ConsumeIntegralInRange<std::size_t>(0, state.teams.size() - 1)];
        // The fixed bound 63 relies on a list of at least 64 teams. The draw may hit the entry
        // being renamed, which then keeps its name.
        team = input.ConsumeBool() ? std::string(" ")
                                   : state.teams[input.ConsumeIntegralInRange<std::size_t>(0, 63)];
    }
}

void changeRoundValues(analysis::PoolState &state, FuzzedDataProvider &input)
{
    switch (input.ConsumeIntegralInRange(0, 3)) {
    case 0:
        break; // the usual 1, 2, 4, 8, 16, 32
    case 1:
        for (auto &value : state.roundValues)
            value = input.ConsumeIntegralInRange(-20, 60);
        break;
    // Taken for two of the four drawn values, 2 and 3. Two rounds worth 2147483647 each already
    // add up to 4294967294, more than a signed 32-bit total can hold.
    default:
        for (auto &value : state.roundValues)
            value = input.ConsumeIntegral<std::int32_t>();
        break;
    }
}

std::optional<pool::PrizeTable> prizesFrom(FuzzedDataProvider &input)
{
    if (input.ConsumeBool())
        return std::nullopt;
    pool::PrizeTable table;
    table.kind = input.ConsumeBool() ? pool::PrizeTable::Kind::Shares : pool::PrizeTable::Kind::Amounts;
    table.entryFee = input.ConsumeIntegralInRange<pool::Cents>(0, 10000);
    const int places = input.ConsumeIntegralInRange(1, 5);
    // What is left for further shares: each place draws from the remainder, so together they stay
    // within 10000. After a first share of 6000 the second is at most 4000. Amounts have no such
    // bond, and a later place may get more than an earlier one.
    std::int64_t left = 10000;
    for (int place = 0; place < places; ++place) {
        const std::int64_t value = table.kind == pool::PrizeTable::Kind::Shares
                                       ? input.ConsumeIntegralInRange<std::int64_t>(0, left)
                                       : input.ConsumeIntegralInRange<std::int64_t>(0, 1'000'000);
        if (table.kind == pool::PrizeTable::Kind::Shares)
            left -= value;
        table.places.push_back(value);
    }
    return table;
}

// Each step consumes input, so changing the order or number of draws gives saved inputs another
// meaning. Teams change before players so that new picks can take up the altered names. Once the
// input is used up, ranged draws return their lower bound: an empty input gives a pool without
// players and with its round values untouched.
analysis::PoolState poolFrom(FuzzedDataProvider &input)
{
    const int players = input.ConsumeIntegralInRange(0, kMostPlayers);
    analysis::PoolState state = poolstates::played(players, input.ConsumeIntegral<std::uint32_t>());
    changeTeams(state, input);
    changePlayers(state, input);
    changeRoundValues(state, input);
    openSomeGames(state, input);
    // The cast relies on the rules being numbered 0 to 3; one with a higher number is not drawn
    // until this bound is raised.
    state.rule = static_cast<pool::ScoringRule>(input.ConsumeIntegralInRange(0, 3));
    return state;
}

// An absolute tolerance, suited to chances between 0 and 1, whose rounding depends on the order of
// adding up. NaN fails the comparison and so counts as different.
bool near(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

void checkPlayer(const analysis::PlayerOdds &got, const reference::PlayerFigures &want, std::size_t index)
{
    const std::string who = "player " + std::to_string(index) + ": ";
    if (got.points != want.points)
        finding(who + "points " + std::to_string(got.points) + " for " + std::to_string(want.points));
    if (got.maxPoints != want.maxPoints)
        finding(who + "max points " + std::to_string(got.maxPoints) + " for " +
                std::to_string(want.maxPoints));
    // A place not proved within the search's share of work must still be one that an outcome gives.
    if (got.bestPlaceExact ? got.bestPlace != want.bestPlace : got.bestPlace < want.bestPlace)
        finding(who + "best place " + std::to_string(got.bestPlace) + " for " +
                std::to_string(want.bestPlace));
    // The mirror image of the best place: unproved, it may be better than the true worst but not
    // beyond it. With a true worst place of 5, an unproved 4 passes and a 6 is a finding.
    if (got.worstPlaceExact ? got.worstPlace != want.worstPlace : got.worstPlace > want.worstPlace)
        finding(who + "worst place " + std::to_string(got.worstPlace) + " for " +
                std::to_string(want.worstPlace));
    if (got.wins != want.wins || got.ties != want.ties)
        finding(who + "wins and ties differ from the reference");
    if (!near(got.winProbability, want.winProbability))
        finding(who + "win probability " + std::to_string(got.winProbability) + " for " +
                std::to_string(want.winProbability));
    // Must come before the loop, which indexes both lists by the reference's length.
    if (got.placeProbabilities.size() != want.placeProbabilities.size())
        finding(who + "paid places differ from the reference");
    for (std::size_t place = 0; place < want.placeProbabilities.size(); ++place) {
        if (!near(got.placeProbabilities[place], want.placeProbabilities[place]))
            finding(who + "chance of place " + std::to_string(place + 1) + " differs from the reference");
    }
    // The tolerance grows with the prize but does not shrink below 1e-6: an expected 2000000 may
    // be off by 2, an expected 0.5 by 0.000001.
    if (std::abs(got.expectedPrize - want.expectedPrize) > 1e-6 * std::max(1.0, want.expectedPrize))
        finding(who + "expected prize " + std::to_string(got.expectedPrize) + " for " +
                std::to_string(want.expectedPrize));
}

// Besides holding the place, the range must be a single place exactly when it is called proved.
// For place 3, [2, 4] passes if unproved and fails if proved; [3, 3] passes only if proved.
bool within(const std::array<int, 2> &range, int place, bool proved)
{
    return range[0] <= place && place <= range[1] && proved == (range[0] == range[1]);
}

/// What the searches give in any method: who is out, an outcome for each who is not, true place ranges.
void checkSearches(const analysis::PoolState &state, const analysis::Analysis &got,
                   const reference::Figures &want)
{
    for (std::size_t p = 0; p < want.players.size(); ++p) {
        const analysis::PlayerOdds &odds = got.players[p];
        const reference::PlayerFigures &truth = want.players[p];
        const std::string who =
            std::string(analysis::methodName(got.method)) + ", player " + std::to_string(p) + ": ";
        // The truth comes from the full count even when the analysis was sampled, so a player who
        // wins in none of the drawn outcomes must still not be called out if some outcome has them
        // first.
        if (odds.eliminated != truth.eliminated)
            finding(who + "eliminated differs from the reference");
        // The single figure must be the cautious end of its range: the high end for the best
        // place, the low end for the worst. A best range of [1, 3] is reported as 3.
        if (!within(odds.bestPlaceRange, truth.bestPlace, odds.bestPlaceExact) ||
            odds.bestPlace != odds.bestPlaceRange[1])
            finding(who + "best place range [" + std::to_string(odds.bestPlaceRange[0]) + ", " +
                    std::to_string(odds.bestPlaceRange[1]) + "] for " + std::to_string(truth.bestPlace));
        if (!within(odds.worstPlaceRange, truth.worstPlace, odds.worstPlaceExact) ||
            odds.worstPlace != odds.worstPlaceRange[0])
            finding(who + "worst place range [" + std::to_string(odds.worstPlaceRange[0]) + ", " +
                    std::to_string(odds.worstPlaceRange[1]) + "] for " + std::to_string(truth.worstPlace));
        if (odds.eliminated) {
            if (!odds.scenario.empty())
                finding(who + "an outcome for a player who is out");
            continue;
        }
        std::vector<std::string> winners;
        for (const analysis::ScenarioGame &game : odds.scenario)
            winners.push_back(game.winner);
        // Holds no value when the winners do not fit the bracket, so it is tested before the
        // points are read.
        const auto points = reference::rescoreOutcome(state, winners);
        if (!points)
            finding(who + "the outcome is not one the bracket allows");
        // Sharing the highest total counts as first.
        if (*std::max_element(points->begin(), points->end()) != (*points)[p])
            finding(who + "the outcome does not put the player first");
        // Turns one game at a time and rescores everybody, the player included. The game matters
        // only if somebody then has strictly more: at 40 points each for player and best rival it
        // does not, at 40 against 41 it does.
        for (std::size_t game = 0; game < winners.size(); ++game) {
            const auto other = reference::rescoreOutcome(state, reference::otherWay(state, winners, game));
            const bool passed = *std::max_element(other->begin(), other->end()) > (*other)[p];
            if (passed != odds.scenario[game].matters)
                finding(who + "whether game " + odds.scenario[game].slotName + " matters");
        }
    }
}

// The guide must list the same games in the same order, as entries are compared by index. Sizes
// are checked first so that the loops stay within both lists.
void checkRooting(const analysis::Analysis &got, const reference::Figures &want)
{
    if (got.rooting.size() != want.rooting.size())
        finding("rooting guide lists " + std::to_string(got.rooting.size()) + " games for " +
                std::to_string(want.rooting.size()));
    for (std::size_t g = 0; g < want.rooting.size(); ++g) {
        const auto &game = got.rooting[g];
        if (game.slotName != want.rooting[g].slotName || game.teams != want.rooting[g].teams)
            finding("rooting game " + std::to_string(g) + " is " + game.slotName);
        for (std::size_t p = 0; p < want.rooting[g].winProbability.size(); ++p) {
            for (std::size_t side = 0; side < 2; ++side) {
                if (!near(game.winProbability[p][side], want.rooting[g].winProbability[p][side]))
                    finding("rooting game " + game.slotName + ", player " + std::to_string(p));
            }
        }
    }
}

// An outcome adds the same weight however many players share first place, so the chances must add
// up to 1; two tied players counted in full would push the sum above it. A pool without players
// has nothing to add up and is left out.
void checkSums(const analysis::Analysis &got)
{
    if (got.players.empty())
        return;
    double total = 0;
    for (const auto &player : got.players)
        total += player.winProbability;
    if (!near(total, 1.0))
        finding("win probabilities add up to " + std::to_string(total));
}

} // namespace

// Builds one pool from the input and analyses it twice, by counting and by sampling, against a
// reference worked out once. The counted run goes through all the checks, the sampled run through
// checkSearches alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const analysis::PoolState state = poolFrom(input);
    analysis::Options options;
    options.model = input.ConsumeBool() ? analysis::WinModel::Even : analysis::WinModel::Seed;
    options.threads = input.ConsumeIntegralInRange(1, 2);
    options.exact = true; // always count: the reference is exact

    options.prizes = prizesFrom(input);

    // A default-constructed stop token can never be asked to stop, so an empty result cannot be a
    // cancelled run.
    const std::optional<analysis::Analysis> got = analysis::analyse(state, options, {}, std::stop_token());
    if (!got)
        finding("no result without a stop request");
    if (got->method != analysis::Method::Exact)
        finding("sampled although counting was asked for");
    const reference::Figures want = reference::rescoreEveryOutcome(state, options.model, options.prizes);
    if (got->gamesLeft != want.gamesLeft)
        finding("games left " + std::to_string(got->gamesLeft) + " for " + std::to_string(want.gamesLeft));
    // Needed before the loops below, which index the analysed players by the reference's count.
    if (got->players.size() != want.players.size())
        finding("player count differs");
    for (std::size_t p = 0; p < want.players.size(); ++p)
        checkPlayer(got->players[p], want.players[p], p);
    checkRooting(*got, want);
    checkSums(*got);
    checkSearches(state, *got, want);

    // A sampled run draws too few outcomes to see everything; what the searches say must hold all the same.
    options.exact = false;
    options.samples = 8;
    // A fixed seed makes the sampled run depend on the input alone, so that a finding can be
    // replayed.
    options.randomSeed = 1;
    const std::optional<analysis::Analysis> sampled =
        analysis::analyse(state, options, {}, std::stop_token());
    if (!sampled)
        finding("no sampled result without a stop request");
    // Chances estimated from 8 draws cannot be expected to match the reference to 1e-9, so points,
    // chances, rooting and sums are not compared here.
    checkSearches(state, *sampled, want);
    return 0;
}
