/*
 * Scores one player's picks in two separate ways. referenceScore goes through the slots once,
 * building comma-delimited lists of the teams still possible and the teams already out, and
 * narrows its 64-bit sums to 32 bits at the end. referenceRuleFigures first settles the decided
 * slots, carrying the seed of their holders forward, then plays out the open ones in every
 * combination. Both go in canonical order and need a slot's feeders to come before the slot
 * itself.
 */
#include "tests/fuzz/referencescoring.h"

#include "pool/slotmodel.h"
#include "pool/value.h"

#include <algorithm>
#include <limits>
#include <map>

namespace fuzzsupport {

namespace {

std::string trimmed(const std::string &pick)
{
    // The cast keeps the bytes of UTF-8 letters, which are negative where char is signed and would
    // otherwise be stripped as blanks.
    const auto keep = [](char c) { return static_cast<unsigned char>(c) > ' '; };
    const auto begin = std::find_if(pick.begin(), pick.end(), keep);
    const auto end = std::find_if(pick.rbegin(), pick.rend(), keep).base();
    // For a text of blanks alone, the forward search stops at the end and the reverse one at the
    // start, so the comparison yields an empty string.
    return begin < end ? std::string(begin, end) : std::string();
}

/// Appends the name unless the list holds its key; the field then keeps only its first `size` characters.
void appendTo(std::string &list, const std::string &name, std::size_t size)
{
    // The commas on both sides keep Duke from matching inside ",Duke State,". An empty name is
    // treated like any other: it turns the list "," into ",,", where the next empty name is found.
    if (list.find("," + name + ",") != std::string::npos)
        return;
    list += name + ",";
    // In a full field the cut takes the new name off again, whole or in part. A size of 0 leaves
    // the list uncut.
    if (size > 0)
        list = std::string(pool::cutToCharacters(list, size));
}

std::int32_t stored(std::int64_t sum)
{
    // A sum past 2147483647 is stored as 2147483647 instead of wrapping to a negative number.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

} // namespace

ScoredRecord referenceScore(const std::vector<std::string> &picks, const std::vector<std::string> &master,
                            const std::array<std::int32_t, 6> &roundValues)
{
    ScoredRecord record{0, 0, ",", ",", ",", ","};
    std::string out = ",";
    std::int64_t points = 0;
    std::int64_t possible = 0;
    const std::vector<std::string> &slots = pool::canonicalSlots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        const int round = pool::roundOfSlotField(slots[i]);
        // Round 2 takes index 0 and the champion, round 7, takes index 5.
        const std::int64_t value = roundValues[static_cast<std::size_t>(round - 2)];
        const std::string name = trimmed(picks[i]);
        const std::string key = "," + name + ",";
        std::string *finalList = round == 5   ? &record.teamsLeft4
                                 : round == 6 ? &record.teamsLeft2
                                 : round == 7 ? &record.teamsLeft1
                                              : nullptr;
        const std::size_t finalSize = round == 5 ? 100 : round == 6 ? 50 : 25;
        // An empty text or a single space leaves the slot open. The match below compares the
        // untrimmed texts, so a pick that differs by one blank counts as missed.
        const bool decided = master[i] > " ";
        if (decided && picks[i] == master[i]) {
            if (finalList)
                appendTo(*finalList, name, finalSize);
            points += value;
            possible += value;
        } else if (decided) {
            // A missed team stays out for the slots that follow: a pick of Duke that failed in
            // round 2 keeps an open round 3 pick of Duke from adding to the possible points.
            appendTo(out, name, 0);
        } else if (out.find(key) == std::string::npos) {
            appendTo(record.teamsLeft, name, 1500);
            if (finalList)
                appendTo(*finalList, name, finalSize);
            possible += value;
        }
    }
    record.points = stored(points);
    record.possiblePoints = stored(possible);
    return record;
}

namespace {

struct Holder {
    std::string name;
    bool known = false;
    int seed = 0;
};

/// The bracket's holders slot by slot: first-round cells from `teams`, slots from `slots` (a slot's text is
/// known when decided).
class Walk {
public:
    Walk(const std::vector<std::string> &teams)
        : m_teams(teams)
    {
    }

