/*
 * Builds the JSON that the page's script draws from. The writers share one TextTable, which
 * replaces each text by a small number, so a team named in many brackets is spelt out once.
 * Players are written in snapshot order and the standings as a list of indexes into them.
 * jsonArray does the joining, while each writer supplies the JSON of a single element.
 */
#include "publish/escape.h"
#include "publish/pageparts.h"
#include "scoring/teamlist.h"

#include <cmath>
#include <unordered_map>

namespace publish::parts {

namespace {

/// Every text the data name, each once: the brackets, picks and shares refer to them by number.
class TextTable {
public:
    // A new text gets the count of texts so far: three different ones get 0, 1 and 2, and a repeat
    // gets its first number back.
    int numberOf(const std::string &text)
    {
        const auto [found, added] = m_numbers.try_emplace(text, int(m_texts.size()));
        if (added)
            m_texts.push_back(&found->first);
        return found->second;
    }

    // The position in this array is the number handed out, so the order must stay that of first
    // use.
    std::string json() const
    {
        std::string out = "[";
        for (std::size_t i = 0; i < m_texts.size(); ++i)
            out += (i ? "," : "") + jsonString(*m_texts[i]);
        return out + "]";
    }

private:
    std::unordered_map<std::string, int> m_numbers;
    // Points at the keys of m_numbers, in number order. The map leaves its elements in place when
    // it grows, so the pointers hold as long as nothing is erased. A copy of the table would still
    // point into the original, which is why the writers take it by reference.
    std::vector<const std::string *> m_texts;
};

// `write` must return finished JSON, as nothing is escaped here. An empty range gives "[]".
template <typename Range, typename Write> std::string jsonArray(const Range &items, Write write)
{
    std::string out = "[";
    bool first = true;
    for (const auto &item : items) {
        if (!first)
            out += ',';
        first = false;
        out += write(item);
    }
    return out + "]";
}

std::string number(std::int64_t value)
{
    return std::to_string(value);
}

// Alive, like a value not listed, gives 'A', so every mark adds exactly one letter and the string
// stays in step with the slots.
char markLetter(scoring::PickMark mark)
{
    switch (mark) {
    case scoring::PickMark::Hit:
        return 'H';
    case scoring::PickMark::Dead:
        return 'D';
    case scoring::PickMark::Alive:
        break;
    }
    return 'A';
}

std::string playerJson(const PageFigures &figures, const Standing &row, TextTable &texts)
{
    // row.player is an index into the snapshot, not a place, and finds the player's rare picks
    // below as well.
    const PlayerEntry &player = figures.snapshot.players[std::size_t(row.player)];
    std::string marks;
    for (const scoring::PickMark mark : row.scored.marks)
        marks += markLetter(mark);
    return "{\"name\":" + jsonString(playerName(player)) + ",\"points\":" + number(row.scored.points) +
           ",\"max\":" + number(row.scored.possiblePoints) + ",\"place\":" + number(row.place) +
           ",\"teamsLeft\":" + number(scoring::teamListCount(row.scored.teamsLeft)) +
           ",\"tieBreaker\":" + number(player.tieBreaker) +
           ",\"rare\":" + number(figures.picks.rarePicks[std::size_t(row.player)]) + ",\"picks\":" +
           jsonArray(player.picks,
                     [&texts](const std::string &pick) { return number(texts.numberOf(pick)); }) +
           ",\"marks\":\"" + marks + "\",\"race\":" + jsonArray(row.race, number) + "}";
}

std::string sharesJson(const SlotShares &shares, TextTable &texts)
{
    // Each team becomes a pair of text number and player count: text 5 picked by 12 players is
    // [5,12].
    return "{\"blank\":" + number(shares.blank) + ",\"teams\":" +
           jsonArray(shares.teams,
                     [&texts](const TeamShare &share) {
                         return "[" + number(texts.numberOf(share.team)) + "," + number(share.players) + "]";
                     }) +
           "}";
}

/// For each player, the team of the game whose win serves them better: 'a' the first, 'b' the second, '-'
/// when the game moves their chance by less than a hundredth of a percentage point either way.
std::string betterSides(const analysis::RootingGame &game)
{
    std::string sides;
    for (const auto &chances : game.winProbability) {
        // Chances are fractions, so 0.0001 is a hundredth of a percentage point: 0.30 against 0.25
        // gives 'a', 0.25004 against 0.25 gives '-'. The test for a finite difference comes first
        // and turns a chance that is not a number into '-'.
        const double difference = chances[0] - chances[1];
        sides += !std::isfinite(difference) || std::abs(difference) < 0.0001 ? '-'
                 : difference > 0                                            ? 'a'
                                                                             : 'b';
    }
    return sides;
}

std::string cheerJson(const std::optional<analysis::Analysis> &odds, TextTable &texts)
{
    // An empty array, not null, so the script finds a list with or without odds.
    if (!odds)
        return "[]";
    return jsonArray(odds->rooting, [&texts](const analysis::RootingGame &game) {
        return "{\"game\":" + jsonString(pool::gameLabel(game.slotName, game.teams[0], game.teams[1])) +
               ",\"teams\":[" + number(texts.numberOf(game.teams[0])) + "," +
               number(texts.numberOf(game.teams[1])) + "],\"better\":\"" + betterSides(game) + "\"}";
    });
}

} // namespace

std::string pageDataJson(const PageFigures &figures)
{
    const PoolSnapshot &snapshot = figures.snapshot;
    TextTable texts;
    // The rows come in the order of the standings; this puts them back in player order. Every
    // player needs a row, because the pointers are followed below without a check.
    std::vector<const Standing *> byPlayer(snapshot.players.size());
    for (const Standing &row : figures.standings.rows)
        byPlayer[std::size_t(row.player)] = &row;
    // jsonArray walks a range, so the slot numbers are laid out as one.
    std::vector<int> slots(pool::kSlotCount);
    for (int i = 0; i < pool::kSlotCount; ++i)
        slots[std::size_t(i)] = i;

    const auto textNumber = [&texts](const std::string &text) { return number(texts.numberOf(text)); };
    std::string json = "{\"teams\":" + jsonArray(snapshot.teams, textNumber);
    json += ",\"teamScores\":" + jsonArray(snapshot.teamScores, number);
    json += ",\"master\":" + jsonArray(snapshot.master, textNumber);
    json += ",\"masterScores\":" + jsonArray(snapshot.masterScores, number);
    // Only "N" hides the scores; any other value shows them.
    json += ",\"showScores\":" + std::string(snapshot.showScores == "N" ? "false" : "true");
    json += ",\"games\":" +
            jsonArray(slots, [&snapshot](int slot) { return jsonString(gameName(snapshot, slot)); });
    json += ",\"players\":" + jsonArray(byPlayer, [&figures, &texts](const Standing *row) {
                return playerJson(figures, *row, texts);
            });
    // Indexes into "players" above, which works only because that array is in snapshot order.
    json += ",\"standings\":" +
            jsonArray(figures.standings.rows, [](const Standing &row) { return number(row.player); });
    json += ",\"checkpoints\":" + jsonArray(figures.standings.checkpoints, [](const Checkpoint &checkpoint) {
                return jsonString(checkpoint.label);
            });
    json += ",\"shares\":" + jsonArray(figures.picks.slotShares, [&texts](const SlotShares &shares) {
                return sharesJson(shares, texts);
            });
    json += ",\"rareDivisor\":" + number(kRareDivisor);
    json += ",\"cheer\":" + cheerJson(figures.odds, texts);
    // The texts last: every part above has named the ones it needs.
    return json + ",\"texts\":" + texts.json() + "}";
}

} // namespace publish::parts
