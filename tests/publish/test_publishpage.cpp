// The pool page's library without a browser: its scoring in memory against the scoring pass, the places
// round by round, what the pool picked, the escaping of every text, the page's policy and script, and the
// paths it refuses to write.

#include "pool/folderlock.h"
#include "pool/tabledefs.h"
#include "publish/bracketscore.h"
#include "publish/escape.h"
#include "publish/odds.h"
#include "publish/outputpath.h"
#include "publish/page.h"
#include "publish/pagesources.h"
#include "publish/pickshares.h"
#include "publish/poolsnapshot.h"
#include "publish/standings.h"
#include "scoring/calcpoints.h"
#include "scoring/pickmark.h"
#include "tests/support/poolfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>

using testsupport::PoolFolder;

// Test data columns carry their values through Qt's metatype system, so the recipe and the rule
// are declared to it before addColumn and QFETCH use them. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(poolgen::PoolRecipe)
Q_DECLARE_METATYPE(pool::ScoringRule)

namespace {

// The arguments are players, full rounds, then games beyond those rounds. A full bracket round
// halves the games, so recipe(40, 3, 2, 8) stands for 32 + 16 + 8 + 2 = 58 games played. Fields
// not set here keep the recipe's own defaults.
poolgen::PoolRecipe recipe(int players, int fullRounds, int extraGames, std::uint32_t seed = 2026)
{
    poolgen::PoolRecipe made;
    made.players = players;
    made.fullRounds = fullRounds;
    made.extraGames = extraGames;
    made.seed = seed;
    return made;
}

/// Picks the scoring pass treats apart from the team they resemble, and long texts that overflow the short
/// team lists, put into the first players of a generated pool.
void addOddPicks(const PoolFolder &folder)
{
    auto players = folder.open(pool::playersTableDef());
    const auto &slotNames = pool::canonicalSlots();
    // Cut to 36 characters and followed by the digit at slot[1], this gives four different names
    // of 37 characters: 148 together, before any separator.
    const std::string longName(40, 'W');
    players->first();
    // Four players for four kinds of odd pick: as the index below adds the player's number, a
    // changed slot gets a different kind from each of the four.
    for (int player = 0; player < 4 && !players->eof(); ++player, players->next()) {
        players->edit();
        // Every third slot is changed and the others keep the generated pick, so a bracket mixes
        // odd picks with ordinary ones.
        for (std::size_t slot = 0; slot < slotNames.size(); slot += 3) {
            const std::string pick = players->text(slotNames[slot]);
            std::string upper = pick;
            // toupper is defined for values of an unsigned char, so the parameter type keeps bytes
            // above 127 from arriving as negative numbers.
            std::transform(upper.begin(), upper.end(), upper.begin(),
                           [](unsigned char c) { return char(std::toupper(c)); });
            const std::string odd[] = {" " + pick, upper, "", "Alpha,Beta"};
            // For slot 3 and player 2 the index is (1 + 2) % 4 = 3, the comma pick; for slot 0 and
            // player 0 it is 0, the padded one. The long names are set after this loop, so they
            // replace whatever it put into their slots.
            players->setText(slotNames[slot], odd[(slot / 3 + std::size_t(player)) % 4]);
        }
        // Open round-5 slots with long names fill TeamsLeft4 past its 100 characters.
        for (const char *slot : {"B1_R5_01", "B2_R5_01", "B3_R5_01", "B4_R5_01"})
            players->setText(slot, longName.substr(0, 36) + slot[1]);
        players->post();
    }
    // The edits were made in this opened table. The test reads the pool from its folder
    // afterwards, so they have to be saved there first.
    players->SaveTable();
}

// A value that holds anything but text comes back as an empty string, so a field without a text
// compares equal to an empty list from the scorer.
std::string textOf(const pool::Value &value)
{
    const auto *text = std::get_if<std::string>(&value);
    return text ? *text : std::string();
}

// The counterpart for numbers: a value that is not a 32-bit number counts as 0.
std::int32_t numberOf(const pool::Value &value)
{
    const auto *number = std::get_if<std::int32_t>(&value);
    return number ? *number : 0;
}

/// Every player's points after the scoring pass on the pool with the master cut after a round (0: as it is).
std::map<std::string, std::int32_t> scoringPassPoints(const PoolFolder &original, int lastRound)
{
    // The cut and the scoring pass both write to the pool's tables, so they work on a copy. The
    // original stays as it was for the next call with another round.
    const auto folder = PoolFolder::empty();
    // The copy may meet a table already in the new folder; without overwrite_existing, copy_file
    // reports an existing target as an error.
    for (const pool::TableDef *def : pool::poolTableDefs())
        std::filesystem::copy_file(original.file(def->fileName), folder->file(def->fileName),
                                   std::filesystem::copy_options::overwrite_existing);
    // The scoring rule comes from the settings, so they go along with the tables. The copy is then
    // scored under the rule the test chose.
    pool::savePoolSettings(folder->folder(), pool::loadPoolSettings(original.folder()));
    const auto whole = folder->openPool();
    pool::Table &master = whole->master();
    pool::Table &players = whole->players();
    // Blanking the slots of later rounds takes the tournament back to the end of lastRound: with
    // 2, the slots of round 2 stay and those of round 3 and beyond are emptied.
    if (lastRound > 0) {
        master.edit();
        for (const std::string &slot : pool::canonicalSlots()) {
            if (pool::roundOfSlotField(slot) > lastRound)
                master.setText(slot, "");
        }
        // The cut is posted before the scoring pass starts, so that the pass meets the finished
        // record and not one still being edited.
        master.post();
    }
    scoring::calcPoints(*whole, scoring::Scope::All);
    // Two players of the same name would fall into one entry, so a caller should compare the map's
    // size with the number of players. std::get throws if the points are not a 32-bit number, so a
    // player left unscored is not taken for one with 0 points.
    std::map<std::string, std::int32_t> byName;
    for (int row = 0; row < players.recordCount(); ++row)
        byName[players.textAt(row, players.fieldIndex(pool::fields::kLastName)) + "," +
               players.textAt(row, players.fieldIndex(pool::fields::kFirstName))] =
            std::get<std::int32_t>(players.valueAt(row, players.fieldIndex(pool::fields::kPoints)));
    return byName;
}

// Has to give the same "last,first" form as the keys built in scoringPassPoints, because the
// places test looks players up there with it.
std::string key(const publish::PlayerEntry &player)
{
    return player.lastName + "," + player.firstName;
}

// A place is one more than the number of players with strictly more points, so equal points share
// a place and the next one is skipped: 30, 20, 20 and 10 points give places 1, 2, 2 and 4.
int placeAmong(const std::map<std::string, std::int32_t> &points, std::int32_t mine)
{
    return 1 + int(std::count_if(points.begin(), points.end(),
                                 [mine](const auto &entry) { return entry.second > mine; }));
}

/// A small pool in memory: every player picks the first-round team of seed 1 in region 1 to win it all.
publish::PoolSnapshot snapshotOfPicks(const std::vector<std::string> &firstSlotPicks)
{
    publish::PoolSnapshot snapshot;
    // Sets slot 0 and leaves the other slots at their default. A player's number in the list
    // becomes part of the name, and an empty list gives a pool without players.
    for (std::size_t i = 0; i < firstSlotPicks.size(); ++i) {
        publish::PlayerEntry player;
        player.lastName = "Player" + std::to_string(i);
        player.picks[0] = firstSlotPicks[i];
        snapshot.players.push_back(player);
    }
    return snapshot;
}

/// The pool of a generated recipe with every name made hostile: players', teams' (in the teams, the master
/// and every pick alike) and the year's.
publish::PoolSnapshot hostileSnapshot()
{
    // Three full rounds and five more games are 32 + 16 + 8 + 5 = 61 of the 63 games. Two stay
    // open, so there are still chances to work out and games to root for.
    const auto folder = PoolFolder::generated(recipe(12, 3, 5));
    publish::PoolSnapshot snapshot = publish::readPoolFolder(folder->folder());
    // Teams, master and picks all go through this one function, so a pick still equals its team
    // byte for byte and the changed pool scores as before.
    const auto hostile = [](const std::string &name) {
        return "<img src=x onerror=alert(1)>" + name + "</script>";
    };
    for (std::string &team : snapshot.teams)
        team = hostile(team);
    // A blank slot is an undecided game. Wrapping it too would turn it into a winner that is no
    // team.
    for (std::string &slot : snapshot.master)
        slot = slot.empty() ? slot : hostile(slot);
    // The names try a tag, the end of a script element, the start of a comment, the two line
    // separators U+2028 and U+2029 with quotes, and bytes that are not UTF-8. Adjacent literals
    // are joined by the compiler.
    const std::string names[] = {"<img src=x onerror=alert(1)>", "</script><script>alert(1)</script>", "<!--",
                                 "\xe2\x80\xa8\xe2\x80\xa9 & \"quoted\" 'single'", "bad \xff\xfe bytes"};
    // The twelve players go round the five names by i % 5, so player 5 has the name of player 0
    // again. First names stay as generated.
    for (std::size_t i = 0; i < snapshot.players.size(); ++i) {
        publish::PlayerEntry &player = snapshot.players[i];
        for (std::string &pick : player.picks)
            pick = pick.empty() ? pick : hostile(pick);
        player.lastName = names[i % std::size(names)];
    }
    // Put unescaped into a title element, this year would close it and start a script.
    snapshot.tournamentYear = "</title><script>alert(1)</script>";
    return snapshot;
}

// Gives the text after the first `from` up to the next `to`, both left out: between "a[b]c", "["
// and "]" it is "b". The search for `to` starts behind `from`, so an earlier one does not count.
// Without `from` the result is empty, which the callers' comparisons then show.
QString between(const QString &text, const QString &from, const QString &to)
{
    const qsizetype start = text.indexOf(from);
    if (start < 0)
        return {};
    const qsizetype end = text.indexOf(to, start + from.size());
    return text.mid(start + from.size(), end - start - from.size());
}

// Builds a hash source as a content security policy writes it: the raw digest in base64, not in
// hex, after the name of the algorithm. The single quotes around it are added by the caller.
QString sha256Source(std::string_view source)
{
    const QByteArray digest = QCryptographicHash::hash(QByteArray(source.data(), qsizetype(source.size())),
                                                       QCryptographicHash::Sha256);
    return QStringLiteral("sha256-") + QString::fromLatin1(digest.toBase64());
}

} // namespace

