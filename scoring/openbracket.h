#pragma once

#include "scoring/rule.h"
#include "scoring/seeds.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace scoring {

/// The games the master bracket leaves open, with the teams that can still win each, for finding the most
/// a bracket can still earn in them. Under the bonus rules a correct pick's worth depends on who wins and,
/// for upset-bonus, on whom it beats, so the best case of each game alone may not be reachable as a whole:
/// the most is found over the outcomes still possible, by working up each open subtree with, for every
/// team that can win a slot, the most the picks below and in that slot earn when it does.
class OpenBracket {
public:
    OpenBracket(const TracedBracket &traced, const PointsRule &rule);

    using Picks = std::array<std::string_view, pool::kSlotCount>;
    /// The most the picks (in canonical slot order, exactly as stored) can still earn in the open games.
    std::int64_t mostStillToEarn(const Picks &picks);

private:
    /// A team that can win an open slot: the number of its name (none for a name that cannot score) and its
    /// seed.
    struct Candidate {
        int nameId;
        int seed;
    };
    /// An open slot: its candidates at [offset, offset + left + right), those coming from its upper feeder
    /// first; a feeder that is an open slot lends its own candidates in the same order.
    struct OpenSlot {
        int slot;
        int round;
        int offset;
        int left;
        int right;
        int leftOpen;  ///< position in m_open of the upper feeder when it is open, else -1
        int rightOpen; ///< the same for the lower feeder
        bool top;      ///< its parent is decided, or it is the champion's slot
    };

    int nameIdOf(std::string_view name) const;
    std::int64_t pointsOfHit(const OpenSlot &open, int winner, int firstOpponent, int opponents) const;

    PointsRule m_rule;
    std::vector<std::string> m_names;
    std::unordered_map<std::string_view, int> m_nameIds;
    std::vector<Candidate> m_candidates;
    std::vector<OpenSlot> m_open;
    /// For each candidate of the slot being worked: what the picks below the slot earn at most when it
    /// reaches the slot.
    std::vector<std::int64_t> m_below;
    /// For each candidate of each open slot: what the picks below and in the slot earn at most when it
    /// wins the slot.
    std::vector<std::int64_t> m_best;
};

} // namespace scoring
