#pragma once

#include "analysis/outcome.h"
#include "analysis/outcomerows.h"
#include "analysis/problem.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace analysis {

/// How many players can finish with more points than an entity, as far as a search for the fewest or the
/// most got: between `low` and `high`, both equal when proved. `outcome` gives the end the search reached
/// (`high` when it looked for the fewest, `low` when it looked for the most).
struct AboveRange {
    int low = 0;
    int high = 0;
    Outcome outcome{};
    /// Where a search that ran out of nodes stopped, for a later one to go on from: the candidate it was
    /// trying at each depth on the way to the first node it did not expand. Empty once the range is proved.
    std::vector<int> resumeAt;

    bool proved() const { return low == high; }
};

/// Depth-first searches over the open games for one entity at a time, on the differences between every other
/// entity's points and its own, so that a player who picked as it did is not counted as able to pass it where
/// they gain or lose together. The games of the highest rounds are decided first, so that the bounds tighten
/// early; the entity's own best (or worst) winner of each game is tried first. Every entity is followed at
/// every node, in rows by pair that the vector units go through, kept in 16 or 32 bits when the points allow.
class RivalSearch {
public:
    /// `rows` scores the outcomes the searches start from.
    RivalSearch(const Problem &problem, const OutcomeRows &rows, const std::atomic<bool> &stop);
    ~RivalSearch();
    RivalSearch(const RivalSearch &) = delete;
    RivalSearch &operator=(const RivalSearch &) = delete;

    /// Whether the entity can finish first, alone or tied, in some outcome; one such outcome if it can. It
    /// searches to the end: a branch ends as soon as one rival is certainly ahead, the search at the first
    /// outcome that works.
    std::optional<Outcome> firstPlace(int entity);
    /// The fewest and the most players above the entity, each search starting from a real outcome (the
    /// entity's own best picks, or the worst for it) and visiting at most `nodeBudget` nodes. `atLeast`: a
    /// count already known to be the least there can be (1 for an entity that cannot finish first).
    /// `earlier`: what an earlier search of the same kind for the entity reached; the search goes on from
    /// where that one stopped, with what it found, instead of starting again.
    AboveRange fewestAbove(int entity, std::uint64_t nodeBudget, int atLeast = 0,
                           const AboveRange *earlier = nullptr);
    AboveRange mostAbove(int entity, std::uint64_t nodeBudget, const AboveRange *earlier = nullptr);

    /// The same without a search, for pools too large to search each player's places: one end from the
    /// outcome the search would start from, the other from every entity's most and least final points.
    AboveRange fewestAboveFromBounds(int entity, const Score *most, const Score *least, int atLeast = 0);
    AboveRange mostAboveFromBounds(int entity, const Score *most, const Score *least);

    /// True when a stop request cut the last search short: its result means nothing then.
    bool stopped() const;
    /// Nodes the last search visited.
    std::uint64_t nodes() const;

    /// What one search holds in memory for a problem, so that a caller can bound how many run at once.
    static std::size_t memoryFor(const Problem &problem);

    class Core;

private:
    std::unique_ptr<Core> m_core;
};

} // namespace analysis