// A test builds its own pool, in a temporary folder or in memory, and the class has no fields, so
// no test depends on what another left behind.
class TestPublishPage : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row
    // added there. A new test with rows needs both names kept in step.
    void scoresAsTheScoringPass_data();
    void scoresAsTheScoringPass();
    void placesRoundByRound_data();
    void placesRoundByRound();
    void namesTheRule_data();
    void namesTheRule();
    void checkpoints_data();
    void checkpoints();
    void pickShares();
    void escapes_data();
    void escapes();
    void hostileNamesStayText();
    void sourcesFitThePolicy();
    void pagePathProblems_data();
    void pagePathProblems();
};

// Pools from no game to all 63 are crossed with the four scoring rules. Several recipes come back
// under a second rule with the same seed, such as recipe(40, 3, 2, 8) under the round rule and the
// seed bonus, so that the rule alone differs between the two rows.
void TestPublishPage::scoresAsTheScoringPass_data()
{
    QTest::addColumn<poolgen::PoolRecipe>("made");
    QTest::addColumn<bool>("oddPicks");
    QTest::addColumn<pool::ScoringRule>("rule");
    using pool::ScoringRule;
    QTest::newRow("nothing played") << recipe(12, 0, 0) << false << ScoringRule::Round;
    QTest::newRow("round 1 and games of round 2") << recipe(40, 1, 5, 7) << false << ScoringRule::Round;
    QTest::newRow("into round 4") << recipe(40, 3, 2, 8) << false << ScoringRule::Round;
    QTest::newRow("every game played") << recipe(12, 6, 0) << false << ScoringRule::Round;
    // The one kind of row that runs addOddPicks. Two full rounds and four games decide some of the
    // changed slots and leave others open.
    QTest::newRow("padded, wrong-case, blank and comma picks; long names")
        << recipe(12, 2, 4) << true << ScoringRule::Round;
    QTest::newRow("seed bonus, nothing played") << recipe(12, 0, 0) << false << ScoringRule::SeedBonus;
    QTest::newRow("seed bonus, into round 4") << recipe(40, 3, 2, 8) << false << ScoringRule::SeedBonus;
    QTest::newRow("upset bonus, games of round 2") << recipe(40, 1, 5, 7) << false << ScoringRule::UpsetBonus;
    QTest::newRow("upset bonus, odd picks") << recipe(12, 2, 4) << true << ScoringRule::UpsetBonus;
    QTest::newRow("seed multiplier, into round 4")
        << recipe(40, 3, 2, 9) << false << ScoringRule::SeedMultiplier;
    QTest::newRow("seed multiplier, every game played")
        << recipe(12, 6, 0) << false << ScoringRule::SeedMultiplier;
}