    // For a cell fed by another slot, at() throws when that slot has no entry yet, so open slots
    // need an entry too.
    Holder ofCell(const std::string &cell, const std::map<std::string, Holder> &slots) const
    {
        const auto field = *pool::cellToField(cell);
        if (field.source != pool::CellSource::Teams)
            return slots.at(field.field);
        const auto &fields = pool::firstRoundFields();
        // The field's position is also the index of its name in m_teams; the seed is the number
        // read from the field name's fourth character on.
        const auto index = std::size_t(std::find(fields.begin(), fields.end(), field.field) - fields.begin());
        const std::string &name = m_teams[index];
        const bool unique = std::count(m_teams.begin(), m_teams.end(), name) == 1;
        return {name, true, name > " " && unique ? std::stoi(field.field.substr(3)) : 0};
    }

private:
    const std::vector<std::string> &m_teams;
};

// With 4 points, winner 12 and loser 5, the four rules give 4, 16, 11 and 48. A winner of seed 0
// earns nothing under the multiplier, and a loser of seed 0 lets an upset pay the winner's whole
// seed.
std::int64_t worthUnder(pool::ScoringRule rule, std::int64_t points, int winner, int loser)
{
    switch (rule) {
    case pool::ScoringRule::Round:
        return points;
    case pool::ScoringRule::SeedBonus:
        return points + winner;
    case pool::ScoringRule::UpsetBonus:
        return winner > loser ? points + winner - loser : points;
    case pool::ScoringRule::SeedMultiplier:
        return points * winner;
    }
    return 0;
}

} // namespace

RuleFigures referenceRuleFigures(const std::vector<std::string> &picks,
                                 const std::vector<std::string> &master,
                                 const std::vector<std::string> &teams,
                                 const std::array<std::int32_t, 6> &roundValues, pool::ScoringRule rule,
                                 int mostOpen)
{
    const Walk walk(teams);
    const std::vector<std::string> &slots = pool::canonicalSlots();
    const auto valueOf = [&](std::size_t i) {
        return std::int64_t(roundValues[std::size_t(pool::roundOfSlotField(slots[i]) - 2)]);
    };
    RuleFigures figures;
    std::map<std::string, Holder> start;
    std::vector<std::size_t> open;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Holder holder{master[i], master[i] > " ", 0};
        if (!holder.known) {
            open.push_back(i);
            start[slots[i]] = holder;
            continue;
        }
        const auto cells = *pool::feeders(slots[i]);
        int loser = 0;
        // The feeder that holds the winner's name gives the seed, and the opposite one the loser.
        // When neither matches, both seeds stay 0.
        for (int side = 0; side < 2; ++side) {
            const Holder feeder = walk.ofCell(cells[std::size_t(side)], start);
            if (feeder.known && feeder.name == holder.name) {
                holder.seed = feeder.seed;
                const Holder other = walk.ofCell(cells[std::size_t(1 - side)], start);
                loser = other.known ? other.seed : 0;
                break;
            }
        }
        if (picks[i] == master[i])
            figures.points += worthUnder(rule, valueOf(i), holder.seed, loser);
        start[slots[i]] = holder;
    }
    // The points are complete here, and possiblePoints stays empty. The default of 12 open slots
    // bounds the loop below to 4096 outcomes.
    if (int(open.size()) > mostOpen)
        return figures;
    // With no open slot the loop still runs once and gives 0, so this starting value never reaches
    // the sum.
    std::int64_t most = std::numeric_limits<std::int64_t>::min();
    for (std::uint32_t outcome = 0; outcome < (1u << open.size()); ++outcome) {
        std::map<std::string, Holder> played = start;
        std::int64_t later = 0;
        for (std::size_t k = 0; k < open.size(); ++k) {
            const std::size_t i = open[k];
            const auto cells = *pool::feeders(slots[i]);
            // Bit k decides the k-th open slot: outcome 5, binary 101, sends side 1 through in
            // open slots 0 and 2 and side 0 in slot 1.
            const int side = (outcome >> k) & 1;
            const Holder winner = walk.ofCell(cells[std::size_t(side)], played);
            const Holder loser = walk.ofCell(cells[std::size_t(1 - side)], played);
            // An open feeder of a decided slot stays open: its winner scores nothing further up.
            if (winner.known && winner.name > " " && picks[i] == winner.name)
                later += worthUnder(rule, valueOf(i), winner.seed, loser.known ? loser.seed : 0);
            played[slots[i]] = winner;
        }
        most = std::max(most, later);
    }
    figures.possiblePoints = figures.points + most;
    return figures;
}

} // namespace fuzzsupport
