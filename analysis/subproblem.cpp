/*
 * Works out, for the open part of a bracket, its structure, the chances of its games and the
 * bounds on what each entity can still gain. The constructor walks the open slots with feeders
 * first, and buildPair() extends each entry's path from the pair below it; the walk is recorded in
 * m_buildSteps, which blockOf() and buildReadyChances() replay. build() then fills a block for
 * every entity, while buildForWins() first narrows the entities with findContenders() and
 * afterwards derives the ready games' chances. blockOf() needs only the structure and writes to
 * the caller's memory, so it works without either of them.
 */
#include "analysis/subproblem.h"

#include "analysis/stopped.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace analysis {

// A block holds three values per pair, then two per slot: with 10 pairs the slots start at 30, and
// slot 4 has its most at 38 and its least at 39. The vectors by pair must be sized before
// buildSlots() fills them by index, and buildLossChances() needs the candidates and win chances it
// leaves. The problem is kept by reference and must outlive this object.
Subproblem::Subproblem(const Problem &problem)
    : m_problem(problem)
    , m_candidates(kSlotCount)
    , m_openCount(kSlotCount, 0)
    , m_subtree(kSlotCount)
    , m_subtreeReady(kSlotCount)
    , m_blockSize(static_cast<std::size_t>(problem.pairCount() * 3 + kSlotCount * 2))
    , m_freeOffset(problem.pairCount() * 3)
{
    const auto pairs = static_cast<std::size_t>(problem.pairCount());
    m_steps.resize(pairs);
    m_below.resize(pairs);
    m_other.resize(pairs);
    m_siblingCount.resize(pairs);
    m_siblings.resize(pairs * kMaxSiblings);
    m_knownFactor.resize(pairs);
    m_against.resize(pairs);
    m_winChance.resize(pairs);
    m_base.resize(static_cast<std::size_t>(problem.entityCount()));
    buildSlots();
    buildLossChances();
}

// `opponent` must be an entry: the table has no column for kNone. Slots that are not open read 0.
double Subproblem::lossChance(int slot, int opponent) const
{
    return m_lossChance[static_cast<std::size_t>(slot) * m_problem.entries().size() +
                        static_cast<std::size_t>(opponent)];
}

// The shift by one gives kNone the first column. The pointer leads into m_upperWins, so another
// buildForWins() invalidates it.
const double *Subproblem::upperWinsChances(int slot, int opponent) const
{
    const int at = m_upperWinsAt[static_cast<std::size_t>(slot) * (m_problem.entries().size() + 1) +
                                 static_cast<std::size_t>(opponent + 1)];
    return m_upperWins.data() + at;
}

/// The chance that each open slot's winner, whoever it is, loses to each entry that may wait for it.
void Subproblem::buildLossChances()
{
    const Problem &problem = m_problem;
    const std::size_t entries = problem.entries().size();
    m_lossChance.assign(kSlotCount * entries, 0.0);
    // Sums over the slot's possible winners. Candidates winning it with 0.6 and 0.4, whom the
    // opponent beats with 0.5 and 0.75, give 0.3 + 0.3 = 0.6. Every entry is worked out, including
    // those that can never meet this slot's winner.
    for (int slot : problem.openSlots()) {
        for (std::size_t opponent = 0; opponent < entries; ++opponent) {
            double &chance = m_lossChance[static_cast<std::size_t>(slot) * entries + opponent];
            for (int pair : candidatePairs(slot))
                chance += m_winChance[static_cast<std::size_t>(pair)] *
                          problem.beats(int(opponent), problem.pairEntry(pair));
        }
    }
}