void TestPublishPage::scoresAsTheScoringPass()
{
    QFETCH(poolgen::PoolRecipe, made);
    QFETCH(bool, oddPicks);
    QFETCH(pool::ScoringRule, rule);
    const auto folder = PoolFolder::generated(made);
    if (oddPicks)
        addOddPicks(*folder);
    // The rule has to be in the folder before the snapshot is read and the pool opened, since both
    // take it from there. The second member is the prize table, left out here.
    pool::savePoolSettings(folder->folder(), {rule, std::nullopt});
    // Read before the scoring pass runs, so the results the pass stores cannot find their way into
    // the scorer's input.
    const publish::PoolSnapshot snapshot = publish::readPoolFolder(folder->folder());
    QCOMPARE(snapshot.rule, rule);
    // One scorer serves the whole pool, so anything a bracket left behind in it would show up as a
    // difference at a later player.
    publish::BracketScorer scorer(snapshot.teams, snapshot.master, publish::pointsRule(snapshot));
    const auto whole = folder->openPool();
    scoring::calcPoints(*whole, scoring::Scope::All);
    const pool::Table &scored = whole->players();
    // The players are paired by position below, so the counts have to agree first. The comparison
    // of last names then checks the pairing itself.
    QCOMPARE(std::size_t(scored.recordCount()), snapshot.players.size());
    for (std::size_t i = 0; i < snapshot.players.size(); ++i) {
        const auto field = [&](std::string_view name) {
            return scored.valueAt(int(i), scored.fieldIndex(name));
        };
        const publish::PlayerEntry &player = snapshot.players[i];
        QCOMPARE(textOf(field(pool::fields::kLastName)), player.lastName);
        const publish::ScoredBracket mine = scorer.score(player.picks);
        QCOMPARE(mine.points, numberOf(field(pool::fields::kPoints)));
        // The scorer also gives points on their own. That way has to agree with the full scoring
        // of the same bracket.
        QCOMPARE(scorer.points(player.picks), mine.points);
        QCOMPARE(mine.possiblePoints, numberOf(field(pool::fields::kPossiblePoints)));
        QCOMPARE(mine.teamsLeft, textOf(field(pool::fields::kTeamsLeft)));
        QCOMPARE(mine.teamsLeft4, textOf(field(pool::fields::kTeamsLeft4)));
        QCOMPARE(mine.teamsLeft2, textOf(field(pool::fields::kTeamsLeft2)));
        QCOMPARE(mine.teamsLeft1, textOf(field(pool::fields::kTeamsLeft1)));
        // The marks the printed sheets give the stored results.
        for (std::size_t slot = 0; slot < player.picks.size(); ++slot)
            QCOMPARE(int(mine.marks[slot]),
                     int(scoring::pickMark(scoring::Played::WhenDecided, snapshot.master[slot],
                                           player.picks[slot], mine.teamsLeft)));
    }
    // Makes sure that the odd picks did their work: at least one list has to be exactly at its
    // limit of 100 characters, or the comparisons above would have passed without testing the cut.
    if (oddPicks)
        QVERIFY(std::any_of(snapshot.players.begin(), snapshot.players.end(), [&](const auto &player) {
            return scorer.score(player.picks).teamsLeft4.size() == 100;
        }));
}

