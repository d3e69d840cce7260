#include "referenceodds.h"

#include "pool/slotmodel.h"

#include <algorithm>
#include <map>
#include <optional>

namespace reference {

namespace {

using analysis::PoolState;

struct Team {
    std::string name;
    int seed = 0;
};

bool decided(const std::string &text) {
    return text.compare(" ") > 0;
}

/// A slot's team in a filled bracket, or a first-round cell's team; none for a slot not filled.
std::optional<Team> teamInCell(const PoolState &state, const std::string &cell,
                               const std::map<std::string, std::optional<Team>> &filled) {
    const auto field = pool::cellToField(cell);
    if (pool::roundOfCell(cell) == 1) {
        const auto &fields = pool::firstRoundFields();
        const auto index =
            std::size_t(std::find(fields.begin(), fields.end(), field->field) - fields.begin());
        return Team{state.teams[index], int(index % 16) + 1};
    }
    return filled.at(field->field);
}

std::size_t slotIndex(const std::string &slot) {
    const auto &slots = pool::canonicalSlots();
    return std::size_t(std::find(slots.begin(), slots.end(), slot) - slots.begin());
}

/// The master's decided slots, each with the seed of the feeder holding the same name (upper first).
std::map<std::string, std::optional<Team>> decidedSlots(const PoolState &state) {
    std::map<std::string, std::optional<Team>> known;
    for (const std::string &slot : pool::canonicalSlots()) {
        const std::string &text = state.master[slotIndex(slot)];
        if (!decided(text)) {
            known[slot] = std::nullopt;
            continue;
        }
        Team team{text, 0};
        const auto feeders = *pool::feeders(slot);
        for (const std::string &cell : feeders) {
            const auto feeder = teamInCell(state, cell, known);
            if (feeder && feeder->name == text) {
                team.seed = feeder->seed;
                break;
            }
        }
        known[slot] = team;
    }
    return known;
}

std::vector<std::string> openSlots(const PoolState &state) {
    std::vector<std::string> open;
    for (const std::string &slot : pool::canonicalSlots()) {
        if (!decided(state.master[slotIndex(slot)]))
            open.push_back(slot);
    }
    return open;
}

std::int64_t roundValue(const PoolState &state, const std::string &slot) {
    return state.roundValues[std::size_t(pool::roundOfSlotField(slot) - 2)];
}

/// Points by the scoring pass's rule: a slot scores when the master's text is decided and the pick equals it
/// exactly.
std::int64_t score(const PoolState &state, const analysis::PlayerBracket &player,
                   const std::map<std::string, std::optional<Team>> &bracket) {
    std::int64_t points = 0;
    for (const std::string &slot : pool::canonicalSlots()) {
        const auto &team = bracket.at(slot);
        if (team && decided(team->name) && player.picks[slotIndex(slot)] == team->name)
            points += roundValue(state, slot);
    }
    return points;
}

} // namespace

Figures rescoreEveryOutcome(const PoolState &state, analysis::WinModel model) {
    const auto known = decidedSlots(state);
    const std::vector<std::string> open = openSlots(state);
    const std::size_t players = state.players.size();
    Figures figures;
    figures.gamesLeft = int(open.size());
    figures.players.resize(players);
    for (std::size_t p = 0; p < players; ++p) {
        figures.players[p].points = score(state, state.players[p], known);
        figures.players[p].maxPoints = INT64_MIN;
        figures.players[p].bestPlace = int(players) + 1;
    }
    // The games whose two teams are known now, with the sums for the rooting guide.
    std::vector<std::string> ready;
    for (const std::string &slot : open) {
        const auto feeders = *pool::feeders(slot);
        if (teamInCell(state, feeders[0], known) && teamInCell(state, feeders[1], known))
            ready.push_back(slot);
    }
    std::vector<std::array<double, 2>> readyChance(ready.size(), {0, 0});
    std::vector<std::vector<std::array<double, 2>>> readyShare(
        ready.size(), std::vector<std::array<double, 2>>(players, {0, 0}));

    for (std::uint64_t outcome = 0; outcome < (std::uint64_t(1) << open.size()); ++outcome) {
        auto bracket = known;
        double chance = 1;
        std::map<std::string, int> sideWon;
        for (std::size_t i = 0; i < open.size(); ++i) {
            const auto feeders = *pool::feeders(open[i]);
            const int side = int((outcome >> i) & 1);
            const Team winner = *teamInCell(state, feeders[std::size_t(side)], bracket);
            const Team loser = *teamInCell(state, feeders[std::size_t(1 - side)], bracket);
            chance *= analysis::winProbability(model, winner.seed, loser.seed);
            bracket[open[i]] = winner;
            sideWon[open[i]] = side;
        }
        std::vector<std::int64_t> points(players);
        for (std::size_t p = 0; p < players; ++p)
            points[p] = score(state, state.players[p], bracket);
        const std::int64_t top = players > 0 ? *std::max_element(points.begin(), points.end()) : 0;
        const auto first = std::count(points.begin(), points.end(), top);
        for (std::size_t p = 0; p < players; ++p) {
            PlayerFigures &figure = figures.players[p];
            const int above =
                int(std::count_if(points.begin(), points.end(), [&](auto q) { return q > points[p]; }));
            figure.maxPoints = std::max(figure.maxPoints, points[p]);
            figure.bestPlace = std::min(figure.bestPlace, above + 1);
            figure.worstPlace = std::max(figure.worstPlace, above + 1);
            if (points[p] != top)
                continue;
            (first == 1 ? figure.wins : figure.ties) += 1;
            figure.winProbability += chance / double(first);
            figure.eliminated = false;
            for (std::size_t g = 0; g < ready.size(); ++g)
                readyShare[g][p][std::size_t(sideWon[ready[g]])] += chance / double(first);
        }
        for (std::size_t g = 0; g < ready.size(); ++g)
            readyChance[g][std::size_t(sideWon[ready[g]])] += chance;
    }

    for (std::size_t g = 0; g < ready.size(); ++g) {
        GameFigures game;
        game.slotName = ready[g];
        const auto feeders = *pool::feeders(ready[g]);
        for (std::size_t side = 0; side < 2; ++side)
            game.teams[side] = teamInCell(state, feeders[side], known)->name;
        for (std::size_t p = 0; p < players; ++p)
            game.winProbability.push_back(
                {readyShare[g][p][0] / readyChance[g][0], readyShare[g][p][1] / readyChance[g][1]});
        figures.rooting.push_back(std::move(game));
    }
    return figures;
}

} // namespace reference
