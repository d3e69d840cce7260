/*
 * Works out how a few entities can finish over the results still possible in several independent
 * frontier slots. list() comes first: it turns the slots into lists of outcomes with points
 * relative to the first entity, merges outcomes that look alike and prepares bounds over the
 * lists. count() then takes the points so far, goes through the combinations and adds wins, ties
 * and shares to the caller's totals. It uses 32-bit lanes when one place is paid and the numbers
 * fit, and a scalar recursion otherwise. With one paid place, both stop early once an entity is
 * surely ahead. surelyUnpaid() answers from the bounds alone.
 */
#include "analysis/tally.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>

namespace analysis {

namespace {

/// Gains and points within this distance of each other are counted in the lanes: every sum of them stays
/// well inside the whole numbers a float holds exactly (below 2^24), and the empty lanes at kEmptyLane below
/// all of them.
constexpr Score kLaneReach = Score(1) << 21;
// A start and a sum of gains are each below 2^21 in size, so real points stay above -2^22. A lane
// at -2^23 is therefore never the highest, and a listed entity's least lead over it stays above
// zero. That lets creditIfAhead() test all eight lanes whatever the number of entities.
constexpr lanes::Lane kEmptyLane = -lanes::Lane(1 << 23);

} // namespace

// The walk's gains have one row more than there are slots, because walk() fills row index + 1 and
// reads the last one when every slot is decided. The shares by place take paidPlaces numbers for
// each possible entity.
FrontierTally::FrontierTally(const Subproblem &sub, int paidPlaces)
    : m_sub(sub)
    , m_places(paidPlaces)
    , m_placeShares(static_cast<std::size_t>(kMaxEntities * paidPlaces), 0.0)
    , m_walkIndex(kSlotCount, kNone)
    , m_walkWinner(kSlotCount, kNone)
    , m_walkStep(kSlotCount, 0)
    , m_walkGains((kSlotCount + 1) * kMaxEntities, 0)
    , m_walkUpperWins(sub.problem().readySlots().size(), 0.0)
{
}

// Returns false when the slots together have more than `limit` outcomes; the earlier listing then
// stays as it was, since no member is written before that check. `count` must be from 1 to
// kMaxEntities, as it picks the row in the tables of countWith(). The ids are not copied, so their
// array has to last as long as count() is called on this listing.
bool FrontierTally::list(const Frontier &frontier, const int *ids, int count, std::uint64_t limit)
{
    // A slot with n open games has 2^n outcomes, and the slots multiply: open counts of 1 and 3
    // give 2 * 8 = 16. This is the number before merging, so the lists may turn out shorter.
    std::uint64_t outcomes = 1;
    for (int i = 0; i < frontier.size(); ++i) {
        outcomes <<= m_sub.openCount(frontier[i].slot);
        if (outcomes > limit)
            return false;
    }
    const Problem &problem = m_sub.problem();
    m_entities = count;
    m_ids = ids;
    m_soloEntities = 0;
    for (int k = 0; k < count; ++k) {
        m_players[static_cast<std::size_t>(k)] = problem.entity(ids[k]).players;
        // Bit k is set when entity k stands for one player. evaluateLanes() uses it to tell a sole
        // win from a first place shared by an entity's own players.
        m_soloEntities |= m_players[static_cast<std::size_t>(k)] == 1 ? 1u << k : 0u;
    }
    m_gains.clear();
    m_outcomes.clear();
    m_chances.clear();
    m_readyAt.clear();
    m_upperWins.clear();
    m_lists.clear();
    m_goneThrough.clear();
    m_fixedGains.fill(0);
    m_fixedOutcomes = 1;
    m_fixedChance = 1;
    m_splitsReadyGames = false;
    for (int i = 0; i < frontier.size(); ++i) {
        const int slot = frontier[i].slot;
        const std::size_t start = m_outcomes.size();
        if (m_sub.openCount(slot) == 1)
            listSingleGame(frontier[i]);
        else
            listSubtree(frontier[i]);
        // Merging has to come before the test for folding: a game that makes no difference between
        // the entities gives two equal rows, which become one entry of 2 outcomes and drop out of
        // the combinations.
        mergeAlike(start, m_sub.subtreeReadyGames(slot).size());
        const bool folded = m_outcomes.size() - start == 1;
        m_splitsReadyGames = m_splitsReadyGames || !m_sub.subtreeReadyGames(slot).empty();
        // Folded lists are recorded too, because splitByReadyGames() still has to divide the
        // shares over their games.
        m_lists.push_back({start, m_outcomes.size(), slot, folded});
        if (!folded) {
            m_goneThrough.push_back(static_cast<int>(m_lists.size() - 1));
            continue;
        }
        // One outcome as far as the entities are concerned: no need to go through it.
        for (std::size_t k = 0; k < kMaxEntities; ++k)
            m_fixedGains[k] += m_gains[start * kMaxEntities + k];
        m_fixedOutcomes *= m_outcomes[start];
        m_fixedChance *= m_chances[start];
    }
    orderLists();
    return true;
}

// Returns a bit for each listed entity shown to miss the paid places in every combination. Entity
// i is surely ahead of j when its present lead plus the least the lists add to that lead is above
// zero. With 3 places, two such entities of 2 and 1 players fill them, so j is out. A result of
// zero means that nothing could be shown, not that everyone can be paid.
unsigned FrontierTally::surelyUnpaid(const Score *now) const
{
    if (!m_lanesFit)
        return 0;
    const Score base = now[0] + m_fixedGains[0];
    lanes::Row start;
    for (std::size_t k = 0; k < kMaxEntities; ++k) {
        const Score relative = k < std::size_t(m_entities) ? now[k] + m_fixedGains[k] - base : 0;
        if (std::abs(relative) >= kLaneReach)
            return 0;
        start.value[k] = static_cast<lanes::Lane>(relative);
    }
    const lanes::Vec points = lanes::load(start);
    std::array<int, kMaxEntities> ahead{};
    for (std::size_t i = 0; i < std::size_t(m_entities); ++i) {
        const lanes::Vec lead = lanes::add(lanes::subtract(lanes::everywhere(start.value[i]), points),
                                           lanes::load(m_laneLeastLead[i]));
        // Bits beyond the listed entities may be set here, but what they add is not read: the last
        // loop stops at m_entities.
        for (unsigned behind = lanes::aboveZero(lead) & ~(1u << i); behind != 0; behind &= behind - 1)
            ahead[static_cast<std::size_t>(lanes::lowestLane(behind))] += m_players[i];
    }
    unsigned unpaid = 0;
    for (std::size_t j = 0; j < std::size_t(m_entities); ++j)
        unpaid |= ahead[j] >= m_places ? 1u << j : 0u;
    return unpaid;
}

/// The lists that change the entities' standing most go first, so that one entity is ahead for good early;
/// and for each position, the most and least the lists from there on add to each entity, their outcomes and
/// their chance.
void FrontierTally::orderLists()
{
    // Sums, over the entities, the gap between the best and worst gain in a list. Two outcomes
    // with relative gains (0, 4) and (0, -2) give 0 + 6 = 6.
    const auto spreadOf = [this](int list) {
        const List &listed = m_lists[static_cast<std::size_t>(list)];
        Score spread = 0;
        for (std::size_t k = 0; k < std::size_t(m_entities); ++k) {
            Score most = m_gains[listed.start * kMaxEntities + k];
            Score least = most;
            for (std::size_t i = listed.start + 1; i < listed.end; ++i) {
                most = std::max(most, m_gains[i * kMaxEntities + k]);
                least = std::min(least, m_gains[i * kMaxEntities + k]);
            }
            spread += most - least;
        }
        return spread;
    };
    std::vector<std::pair<Score, int>> &spreads = m_spreads;
    spreads.clear();
    for (int list : m_goneThrough)
        spreads.emplace_back(spreadOf(list), list);
    // A handful of lists: sorted in place, the earlier first among equals.
    for (std::size_t i = 1; i < spreads.size(); ++i) {
        for (std::size_t j = i; j > 0 && spreads[j - 1].first < spreads[j].first; --j)
            std::swap(spreads[j - 1], spreads[j]);
    }
    for (std::size_t i = 0; i < spreads.size(); ++i)
        m_goneThrough[i] = spreads[i].second;

    // The bounds have one position more than there are lists. The last holds the neutral values
    // for nothing left, so the backward loop needs no special case: lists of 2 and 8 outcomes give
    // m_restOutcomes of 16, 8 and 1.
    const std::size_t lists = m_goneThrough.size();
    m_restMost.assign((lists + 1) * kMaxEntities, 0);
    m_restLeast.assign((lists + 1) * kMaxEntities, 0);
    m_restOutcomes.assign(lists + 1, 1);
    m_restChance.assign(lists + 1, 1.0);
    m_listChance.assign(lists, 0.0);
    m_combinations = 1;
    Score reach = 0;
    for (std::size_t position = lists; position-- > 0;) {
        const List &listed = m_lists[static_cast<std::size_t>(m_goneThrough[position])];
        // Counts merged entries, while m_restOutcomes counts the outcomes behind them: 8 outcomes
        // merged into 3 entries give a factor of 3 here and 8 there.
        m_combinations *= listed.end - listed.start;
        std::uint64_t outcomes = 0;
        for (std::size_t i = listed.start; i < listed.end; ++i) {
            outcomes += m_outcomes[i];
            m_listChance[position] += m_chances[i];
        }
        m_restOutcomes[position] = m_restOutcomes[position + 1] * outcomes;
        m_restChance[position] = m_restChance[position + 1] * m_listChance[position];
        for (std::size_t k = 0; k < kMaxEntities; ++k) {
            // Most and least are taken for each entity by itself and may come from different
            // outcomes. The sums are true limits, but two entities need not reach theirs in the
            // same combination.
            Score most = m_gains[listed.start * kMaxEntities + k];
            Score least = most;
            for (std::size_t i = listed.start + 1; i < listed.end; ++i) {
                most = std::max(most, m_gains[i * kMaxEntities + k]);
                least = std::min(least, m_gains[i * kMaxEntities + k]);
            }
            reach = std::max({reach, std::abs(most), std::abs(least)});
            m_restMost[position * kMaxEntities + k] = m_restMost[(position + 1) * kMaxEntities + k] + most;
            m_restLeast[position * kMaxEntities + k] = m_restLeast[(position + 1) * kMaxEntities + k] + least;
        }
    }
    // The largest gain in size times the number of lists bounds every sum that takes one gain from
    // each list, whatever the signs.
    fillLanes(reach * Score(lists));
}

/// The gone-through lists' gains and bounds in 32-bit lanes, when no sum of `reach` or less of them can
/// overflow.
void FrontierTally::fillLanes(Score reach)
{
    const std::size_t lists = m_goneThrough.size();
    // The spans are filled even when the lanes do not fit, because spreadCredits() reads them
    // after the scalar path as well.
    m_spans.resize(lists);
    for (std::size_t position = 0; position < lists; ++position) {
        const List &listed = m_lists[static_cast<std::size_t>(m_goneThrough[position])];
        m_spans[position] = {listed.start, listed.end};
    }
    m_lanesFit = reach < kLaneReach;
    if (!m_lanesFit)
        return;
    // The rows are numbered like m_outcomes, so one index serves both. Rows of folded lists are
    // not filled, and must not be loaded; the loops go by m_spans, which leaves them out.
    m_laneGains.resize(m_outcomes.size());
    for (const Span &listed : m_spans) {
        for (std::size_t i = listed.start; i < listed.end; ++i) {
            for (std::size_t k = 0; k < kMaxEntities; ++k)
                m_laneGains[i].value[k] = static_cast<lanes::Lane>(m_gains[i * kMaxEntities + k]);
        }
    }
    m_laneLeast.resize(lists + 1);
    fillLeastLeads();
    for (std::size_t position = 0; position <= lists; ++position) {
        for (std::size_t k = 0; k < kMaxEntities; ++k) {
            m_laneLeast[position].value[k] =
                static_cast<lanes::Lane>(m_restLeast[position * kMaxEntities + k]);
        }
    }
}

/// For each position and entity i, lane j: the least the lists from there on put entity i ahead of entity j
/// by, over every combination of them.
void FrontierTally::fillLeastLeads()
{
    const std::size_t lists = m_goneThrough.size();
    const auto entities = static_cast<std::size_t>(m_entities);
    m_laneLeastLead.resize((lists + 1) * kMaxEntities);
    for (std::size_t i = 0; i < kMaxEntities; ++i)
        lanes::store(m_laneLeastLead[lists * kMaxEntities + i], lanes::everywhere(0));
    for (std::size_t position = lists; position-- > 0;) {
        const Span listed = m_spans[position];
        lanes::Row *rest = m_laneLeastLead.data() + (position + 1) * kMaxEntities;
        lanes::Row *here = m_laneLeastLead.data() + position * kMaxEntities;
        // Rows are filled for listed entities only. creditIfAhead() asks for no others, since an
        // empty lane is never the highest.
        for (std::size_t i = 0; i < entities; ++i) {
            const lanes::Vec first = lanes::load(m_laneGains[listed.start]);
            // The least is taken of the difference within an outcome, which is sharper than
            // setting i's least gain against j's most. With gains (3, 2) and (1, 0) the latter
            // would give 1 - 2 = -1, although i gains 1 on j both times. The lists are
            // independent, so their least leads simply add up.
            lanes::Vec least = lanes::subtract(lanes::everywhere(m_laneGains[listed.start].value[i]), first);
            for (std::size_t o = listed.start + 1; o < listed.end; ++o) {
                const lanes::Vec gains = lanes::load(m_laneGains[o]);
                least =
                    lanes::lowest(least, lanes::subtract(lanes::everywhere(m_laneGains[o].value[i]), gains));
            }
            lanes::store(here[i], lanes::add(least, lanes::load(rest[i])));
        }
    }
}

// Returns the entity that ends alone in front whatever the lists from `position` on bring, or -1.
// Only the one with the highest sure score can be it. With 10 points and a least of 0 against 7
// points and a most of 2, it is 10 to 9 and the first is ahead for good; a most of 3 would allow a
// tie at 10, which gives -1.
template <int Entities> int FrontierTally::aheadForGood(const Score *scores, std::size_t position) const
{
    const Score *most = m_restMost.data() + position * kMaxEntities;
    const Score *least = m_restLeast.data() + position * kMaxEntities;
    int leader = 0;
    Score surely = scores[0] + least[0];
    for (int k = 1; k < Entities; ++k) {
        if (scores[k] + least[k] > surely) {
            surely = scores[k] + least[k];
            leader = k;
        }
    }
    for (int k = 0; k < Entities; ++k) {
        if (k != leader && scores[k] + most[k] >= surely)
            return -1;
    }
    return leader;
}

/// Every combination of the lists from `position` on puts `leader` first alone (with its own players): their
/// outcomes and chance go to it at once, and its share to each listed outcome they hold.
void FrontierTally::creditAhead(int leader, std::size_t position, std::uint64_t outcomes, double chance)
{
    const auto k = static_cast<std::size_t>(leader);
    // An entity of several players shares the first place among its own, so even alone in front it
    // counts as a tie, and its share is that of one player, as in evaluate().
    const int players = m_players[k];
    (players == 1 ? m_totals[k].wins : m_totals[k].ties) += outcomes * m_restOutcomes[position];
    const double share = players == 1 ? chance : chance / players;
    m_share[k] += share * m_restChance[position];
    m_changed |= 1u << leader;
    m_creditedAt[position * kMaxEntities + k] += share;
}

/// What creditAhead() credited goes to the outcomes of the lists it covered, each in proportion to its
/// chance within its list: all at once at the end, as the same sums for every credit at a position.
void FrontierTally::spreadCredits()
{
    // A credit at a position covers that list and the ones after it, so this sum runs on from list
    // to list and must not be reset. The lists before the position get their part from the growth
    // of m_share around the recursion.
    std::array<double, kMaxEntities> credited{};
    for (std::size_t at = 0; at < m_goneThrough.size(); ++at) {
        for (std::size_t k = 0; k < kMaxEntities; ++k)
            credited[k] += m_restChance[at] * m_creditedAt[at * kMaxEntities + k];
        const Span listed = m_spans[at];
        for (std::size_t i = listed.start; i < listed.end; ++i) {
            // A credit of 0.2 on a list with chances 0.3 and 0.1 puts 0.15 on the first outcome
            // and 0.05 on the second.
            const double part = m_chances[i] / m_listChance[at];
            for (std::size_t k = 0; k < kMaxEntities; ++k)
                m_entryShare[i * kMaxEntities + k] += part * credited[k];
        }
    }
}

// Appends one outcome; gains of 5, 3, 5 are stored as 0, -2, 0. `upperWins` is indexed by ready
// game over the whole problem, but only the games in m_walkGames are copied. Those must be set
// beforehand and stay the same for a whole list, since mergeAlike() relies on blocks of equal
// size.
void FrontierTally::add(const Score *gains, double chance, const double *upperWins)
{
    // Only the order of the entities matters: gains are kept relative to the first entity's.
    for (std::size_t k = 0; k < kMaxEntities; ++k)
        m_gains.push_back(k < std::size_t(m_entities) ? gains[k] - gains[0] : 0);
    m_outcomes.push_back(1);
    m_chances.push_back(chance);
    m_readyAt.push_back(m_upperWins.size());
    const std::vector<int> &games = *m_walkGames;
    for (int game : games)
        m_upperWins.push_back(upperWins[game]);
}

/// A frontier slot whose two teams are known (a ready game): its two outcomes.
void FrontierTally::listSingleGame(const Frontier::Slot &top)
{
    const Problem &problem = m_sub.problem();
    m_walkGames = &m_sub.subtreeReadyGames(top.slot);
    const int game = problem.readyIndex(top.slot);
    int team[2];
    for (int side = 0; side < 2; ++side)
        team[side] = problem.entryOfNode(problem.childOf(top.slot, side));
    std::array<Score, kMaxEntities> gains{};
    for (int side = 0; side < 2; ++side) {
        const int winner = team[side];
        // The first pair is the one walk() takes at step 0, for a team that has not yet won in
        // this subtree.
        const auto pair = static_cast<std::size_t>(problem.entry(winner).pairs.front());
        double chance = problem.beats(winner, team[1 - side]);
        // With an opponent above, an outcome counts only as far as that opponent then beats the
        // winner: 0.6 to win here and 0.5 to lose next give 0.3. The chances of a list may
        // therefore add up to less than one.
        if (top.opponent != kNone)
            chance *= problem.beats(top.opponent, winner);
        for (std::size_t k = 0; k < std::size_t(m_entities); ++k)
            gains[k] = problem.hitRow(int(pair))[m_ids[k]];
        addWaitingBonus(top, winner, gains.data());
        // This is the chance that the outcome happens with side 0 winning the game, not a chance
        // given the outcome. In that form it can be added up when outcomes merge;
        // splitByReadyGames() divides it by the outcome's chance.
        m_walkUpperWins[static_cast<std::size_t>(game)] = side == 0 ? chance : 0.0;
        add(gains.data(), chance, m_walkUpperWins.data());
    }
}

// Adds the bonus that depends on which team comes out of the frontier slot. The opponent above
// beats that team, so `winner` goes where walk() passes the loser of a deferred pair.
void FrontierTally::addWaitingBonus(const Frontier::Slot &top, int winner, Score *gains) const
{
    const Problem &problem = m_sub.problem();
    const int waiting = m_sub.waitingAbove(top.slot, top.opponent);
    if (waiting == kNone)
        return;
    for (std::size_t k = 0; k < std::size_t(m_entities); ++k)
        gains[k] += problem.deferredBonus(m_ids[k], waiting, winner);
}

// Sets up the members that walk() works on and starts it at the first slot. m_walkIndex keeps
// entries from earlier subtrees, so walk() may look up only slots of the present one. Row 0 of the
// gains has to be zero, as the deeper rows build on it.
void FrontierTally::listSubtree(const Frontier::Slot &top)
{
    m_walkTop = top;
    m_walkSlots = &m_sub.subtreeSlots(top.slot);
    m_walkGames = &m_sub.subtreeReadyGames(top.slot);
    m_walkOpponent = top.opponent;
    for (std::size_t i = 0; i < m_walkSlots->size(); ++i)
        m_walkIndex[static_cast<std::size_t>((*m_walkSlots)[i])] = static_cast<int>(i);
    std::fill_n(m_walkGains.begin(), kMaxEntities, 0);
    walk(0, 1.0);
}

/// Every outcome of the walked subtree's slots from `index` on, each slot after those feeding it.
void FrontierTally::walk(std::size_t index, double chance)
{
    // Depth first: both winners of a slot are tried before going back, so n slots lead to 2^n
    // calls of add(). Gains have a row for each depth, and the second winner overwrites what the
    // first wrote, so nothing has to be undone.
    const Problem &problem = m_sub.problem();
    const std::vector<int> &slots = *m_walkSlots;
    const Score *gains = m_walkGains.data() + index * kMaxEntities;
    // The slots end with the subtree's top, so the winner at index - 1 is the team that goes on to
    // meet the opponent.
    if (index == slots.size()) {
        if (m_walkOpponent != kNone)
            chance *= problem.beats(m_walkOpponent, m_walkWinner[index - 1]);
        for (int game : *m_walkGames) {
            const int slot = problem.readySlots()[static_cast<std::size_t>(game)];
            const int winner =
                m_walkWinner[static_cast<std::size_t>(m_walkIndex[static_cast<std::size_t>(slot)])];
            m_walkUpperWins[static_cast<std::size_t>(game)] = problem.readySide(winner) == 0 ? chance : 0.0;
        }
        if (m_walkOpponent != kNone && problem.defersBonus()) {
            std::array<Score, kMaxEntities> withBonus{};
            std::copy_n(gains, kMaxEntities, withBonus.begin());
            addWaitingBonus(m_walkTop, m_walkWinner[index - 1], withBonus.data());
            add(withBonus.data(), chance, m_walkUpperWins.data());
            return;
        }
        add(gains, chance, m_walkUpperWins.data());
        return;
    }
    const int slot = slots[index];
    int team[2];
    int step[2];
    for (int side = 0; side < 2; ++side) {
        const int child = problem.childOf(slot, side);
        // An open child was decided earlier in this walk, so its winner is on record. `step` is
        // the number of games a team has already won in the subtree and picks its pair: a team
        // known from the start plays for pairs[0], and after one win for pairs[1].
        if (m_sub.isOpenNode(child)) {
            const auto fed = static_cast<std::size_t>(m_walkIndex[static_cast<std::size_t>(child)]);
            team[side] = m_walkWinner[fed];
            step[side] = m_walkStep[fed] + 1;
        } else {
            team[side] = problem.entryOfNode(child);
            step[side] = 0;
        }
    }
    Score *next = m_walkGains.data() + (index + 1) * kMaxEntities;
    for (int side = 0; side < 2; ++side) {
        const auto pair =
            static_cast<std::size_t>(problem.entry(team[side]).pairs[static_cast<std::size_t>(step[side])]);
        m_walkWinner[index] = team[side];
        m_walkStep[index] = step[side];
        for (std::size_t k = 0; k < std::size_t(m_entities); ++k)
            next[k] = gains[k] + problem.hitRow(int(pair))[m_ids[k]];
        // The bonus of a deferred pair also takes the beaten team, which is settled only here,
        // where both teams of the slot are known.
        if (problem.isDeferred(int(pair))) {
            for (std::size_t k = 0; k < std::size_t(m_entities); ++k)
                next[k] += problem.deferredBonus(m_ids[k], int(pair), team[1 - side]);
        }
        walk(index + 1, chance * problem.beats(team[side], team[1 - side]));
    }
}

/// Merges the outcomes listed from `start` on that give every entity the same (relative to the first).
void FrontierTally::mergeAlike(std::size_t start, std::size_t games)
{
    // Compacts in place. The entries from start to kept are the different ones found so far, and
    // kept never passes i, so nothing unread is overwritten. Gains A, B, A with chances 0.5, 0.3,
    // 0.2 end as A with 2 outcomes and chance 0.7, and B with 1 and 0.3.
    std::size_t kept = start;
    for (std::size_t i = start; i < m_outcomes.size(); ++i) {
        const Score *gains = m_gains.data() + i * kMaxEntities;
        std::size_t same = start;
        while (same < kept && !std::equal(gains, gains + kMaxEntities, m_gains.data() + same * kMaxEntities))
            ++same;
        if (same < kept) {
            m_outcomes[same] += m_outcomes[i];
            m_chances[same] += m_chances[i];
            // Added up like the chances, so that their quotient stays the chance of an upper win
            // within the merged outcome.
            for (std::size_t g = 0; g < games; ++g)
                m_upperWins[m_readyAt[same] + g] += m_upperWins[m_readyAt[i] + g];
            continue;
        }
        std::copy_n(gains, kMaxEntities, m_gains.begin() + std::ptrdiff_t(kept * kMaxEntities));
        m_outcomes[kept] = m_outcomes[i];
        m_chances[kept] = m_chances[i];
        // The kept entry takes over the numbers but keeps its own offset. As the blocks are
        // equally long, the kept ones stay packed from the start of the list.
        for (std::size_t g = 0; g < games; ++g)
            m_upperWins[m_readyAt[kept] + g] = m_upperWins[m_readyAt[i] + g];
        ++kept;
    }
    m_gains.resize(kept * kMaxEntities);
    m_outcomes.resize(kept);
    m_chances.resize(kept);
    m_readyAt.resize(kept);
    m_upperWins.resize(kept > start ? m_readyAt[kept - 1] + games : m_upperWins.size());
}

// Goes through the combinations for entities standing at `now`, a position of the given chance.
// The listing stays as it is, while prefixes, entry shares and credits are set up anew.
// `readyShare` is written only when a listed slot has ready games.
void FrontierTally::count(const Score *now, double chance, TallyTotals *totals, double *readyShare)
{
    const std::size_t lists = m_goneThrough.size();
    m_prefix.resize((lists + 1) * kMaxEntities);
    m_prefixOutcomes.resize(lists + 1);
    m_prefixChance.resize(lists + 1);
    // Row 0 already includes the folded lists, whose part is the same in every combination. The
    // recursion fills row list + 1 from row list.
    for (std::size_t k = 0; k < kMaxEntities; ++k)
        m_prefix[k] = (k < std::size_t(m_entities) ? now[k] : 0) + m_fixedGains[k];
    m_prefixOutcomes[0] = m_fixedOutcomes;
    m_prefixChance[0] = m_fixedChance * chance;
    m_totals = totals;
    m_share.fill(0.0);
    m_changed = 0;
    for (std::size_t k = 0; k < std::size_t(m_entities); ++k)
        m_share[k] = totals[k].share;
    m_entryShare.assign(m_outcomes.size() * kMaxEntities, 0.0);
    m_creditedAt.assign(lists * kMaxEntities, 0.0);
    // With more than one paid place the scalar path is needed, as the lanes only find who is
    // first. startLanes() is more than a test: it writes the row that combineLanes(0) loads.
    if (m_places > 1) {
        std::fill(m_placeShares.begin(), m_placeShares.end(), 0.0);
        countWith<true>();
    } else if (!m_goneThrough.empty() && startLanes(now)) {
        combineLanes(0);
    } else {
        countWith<false>();
    }
    // Must come before the split, which reads a folded list's shares from the totals. The credits
    // in turn have to be spread first, because the split reads m_entryShare.
    for (std::size_t k = 0; k < std::size_t(m_entities); ++k)
        totals[k].share = m_share[k];
    if (m_splitsReadyGames) {
        spreadCredits();
        splitByReadyGames(readyShare);
    }
}

template <bool Places> void FrontierTally::countWith()
{
    // The number of entities is fixed at compile time, so that the loops over them unroll.
    using Combine = void (FrontierTally::*)(std::size_t);
    using Evaluate = void (FrontierTally::*)(const Score *, std::uint64_t, double, double *, double *);
    // The number of entities is the index, and entry 0 is null, so at least one entity must be
    // listed.
    static constexpr Combine combine[] = {nullptr,
                                          &FrontierTally::combineFrom<1, Places>,
                                          &FrontierTally::combineFrom<2, Places>,
                                          &FrontierTally::combineFrom<3, Places>,
                                          &FrontierTally::combineFrom<4, Places>,
                                          &FrontierTally::combineFrom<5, Places>,
                                          &FrontierTally::combineFrom<6, Places>,
                                          &FrontierTally::combineFrom<7, Places>,
                                          &FrontierTally::combineFrom<8, Places>};
    static constexpr Evaluate evaluate[] = {nullptr,
                                            &FrontierTally::evaluate<1, Places>,
                                            &FrontierTally::evaluate<2, Places>,
                                            &FrontierTally::evaluate<3, Places>,
                                            &FrontierTally::evaluate<4, Places>,
                                            &FrontierTally::evaluate<5, Places>,
                                            &FrontierTally::evaluate<6, Places>,
                                            &FrontierTally::evaluate<7, Places>,
                                            &FrontierTally::evaluate<8, Places>};
    static_assert(std::size(combine) == kMaxEntities + 1);
    // With no list to go through there is a single standing. It is evaluated once, with the
    // outcomes and chance of the folded lists, and no listed entry needs a share.
    if (m_goneThrough.empty())
        (this->*evaluate[m_entities])(m_prefix.data(), m_prefixOutcomes[0], m_prefixChance[0], nullptr,
                                      nullptr);
    else
        (this->*combine[m_entities])(0);
}

// Combines the lists from `list` on. Row `list` of the prefix points, outcomes and chances must be
// filled; row list + 1 is written before each call to itself. The recursion ends with two lists
// left, so left == 1 occurs only when there is one list in all.
template <int Entities, bool Places> void FrontierTally::combineFrom(std::size_t list)
{
    const List &listed = m_lists[static_cast<std::size_t>(m_goneThrough[list])];
    const Score *before = m_prefix.data() + list * kMaxEntities;
    const std::uint64_t outcomes = m_prefixOutcomes[list];
    const double chance = m_prefixChance[list];
    const std::size_t left = m_goneThrough.size() - list;
    // A sure first says nothing about the places below it, so this shortcut is left out when
    // shares by place are wanted.
    if constexpr (!Places) {
        if (const int leader = aheadForGood<Entities>(before, list); leader >= 0) {
            creditAhead(leader, list, outcomes, chance);
            return;
        }
    }
    if (left == 1) {
        for (std::size_t i = listed.start; i < listed.end; ++i) {
            const Score *gains = m_gains.data() + i * kMaxEntities;
            std::array<Score, Entities> scores;
            for (int k = 0; k < Entities; ++k)
                scores[k] = before[k] + gains[k];
            double *entryShare = m_splitsReadyGames ? m_entryShare.data() + i * kMaxEntities : nullptr;
            evaluate<Entities, Places>(scores.data(), outcomes * m_outcomes[i], chance * m_chances[i],
                                       entryShare, nullptr);
        }
        return;
    }
    if (left == 2) {
        // The last two lists in one loop: most lists are single games, and a call for every two outcomes
        // would cost more than the outcomes.
        const List &lastList = m_lists[static_cast<std::size_t>(m_goneThrough[list + 1])];
        for (std::size_t i = listed.start; i < listed.end; ++i) {
            const Score *gains = m_gains.data() + i * kMaxEntities;
            std::array<Score, Entities> partial;
            for (int k = 0; k < Entities; ++k)
                partial[k] = before[k] + gains[k];
            const std::uint64_t partialOutcomes = outcomes * m_outcomes[i];
            const double partialChance = chance * m_chances[i];
            // The last two lists get their shares straight from evaluate(); lists further out get
            // theirs from the growth of m_share.
            double *outerShare = m_splitsReadyGames ? m_entryShare.data() + i * kMaxEntities : nullptr;
            for (std::size_t j = lastList.start; j < lastList.end; ++j) {
                const Score *more = m_gains.data() + j * kMaxEntities;
                std::array<Score, Entities> scores;
                for (int k = 0; k < Entities; ++k)
                    scores[k] = partial[k] + more[k];
                double *innerShare = m_splitsReadyGames ? m_entryShare.data() + j * kMaxEntities : nullptr;
                evaluate<Entities, Places>(scores.data(), partialOutcomes * m_outcomes[j],
                                           partialChance * m_chances[j], innerShare, outerShare);
            }
        }
        return;
    }
    Score *after = m_prefix.data() + (list + 1) * kMaxEntities;
    for (std::size_t i = listed.start; i < listed.end; ++i) {
        const Score *gains = m_gains.data() + i * kMaxEntities;
        for (int k = 0; k < Entities; ++k)
            after[k] = before[k] + gains[k];
        m_prefixOutcomes[list + 1] = outcomes * m_outcomes[i];
        m_prefixChance[list + 1] = chance * m_chances[i];
        // What m_share grows by during the call is what the combinations with outcome i brought,
        // credits from creditAhead() included. That growth is the outcome's own share.
        std::array<double, Entities> sharesBefore{};
        for (int k = 0; k < Entities; ++k)
            sharesBefore[k] = m_share[k];
        combineFrom<Entities, Places>(list + 1);
        if (m_splitsReadyGames) {
            double *entryShare = m_entryShare.data() + i * kMaxEntities;
            for (int k = 0; k < Entities; ++k)
                entryShare[k] += m_share[k] - sharesBefore[k];
        }
    }
}

// Settles one combination. `entryShare` and `outerShare` are the rows of the chosen outcomes in
// the last list and the one before it, or null when there is nothing to record.
template <int Entities, bool Places>
inline void FrontierTally::evaluate(const Score *scores, std::uint64_t outcomes, double chance,
                                    double *entryShare, double *outerShare)
{
    if constexpr (Places) {
        // Each entity's place: the players above it, and those level with it (its own among them) share the
        // places from there equally.
        for (int k = 0; k < Entities; ++k) {
            int above = 0;
            int tied = 0;
            for (int j = 0; j < Entities; ++j) {
                const int players = m_players[static_cast<std::size_t>(j)];
                above += scores[j] > scores[k] ? players : 0;
                tied += scores[j] == scores[k] ? players : 0;
            }
            if (above >= m_places)
                continue;
            // Places count from 0. With one player above and two level, each of the two gets half
            // the chance at places 1 and 2; if only 2 places are paid, the half at place 2 is
            // dropped.
            const double share = chance / tied;
            double *places = m_placeShares.data() + static_cast<std::size_t>(k) * std::size_t(m_places);
            for (int place = above; place < std::min(above + tied, m_places); ++place)
                places[place] += share;
        }
    }
    Score top = scores[0];
    int leader = 0;
    for (int k = 1; k < Entities; ++k) {
        if (scores[k] > top) {
            top = scores[k];
            leader = k;
        }
    }
    // Players are counted, not entities, so 1 means a sole win. One entity of two players alone at
    // the top gives 2: it goes to the ties, and a chance of 0.2 gives it a share of 0.1.
    int first = 0;
    for (int k = 0; k < Entities; ++k)
        first += scores[k] == top ? m_players[static_cast<std::size_t>(k)] : 0;
    if (first == 1) {
        m_totals[leader].wins += outcomes;
        m_share[leader] += chance;
        if (entryShare)
            entryShare[leader] += chance;
        if (outerShare)
            outerShare[leader] += chance;
        return;
    }
    const double share = chance / first;
    for (int k = 0; k < Entities; ++k) {
        if (scores[k] != top)
            continue;
        m_totals[k].ties += outcomes;
        m_share[k] += share;
        if (entryShare)
            entryShare[k] += share;
        if (outerShare)
            outerShare[k] += share;
    }
}

// Fills the first lane row and tells whether the lanes can be used. The gains were checked in
// list(), but the points differ from call to call, so their distance from the first entity is
// checked here. On false, count() falls back to the scalar path with full scores.
bool FrontierTally::startLanes(const Score *now)
{
    if (!m_lanesFit)
        return false;
    // Only the entities' order matters: the points are taken relative to the first entity's.
    const Score base = now[0] + m_fixedGains[0];
    m_lanePrefix.resize(m_goneThrough.size() + 1);
    lanes::Row &start = m_lanePrefix.front();
    for (std::size_t k = 0; k < kMaxEntities; ++k) {
        if (k >= std::size_t(m_entities)) {
            start.value[k] = kEmptyLane;
            continue;
        }
        const Score relative = now[k] + m_fixedGains[k] - base;
        if (std::abs(relative) >= kLaneReach)
            return false;
        start.value[k] = static_cast<lanes::Lane>(relative);
    }
    return true;
}

// Does the work of combineFrom() in lanes, for one paid place. It calls itself only with more than
// three lists left and goes from three straight to the last two, so one or two left occur only
// when there are no more lists in all.
void FrontierTally::combineLanes(std::size_t list)
{
    const lanes::Vec before = lanes::load(m_lanePrefix[list]);
    const std::uint64_t outcomes = m_prefixOutcomes[list];
    const double chance = m_prefixChance[list];
    if (creditIfAhead(list, before, outcomes, chance))
        return;
    const Span listed = m_spans[list];
    const std::size_t left = m_goneThrough.size() - list;
    if (left == 1) {
        for (std::size_t i = listed.start; i < listed.end; ++i) {
            double *entryShare = m_splitsReadyGames ? m_entryShare.data() + i * kMaxEntities : nullptr;
            evaluateLanes(lanes::add(before, lanes::load(m_laneGains[i])), outcomes * m_outcomes[i],
                          chance * m_chances[i], entryShare, nullptr, m_changed);
        }
        return;
    }
    if (left == 2) {
        combineLastTwo(list, before, outcomes, chance);
        return;
    }
    for (std::size_t i = listed.start; i < listed.end; ++i) {
        const lanes::Vec after = lanes::add(before, lanes::load(m_laneGains[i]));
        const std::uint64_t afterOutcomes = outcomes * m_outcomes[i];
        const double afterChance = chance * m_chances[i];
        const std::array<double, kMaxEntities> sharesBefore = m_share;
        // Emptied so that it collects just the entities touched under outcome i. The earlier bits
        // are put back at the end of the round, since the calling level needs all of them.
        const unsigned changedBefore = std::exchange(m_changed, 0u);
        if (left > 3) {
            lanes::store(m_lanePrefix[list + 1], after);
            m_prefixOutcomes[list + 1] = afterOutcomes;
            m_prefixChance[list + 1] = afterChance;
            combineLanes(list + 1);
        } else if (!creditIfAhead(list + 1, after, afterOutcomes, afterChance)) {
            combineLastTwo(list + 1, after, afterOutcomes, afterChance);
        }
        if (m_splitsReadyGames) {
            // The entities whose share did not change would add nothing.
            double *entryShare = m_entryShare.data() + i * kMaxEntities;
            for (unsigned changed = m_changed; changed != 0; changed &= changed - 1) {
                const auto k = static_cast<std::size_t>(lanes::lowestLane(changed));
                entryShare[k] += m_share[k] - sharesBefore[k];
            }
        }
        m_changed |= changedBefore;
    }
}

inline bool FrontierTally::creditIfAhead(std::size_t list, lanes::Vec before, std::uint64_t outcomes,
                                         double chance)
{
    // Only the entity with the most sure points can be ahead of every other in every combination; it is when
    // the least it leads each other by stays above zero.
    const lanes::Vec surely = lanes::add(before, lanes::load(m_laneLeast[list]));
    // If two entities tie for the most sure points, neither can lead the other in every
    // combination, so taking the lowest lane misses nothing.
    const int leader = lanes::lowestLane(lanes::equalTo(surely, lanes::highest(surely)));
    lanes::Row points;
    lanes::store(points, before);
    const lanes::Vec lead =
        lanes::add(lanes::subtract(lanes::everywhere(points.value[leader]), before),
                   lanes::load(m_laneLeastLead[list * kMaxEntities + static_cast<std::size_t>(leader)]));
    // The leader's lead over itself is zero, so its own bit is put in separately, while empty
    // lanes lie far enough below to set theirs. With leader 2 the comparison has to give at least
    // 0xfb.
    if ((lanes::aboveZero(lead) | 1u << leader) != 0xffu)
        return false;
    creditAhead(leader, list, outcomes, chance);
    return true;
}

/// The last two lists in one loop: most lists are single games, and a call for every two outcomes would cost
/// more than the outcomes.
inline void FrontierTally::combineLastTwo(std::size_t list, lanes::Vec before, std::uint64_t outcomes,
                                          double chance)
{
    const Span listed = m_spans[list];
    const Span last = m_spans[list + 1];
    unsigned changed = 0;
    for (std::size_t i = listed.start; i < listed.end; ++i) {
        const lanes::Vec partial = lanes::add(before, lanes::load(m_laneGains[i]));
        const std::uint64_t partialOutcomes = outcomes * m_outcomes[i];
        const double partialChance = chance * m_chances[i];
        double *outerShare = m_splitsReadyGames ? m_entryShare.data() + i * kMaxEntities : nullptr;
        for (std::size_t j = last.start; j < last.end; ++j) {
            double *innerShare = m_splitsReadyGames ? m_entryShare.data() + j * kMaxEntities : nullptr;
            evaluateLanes(lanes::add(partial, lanes::load(m_laneGains[j])), partialOutcomes * m_outcomes[j],
                          partialChance * m_chances[j], innerShare, outerShare, changed);
        }
    }
    m_changed |= changed;
}

// Does the work of evaluate() without places. `changed` collects the entities whose share moved;
// the caller passes either m_changed or a mask of its own that it joins to m_changed later.
inline void FrontierTally::evaluateLanes(lanes::Vec scores, std::uint64_t outcomes, double chance,
                                         double *entryShare, double *outerShare, unsigned &changed)
{
    unsigned first = lanes::equalTo(scores, lanes::highest(scores));
    changed |= first;
    // Clearing the lowest bit leaves zero only if one entity is at the top: 0100 gives 0, but 0101
    // gives 0100. That entity must also be a single player for a sole win.
    if ((first & (first - 1)) == 0 && (first & m_soloEntities) != 0) {
        const int leader = lanes::lowestLane(first);
        m_totals[leader].wins += outcomes;
        m_share[static_cast<std::size_t>(leader)] += chance;
        if (entryShare)
            entryShare[leader] += chance;
        if (outerShare)
            outerShare[leader] += chance;
        return;
    }
    // Bits stand for entities, so their players are added up before dividing: entities of 1 and 2
    // players level at the top with chance 0.3 get 0.1 each.
    int players = 0;
    for (unsigned rest = first; rest != 0; rest &= rest - 1)
        players += m_players[static_cast<std::size_t>(lanes::lowestLane(rest))];
    const double share = chance / players;
    for (; first != 0; first &= first - 1) {
        const int k = lanes::lowestLane(first);
        m_totals[k].ties += outcomes;
        m_share[static_cast<std::size_t>(k)] += share;
        if (entryShare)
            entryShare[k] += share;
        if (outerShare)
            outerShare[k] += share;
    }
}

/// A listed outcome's share goes to each of its ready games' results in proportion to their chances; a folded
/// list's outcome was part of every combination, so the whole share goes that way.
void FrontierTally::splitByReadyGames(double *readyShare) const
{
    // `readyShare` has two rows for each ready game, the first for an upper win and the second for
    // the other result, each as wide as the problem's entity count. Only the columns of the listed
    // entities are written.
    const auto entities = static_cast<std::size_t>(m_sub.problem().entityCount());
    for (const List &list : m_lists) {
        const std::vector<int> &games = m_sub.subtreeReadyGames(list.slot);
        for (std::size_t i = list.start; i < list.end; ++i) {
            for (std::size_t g = 0; g < games.size(); ++g) {
                // The chance of an upper win given this outcome: 0.3 out of 0.4 is 0.75, so a
                // share of 0.2 splits into 0.15 and 0.05.
                const double upper = m_upperWins[m_readyAt[i] + g] / m_chances[i];
                const auto game = static_cast<std::size_t>(games[g]);
                for (std::size_t k = 0; k < std::size_t(m_entities); ++k) {
                    // The rows of a folded list in m_entryShare stay zero, as no combination goes
                    // through it, so the totals have to be read instead.
                    const double share = list.folded ? m_totals[k].share : m_entryShare[i * kMaxEntities + k];
                    const auto e = static_cast<std::size_t>(m_ids[k]);
                    readyShare[(game * 2) * entities + e] += share * upper;
                    readyShare[(game * 2 + 1) * entities + e] += share * (1 - upper);
                }
            }
        }
    }
}

} // namespace analysis