void TestPublishPage::placesRoundByRound_data()
{
    QTest::addColumn<pool::ScoringRule>("rule");
    QTest::newRow("round") << pool::ScoringRule::Round;
    QTest::newRow("seed bonus") << pool::ScoringRule::SeedBonus;
    QTest::newRow("upset bonus") << pool::ScoringRule::UpsetBonus;
    QTest::newRow("seed multiplier") << pool::ScoringRule::SeedMultiplier;
}

// Compares the standings with the scoring pass run again on cut copies of the pool, one for each
// checkpoint, and then checks the order of the rows and the places of tied players.
void TestPublishPage::placesRoundByRound()
{
    QFETCH(pool::ScoringRule, rule);
    // Rounds 2 and 3 complete and three games of round 4: the race shows both rounds and now.
    const auto folder = PoolFolder::generated(recipe(30, 2, 3, 11));
    pool::savePoolSettings(folder->folder(), {rule, std::nullopt});
    const publish::PoolSnapshot snapshot = publish::readPoolFolder(folder->folder());
    const publish::Standings standings = publish::standings(snapshot);
    QCOMPARE(int(standings.checkpoints.size()), 3);
    // The 32 games of the first round fill the Round 2 slots and the next 16 fill Round 3. Three
    // more have filled slots of Round 4.
    QCOMPARE(standings.gamesPlayed, 32 + 16 + 3);
    // The order has to follow the checkpoints, because the loop below uses one index for both. The
    // last entry, with round 0, is the uncut pool and stands for now.
    const std::map<std::string, std::int32_t> byRound[] = {
        scoringPassPoints(*folder, 2), scoringPassPoints(*folder, 3), scoringPassPoints(*folder, 0)};
    QCOMPARE(int(standings.rows.size()), 30);
    // Thirty keys for thirty players prove the names distinct, so a lookup by name finds the right
    // player's points.
    QCOMPARE(int(byRound[2].size()), 30);
    bool someTie = false;
    for (std::size_t r = 0; r < standings.rows.size(); ++r) {
        const publish::Standing &row = standings.rows[r];
        // The rows are in standings order, and row.player is the index back into the snapshot's
        // own order.
        const std::string name = key(snapshot.players[std::size_t(row.player)]);
        QCOMPARE(row.scored.points, byRound[2].at(name));
        QCOMPARE(int(row.race.size()), 3);
        for (int checkpoint = 0; checkpoint < 3; ++checkpoint)
            QCOMPARE(row.race[std::size_t(checkpoint)],
                     placeAmong(byRound[checkpoint], byRound[checkpoint].at(name)));
        QCOMPARE(row.place, row.race.back());
        // The change runs from the last checkpoint but one to now, positive for a climb: from
        // place 5 to place 3 it is 5 - 3 = 2.
        QVERIFY(row.placeChange == std::optional<int>(row.race[1] - row.place));
        if (r == 0)
            continue;
        const publish::Standing &above = standings.rows[r - 1];
        const publish::PlayerEntry &abovePlayer = snapshot.players[std::size_t(above.player)];
        const publish::PlayerEntry &player = snapshot.players[std::size_t(row.player)];
        // Rows are ordered by points from high to low, and within equal points by last and then
        // first name. The <= lets two equal names stand next to each other.
        QVERIFY(above.scored.points > row.scored.points ||
                (above.scored.points == row.scored.points &&
                 std::tie(abovePlayer.lastName, abovePlayer.firstName) <=
                     std::tie(player.lastName, player.firstName)));
        if (above.scored.points == row.scored.points) {
            QCOMPARE(row.place, above.place);
            someTie = true;
        }
    }
    // Without a tie in the generated pool the check of shared places would not have run at all. If
    // a change to the recipe or its seed removes the ties, this fails instead of passing silently.
    QVERIFY(someTie);
}