/// The open slots' candidates, subtrees and the chances of their games, which do not depend on the players.
void Subproblem::buildSlots()
{
    const Problem &problem = m_problem;
    // Needs the open slots listed with feeders first: the counts, subtrees and win chances of the
    // children are read here as finished.
    for (int slot : problem.openSlots()) {
        int count = 1;
        auto &subtree = m_subtree[static_cast<std::size_t>(slot)];
        auto &ready = m_subtreeReady[static_cast<std::size_t>(slot)];
        for (int side = 0; side < 2; ++side) {
            // A side that is not an open slot has nothing left to play, so it adds nothing to the
            // counts or lists.
            const int child = problem.childOf(slot, side);
            if (!isOpenNode(child))
                continue;
            count += openCount(child);
            subtree.insert(subtree.end(), subtreeSlots(child).begin(), subtreeSlots(child).end());
            ready.insert(ready.end(), subtreeReadyGames(child).begin(), subtreeReadyGames(child).end());
        }
        // Appended after both children's lists, which keeps every slot behind those feeding it.
        subtree.push_back(slot);
        if (problem.readyIndex(slot) != kNone)
            ready.push_back(problem.readyIndex(slot));
        m_openCount[static_cast<std::size_t>(slot)] = count;
        auto &candidates = m_candidates[static_cast<std::size_t>(slot)];
        // A slot's pairs are numbered consecutively from its offset, one for each candidate.
        const int end = problem.pairOffset(slot) + static_cast<int>(problem.candidates(slot).size());
        for (int pair = problem.pairOffset(slot); pair < end; ++pair) {
            candidates.push_back(pair);
            // Must come before the step is recorded, as it sets the m_below and m_other read
            // there.
            buildPair(pair);
            const int other = m_other[static_cast<std::size_t>(pair)];
            // The last field marks the slot's first candidate, on which blockOf() starts the
            // slot's most and least afresh.
            m_buildSteps.push_back({pair, slot, m_below[static_cast<std::size_t>(pair)],
                                    isOpenNode(other) ? other : kNone, candidates.size() == 1});
        }
        const int parent = problem.parentOf(slot);
        // Only roots add to the total, because each one's count already covers its whole subtree.
        if (parent == kNone || !problem.isOpen(parent)) {
            m_roots.push_back(slot);
            m_openTotal += count;
        }
    }
}

// Relies on the pair below and the candidates of the other side being done, which the
// feeders-first walk ensures.
void Subproblem::buildPair(int pair)
{
    const Problem &problem = m_problem;
    const auto index = static_cast<std::size_t>(pair);
    const int entryId = problem.pairEntry(pair);
    const Entry &entry = problem.entry(entryId);
    const int step = problem.pairStep(pair);
    // `step` is the pair's position on its entry's path, so the pair below is the one just before
    // it; at position 0 the entry has no open slot beneath.
    const int below = step > 0 ? entry.pairs[static_cast<std::size_t>(step - 1)] : kNone;
    const int other = problem.otherSideOf(pair);
    const bool otherOpen = isOpenNode(other);
    m_steps[index] = step + 1;
    m_below[index] = below;
    m_other[index] = other;
    // Starts with the open slot beside this one and copies the rest from the pair below, so the
    // list runs from the top of the path downwards. Sides already decided are left out.
    int *siblings = m_siblings.data() + index * kMaxSiblings;
    int &count = m_siblingCount[index];
    count = 0;
    if (otherOpen)
        siblings[count++] = other;
    if (below != kNone) {
        const int *further = this->siblings(below);
        for (int i = 0; i < siblingCount(below); ++i)
            siblings[count++] = further[i];
    }

    double againstOther = 0;
    if (otherOpen) {
        // The opponent is not known yet, so each one that may come is weighted by its chance of
        // winning the other slot.
        for (int opponent : candidatePairs(other))
            againstOther += m_winChance[static_cast<std::size_t>(opponent)] *
                            problem.beats(entryId, problem.pairEntry(opponent));
    } else {
        againstOther = problem.beats(entryId, problem.entryOfNode(other));
    }
    const double belowChance = below == kNone ? 1.0 : m_winChance[static_cast<std::size_t>(below)];
    const double belowKnown = below == kNone ? 1.0 : m_knownFactor[static_cast<std::size_t>(below)];
    m_against[index] = againstOther;
    // Multiplying is right because the two sides of a slot share no games. An entry that beats a
    // known team with 0.7 and then an open side with 0.6 wins the upper slot with 0.42, while its
    // known factor stays 0.7.
    m_winChance[index] = belowChance * againstOther;
    m_knownFactor[index] = belowKnown * (otherOpen ? 1.0 : againstOther);
}

