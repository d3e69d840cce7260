/*
 * Computes the most points a set of picks can still earn in the slots that are not yet known. The
 * constructor reduces the traced bracket to its open slots, each with a range of the candidates
 * who can reach it, one side after the other. Each query then walks these slots with feeders
 * first, works out for every candidate the best total if it wins the slot, and adds up the maxima
 * of the topmost open slots. Queries share the object's working arrays, so two must not run on it
 * at once.
 */
#include "scoring/openbracket.h"

#include <algorithm>
#include <limits>

namespace scoring {

OpenBracket::OpenBracket(const TracedBracket &traced, const PointsRule &rule)
    : m_rule(rule)
{
    const auto &children = slotChildren();
    std::array<int, pool::kSlotCount> openIndex{};
    openIndex.fill(-1);
    std::array<int, pool::kSlotCount> parent{};
    parent.fill(kNoNode);
    for (int slot = 0; slot < pool::kSlotCount; ++slot) {
        for (int child : children[static_cast<std::size_t>(slot)]) {
            // Children from kSlotCount up are first-round teams, not slots, and need no parent.
            if (child < pool::kSlotCount)
                parent[static_cast<std::size_t>(child)] = slot;
        }
    }
    // Names that can score: the decided names of the teams that can still win an open slot.
    for (int slot = 0; slot < pool::kSlotCount; ++slot) {
        if (traced.known[static_cast<std::size_t>(slot)])
            continue;
        for (int child : children[static_cast<std::size_t>(slot)]) {
            const std::string &name = traced.name[static_cast<std::size_t>(child)];
            // An open feeder is passed over here because its own turn in the loop collects its
            // names. Each name is taken once, so its position can serve as its id.
            if (traced.known[static_cast<std::size_t>(child)] && isDecided(name) &&
                std::find(m_names.begin(), m_names.end(), name) == m_names.end())
                m_names.push_back(name);
        }
    }
    for (std::size_t id = 0; id < m_names.size(); ++id)
        m_nameIds.emplace(m_names[id], static_cast<int>(id));

    // Open slots in canonical order, every slot after its feeders.
    for (int slot = 0; slot < pool::kSlotCount; ++slot) {
        if (traced.known[static_cast<std::size_t>(slot)])
            continue;
        OpenSlot open{slot,
                      pool::roundOfSlotField(pool::canonicalSlots()[static_cast<std::size_t>(slot)]),
                      static_cast<int>(m_candidates.size()),
                      0,
                      0,
                      -1,
                      -1,
                      false};
        for (int side = 0; side < 2; ++side) {
            const int child = children[static_cast<std::size_t>(slot)][static_cast<std::size_t>(side)];
            int count = 1;
            int childOpen = -1;
            if (child < pool::kSlotCount && !traced.known[static_cast<std::size_t>(child)]) {
                // Valid only because the feeder was handled earlier and already has its entry in
                // m_open.
                childOpen = openIndex[static_cast<std::size_t>(child)];
                const OpenSlot &below = m_open[static_cast<std::size_t>(childOpen)];
                count = below.left + below.right;
                // Any candidate of the feeder may come up, so its whole range is copied in the
                // same order; mostStillToEarn relies on that to match the two by position. Two
                // feeders with ranges 0-1 and 2-3 give this slot 4-7, with 2 on each side.
                for (int i = 0; i < count; ++i)
                    m_candidates.push_back(m_candidates[static_cast<std::size_t>(below.offset + i)]);
            } else {
                const auto node = static_cast<std::size_t>(child);
                // A name that cannot score gets id -1, which no pick matches.
                m_candidates.push_back({nameIdOf(traced.name[node]), traced.seed[node]});
            }
            (side == 0 ? open.left : open.right) = count;
            (side == 0 ? open.leftOpen : open.rightOpen) = childOpen;
        }
        const int above = parent[static_cast<std::size_t>(slot)];
        // Nothing open lies above such a slot, so its total is not carried further up.
        open.top = above == kNoNode || traced.known[static_cast<std::size_t>(above)];
        openIndex[static_cast<std::size_t>(slot)] = static_cast<int>(m_open.size());
        m_open.push_back(open);
    }
    m_below.assign(m_candidates.size(), 0);
    m_best.assign(m_candidates.size(), 0);
}

int OpenBracket::nameIdOf(std::string_view name) const
{
    const auto found = m_nameIds.find(name);
    return found == m_nameIds.end() ? -1 : found->second;
}

/// The most a correct pick of candidate `winner` earns in the slot plus what the other side's
/// candidates [firstOpponent, firstOpponent + opponents) bring from below when each is the one beaten.
std::int64_t OpenBracket::pointsOfHit(const OpenSlot &open, int winner, int firstOpponent,
                                      int opponents) const
{
    const int winnerSeed = m_candidates[static_cast<std::size_t>(winner)].seed;
    // The opponent who brings the most from below need not be the best one to beat: 4 from below
    // plus 1 for the hit makes 5, but 0 plus 8 makes 8. There must be at least one opponent.
    std::int64_t most = std::numeric_limits<std::int64_t>::min();
    for (int j = firstOpponent; j < firstOpponent + opponents; ++j) {
        const auto index = static_cast<std::size_t>(j);
        most = std::max(most, m_below[index] +
                                  m_rule.pointsOf(Game{open.round, winnerSeed, m_candidates[index].seed}));
    }
    return most;
}

std::int64_t OpenBracket::mostStillToEarn(const Picks &picks)
{
    std::int64_t total = 0;
    // When the loser does not matter, the other side's maximum suits every winner and the search
    // through opponents is skipped.
    const bool byOpponent = m_rule.dependsOnLoser();
    for (const OpenSlot &open : m_open) {
        // A pick that can no longer win an open slot gives -1 and earns nothing here.
        const int picked = nameIdOf(picks[static_cast<std::size_t>(open.slot)]);
        const int lower = open.offset + open.left;
        // A feeder that is decided or a first-round team brings nothing from below: its value stays 0.
        const auto bestOf = [&](int from, int count, int childOpen) {
            std::int64_t most = std::numeric_limits<std::int64_t>::min();
            for (int i = 0; i < count; ++i) {
                const auto index = static_cast<std::size_t>(from + i);
                m_below[index] = childOpen < 0 ? 0
                                               : m_best[static_cast<std::size_t>(
                                                     m_open[static_cast<std::size_t>(childOpen)].offset + i)];
                most = std::max(most, m_below[index]);
            }
            return most;
        };
        // Both sides must be filled in before either is finished, as pointsOfHit reads the
        // opponents' m_below.
        const std::int64_t upperMost = bestOf(open.offset, open.left, open.leftOpen);
        const std::int64_t lowerMost = bestOf(lower, open.right, open.rightOpen);
        // Each side's candidates: what they bring from below, plus the best the other side can bring, plus
        // the pick's points when it names them.
        const auto finish = [&](int from, int count, int opponentFrom, int opponents,
                                std::int64_t opponentMost) {
            for (int i = from; i < from + count; ++i) {
                const auto index = static_cast<std::size_t>(i);
                std::int64_t gain = opponentMost;
                if (picked >= 0 && m_candidates[index].nameId == picked) {
                    gain = byOpponent ? pointsOfHit(open, i, opponentFrom, opponents)
                                      : opponentMost +
                                            m_rule.pointsOf(Game{open.round, m_candidates[index].seed, 0});
                }
                // With 2 from below, 3 from the best opponent and a hit worth 5, the candidate
                // stands at 10; without the hit at 5.
                m_best[index] = m_below[index] + gain;
            }
        };
        finish(open.offset, open.left, lower, open.right, lowerMost);
        finish(lower, open.right, open.offset, open.left, upperMost);
        // Totals of lower slots are already contained in m_best above them, so adding those as
        // well would count them twice. Topmost slots share no open slot below, so their maxima
        // simply add up.
        if (open.top) {
            std::int64_t most = std::numeric_limits<std::int64_t>::min();
            for (int i = open.offset; i < lower + open.right; ++i)
                most = std::max(most, m_best[static_cast<std::size_t>(i)]);
            total += most;
        }
    }
    return total;
}

} // namespace scoring