// The expected texts are pieces of HTML, so an apostrophe appears as &#39;. They are compared with
// the raw page and not with what a browser would show.
void TestPublishPage::namesTheRule_data()
{
    QTest::addColumn<pool::ScoringRule>("rule");
    QTest::addColumn<QString>("note");    ///< under the standings heading; none under the round rule
    QTest::addColumn<QString>("scoring"); ///< the header's Scoring fact, up to the points of each round
    QTest::newRow("round") << pool::ScoringRule::Round << QString() << "points for a right pick, Round 2: ";
    QTest::newRow("seed bonus")
        << pool::ScoringRule::SeedBonus
        << "Scored by seed-bonus: a correct pick earns its round&#39;s points plus the winner&#39;s seed."
        << "seed-bonus: a correct pick earns its round&#39;s points plus the winner&#39;s seed; points of "
           "each round, Round 2: ";
    QTest::newRow("upset bonus")
        << pool::ScoringRule::UpsetBonus
        << "Scored by upset-bonus: a correct pick earns its round&#39;s points, plus "
           "the seed difference when the worse seed wins."
        << "upset-bonus: a correct pick earns";
    QTest::newRow("seed multiplier")
        << pool::ScoringRule::SeedMultiplier
        << "Scored by seed-multiplier: a correct pick earns its round&#39;s points times the winner&#39;s "
           "seed."
        << "seed-multiplier: a correct pick earns";
}

// Makes the page of a pool under each rule and looks for the rule in two places, above the
// standings table and in the header.
void TestPublishPage::namesTheRule()
{
    QFETCH(pool::ScoringRule, rule);
    QFETCH(QString, note);
    QFETCH(QString, scoring);
    const auto folder = PoolFolder::generated(recipe(8, 2, 3));
    pool::savePoolSettings(folder->folder(), {rule, std::nullopt});
    const QString page =
        QString::fromStdString(publish::poolPage(publish::readPoolFolder(folder->folder()), {}));
    // Cut from the start of the section to the start of its table, so a note placed below the
    // table would not be found.
    const QString standings = between(page, QStringLiteral("<section id=\"standings\">"),
                                      QStringLiteral("<table class=\"standings\">"));
    // The round rule has no note, and for it the whole page is searched, not just the section, so
    // that the phrase cannot turn up elsewhere.
    if (note.isEmpty())
        QVERIFY2(!page.contains(QStringLiteral("Scored by")), qPrintable(standings));
    else
        QVERIFY2(
            standings.contains(QStringLiteral("<p class=\"note rule\">") + note + QStringLiteral("</p>")),
            qPrintable(standings));
    // The expected text is the beginning of the fact. The match stops before the points, so the
    // test does not depend on the generated values.
    QVERIFY2(page.contains(QStringLiteral("<dt>Scoring</dt><dd>") + scoring), qPrintable(page.left(3000)));
}

// A completed round gives a checkpoint under its own name, and games beyond the last complete
// round add "Now". A change of place needs two checkpoints to compare, so it is expected from two
// labels on.
void TestPublishPage::checkpoints_data()
{
    QTest::addColumn<poolgen::PoolRecipe>("made");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("changes");
    QTest::newRow("nothing played") << recipe(6, 0, 0) << QStringList() << false;
    QTest::newRow("games of round 2 only") << recipe(6, 0, 5) << QStringList{"Now"} << false;
    QTest::newRow("round 2 complete") << recipe(6, 1, 0) << QStringList{"Round 2"} << false;
    QTest::newRow("round 2 complete and games of round 3")
        << recipe(6, 1, 3) << QStringList{"Round 2", "Now"} << true;
    // With all 63 games played there is no unfinished round, so "Now" is missing and the last of
    // the six labels is "Champion".
    QTest::newRow("every game") << recipe(6, 6, 0) << QStringList{"Round 2", "Round 3", "Round 4",
                                                                  "Round 5", "Round 6", "Champion"}
                                << true;
}