// Fills the blocks only: upperWinsChances() has nothing to read until buildForWins() has run.
void Subproblem::build()
{
    const Problem &problem = m_problem;
    m_entities.clear();
    for (int entity = 0; entity < problem.entityCount(); ++entity) {
        m_base[static_cast<std::size_t>(entity)] = problem.entity(entity).points;
        m_entities.push_back(entity);
        buildBlock(entity);
    }
}

// The base scores come first because findContenders() starts its bounds from them. When RunStopped
// is thrown, the blocks are only partly filled and the chances not yet derived, so the object must
// not be read as built.
void Subproblem::buildForWins(int places, const std::stop_token &stop)
{
    for (int entity = 0; entity < m_problem.entityCount(); ++entity)
        m_base[static_cast<std::size_t>(entity)] = m_problem.entity(entity).points;
    findContenders(places);
    for (std::size_t i = 0; i < m_entities.size(); ++i) {
        // Checked at the first entity and then every 256. A default token never reports a stop.
        if (i % 256 == 0)
            throwIfStopped(stop);
        buildBlock(m_entities[i]);
    }
    // Order matters: buildUpperWins() sums the joint chances stored by this call.
    buildReadyChances();
    buildUpperWins();
}

// Uses rough bounds that need no blocks: the most adds every gain and the least every loss, even
// from pairs that cannot happen together. That may keep an entity with no real chance, which costs
// only a block.
void Subproblem::findContenders(int places)
{
    const Problem &problem = m_problem;
    const auto entities = static_cast<std::size_t>(problem.entityCount());
    std::vector<Score> most(m_base);
    std::vector<Score> least(m_base);
    for (std::size_t e = 0; e < entities; ++e) {
        for (const Problem::Scoring &scoring : problem.scoring(int(e)))
            (scoring.value > 0 ? most[e] : least[e]) += scoring.value;
    }
    for (int pair = 0; pair < problem.pairCount(); ++pair) {
        // The pickers' most also takes in the top of the bonus, so that a possible bonus cannot
        // drop an entity too early.
        for (int e : problem.pickers(pair))
            most[std::size_t(e)] += problem.bonusMost(pair);
    }
    // An entity below `places` players certainly ahead of it is paid nothing, whatever happens.
    std::vector<int> byLeast(entities);
    for (std::size_t e = 0; e < entities; ++e)
        byLeast[e] = int(e);
    // The order among equal leasts does not matter, since only the value at the cut is used.
    std::sort(byLeast.begin(), byLeast.end(),
              [&](int a, int b) { return least[std::size_t(a)] > least[std::size_t(b)]; });
    // Stays at the lowest value when there are fewer players than places, which keeps everyone.
    // With 2 places and leasts of 50 for one player and 40 for an entity of two, the count goes 1,
    // 3 and the cut is 40.
    Score cut = std::numeric_limits<Score>::min();
    int players = 0;
    for (int e : byLeast) {
        players += problem.entity(e).players;
        if (players >= places) {
            cut = least[std::size_t(e)];
            break;
        }
    }
    m_entities.clear();
    for (std::size_t e = 0; e < entities; ++e) {
        // Level with the cut still counts, as a tie shares the places: with a cut of 40, a most of
        // 40 stays and 39 goes.
        if (most[e] >= cut)
            m_entities.push_back(int(e));
    }
}

