/*
 * Turns a snapshot and a slot or player into the short texts a reader sees: page title, game name,
 * player name. A game name starts from the slot's index, goes to its canonical name, and from
 * there to the two cells that feed it. When both cells resolve to a team in the master bracket,
 * the teams make the label; otherwise the round and the place in the bracket do. Nothing is kept
 * between calls.
 */
#include "publish/pageparts.h"

#include <optional>

namespace publish::parts {

namespace {

constexpr const char *kRegionNames[pool::kRegionCount] = {"Top Left", "Bottom Left", "Top Right",
                                                          "Bottom Right"};

bool isDecided(const std::string &master)
{
    // The empty text and a single space do not sort after " ", so both count as undecided, while a
    // stored name such as " Upland" does and is decided.
    return master.compare(" ") > 0;
}

/// The team a board cell holds in the master bracket: a first-round team, or a decided master slot's; none
/// while the game that fills it is open or the team's name is blank.
std::optional<std::string> masterTeamOfCell(const PoolSnapshot &snapshot, const std::string &cell)
{
    const auto field = pool::cellToField(cell);
    if (!field)
        return std::nullopt;
    const auto &firstRound = pool::firstRoundFields();
    // The position in firstRoundFields() is also the index into snapshot.teams, so the two must
    // keep the same order.
    for (std::size_t i = 0; i < firstRound.size(); ++i) {
        if (firstRound[i] == field->field)
            return isDecided(snapshot.teams[i]) ? std::optional(snapshot.teams[i]) : std::nullopt;
    }
    const auto &slots = pool::canonicalSlots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i] == field->field)
            return isDecided(snapshot.master[i]) ? std::optional(snapshot.master[i]) : std::nullopt;
    }
    return std::nullopt;
}

std::string placeInBracket(const std::string &slot)
{
    // These three slots must be handled before the regional ones: "R6_01" is too short for the
    // substr below, and "on" from "Champion" is no number, so either would throw.
    if (slot == "Champion")
        return "the final";
    if (slot == "R6_01")
        return "left half";
    if (slot == "R6_02")
        return "right half";
    const int region = pool::regionOf(slot);
    // regionOf counts from 1 here, the name table from 0. Going through std::stoi drops the
    // leading zero, so "02" reads "game 2".
    return std::string(kRegionNames[region - 1]) + ", game " + std::to_string(std::stoi(slot.substr(6, 2)));
}

} // namespace

std::string pageTitle(const PoolSnapshot &snapshot)
{
    return snapshot.tournamentYear + " Kestra Basketball Tournament";
}

std::string gameName(const PoolSnapshot &snapshot, int slot)
{
    // The slot must be a valid index into the canonical order, from 0 to pool::kSlotCount - 1.
    const std::string &name = pool::canonicalSlots()[std::size_t(slot)];
    const auto cells = pool::feeders(name);
    if (cells) {
        const auto upper = masterTeamOfCell(snapshot, (*cells)[0]);
        const auto lower = masterTeamOfCell(snapshot, (*cells)[1]);
        // One known team is not enough: the name then falls back to the place in the bracket.
        if (upper && lower)
            return pool::gameLabel(name, *upper, *lower);
    }
    return pool::roundLabel(pool::roundOfSlotField(name)) + ", " + placeInBracket(name);
}

std::string playerName(const PlayerEntry &player)
{
    if (player.firstName.empty())
        return player.lastName;
    if (player.lastName.empty())
        return player.firstName;
    return player.lastName + ", " + player.firstName;
}

} // namespace publish::parts