void TestPublishPage::checkpoints()
{
    QFETCH(poolgen::PoolRecipe, made);
    QFETCH(QStringList, expected);
    QFETCH(bool, changes);
    const auto folder = PoolFolder::generated(made);
    const publish::Standings standings = publish::standings(publish::readPoolFolder(folder->folder()));
    QStringList labels;
    for (const publish::Checkpoint &checkpoint : standings.checkpoints)
        labels << QString::fromStdString(checkpoint.label);
    QCOMPARE(labels, expected);
    for (const publish::Standing &row : standings.rows) {
        // A row has one place in its race for each checkpoint. Before the first game that is an
        // empty race, and the rows have no change of place either.
        QCOMPARE(int(row.race.size()), int(expected.size()));
        QCOMPARE(row.placeChange.has_value(), changes);
    }
}

void TestPublishPage::pickShares()
{
    // Twenty players: 16 pick Alpha, 2 Beta (exactly one in ten: not rare), 1 Gamma (rare), 1 a padded
    // " Alpha" (a pick of its own, rare); in the second slot three leave it blank.
    std::vector<std::string> first(16, "Alpha");
    for (const char *pick : {"Beta", "Beta", "Gamma", " Alpha"})
        first.push_back(pick);
    publish::PoolSnapshot snapshot = snapshotOfPicks(first);
    // Player 0 has a single space and players 1 and 2 an empty text: all three count as blank. A
    // space before a name, as in " Alpha", does not make a blank. The other 17 pick Delta.
    for (std::size_t i = 0; i < snapshot.players.size(); ++i)
        snapshot.players[i].picks[1] = i < 3 ? (i == 0 ? " " : "") : "Delta";
    const publish::PoolPicks picks = publish::poolPicks(snapshot);

    const auto &slot = picks.slotShares[0];
    QCOMPARE(slot.blank, 0);
    std::vector<std::pair<std::string, int>> shares;
    // The shares are copied into pairs so that one comparison covers names, counts and order. The
    // largest share comes first, and of the two with one player " Alpha" stands before "Gamma", as
    // a space sorts before a letter.
    for (const publish::TeamShare &share : slot.teams)
        shares.emplace_back(share.team, share.players);
    const std::vector<std::pair<std::string, int>> expected{
        {"Alpha", 16}, {"Beta", 2}, {" Alpha", 1}, {"Gamma", 1}};
    QCOMPARE(shares, expected);
    QCOMPARE(picks.slotShares[1].blank, 3);
    QCOMPARE(int(picks.slotShares[1].teams.size()), 1);
    QVERIFY(picks.slotShares[2].teams.empty());
    // Nobody was given a pick in slot 2, so it has no teams and all twenty players are counted as
    // blank.
    QCOMPARE(picks.slotShares[2].blank, 20);
    // One count per player, in the snapshot's order. The last two are the pickers of "Gamma" and "
    // Alpha", with 1 of 20 each; Beta's 2 of 20 are exactly a tenth and add nothing.
    QCOMPARE(picks.rarePicks, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}));
}

void TestPublishPage::escapes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<QByteArray>("json");
    QTest::newRow("plain") << QByteArray("Łódź Tech") << QByteArray("Łódź Tech")
                           << QByteArray("\"Łódź Tech\"");
    QTest::newRow("a tag") << QByteArray("<img src=x onerror=alert(1)>")
                           << QByteArray("&lt;img src=x onerror=alert(1)&gt;")
                           << QByteArray("\"\\u003cimg src=x onerror=alert(1)\\u003e\"");
    QTest::newRow("the end of a script")
        << QByteArray("</script><!--") << QByteArray("&lt;/script&gt;&lt;!--")
        << QByteArray("\"\\u003c/script\\u003e\\u003c!--\"");
    QTest::newRow("quotes and ampersands")
        << QByteArray("O'Neill & \"Sons\"") << QByteArray("O&#39;Neill &amp; &quot;Sons&quot;")
        << QByteArray("\"O'Neill \\u0026 \\\"Sons\\\"\"");
    // The literals are split because a hex escape takes in as many hex digits as follow: written
    // together, the b would become part of \xa8. HTML keeps the two separators and JSON escapes
    // them.
    QTest::newRow("line and paragraph separators") << QByteArray("a\xe2\x80\xa8"
                                                                 "b\xe2\x80\xa9")
                                                   << QByteArray("a\xe2\x80\xa8"
                                                                 "b\xe2\x80\xa9")
                                                   << QByteArray("\"a\\u2028b\\u2029\"");
    QTest::newRow("controls and a backslash") << QByteArray("tab\there\\\n") << QByteArray("tab\there\\\n")
                                              << QByteArray("\"tab\\u0009here\\\\\\u000a\"");
    // The length 3 is given because the one-argument constructor would stop at the NUL and keep
    // just the "a".
    QTest::newRow("a NUL") << QByteArray("a\0b", 3)
                           << QByteArray("a\xef\xbf\xbd"
                                         "b")
                           << QByteArray("\"a\\u0000b\"");
    // The bytes ef bf bd are U+FFFD in UTF-8. One stands for ff, one for c3, which lacks its
    // second byte, and three for ed a0 80, the encoding of a surrogate. The "(" after c3 is kept.
    QTest::newRow("bytes that are not UTF-8")
        << QByteArray("x\xff\xc3(\xed\xa0\x80")
        << QByteArray("x\xef\xbf\xbd\xef\xbf\xbd(\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd")
        << QByteArray("\"x\xef\xbf\xbd\xef\xbf\xbd(\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\"");
}

