/*
 * Writes the parts of the page that are plain HTML: the header facts, the standings, the odds and
 * the rooting guide. Small helpers make cells, links and bars, and the public functions join them
 * into tables. The helpers for cells and facts insert what they are given as it stands, so a text
 * of the pool has to pass through htmlText before it reaches them. A player is known throughout by
 * their index in the snapshot, which the odds share.
 */
#include "pool/poolsettings.h"
#include "publish/escape.h"
#include "publish/odds.h"
#include "publish/pageparts.h"
#include "scoring/teamlist.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace publish::parts {

namespace {

/// The rooting guide lists, for each game, the players whose chance moves by at least this much between its
/// two results (0.1 percentage points), at most kMostPlayersPerGame of them, those moving most: as the
/// who-can-still-win report does.
constexpr double kNoticeableChange = 0.001;
constexpr int kMostPlayersPerGame = 12;

std::string percent(double probability)
{
    if (!std::isfinite(probability))
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", probability * 100);
    return text;
}

// An expected prize is an average and may hold a fraction of a cent: 1234.5 is rounded to 1235.
// The finite test comes first because rounding a value that is not a number gives no defined
// result.
std::string money(double cents)
{
    return std::isfinite(cents) ? pool::moneyText(pool::Cents(std::llround(cents))) : "-";
}

// `html` is taken as finished markup, since callers nest links, bars and bold text in it. An empty
// class name leaves the attribute out.
std::string cell(std::string_view html, std::string_view className = {})
{
    std::string out = className.empty() ? "<td>" : "<td class=\"" + std::string(className) + "\">";
    return out.append(html) + "</td>";
}

std::string numberCell(std::int64_t number)
{
    return cell(std::to_string(number), "number");
}

/// A player's name anywhere on the page: a link that shows their bracket.
std::string playerLink(const PoolSnapshot &snapshot, int player)
{
    // The number in the link is the player's index, the same one that data-player carries and that
    // the JSON player list is ordered by. A change to one must be made in the others.
    return "<a class=\"player\" href=\"#player-" + std::to_string(player) + "\">" +
           htmlText(playerName(snapshot.players[std::size_t(player)])) + "</a>";
}

std::string fact(std::string_view term, const std::string &html)
{
    return "<div><dt>" + std::string(term) + "</dt><dd>" + html + "</dd></div>";
}

/// The scoring in force, as the points per round say it, after the rule when it is not the round's points
/// alone.
std::string scoringText(const PoolSnapshot &snapshot)
{
    const scoring::PointsRule rule = pointsRule(snapshot);
    std::string text;
    // Runs from round 2 up to and including the champion's round; the separator goes before each
    // value but the first.
    for (int round = 2; round <= pool::kChampionRound; ++round) {
        if (!text.empty())
            text += " \u00b7 ";
        text += pool::roundLabel(round) + ": " + std::to_string(rule.roundValue(round));
    }
    if (snapshot.rule == pool::ScoringRule::Round)
        return "points for a right pick, " + text;
    return scoring::describeRule(snapshot.rule) + "; points of each round, " + text;
}

/// Where the page prints points under a rule other than the round's points alone, it says which.
std::string ruleNoteHtml(const PoolSnapshot &snapshot)
{
    if (snapshot.rule == pool::ScoringRule::Round)
        return {};
    return "<p class=\"note rule\">Scored by " + htmlText(scoring::describeRule(snapshot.rule)) + ".</p>";
}

std::string championCell(const PoolSnapshot &snapshot, const Standing &row)
{
    // The champion is the last slot in canonical order, and the same index serves the pick and its
    // mark.
    const std::size_t champion = pool::kSlotCount - 1;
    const std::string &pick = snapshot.players[std::size_t(row.player)].picks[champion];
    const std::string text = htmlText(pick);
    // The pick is escaped above, once, so the markup added here stays markup. A pick still alive
    // leaves the switch and gets the plain cell.
    switch (row.scored.marks[champion]) {
    case scoring::PickMark::Hit:
        return cell("<strong>" + text + "</strong>", "champion hit");
    case scoring::PickMark::Dead:
        return cell("<s>" + text + "</s>", "champion out");
    case scoring::PickMark::Alive:
        break;
    }
    return cell(text, "champion");
}

std::string changeCell(const std::optional<int> &change)
{
    // No change known gives an empty cell while an unchanged place gives "=", so the two can be
    // told apart.
    if (!change)
        return cell("", "change");
    if (*change > 0)
        return cell("<span class=\"up\" title=\"up " + std::to_string(*change) + "\">\u25b2" +
                        std::to_string(*change) + "</span>",
                    "change");
    // The arrow already tells the direction, so the sign is dropped: -3 shows as 3 beside the down
    // arrow.
    if (*change < 0)
        return cell("<span class=\"down\" title=\"down " + std::to_string(-*change) + "\">\u25bc" +
                        std::to_string(-*change) + "</span>",
                    "change");
    return cell("<span class=\"same\" title=\"same place\">=</span>", "change");
}

// --- who can still win ---

/// The bar's full width stands for the smallest of these shares that the leader's chance does not exceed,
/// so bars stay readable in a large pool.
double barScale(const analysis::Analysis &odds)
{
    // A leader at 0.07 gives a scale of 0.1, one at 0.6 gives 1. Chances that are not finite are
    // passed over. The result is at least 0.01, even with no players, so oddsTable can divide by
    // it.
    double most = 0;
    for (const analysis::PlayerOdds &player : odds.players) {
        if (std::isfinite(player.winProbability))
            most = std::max(most, player.winProbability);
    }
    for (const double scale : {0.01, 0.02, 0.05, 0.1, 0.2, 0.25, 0.5})
        if (most <= scale)
            return scale;
    return 1;
}

/// A bar drawn in SVG, whose sizes are attributes: the page's policy allows no inline style.
std::string bar(double fraction)
{
    // A chance of 0.07 on a scale of 0.1 comes in as 0.7 and fills 70.0 of the 100 units of the
    // view box. The finite test is separate because clamping does not catch a value that is not a
    // number.
    const double width = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) * 100 : 0;
    char number[32];
    std::snprintf(number, sizeof number, "%.1f", width);
    return "<svg class=\"bar\" viewBox=\"0 0 100 10\" preserveAspectRatio=\"none\" aria-hidden=\"true\">"
           "<rect class=\"track\" width=\"100\" height=\"10\"/><rect class=\"fill\" width=\"" +
           std::string(number) + "\" height=\"10\"/></svg>";
}