/// The chance that a pair's entry wins its slot while a ready game under it goes to its upper team: through
/// the entry's own side, the entry's chance below times its chance against the other side; through the other
/// side, its chance below times, over the other side's candidates, their joint chance times its chance
/// against them.
void Subproblem::buildReadyChances()
{
    const Problem &problem = m_problem;
    const std::size_t games = problem.readySlots().size();
    m_jointChance.assign(static_cast<std::size_t>(problem.pairCount()) * games, 0.0);
    // The steps run feeders first, so the rows of the pair below and of the other side's
    // candidates are complete when read.
    for (const BuildStep &step : m_buildSteps) {
        const int pair = step.pair;
        const int entryId = problem.pairEntry(pair);
        const int slot = problem.pairSlot(pair);
        double *joint = m_jointChance.data() + static_cast<std::size_t>(pair) * games;
        // Winning this slot is winning the ready game itself, so the joint chance is the whole win
        // chance for the upper team's entry and 0 for the other.
        if (const int ready = problem.readyIndex(slot); ready != kNone) {
            joint[ready] =
                problem.readySide(entryId) == 0 ? m_winChance[static_cast<std::size_t>(pair)] : 0.0;
            continue;
        }
        const int below = step.below;
        const double belowChance = below == kNone ? 1.0 : m_winChance[static_cast<std::size_t>(below)];
        if (below != kNone) {
            // The game lies on the entry's own side, so beating whoever comes from the other side
            // is independent of its result.
            const double against = m_against[static_cast<std::size_t>(pair)];
            const double *fromBelow = m_jointChance.data() + static_cast<std::size_t>(below) * games;
            for (int game : subtreeReadyGames(problem.pairSlot(below)))
                joint[game] = fromBelow[game] * against;
        }
        const int other = m_other[static_cast<std::size_t>(pair)];
        if (!isOpenNode(other))
            continue;
        for (int opponent : candidatePairs(other)) {
            // The opponent's chance of getting here is left out because its joint chance already
            // contains it. With 0.5 below and 0.6 against this opponent the weight is 0.3, and a
            // joint chance of 0.4 adds 0.12.
            const double weight = belowChance * problem.beats(entryId, problem.pairEntry(opponent));
            const double *fromOther = m_jointChance.data() + static_cast<std::size_t>(opponent) * games;
            for (int game : subtreeReadyGames(other))
                joint[game] += fromOther[game] * weight;
        }
    }
}

/// upperWinsChances() for every open slot and every entry that may wait for its winner in the parent slot
/// (the parent's candidates from the other side), or none at a root.
void Subproblem::buildUpperWins()
{
    const Problem &problem = m_problem;
    const std::size_t games = problem.readySlots().size();
    const std::size_t entries = problem.entries().size();
    m_upperWinsAt.assign(kSlotCount * (entries + 1), 0);
    m_upperWins.assign(games, 0.0); // offset 0: no games, for slots nobody asks about
    // Conditions on the slot's winner losing to `opponent`: joint chances are weighted by the
    // opponent's chance against each candidate and divided by the total loss chance. Joint chances
    // of 0.3 and 0.1, beaten with 0.5 and 0.75 and a loss chance of 0.6, give (0.15 + 0.075) / 0.6
    // = 0.375. For kNone both weight and total are 1, which leaves the plain chance.
    const auto add = [&](int slot, int opponent) {
        const auto at = m_upperWins.size();
        m_upperWinsAt[static_cast<std::size_t>(slot) * (entries + 1) +
                      static_cast<std::size_t>(opponent + 1)] = static_cast<int>(at);
        // Growing the vector may move it, so the table keeps offsets and the pointer is taken only
        // afterwards.
        m_upperWins.resize(at + games, 0.0);
        double *chances = m_upperWins.data() + at;
        const double total = opponent == kNone ? 1.0 : lossChance(slot, opponent);
        for (int pair : candidatePairs(slot)) {
            const double weight = opponent == kNone ? 1.0 : problem.beats(opponent, problem.pairEntry(pair));
            const double *joint = m_jointChance.data() + static_cast<std::size_t>(pair) * games;
            for (int game : subtreeReadyGames(slot))
                chances[game] += joint[game] * weight / total;
        }
    };
    for (int slot : problem.openSlots()) {
        if (subtreeReadyGames(slot).empty())
            continue;
        const int parent = problem.parentOf(slot);
        if (parent == kNone || !problem.isOpen(parent)) {
            add(slot, kNone);
            continue;
        }
        // The parent's candidates come from both its sides; those who are not this slot's own are
        // the ones that may wait for its winner.
        const std::vector<int> &own = problem.candidates(slot);
        for (int entry : problem.candidates(parent)) {
            if (std::find(own.begin(), own.end(), entry) == own.end())
                add(slot, entry);
        }
    }
}