void TestPublishPage::escapes()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, html);
    QFETCH(QByteArray, json);
    // The size is passed along so that the view reaches past a NUL inside the text.
    const std::string_view input(text.constData(), std::size_t(text.size()));
    QCOMPARE(QByteArray::fromStdString(publish::htmlText(input)), html);
    QCOMPARE(QByteArray::fromStdString(publish::jsonString(input)), json);
    // What a browser's JSON reader gets back is the text, with bytes that were not UTF-8 as U+FFFD.
    const QJsonDocument parsed = QJsonDocument::fromJson("[" + json + "]");
    // The string was parsed inside brackets so that the document has an array at its top and the
    // string as its first element.
    QVERIFY(parsed.isArray());
    QCOMPARE(parsed.array().at(0).toString(), QString::fromUtf8(text));
}

void TestPublishPage::hostileNamesStayText()
{
    const publish::PoolSnapshot snapshot = hostileSnapshot();
    publish::PageInfo info;
    info.madeAt = "<b>noon</b>";
    // The chances are worked out so that the page has its parts about odds too, where the hostile
    // team names appear again. The check below makes sure there are games to root for.
    info.odds = analysis::analyse(publish::oddsState(snapshot),
                                  publish::oddsOptions(publish::OddsChoice::Auto, analysis::WinModel::Seed));
    QVERIFY(info.odds && !info.odds->rooting.empty());
    const std::string bytes = publish::poolPage(snapshot, info);
    // The same snapshot and the same info have to give the same bytes on a second call.
    QCOMPARE(publish::poolPage(snapshot, info), bytes);
    const QString page = QString::fromStdString(bytes);

    // Only the page's own elements: two scripts, one style sheet, no image, no comment.
    QCOMPARE(page.count(QStringLiteral("<script")), 2);
    QCOMPARE(page.count(QStringLiteral("</script")), 2);
    QCOMPARE(page.count(QStringLiteral("<style")), 1);
    QCOMPARE(page.count(QStringLiteral("<title")), 1);
    // The <b> could come from the time in madeAt, which goes through the escaping like the names.
    QCOMPARE(page.count(QStringLiteral("<b>")), 0);
    QVERIFY(!page.contains(QStringLiteral("<img")));
    QVERIFY(!page.contains(QStringLiteral("<!--")));
    // The escaped forms have to be there as well, or a page that simply dropped the names would
    // pass the checks for missing tags.
    QVERIFY(page.contains(QStringLiteral("&lt;img src=x onerror=alert(1)&gt;")));
    QVERIFY(page.contains(QStringLiteral("&lt;/script&gt;&lt;script&gt;alert(1)&lt;/script&gt;")));

    // The data block holds no "<" at all and reads back as the names.
    const QString data = between(page, QStringLiteral("<script type=\"application/json\" id=\"pool-data\">"),
                                 QStringLiteral("</script>"));
    // The block is read up to the first </script>, as a browser does, so a name that ended the
    // element early would leave broken JSON here.
    QVERIFY(!data.isEmpty());
    QVERIFY(!data.contains(QLatin1Char('<')));
    const QJsonObject object = QJsonDocument::fromJson(data.toUtf8()).object();
    const QJsonArray players = object.value(QStringLiteral("players")).toArray();
    QCOMPARE(players.size(), qsizetype(snapshot.players.size()));
    for (qsizetype i = 0; i < players.size(); ++i) {
        const publish::PlayerEntry &player = snapshot.players[std::size_t(i)];
        // Names that are not UTF-8 are compared after fromUtf8, which puts U+FFFD for their bad
        // bytes just as the page's writer does.
        QCOMPARE(players.at(i).toObject().value(QStringLiteral("name")).toString(),
                 QString::fromUtf8(player.lastName + ", " + player.firstName));
    }
    QVERIFY(
        object.value(QStringLiteral("texts")).toArray().contains(QString::fromStdString(snapshot.teams[0])));
}