std::string statusText(const analysis::Analysis &odds, const analysis::PlayerOdds &player)
{
    // Proof is tested first, so the weaker wording is left for players whom the samples merely
    // failed to put first. The result is markup and goes into its cell unescaped.
    if (provedEliminated(odds, player))
        return "eliminated";
    if (player.eliminated)
        return "<span title=\"no sample put this player first; not proved\">no win drawn</span>";
    return "";
}

std::string oddsTable(const PageFigures &figures, const analysis::Analysis &odds)
{
    // These two flags decide the optional columns. The header and the rows test them separately
    // and in the same order, so a column added, moved or made conditional in one needs the same in
    // the other.
    const bool sampled = odds.method == analysis::Method::Sampled;
    const bool prizes = odds.prizes && pool::paysMoney(*odds.prizes);
    const double scale = barScale(odds);
    char scaleText[32];
    // This format drops trailing zeros, so a scale of 0.25 heads the column with "25" and not
    // "25.000000".
    std::snprintf(scaleText, sizeof scaleText, "%g", scale * 100);
    std::string html =
        "<div class=\"table-frame\"><table class=\"odds\"><thead><tr><th class=\"number\">#</th>"
        "<th>Player</th><th class=\"number\">Win chance</th><th class=\"bar-column\">bar: 0 to " +
        std::string(scaleText) + "%</th>";
    if (sampled)
        html += "<th class=\"number\">\u00b1</th>";
    html += "<th class=\"number\">Best place</th><th class=\"number\">Worst place</th><th>Status</th>";
    if (prizes)
        html += "<th class=\"number\">Expected prize</th>";
    html += "</tr></thead><tbody>";
    // Counts the rows, so players with equal chances still get different numbers here.
    int rank = 0;
    // The ranking yields indexes, not players. Each one finds the odds and, through playerLink,
    // the name in the snapshot, which holds because poolPage refuses odds with another number of
    // players.
    for (const int index : analysis::rankedPlayers(odds)) {
        const analysis::PlayerOdds &player = odds.players[std::size_t(index)];
        // The chance is printed in full while the bar gets it divided by the scale, so the figure
        // and the bar's fill differ unless the scale is 1.
        html += "<tr data-player=\"" + std::to_string(index) + "\">" + numberCell(++rank) +
                cell(playerLink(figures.snapshot, index)) + cell(percent(player.winProbability), "number") +
                cell(bar(player.winProbability / scale), "bar-column");
        if (sampled)
            html += cell(percent(player.standardError), "number");
        html += cell(placeText(player.bestPlace, player.bestPlaceExact, player.bestPlaceRange), "number") +
                cell(placeText(player.worstPlace, player.worstPlaceExact, player.worstPlaceRange), "number") +
                cell(statusText(odds, player), "status");
        if (prizes)
            html += cell(money(player.expectedPrize), "number");
        html += "</tr>";
    }
    return html + "</tbody></table></div>";
}

