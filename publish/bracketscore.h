#pragma once

#include "pool/slotmodel.h"
#include "scoring/openbracket.h"
#include "scoring/pickmark.h"
#include "scoring/rule.h"
#include "scoring/seeds.h"

#include <array>
#include <cstdint>
#include <string>

namespace publish {

using SlotTexts = std::array<std::string, pool::kSlotCount>;

/// One player's bracket scored against a master bracket, as the scoring pass stores it in the player's
/// record, with the mark of every pick as the printed sheets colour it.
struct ScoredBracket {
    std::int32_t points = 0;
    std::int32_t possiblePoints = 0;
    std::string teamsLeft;
    std::string teamsLeft4;
    std::string teamsLeft2;
    std::string teamsLeft1;
    /// In canonical slot order.
    std::array<scoring::PickMark, pool::kSlotCount> marks{};
};

/// A master bracket made ready to score brackets against in memory by the pool's rule (when a game is
/// decided, when a pick hits, what it earns), as the scoring pass does but without a table or a save: the
/// seeds of its teams are traced once, and under the bonus rules its open games are laid out once for the
/// most a bracket can still earn in them. The page scores the pool as it stands and as it stood after each
/// completed round this way. Every figure equals what the scoring pass would store for the same teams,
/// master, rule and picks.
class BracketScorer {
public:
    BracketScorer(const scoring::FirstRoundTeams &teams, const SlotTexts &master,
                  const scoring::PointsRule &rule);

    ScoredBracket score(const SlotTexts &picks);
    /// The points alone, as score() gives them, for the places of a round gone by.
    std::int32_t points(const SlotTexts &picks) const;

private:
    SlotTexts m_master;
    /// What a correct pick earns in each slot: by the seeds of a decided game's teams, by its round's value
    /// in an open one (which is all the round rule needs).
    std::array<std::int64_t, pool::kSlotCount> m_values{};
    /// Under the bonus rules the most still to earn is found over the outcomes still possible.
    bool m_byOutcomes;
    scoring::OpenBracket m_openBracket;

    BracketScorer(const SlotTexts &master, const scoring::TracedBracket &traced,
                  const scoring::PointsRule &rule);
};

} // namespace publish
