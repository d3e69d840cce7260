/*
 * Works out a pool's standings and odds by plain enumeration: it plays every combination of
 * results in the open games, rescores every player in each and adds up the chances. A Bracket
 * holds the team and seed in each slot, empty while open. decidedSlots fills it from the master,
 * and the open slots are then filled in canonical order, so feeders must precede the slots they
 * feed. The same helpers rescore one given outcome and turn a single game of an outcome the other
 * way.
 */
#include "tests/analysis/referenceodds.h"

#include "pool/slotmodel.h"

#include <algorithm>
#include <optional>

namespace reference {

namespace {

using analysis::PoolState;

struct Team {
    std::string name;
    int seed = 0;
};

/// A slot's two feeders: a slot's index, or -1 - the index of a first-round team.
struct Feeders {
    std::array<int, 2> feeder;
};

// Compares with a single blank, so the empty text and " " count as open while "Alpha" counts as
// decided.
bool decided(const std::string &text)
{
    return text.compare(" ") > 0;
}

std::size_t slotIndex(const std::string &slot)
{
    const auto &slots = pool::canonicalSlots();
    return std::size_t(std::find(slots.begin(), slots.end(), slot) - slots.begin());
}

/// Each slot's feeders, in canonical order.
std::vector<Feeders> feedersOfSlots()
{
    std::vector<Feeders> all;
    const auto &fields = pool::firstRoundFields();
    for (const std::string &slot : pool::canonicalSlots()) {
        const auto cells = *pool::feeders(slot);
        Feeders feeders{};
        for (std::size_t side = 0; side < 2; ++side) {
            const std::string field = pool::cellToField(cells[side])->field;
            // First-round teams are stored as negative numbers so that they cannot clash with slot
            // indices: team 0 becomes -1 and team 5 becomes -6.
            feeders.feeder[side] =
                pool::roundOfCell(cells[side]) == 1
                    ? -1 - int(std::find(fields.begin(), fields.end(), field) - fields.begin())
                    : int(slotIndex(field));
        }
        all.push_back(feeders);
    }
    return all;
}

using Bracket = std::vector<std::optional<Team>>;

/// A first-round team's seed: its field's, unless its name is blank or another field's too.
int firstRoundSeed(const PoolState &state, int team)
{
    const std::string &name = state.teams[std::size_t(team)];
    // The count includes the team's own field, so 1 means that the name is unique.
    const auto sameName = std::count(state.teams.begin(), state.teams.end(), name);
    return decided(name) && sameName == 1 ? team % 16 + 1 : 0;
}

// Gives the team a feeder supplies: always one for a first-round field, even with a blank name,
// but none for a slot still empty in the given bracket.
std::optional<Team> teamFrom(const PoolState &state, const Bracket &bracket, int feeder)
{
    if (feeder < 0)
        return Team{state.teams[std::size_t(-1 - feeder)], firstRoundSeed(state, -1 - feeder)};
    return bracket[std::size_t(feeder)];
}

/// The master's decided slots, each with the seed of the feeder holding the same name (upper first).
Bracket decidedSlots(const PoolState &state, const std::vector<Feeders> &feeders)
{
    Bracket known(pool::kSlotCount);
    // Each slot looks its feeders up in the part of known already filled, which is why the
    // canonical order matters here.
    for (std::size_t slot = 0; slot < known.size(); ++slot) {
        const std::string &text = state.master[slot];
        if (!decided(text))
            continue;
        // The seed stays 0 when neither feeder holds the name, for instance when the feeding games
        // are still open.
        Team team{text, 0};
        for (int feeder : feeders[slot].feeder) {
            const auto fed = teamFrom(state, known, feeder);
            if (fed && fed->name == text) {
                team.seed = fed->seed;
                break;
            }
        }
        known[slot] = team;
    }
    return known;
}

std::int64_t roundValue(const PoolState &state, std::size_t slot)
{
    // Each slot's round, looked up once: rescoring a thousand players reads it for every slot of each.
    static const std::vector<int> rounds = [] {
        std::vector<int> list;
        for (const std::string &name : pool::canonicalSlots())
            list.push_back(pool::roundOfSlotField(name));
        return list;
    }();
    // The values start at round 2, so a slot of round 2 reads index 0 and one of round 7 index 5.
    return state.roundValues[std::size_t(rounds[slot] - 2)];
}

/// What a correct pick in the slot earns under the pool's rule, the game's teams as `bracket` holds them: the
/// winner is the first feeder holding its name, the loser the other (seed 0 when unknown).
std::int64_t worth(const PoolState &state, const std::vector<Feeders> &feeders, const Bracket &bracket,
                   std::size_t slot)
{
    // The slot must be filled in the bracket passed in; score checks this before calling.
    const Team &winner = *bracket[slot];
    int loserSeed = 0;
    for (std::size_t side = 0; side < 2; ++side) {
        const auto fed = teamFrom(state, bracket, feeders[slot].feeder[side]);
        if (fed && fed->name == winner.name) {
            const auto other = teamFrom(state, bracket, feeders[slot].feeder[1 - side]);
            loserSeed = other ? other->seed : 0;
            break;
        }
    }
    const std::int64_t points = roundValue(state, slot);
    // With a round value of 10 and a 12 seed beating a 5 seed, the rules give 10, 10 + 12 = 22, 10
    // + 12 - 5 = 17 and 10 * 12 = 120. Had the 5 seed won, the upset bonus would give just 10. A
    // winner with seed 0 earns nothing under the multiplier.
    switch (state.rule) {
    case pool::ScoringRule::Round:
        return points;
    case pool::ScoringRule::SeedBonus:
        return points + winner.seed;
    case pool::ScoringRule::UpsetBonus:
        return winner.seed > loserSeed ? points + winner.seed - loserSeed : points;
    case pool::ScoringRule::SeedMultiplier:
        return points * winner.seed;
    }
    return 0;
}

/// Points by the scoring pass's rule: a slot scores when the master's text is decided and the pick equals it
/// exactly. A game the master has decided is worth what it is worth there; an open one what it is worth in
/// the outcome.
std::int64_t score(const PoolState &state, const std::vector<Feeders> &feeders,
                   const analysis::PlayerBracket &player, const Bracket &known, const Bracket &bracket)
{
    std::int64_t points = 0;
    for (std::size_t slot = 0; slot < bracket.size(); ++slot) {
        const auto &team = bracket[slot];
        // An open game can be won by a first-round team with a blank name, so the winner's name is
        // tested again; such a win scores for nobody.
        if (team && decided(team->name) && player.picks[slot] == team->name)
            points += worth(state, feeders, known[slot] ? known : bracket, slot);
    }
    return points;
}

/// What each paid place pays in cents (zeros when the table shows no money), and how many places it pays.
std::vector<double> placeAmounts(const std::optional<pool::PrizeTable> &prizes, std::size_t players)
{
    // One place paying nothing is kept, so the chance of finishing first is still worked out
    // without prizes.
    if (!prizes)
        return {0.0};
    std::vector<double> amounts;
    for (const std::int64_t value : prizes->places) {
        if (prizes->kind == pool::PrizeTable::Kind::Amounts)
            amounts.push_back(double(value));
        else
            amounts.push_back(double(prizes->entryFee) * double(players) * double(value) / 10000.0);
    }
    if (amounts.empty())
        amounts.push_back(0.0);
    return amounts;
}

} // namespace

// Scores every player for one outcome, given as the winners of the open games in canonical order.
// Returns nothing when there are too few or too many winners, or when one is not held by either
// feeder of its game.
std::optional<std::vector<std::int64_t>> rescoreOutcome(const PoolState &state,
                                                        const std::vector<std::string> &winners)
{
    const std::vector<Feeders> feeders = feedersOfSlots();
    const Bracket known = decidedSlots(state, feeders);
    Bracket bracket = known;
    std::size_t next = 0;
    for (std::size_t slot = 0; slot < bracket.size(); ++slot) {
        if (decided(state.master[slot]))
            continue;
        if (next == winners.size())
            return std::nullopt;
        std::optional<Team> winner;
        for (int feeder : feeders[slot].feeder) {
            const auto team = teamFrom(state, bracket, feeder);
            // Testing !winner first keeps the upper feeder's team, and so its seed, when both
            // feeders hold the name.
            if (!winner && team && team->name == winners[next])
                winner = team;
        }
        if (!winner)
            return std::nullopt;
        // Stored at once, because later games take their teams from this slot.
        bracket[slot] = winner;
        ++next;
    }
    if (next != winners.size())
        return std::nullopt;
    std::vector<std::int64_t> points;
    for (const auto &player : state.players)
        points.push_back(score(state, feeders, player, known, bracket));
    return points;
}

// Turns one game of an outcome the other way and returns the changed winners. The former loser
// also takes over the later open games that the former winner had won. The outcome must name one
// valid winner for each open game, and game is a position among the open games, not a slot index.
std::vector<std::string> otherWay(const PoolState &state, std::vector<std::string> winners, std::size_t game)
{
    const std::vector<Feeders> feeders = feedersOfSlots();
    std::vector<std::size_t> open;
    // The slot each slot's winner moves on to; -1 remains for the slot that feeds no other.
    std::vector<int> parent(pool::kSlotCount, -1);
    for (std::size_t slot = 0; slot < feeders.size(); ++slot) {
        if (!decided(state.master[slot]))
            open.push_back(slot);
        for (int feeder : feeders[slot].feeder) {
            if (feeder >= 0)
                parent[std::size_t(feeder)] = int(slot);
        }
    }
    const auto openIndex = [&](std::size_t slot) {
        return std::size_t(std::find(open.begin(), open.end(), slot) - open.begin());
    };
    // The teams that met in the game, as the outcome fills the bracket.
    Bracket bracket = decidedSlots(state, feeders);
    for (std::size_t i = 0; i < open.size(); ++i) {
        for (int feeder : feeders[open[i]].feeder) {
            const auto team = teamFrom(state, bracket, feeder);
            // The check for an empty slot keeps the first matching feeder, so a name held by both
            // does not replace the upper team with the lower.
            if (team && team->name == winners[i] && !bracket[open[i]])
                bracket[open[i]] = team;
        }
    }
    const std::size_t slot = open[game];
    // Copied rather than referenced, since the loop below overwrites this entry while still
    // comparing against the old winner.
    const std::string winner = winners[game];
    // The feeder the winner came from is the first holding its name; the loser is the other.
    const auto upper = teamFrom(state, bracket, feeders[slot].feeder[0]);
    const auto lower = teamFrom(state, bracket, feeders[slot].feeder[1]);
    const std::string loser = upper && upper->name == winner ? lower->name : upper->name;
    // Climbs from the game towards the champion's slot and stops at a decided slot, past the last
    // slot, or at the first game the old winner did not win. If A beat B here, won the next game
    // and lost the third, the first two winners become B and the third stays.
    for (int at = int(slot); at >= 0 && !decided(state.master[std::size_t(at)]);
         at = parent[std::size_t(at)]) {
        std::string &won = winners[openIndex(std::size_t(at))];
        if (won != winner)
            break;
        won = loser;
    }
    return winners;
}

namespace {

/// Adds one outcome's paid places and prizes: players tied over places j..j+t-1 share those places and their
/// prizes equally.
void addPlaces(Figures &figures, const std::vector<std::int64_t> &points, const std::vector<double> &amounts,
               double chance)
{
    const int paid = int(amounts.size());
    for (std::size_t p = 0; p < points.size(); ++p) {
        // The number of players strictly ahead is also the zero-based index of the first place the
        // tied group covers.
        const int above =
            int(std::count_if(points.begin(), points.end(), [&](auto q) { return q > points[p]; }));
        const int tied = int(std::count(points.begin(), points.end(), points[p]));
        PlayerFigures &figure = figures.players[p];
        // Places beyond the paid ones are dropped, but the split is still by the whole group. With
        // points 50, 40, 40, 30 and prizes 60 and 30, the two on 40 have above = 1 and tied = 2;
        // only the second place pays, so each adds half the chance to it and 15 times the chance
        // to the expected prize.
        for (int place = above; place < std::min(above + tied, paid); ++place) {
            figure.placeProbabilities[std::size_t(place)] += chance / tied;
            figure.expectedPrize += chance * amounts[std::size_t(place)] / tied;
        }
    }
}

} // namespace

// Runs through all 2^n outcomes of the n open games and gathers each player's figures, weighted by
// the chance of the outcome. The work doubles with every open game, and the shift needs n below
// 64. With no open game, the single outcome is the master itself with chance 1.
Figures rescoreEveryOutcome(const PoolState &state, analysis::WinModel model,
                            const std::optional<pool::PrizeTable> &prizes)
{
    const std::vector<double> amounts = placeAmounts(prizes, state.players.size());
    const std::vector<Feeders> feeders = feedersOfSlots();
    const Bracket known = decidedSlots(state, feeders);
    std::vector<std::size_t> open;
    for (std::size_t slot = 0; slot < known.size(); ++slot) {
        if (!decided(state.master[slot]))
            open.push_back(slot);
    }
    const std::size_t players = state.players.size();
    Figures figures;
    figures.gamesLeft = int(open.size());
    figures.players.resize(players);
    for (std::size_t p = 0; p < players; ++p) {
        // Passing known as both brackets leaves the open slots empty, so these are the points
        // earned so far.
        figures.players[p].points = score(state, feeders, state.players[p], known, known);
        // The maximum starts below any score and the best place one past the last, so the first
        // outcome replaces both.
        figures.players[p].maxPoints = INT64_MIN;
        figures.players[p].bestPlace = int(players) + 1;
        figures.players[p].placeProbabilities.assign(amounts.size(), 0.0);
    }
    // The games whose two teams are known now (open games fed by teams or decided slots), by their place in
    // `open`.
    std::vector<std::size_t> ready;
    for (std::size_t i = 0; i < open.size(); ++i) {
        const auto &feeder = feeders[open[i]].feeder;
        if (teamFrom(state, known, feeder[0]) && teamFrom(state, known, feeder[1]))
            ready.push_back(i);
    }
    std::vector<std::array<double, 2>> readyChance(ready.size(), {0, 0});
    std::vector<std::vector<std::array<double, 2>>> readyShare(
        ready.size(), std::vector<std::array<double, 2>>(players, {0, 0}));

    Bracket bracket = known;
    std::vector<std::int64_t> points(players);
    // Bit i of the number picks the winner of open game i: 0 the upper feeder, 1 the lower.
    // Outcome 5, binary 101, sends the lower team through in games 0 and 2 and the upper one in
    // game 1.
    for (std::uint64_t outcome = 0; outcome < (std::uint64_t(1) << open.size()); ++outcome) {
        double chance = 1;
        for (std::size_t i = 0; i < open.size(); ++i) {
            const auto &feeder = feeders[open[i]].feeder;
            const std::size_t side = (outcome >> i) & 1;
            // The bracket is not reset between outcomes. Feeders are rewritten before the games
            // they lead to, so no team left from the previous outcome is read.
            const Team winner = *teamFrom(state, bracket, feeder[side]);
            const Team loser = *teamFrom(state, bracket, feeder[1 - side]);
            // The games are treated as independent, so the chance of an outcome is the product of
            // its games' chances.
            chance *= analysis::winProbability(model, winner.seed, loser.seed);
            bracket[open[i]] = winner;
        }
        for (std::size_t p = 0; p < players; ++p)
            points[p] = score(state, feeders, state.players[p], known, bracket);
        const std::int64_t top = players > 0 ? *std::max_element(points.begin(), points.end()) : 0;
        const auto first = std::count(points.begin(), points.end(), top);
        for (std::size_t p = 0; p < players; ++p) {
            PlayerFigures &figure = figures.players[p];
            const int above =
                int(std::count_if(points.begin(), points.end(), [&](auto q) { return q > points[p]; }));
            figure.maxPoints = std::max(figure.maxPoints, points[p]);
            figure.bestPlace = std::min(figure.bestPlace, above + 1);
            figure.worstPlace = std::max(figure.worstPlace, above + 1);
            // Only players on the top score go on. Anyone who never gets there keeps the initial
            // value of eliminated.
            if (points[p] != top)
                continue;
            (first == 1 ? figure.wins : figure.ties) += 1;
            // A shared first place is split evenly: with three players on top, each gets a third
            // of the outcome's chance.
            figure.winProbability += chance / double(first);
            figure.eliminated = false;
            // The same share is also booked under the side that won each ready game, for the
            // conditional chances worked out at the end.
            for (std::size_t g = 0; g < ready.size(); ++g)
                readyShare[g][p][(outcome >> ready[g]) & 1] += chance / double(first);
        }
        for (std::size_t g = 0; g < ready.size(); ++g)
            readyChance[g][(outcome >> ready[g]) & 1] += chance;
        addPlaces(figures, points, amounts, chance);
    }

    for (std::size_t g = 0; g < ready.size(); ++g) {
        GameFigures game;
        const std::size_t slot = open[ready[g]];
        game.slotName = pool::canonicalSlots()[slot];
        for (std::size_t side = 0; side < 2; ++side)
            game.teams[side] = teamFrom(state, known, feeders[slot].feeder[side])->name;
        // Divides the chance that the player wins and the side goes through by the chance that the
        // side goes through. A share of 0.12 where the side wins with 0.6 gives 0.2, the player's
        // chance to win the pool if that team wins.
        for (std::size_t p = 0; p < players; ++p)
            game.winProbability.push_back(
                {readyShare[g][p][0] / readyChance[g][0], readyShare[g][p][1] / readyChance[g][1]});
        figures.rooting.push_back(std::move(game));
    }
    return figures;
}

} // namespace reference