// A difference that is not finite counts as 0. That keeps such a player off the list, and keeps
// values that are not numbers out of the sort in listedPlayers, which needs a consistent order.
double change(const std::array<double, 2> &chances)
{
    const double difference = std::abs(chances[0] - chances[1]);
    return std::isfinite(difference) ? difference : 0;
}

/// The players a game lists, in the order of the odds table: those whose chance moves noticeably, the ones
/// moving most when there are too many. `left` counts the noticeable ones not listed.
std::vector<int> listedPlayers(const analysis::RootingGame &game, const std::vector<int> &order, int &left)
{
    std::vector<int> moved;
    for (const int index : order) {
        if (change(game.winProbability[std::size_t(index)]) >= kNoticeableChange)
            moved.push_back(index);
    }
    // A copy is sorted so that `moved` keeps the order of the odds table. The sort is stable, so
    // among equal changes the player higher in that table is kept first.
    std::vector<int> kept = moved;
    std::stable_sort(kept.begin(), kept.end(), [&game](int a, int b) {
        return change(game.winProbability[std::size_t(a)]) > change(game.winProbability[std::size_t(b)]);
    });
    // With 15 noticeable players 12 are kept and `left` is 3; with 5 all are kept and `left` is 0.
    kept.resize(std::min(kept.size(), std::size_t(kMostPlayersPerGame)));
    left = int(moved.size() - kept.size());
    std::vector<int> listed;
    // Going through `moved` again puts those kept back into table order, which the sort by change
    // had lost.
    for (const int index : moved) {
        if (std::find(kept.begin(), kept.end(), index) != kept.end())
            listed.push_back(index);
    }
    return listed;
}

std::string rootingGame(const PageFigures &figures, const analysis::Analysis &odds,
                        const analysis::RootingGame &game, const std::vector<int> &order)
{
    // Escaped for the column heads only. The heading passes the raw names to gameLabel and escapes
    // the whole label, so no name is escaped twice.
    const std::string teams[2] = {htmlText(game.teams[0]), htmlText(game.teams[1])};
    std::string html = "<article class=\"game\" data-slot=\"" + htmlText(game.slotName) + "\"><h3>" +
                       htmlText(pool::gameLabel(game.slotName, game.teams[0], game.teams[1])) +
                       "</h3><div class=\"table-frame\"><table><thead><tr><th>Player</th>"
                       "<th class=\"number\">Now</th><th class=\"number\">If " +
                       teams[0] + " wins</th><th class=\"number\">If " + teams[1] +
                       " wins</th></tr></thead><tbody>";
    int left = 0;
    // Sets `left` as well, which the remark under the table reads.
    const std::vector<int> listed = listedPlayers(game, order, left);
    for (const int index : listed) {
        const auto &chances = game.winProbability[std::size_t(index)];
        html += "<tr>" + cell(playerLink(figures.snapshot, index)) +
                cell(percent(odds.players[std::size_t(index)].winProbability), "number");
        // The better result is in bold: it is the team the player should cheer for.
        for (int side = 0; side < 2; ++side) {
            // Listed players differ by at least kNoticeableChange between the two results, so one
            // figure comes out bold: with 0.31 and 0.28 it is the first, as 31.00%.
            const std::string figure = percent(chances[std::size_t(side)]);
            html += chances[std::size_t(side)] > chances[std::size_t(1 - side)]
                        ? cell("<strong>" + figure + "</strong>", "number")
                        : cell(figure, "number");
        }
        html += "</tr>";
    }
    html += "</tbody></table></div>";
    // `left` can be above 0 only when the list is full, so the two remarks exclude each other.
    if (listed.empty())
        html += "<p class=\"remark\">No player's chance changes by 0.1 percentage points or more.</p>";
    else if (left > 0)
        html += "<p class=\"remark\">and " + std::to_string(left) +
                (left == 1 ? " more player" : " more players") + " whose chances change less</p>";
    return html + "</article>";
}

std::string rootingHtml(const PageFigures &figures, const analysis::Analysis &odds)
{
    std::string html = "<section id=\"cheer\"><h2>Whom to cheer for</h2>";
    if (odds.rooting.empty())
        return html + "<p>No open game has both its teams known yet.</p></section>";
    // The 0.1 here and in the remark under a game is typed out and has to be changed together with
    // kNoticeableChange, while the limit per game follows its constant.
    html +=
        "<p class=\"note\">For each game whose two teams are known: a player's chance to win the pool now, "
        "and if the one team or the other wins it; the better of the two is in bold. Listed are the "
        "players whose chances change by at least 0.1 percentage points, at most " +
        std::to_string(kMostPlayersPerGame) + " a game (those changing most).</p><div class=\"games\">";
    // Ranked once for all games, so every list names its players in the order of the odds table.
    const std::vector<int> order = analysis::rankedPlayers(odds);
    for (const analysis::RootingGame &game : odds.rooting)
        html += rootingGame(figures, odds, game, order);
    return html + "</div></section>";
}

} // namespace

