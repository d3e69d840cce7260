#include "analysis/outcome.h"

#include "analysis/rowops.h"

#include <algorithm>

namespace analysis {

namespace {

/// The team that meets the slot's winner there: the other child's team.
int loserAt(const Problem &problem, const Outcome &outcome, int slot)
{
    const int winner = outcome[static_cast<std::size_t>(slot)];
    for (int side = 0; side < 2; ++side) {
        const int child = problem.childOf(slot, side);
        const int team = isSlotNode(child) && problem.isOpen(child) ? outcome[static_cast<std::size_t>(child)]
                                                                    : problem.entryOfNode(child);
        if (team != winner)
            return team;
    }
    return kNone;
}

} // namespace

Outcome emptyOutcome()
{
    Outcome outcome;
    outcome.fill(kNone);
    return outcome;
}

int pairOf(const Problem &problem, int slot, int entry)
{
    const Entry &team = problem.entry(entry);
    const auto step = std::find(team.path.begin(), team.path.end(), slot) - team.path.begin();
    return team.pairs[static_cast<std::size_t>(step)];
}

void applyPair(const Problem &problem, int pair, Outcome &outcome)
{
    const int entry = problem.pairEntry(pair);
    const Entry &team = problem.entry(entry);
    for (int step = 0; step <= problem.pairStep(pair); ++step)
        outcome[static_cast<std::size_t>(team.path[static_cast<std::size_t>(step)])] = entry;
}

void scoreOutcome(const Problem &problem, const Outcome &outcome, std::vector<Score> &scores)
{
    const auto entities = static_cast<std::size_t>(problem.entityCount());
    scores.resize(entities);
    for (std::size_t e = 0; e < entities; ++e)
        scores[e] = problem.entity(int(e)).points;
    for (int slot : problem.openSlots()) {
        const int pair = pairOf(problem, slot, outcome[static_cast<std::size_t>(slot)]);
        rowops::add(entities, scores.data(), problem.hitRow(pair), scores.data());
    }
}

int playersAbove(const Problem &problem, const std::vector<Score> &scores, int entity)
{
    const Score own = scores[static_cast<std::size_t>(entity)];
    int above = 0;
    for (std::size_t e = 0; e < scores.size(); ++e) {
        if (scores[e] > own)
            above += problem.entity(int(e)).players;
    }
    return above;
}

GameJudge::GameJudge(const Problem &problem)
    : m_problem(problem)
    , m_largestHit(static_cast<std::size_t>(problem.pairCount()), 0)
{
    for (int pair = 0; pair < problem.pairCount(); ++pair) {
        const Score *row = problem.hitRow(pair);
        Score &largest = m_largestHit[static_cast<std::size_t>(pair)];
        for (int e = 0; e < problem.entityCount(); ++e)
            largest = std::max(largest, row[e] < 0 ? -row[e] : row[e]);
    }
}

std::vector<bool> GameJudge::gamesThatMatter(const Outcome &outcome, int entity)
{
    const Problem &problem = m_problem;
    scoreOutcome(problem, outcome, m_scores);
    const Score own = m_scores[static_cast<std::size_t>(entity)];
    // Rivals from the highest points down: a game can only matter through a rival close enough to pass.
    m_rivals.clear();
    for (int e = 0; e < problem.entityCount(); ++e) {
        if (e != entity)
            m_rivals.push_back(e);
    }
    std::sort(m_rivals.begin(), m_rivals.end(), [&](int a, int b) {
        return m_scores[static_cast<std::size_t>(a)] > m_scores[static_cast<std::size_t>(b)];
    });

    std::vector<bool> matters;
    std::vector<std::pair<int, int>> changed; // for each slot the other team takes: the pairs lost and won
    for (int slot : problem.openSlots()) {
        const int winner = outcome[static_cast<std::size_t>(slot)];
        const int loser = loserAt(problem, outcome, slot);
        changed.clear();
        Score swing = 0;
        for (int at = slot;
             at != kNone && problem.isOpen(at) && outcome[static_cast<std::size_t>(at)] == winner;
             at = problem.parentOf(at)) {
            changed.emplace_back(pairOf(problem, at, winner), pairOf(problem, at, loser));
            swing += m_largestHit[static_cast<std::size_t>(changed.back().first)] +
                     m_largestHit[static_cast<std::size_t>(changed.back().second)];
        }
        const auto delta = [&](int e) {
            const Score *hits = problem.entityHits(e);
            Score sum = 0;
            for (const auto &[lost, won] : changed)
                sum += hits[won] - hits[lost];
            return sum;
        };
        const Score ownAfter = own + delta(entity);
        bool passed = false;
        for (int rival : m_rivals) {
            const Score before = m_scores[static_cast<std::size_t>(rival)];
            if (before + swing <= ownAfter)
                break;
            if (before + delta(rival) > ownAfter) {
                passed = true;
                break;
            }
        }
        matters.push_back(passed);
    }
    return matters;
}

} // namespace analysis