// The policy allows the page's script and style by their hashes. A single byte that differs
// between the source, the page and the hash would make a browser refuse the element.
void TestPublishPage::sourcesFitThePolicy()
{
    const std::string bytes = publish::poolPage(snapshotOfPicks({}), {});
    const QString page = QString::fromStdString(bytes);
    const QString policy = between(page, QStringLiteral("http-equiv=\"Content-Security-Policy\" content=\""),
                                   QStringLiteral("\""));
    // Sorted, because the order of the directives has no meaning. The expected list below is
    // written in sorted order for the same reason.
    QStringList directives = policy.split(QStringLiteral("; "));
    directives.sort();
    QCOMPARE(directives,
             (QStringList{QStringLiteral("base-uri 'none'"), QStringLiteral("default-src 'none'"),
                          QStringLiteral("form-action 'none'"), QStringLiteral("img-src data:"),
                          QStringLiteral("script-src '%1'").arg(sha256Source(publish::sources::kScript)),
                          QStringLiteral("style-src '%1'").arg(sha256Source(publish::sources::kStyle))}));
    // The hashes name the page's own elements byte for byte.
    const QString script = between(page, QStringLiteral("</script>\n<script>"), QStringLiteral("</script>"));
    // The search began at the end of the data block, which is itself a script element, so the text
    // found is the script that follows it.
    QCOMPARE(script.toStdString(), std::string(publish::sources::kScript));
    QCOMPARE(between(page, QStringLiteral("<style>"), QStringLiteral("</style>")).toStdString(),
             std::string(publish::sources::kStyle));
    // Nothing of the sources can end their element early.
    const std::string script_(publish::sources::kScript);
    QVERIFY(script_.find("</script") == std::string::npos && script_.find("<!--") == std::string::npos);
    QVERIFY(std::string(publish::sources::kStyle).find("</style") == std::string::npos);
    // An empty pool makes a whole page too.
    QVERIFY(page.contains(QStringLiteral("There are no players in the pool yet.")));
    QVERIFY(page.endsWith(QStringLiteral("</html>\n")));
}

// An empty problem means that the path is accepted. Otherwise the message has to contain the given
// words.
void TestPublishPage::pagePathProblems_data()
{
    QTest::addColumn<QString>("page"); ///< under the temporary folder; POOL stands for the pool's folder
    QTest::addColumn<QString>("problem");
    QTest::newRow("a new page beside the pool") << "out/page.html"
                                                << "";
    // The pool's folder is not forbidden as such, just the pool's own file names. The ending may
    // be .htm and in capitals.
    QTest::newRow("a page in the pool's folder") << "POOL/pool.HTM"
                                                 << "";
    QTest::newRow("a table of the pool") << "POOL/players.cds"
                                         << "is the pool's own file players.cds";
    // The path goes out of the pool's folder and back in, so it has to be resolved before it is
    // compared. It relies on the folder being called "pool", as the test makes it.
    QTest::newRow("a table spelt another way") << "POOL/../pool/./master.cds"
                                               << "is the pool's own file master.cds";
    QTest::newRow("the lock") << "POOL/tarvesta.lock"
                              << "is the pool's own file tarvesta.lock";
    // The test's pool folder is empty, so the pool's files are recognised by name, whether they
    // exist or not.
    QTest::newRow("a journal") << "POOL/teams.cds-journal"
                               << "is the pool's own file teams.cds-journal";
    QTest::newRow("not a web page") << "out/page.txt"
                                    << "give";
    QTest::newRow("a missing folder") << "missing/page.html"
                                      << "does not exist";
    // The ending is right and the path exists, but as a folder, which the test creates under this
    // name.
    QTest::newRow("a folder in its place") << "out/folder.html"
                                           << "is a folder";
}

void TestPublishPage::pagePathProblems()
{
    QFETCH(QString, page);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("pool")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("out/folder.html")));
    const QString pool = dir.filePath(QStringLiteral("pool"));
    // mid(4) drops the word POOL, so "POOL/players.cds" becomes the pool's folder followed by
    // "/players.cds". Other paths are taken under the temporary folder.
    const QString path = page.startsWith(QStringLiteral("POOL")) ? pool + page.mid(4) : dir.filePath(page);
    const auto found = publish::pagePathProblem(path.toStdString(), pool.toStdString());
    QCOMPARE(found.has_value(), !problem.isEmpty());
    if (found)
        QVERIFY2(QString::fromStdString(*found).contains(problem), found->c_str());
}

// Runs the tests under a QCoreApplication, so no display is needed. The class is defined in this
// source file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestPublishPage)
#include "test_publishpage.moc"