std::string headerHtml(const PageFigures &figures, const std::string &madeAt)
{
    const PoolSnapshot &snapshot = figures.snapshot;
    const int played = figures.standings.gamesPlayed;
    std::string html = "<h1>" + htmlText(pageTitle(snapshot)) +
                       "</h1><p class=\"subtitle\">Pool page</p><dl class=\"facts\">";
    html += fact("Made", htmlText(madeAt));
    html += fact("Games played", std::to_string(played) + " of " + std::to_string(pool::kSlotCount));
    html += fact("Games left", std::to_string(pool::kSlotCount - played));
    html += fact("Players", std::to_string(snapshot.players.size()));
    html += fact("Scoring", htmlText(scoringText(snapshot)));
    // The last slot of the master is the final. Its points are shown once that game is decided and
    // a total other than 0 has been entered.
    if (scoring::isDecided(snapshot.master.back()) && snapshot.masterTieBreaker != 0)
        html += fact("Points in the final", std::to_string(snapshot.masterTieBreaker) + " (the tie-breaker)");
    return html + "</dl>";
}

std::string standingsHtml(const PageFigures &figures)
{
    const PoolSnapshot &snapshot = figures.snapshot;
    // The rule note is written even without players, as the rule is set for the pool and not by
    // its entries.
    if (snapshot.players.empty())
        return ruleNoteHtml(snapshot) + "<p>There are no players in the pool yet.</p>";
    std::string html =
        ruleNoteHtml(snapshot) +
        "<div class=\"table-frame\"><table class=\"standings\"><thead><tr><th class=\"number\">Place</th>"
        "<th>Player</th><th class=\"number\">Points</th><th class=\"number\">Most possible</th>"
        "<th class=\"number\">Teams left</th><th>Champion pick</th><th class=\"number\">Tie-breaker</th>"
        "<th class=\"change\">Since last round</th></tr></thead><tbody>";
    // The rows are printed in the order they come, with no sorting here. row.player leads to the
    // name and the tie-breaker, whereas the place and the scores come from the row itself.
    for (const Standing &row : figures.standings.rows) {
        const PlayerEntry &player = snapshot.players[std::size_t(row.player)];
        html += "<tr data-player=\"" + std::to_string(row.player) + "\">" + numberCell(row.place) +
                cell(playerLink(snapshot, row.player)) + numberCell(row.scored.points) +
                numberCell(row.scored.possiblePoints) +
                numberCell(scoring::teamListCount(row.scored.teamsLeft)) + championCell(snapshot, row) +
                numberCell(player.tieBreaker) + changeCell(row.placeChange) + "</tr>";
    }
    return html + "</tbody></table></div>";
}

std::string oddsHtml(const PageFigures &figures)
{
    // Every path below writes both the odds section and the cheer section, so the two ids exist on
    // the page whether or not there are figures to show.
    std::string html = "<section id=\"odds\"><h2>Who can still win</h2>";
    // Tested before the odds, so an empty pool is described as such and not as one whose chances
    // were left out.
    if (figures.snapshot.players.empty())
        return html + "<p>There are no players in the pool yet.</p></section>" +
               "<section id=\"cheer\"><h2>Whom to cheer for</h2><p>There are no players in the pool yet.</p>"
               "</section>";
    if (!figures.odds) {
        const std::string why = "The chances were not worked out for this page.";
        return html + "<p>" + why + "</p></section><section id=\"cheer\"><h2>Whom to cheer for</h2><p>" +
               why + "</p></section>";
    }
    const analysis::Analysis &odds = *figures.odds;
    html += "<p class=\"note method\">" + htmlText(methodLine(odds)) + "</p><p class=\"note\">" +
            htmlText(modelLine(odds.model)) + "</p>";
    // The prize lines appear whenever prizes are set, even if they pay no money; oddsTable then
    // leaves out its prize column.
    if (odds.prizes) {
        for (const std::string &line : pool::describePrizes(odds.prizes, int(odds.players.size())))
            html += "<p class=\"note prizes\">" + htmlText(line) + "</p>";
    }
    // The odds section is closed here because rootingHtml opens and closes one of its own, which
    // puts the two side by side.
    html += oddsTable(figures, odds) + "</section>";
    return html + rootingHtml(figures, odds);
}

} // namespace publish::parts