void Subproblem::buildBlock(int entity)
{
    // The blocks take room only in a subproblem that builds them; the searches read only the structure of
    // theirs.
    if (m_blocks.empty())
        m_blocks.allocate(m_blockSize * static_cast<std::size_t>(m_problem.entityCount()));
    // Placed by entity number, not by position in m_entities. After buildForWins() the blocks of
    // entities outside entities() are not worked out and must not be read.
    blockOf(entity, m_blocks.data() + static_cast<std::size_t>(entity) * m_blockSize);
}

// The subtrees of different roots share no games, so their bounds simply add up. The block must
// already have been through blockOf().
Score Subproblem::mostOf(const Score *block, int entity) const
{
    Score most = m_problem.entity(entity).points;
    for (int root : m_roots)
        most += block[freeMaxAt(root)];
    return most;
}

Score Subproblem::leastOf(const Score *block, int entity) const
{
    Score least = m_problem.entity(entity).points;
    for (int root : m_roots)
        least += block[freeMinAt(root)];
    return least;
}

// Writes only to `block` and its own scratch, so threads may run it together on separate blocks.
// During pass one the second and third values of a pair are plain totals, which the pairs above
// add up; they become changes only in pass two, so the passes cannot be merged.
void Subproblem::blockOf(int entity, Score *block) const
{
    const Problem &problem = m_problem;
    std::vector<Score> entityHits(static_cast<std::size_t>(problem.pairCount()));
    problem.hitsOf(entity, entityHits.data());
    const Score *hits = entityHits.data();
    // Pass one: what the pair earns, and the most and least in the pair's subtree. Below the slot the
    // entry's own path earns what the pair below earns, and every open subtree beside the path (the other
    // children on the way) its free bounds; the pair below already holds those further down.
    for (const BuildStep &step : m_buildSteps) {
        const auto p = static_cast<std::size_t>(step.pair);
        const Score hit = hits[p];
        Score gained = hit;
        Score most = hit;
        Score least = hit;
        // A deferred bonus is not settled by this win, so it widens the bounds and leaves the gain
        // alone: a hit of 4 with a bonus from 0 to 3 gives a gain of 4, a most of 7 and a least of
        // 4.
        if (problem.isDeferred(step.pair) && problem.picked(entity, step.pair)) {
            most += problem.bonusMost(step.pair);
            least += problem.bonusLeast(step.pair);
        }
        if (step.below != kNone) {
            const Score *below = block + gainAt(step.below);
            gained += below[0];
            most += below[1];
            least += below[2];
        }
        // The entry's win leaves the games beside its path open, so their bounds count in full but
        // nothing goes into the gain.
        if (step.beside != kNone) {
            most += block[freeMaxAt(step.beside)];
            least += block[freeMinAt(step.beside)];
        }
        Score *values = block + gainAt(step.pair);
        values[0] = gained;
        values[1] = most;
        values[2] = least;
        Score *free = block + freeMaxAt(step.slot);
        // The first candidate overwrites whatever the block held before, so the caller need not
        // clear it; later ones only widen the range.
        free[0] = step.first ? most : std::max(free[0], most);
        free[1] = step.first ? least : std::min(free[1], least);
    }
    // Pass two: the most and least become changes to the slot's free bounds.
    for (const BuildStep &step : m_buildSteps) {
        // Candidates with a most of 12 and 9 make the slot's most 12 and their changes 0 and -3;
        // leasts of 2 and 5 make its least 2 and their changes 0 and 3.
        Score *values = block + gainAt(step.pair);
        values[1] -= block[freeMaxAt(step.slot)];
        values[2] -= block[freeMinAt(step.slot)];
    }
}

} // namespace analysis
