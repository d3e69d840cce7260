// Pages that tarvesta-pool publish writes, opened in headless Chromium after their script ran: the standings
// in order, a chosen player's bracket in the board's colours, the pool's picks, the race's lines, no script
// error and no request for any URL. Skipped, saying why, where Chromium is not installed.

#include "pool/pool.h"
#include "pool/poolsettings.h"
#include "pool/slotmodel.h"
#include "pool/tabledefs.h"
#include "scoring/calcpoints.h"
#include "scoring/pickmark.h"
#include "scoring/rule.h"
#include "tests/publish/domtree.h"
#include "tests/support/poolfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <filesystem>
#include <map>

using testsupport::DomTree;
using testsupport::PoolFolder;

namespace {

// Decides how the test gets its pool: Sample comes from the tool itself, the others from
// PoolFolder. HostileNames is a generated pool whose names are then overwritten.
enum class PoolKind { Empty, Sample, Generated, HostileNames, Large };

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope; that is why the unnamed
// namespace closes before it and opens again after it. Without it the test's data columns could
// not carry these types.
Q_DECLARE_METATYPE(PoolKind)
Q_DECLARE_METATYPE(pool::ScoringRule)

namespace {

// 3 MiB, or 3,145,728 bytes. The same limit holds for each case, so the 1,000-player page is the
// one that presses on it.
constexpr qint64 kMostPageBytes = 3 * 1024 * 1024;

/// A player as the scoring pass leaves them, for the figures the page must show.
struct ScoredPlayer {
    // The two names are kept apart from the joined `name` because standingsOrder() sorts by them
    // separately.
    std::string lastName;
    std::string firstName;
    QString name;
    std::int32_t points = 0;
    std::int32_t possiblePoints = 0;
    std::string teamsLeft;
    // One entry for each of pool::canonicalSlots(), in that order, so picks[s] and Pool::master[s]
    // speak of the same slot. A blank pick is kept as an empty string to hold its position.
    std::vector<std::string> picks;
};

// The expected side of the comparison. `players` follows the row order of the players table, and
// the test uses a player's index here as the number the page knows them by.
struct Pool {
    std::vector<ScoredPlayer> players;
    std::vector<std::string> master;
};

QString toolPath()
{
    return QStringLiteral(TARVESTA_POOL_TOOL);
}

// Fails on a non-zero exit, or when the tool did not start or did not finish within 300,000 ms
// (five minutes). `error` is written only on failure and may be empty if the tool printed nothing.
bool runTool(const QStringList &arguments, QString *error)
{
    QProcess process;
    process.start(toolPath(), arguments);
    if (!process.waitForFinished(300000) || process.exitCode() != 0) {
        *error = QString::fromUtf8(process.readAllStandardError());
        return false;
    }
    return true;
}

// With both names present the result is "Last, First"; with one of them empty it is the other
// alone, without the comma. The page must show exactly this text.
QString displayName(const std::string &last, const std::string &first)
{
    if (first.empty())
        return QString::fromStdString(last);
    if (last.empty())
        return QString::fromStdString(first);
    return QString::fromStdString(last + ", " + first);
}

/// Renames a team wherever the pool names it: the teams table, the master and every pick.
void renameTeam(const PoolFolder &folder, const std::string &from, const std::string &to)
{
    for (const pool::TableDef *def :
         {&pool::teamsTableDef(), &pool::masterTableDef(), &pool::playersTableDef()}) {
        auto table = folder.open(*def);
        for (table->first(); !table->eof(); table->next()) {
            table->edit();
            for (int field = 0; field < table->fieldCount(); ++field) {
                // Only text fields are compared, and only as a whole, so a longer name that merely
                // contains `from` stays as it is. Each record is posted whether or not a field
                // changed.
                if (table->definition().fields[std::size_t(field)].type == pool::FieldType::Text &&
                    table->text(field) == from)
                    table->setText(field, to);
            }
            table->post();
        }
        table->SaveTable();
    }
}

/// Twelve players named as an attacker would name them, and a team too.
void makeNamesHostile(const PoolFolder &folder)
{
    // Each string would upset the page in its own way if written unescaped: as an element with a
    // handler, as the end of a script, as an open comment with quotes, or as special characters
    // inside script data.
    const char *names[] = {"<img src=x onerror=alert(1)>", "</script><script>alert(1)</script>",
                           "<!-- \"quoted\" & 'single'", "\xe2\x80\xa8line\xe2\x80\xa9"};
    auto players = folder.open(pool::playersTableDef());
    // The names order moves a renamed record; walking by position visits each one once.
    std::vector<std::uint64_t> records;
    // The ids are collected before the first edit, while positions still hold.
    for (int row = 0; row < players->recordCount(); ++row)
        records.push_back(players->recordIdAt(row));
    for (std::size_t i = 0; i < records.size(); ++i) {
        players->moveToRecord(records[i]);
        players->edit();
        // The four names are dealt out in turn, so of twelve players the first, fifth and ninth
        // share one. The numbered first name keeps the records distinct.
        players->setText(pool::fields::kLastName, names[i % std::size(names)]);
        players->setText(pool::fields::kFirstName, "No " + std::to_string(i));
        players->post();
    }
    players->SaveTable();
    // Lets go of this table first, because renameTeam() opens the players table again for itself.
    players.reset();
    renameTeam(folder, poolgen::sampleTeamNames()[0], "</script><b onclick=alert(1)>Ashford</b>");
}

/// Scores a copy of the pool with the scoring pass itself and reads back what the page must show.
Pool scoredCopy(const QString &poolFolder)
{
    // Scoring writes its results into tables, so it works on a copy and leaves the published pool
    // alone. The settings are copied along with the tables because they hold the scoring rule:
    // without them calcPoints() could score by another rule than the page did.
    const auto copy = PoolFolder::empty();
    for (const pool::TableDef *def : pool::poolTableDefs())
        std::filesystem::copy_file(pool::Pool::filePath(poolFolder.toStdString(), *def),
                                   copy->file(def->fileName),
                                   std::filesystem::copy_options::overwrite_existing);
    pool::savePoolSettings(copy->folder(), pool::loadPoolSettings(poolFolder.toStdString()));
    const auto whole = copy->openPool();
    scoring::calcPoints(*whole, scoring::Scope::All);
    const pool::Table &master = whole->master();
    const pool::Table &players = whole->players();
    Pool scored;
    // An empty master table has no record to read, so each slot then gets an empty string and
    // `master` keeps its full length.
    for (const std::string &slot : pool::canonicalSlots())
        scored.master.push_back(master.recordCount() > 0 ? master.text(slot) : std::string());
    // The players in the order of the table's rows, which is the order the page numbers them in.
    for (int row = 0; row < players.recordCount(); ++row) {
        // Reads by row position and leaves the table's current record alone. text() gives an empty
        // string when the field holds something other than a string, while the std::get calls
        // below throw if a figure is not a 32-bit integer.
        const auto value = [&](std::string_view field) {
            return players.valueAt(row, players.fieldIndex(field));
        };
        const auto text = [&](std::string_view field) {
            const pool::Value held = value(field);
            const auto *texts = std::get_if<std::string>(&held);
            return texts ? *texts : std::string();
        };
        ScoredPlayer player;
        player.lastName = text(pool::fields::kLastName);
        player.firstName = text(pool::fields::kFirstName);
        player.name = displayName(player.lastName, player.firstName);
        player.points = std::get<std::int32_t>(value(pool::fields::kPoints));
        player.possiblePoints = std::get<std::int32_t>(value(pool::fields::kPossiblePoints));
        player.teamsLeft = text(pool::fields::kTeamsLeft);
        for (const std::string &slot : pool::canonicalSlots())
            player.picks.push_back(text(slot));
        scored.players.push_back(std::move(player));
    }
    return scored;
}

// `failure` has to be looked at first: when it is set, empty lists of console lines and requests
// prove nothing about the page.
struct BrowserRun {
    QString dom;
    QStringList console;
    QStringList requests;
    QString failure;
};

/// The page's requests in Chromium's net log: the browser's own (its updater and the like) have no origin.
QStringList pageRequests(const QString &netLog)
{
    // An unreadable log is reported as if it were a request, so the test's demand for an empty
    // list fails instead of passing without evidence.
    QFile file(netLog);
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no net log)")};
    const QJsonObject log = QJsonDocument::fromJson(file.readAll()).object();
    // Events carry their type as a number, which the log's own constants tie to a name. Looking
    // the number up here avoids fixing one that could differ between Chromium releases.
    const int startJob = log[QStringLiteral("constants")][QStringLiteral("logEventTypes")]
                            [QStringLiteral("URL_REQUEST_START_JOB")]
                                .toInt(-1);
    QStringList requests;
    for (const QJsonValue &event : log[QStringLiteral("events")].toArray()) {
        const QJsonObject params = event[QStringLiteral("params")].toObject();
        // A request without any initiator is kept, since only the exact text "not an origin" marks
        // one as the browser's own.
        if (event[QStringLiteral("type")].toInt() == startJob && params.contains(QStringLiteral("url")) &&
            params[QStringLiteral("initiator")].toString() != QLatin1String("not an origin"))
            requests << params[QStringLiteral("url")].toString();
    }
    return requests;
}

BrowserRun openInBrowser(const QString &chromium, const QString &page, const QString &fragment)
{
    // A fresh profile for each run keeps state from one case out of the next. The directory and
    // the net log in it are removed on return, so the log must be read before then.
    QTemporaryDir profile;
    const QString netLog = profile.filePath(QStringLiteral("net.json"));
    QUrl url = QUrl::fromLocalFile(page);
    // A null fragment leaves the URL without a '#', which opens the page with no player chosen.
    url.setFragment(fragment);
    QProcess browser;
    // --dump-dom prints the page to standard output after its scripts have run, and
    // --enable-logging=stderr sends console messages to standard error, so the two can be read
    // apart. The virtual time budget lets the page's timers run through 5,000 ms without waiting
    // that long in real time.
    browser.start(
        chromium,
        {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"),
         QStringLiteral("--no-first-run"), QStringLiteral("--disable-background-networking"),
         QStringLiteral("--disable-component-update"), QStringLiteral("--disable-sync"),
         QStringLiteral("--user-data-dir=") + profile.filePath(QStringLiteral("profile")),
         QStringLiteral("--enable-logging=stderr"), QStringLiteral("--log-net-log=") + netLog,
         QStringLiteral("--virtual-time-budget=5000"), QStringLiteral("--dump-dom"), url.toString()});
    BrowserRun run;
    // After 180,000 ms (three minutes) the browser is killed. The second wait lets it exit before
    // its profile directory is deleted.
    if (!browser.waitForFinished(180000)) {
        browser.kill();
        browser.waitForFinished();
        run.failure = QStringLiteral("Chromium did not finish");
        return run;
    }
    run.dom = QString::fromUtf8(browser.readAllStandardOutput());
    for (const QString &line : QString::fromUtf8(browser.readAllStandardError()).split(QLatin1Char('\n'))) {
        // Chromium also logs messages of its own to standard error; only the lines from the page's
        // console count against it.
        if (line.contains(QLatin1String(":CONSOLE")))
            run.console << line;
    }
    run.requests = pageRequests(netLog);
    if (run.dom.isEmpty())
        run.failure = QStringLiteral("Chromium wrote no page (exit code %1)").arg(browser.exitCode());
    return run;
}

// Green for a hit, grey for a dead pick, and white for a pick still alive, which leaves the switch
// to reach the last return.
QString bracketColour(scoring::PickMark mark)
{
    switch (mark) {
    case scoring::PickMark::Hit:
        return QStringLiteral("#00ff00");
    case scoring::PickMark::Dead:
        return QStringLiteral("#808080");
    case scoring::PickMark::Alive:
        break;
    }
    return QStringLiteral("#ffffff");
}

/// The players in the order the standings must list them: most points first, then by last and first name as
/// the players table orders them.
std::vector<const ScoredPlayer *> standingsOrder(const Pool &pool)
{
    // The pointers refer into pool.players, so the pool must outlive the result and its vector
    // must not change meanwhile.
    std::vector<const ScoredPlayer *> order;
    for (const ScoredPlayer &player : pool.players)
        order.push_back(&player);
    // Points compare downwards and names upwards. Players equal in all three keep their table
    // order, because the sort is stable.
    std::stable_sort(order.begin(), order.end(), [](const ScoredPlayer *a, const ScoredPlayer *b) {
        return a->points != b->points
                   ? a->points > b->points
                   : std::tie(a->lastName, a->firstName) < std::tie(b->lastName, b->firstName);
    });
    return order;
}

} // namespace

// Runs pageInTheBrowser() once for each row of its _data() function. Each run builds a pool,
// publishes it, opens the page in Chromium and compares what was drawn with the results of a
// separate scoring.
class TestPageBrowser : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void pageInTheBrowser_data();
    void pageInTheBrowser();

private:
    QString m_chromium;
};

void TestPageBrowser::initTestCase()
{
    // A skip raised in initTestCase() skips the whole class, so the test itself can rely on
    // m_chromium being set.
    m_chromium = QStandardPaths::findExecutable(QStringLiteral("chromium"));
    if (m_chromium.isEmpty())
        QSKIP("Chromium is not installed (Debian's chromium package; tools/install-deps.sh installs it)");
}

void TestPageBrowser::pageInTheBrowser_data()
{
    // `chosen` must be a valid index into the pool's players; -1 suits only the empty pool, whose
    // run ends before the index is used. A chosen player also needs hit, dead and alive picks, as
    // the test insists on seeing all three colours.
    QTest::addColumn<PoolKind>("kind");
    QTest::addColumn<int>("chosen"); ///< the player the page is opened on, by position in the pool; -1 none
    QTest::addColumn<bool>("raceLines");
    QTest::addColumn<pool::ScoringRule>("rule");
    using pool::ScoringRule;
    QTest::newRow("empty pool") << PoolKind::Empty << -1 << false << ScoringRule::Round;
    QTest::newRow("sample pool") << PoolKind::Sample << 5 << true << ScoringRule::Round;
    QTest::newRow("hostile names") << PoolKind::HostileNames << 1 << true << ScoringRule::Round;
    QTest::newRow("1,000 players") << PoolKind::Large << 777 << true << ScoringRule::Round;
    QTest::newRow("seed bonus") << PoolKind::Generated << 1 << true << ScoringRule::SeedBonus;
    QTest::newRow("upset bonus") << PoolKind::Generated << 1 << true << ScoringRule::UpsetBonus;
    QTest::newRow("seed multiplier, hostile names")
        << PoolKind::HostileNames << 2 << true << ScoringRule::SeedMultiplier;
}

void TestPageBrowser::pageInTheBrowser()
{
    QFETCH(PoolKind, kind);
    QFETCH(int, chosen);
    QFETCH(bool, raceLines);
    QFETCH(pool::ScoringRule, rule);
    QTemporaryDir work;
    QString poolPath = work.filePath(QStringLiteral("pool"));
    // Kept for the whole test, because poolPath names its folder and scoredCopy() reads it again
    // after the page is published.
    std::unique_ptr<PoolFolder> generated;
    QString error;
    if (kind == PoolKind::Sample) {
        QVERIFY2(runTool({QStringLiteral("--sample"), poolPath}, &error), qPrintable(error));
    } else {
        poolgen::PoolRecipe recipe;
        recipe.players = kind == PoolKind::Large ? 1000 : 12;
        recipe.fullRounds = 2;
        recipe.extraGames = 9;
        generated = kind == PoolKind::Empty ? PoolFolder::empty() : PoolFolder::generated(recipe);
        if (kind == PoolKind::HostileNames)
            makeNamesHostile(*generated);
        poolPath = generated->path();
    }
    // This must come before publishing, since the tool is given only the folder and has to find
    // the rule there. For the round's rule nothing is written, so the pool keeps the settings it
    // came with.
    if (rule != pool::ScoringRule::Round)
        pool::savePoolSettings(poolPath.toStdString(), {rule, std::nullopt});
    const QString page = work.filePath(QStringLiteral("page.html"));
    QVERIFY2(runTool({QStringLiteral("publish"), page, poolPath}, &error), qPrintable(error));
    QVERIFY(QFileInfo(page).size() <= kMostPageBytes);

    const BrowserRun run =
        openInBrowser(m_chromium, page, chosen >= 0 ? QStringLiteral("player-%1").arg(chosen) : QString());
    QVERIFY2(run.failure.isEmpty(), qPrintable(run.failure));
    QVERIFY2(run.console.isEmpty(), qPrintable(run.console.join(QLatin1Char('\n'))));
    QVERIFY2(run.requests.isEmpty(), qPrintable(run.requests.join(QLatin1Char('\n'))));
    const DomTree dom(run.dom);
    // The script ran to its end.
    const auto html = dom.all(DomTree::tagged(QStringLiteral("html")));
    QCOMPARE(html.size(), 1);
    QCOMPARE(html.first()->attribute(QStringLiteral("data-drawn")), QStringLiteral("yes"));
    // The next two checks catch names that turned into markup: an unescaped "<img" would add an
    // image, and an unescaped "</script><script>" would add to the script count.
    QVERIFY(dom.all(DomTree::tagged(QStringLiteral("img"))).isEmpty());
    QCOMPARE(dom.all(DomTree::tagged(QStringLiteral("script"))).size(), 2);
    QCOMPARE(dom.all(DomTree::tagged(QStringLiteral("g"), QStringLiteral("slot")),
                     dom.byId(QStringLiteral("master-drawing")))
                 .size(),
             127);

    const Pool pool = scoredCopy(poolPath);
    // The standings, in order, with the scoring pass's points and shared places.
    const auto rows = dom.all(DomTree::tagged(QStringLiteral("tr")), dom.byId(QStringLiteral("standings")));
    const auto order = standingsOrder(pool);
    // The table has one heading row when there are players and no row at all when there are none,
    // hence the +1 in the row index below.
    QCOMPARE(rows.size(), qsizetype(order.size()) + (order.empty() ? 0 : 1));
    for (std::size_t r = 0; r < order.size(); ++r) {
        const auto cells = dom.all(DomTree::tagged(QStringLiteral("td")), rows[qsizetype(r) + 1]);
        const std::int32_t points = order[r]->points;
        // A place is one more than the number of players with more points, so ties share a place
        // and the next is skipped: points of 50, 40, 40 and 30 give places 1, 2, 2 and 4.
        const auto above = std::count_if(order.begin(), order.end(), [points](const ScoredPlayer *player) {
            return player->points > points;
        });
        QCOMPARE(cells[0]->textContent().toLongLong(), qlonglong(1 + above));
        QCOMPARE(cells[1]->textContent(), order[r]->name);
        QCOMPARE(cells[2]->textContent().toInt(), points);
        QCOMPARE(cells[3]->textContent().toInt(), order[r]->possiblePoints);
    }
    // The rule the points were scored by, named under the standings heading when it is not the round's.
    const QString ruleNote =
        QStringLiteral("Scored by %1.").arg(QString::fromStdString(scoring::describeRule(rule)));
    // The first check wants the exact sentence for this rule; the second wants no note of any
    // wording under the round's rule.
    QCOMPARE(dom.byId(QStringLiteral("standings"))->textContent().contains(ruleNote),
             rule != pool::ScoringRule::Round);
    QCOMPARE(dom.byId(QStringLiteral("standings"))->textContent().contains(QStringLiteral("Scored by")),
             rule != pool::ScoringRule::Round);
    // With no players there is nobody to choose, so the run ends here, before `chosen` is used as
    // an index.
    if (pool.players.empty()) {
        for (const char *section : {"standings", "odds", "cheer"})
            QVERIFY(dom.byId(QLatin1String(section))->textContent().contains(QStringLiteral("no players")));
        return;
    }

    // The odds as the engine gives them, under every rule.
    QCOMPARE(dom.all(DomTree::tagged(QStringLiteral("table"), QStringLiteral("odds"))).size(), qsizetype(1));

    // The chosen player's bracket, in the board's colours.
    const ScoredPlayer &player = pool.players[std::size_t(chosen)];
    const auto summary =
        dom.all(DomTree::tagged(QStringLiteral("strong")), dom.byId(QStringLiteral("player-summary")));
    QCOMPARE(summary.size(), 1);
    QCOMPARE(summary.first()->textContent(), player.name);
    // Keyed by slot, so the count of 127 below also proves that no slot was drawn twice under the
    // same name.
    std::map<QString, std::pair<QString, QString>> drawn; // slot -> fill, text
    for (const DomTree::Element *slot : dom.all(DomTree::tagged(QStringLiteral("g"), QStringLiteral("slot")),
                                                dom.byId(QStringLiteral("player-drawing")))) {
        const auto box = dom.all(DomTree::tagged(QStringLiteral("rect")), slot);
        const auto name = dom.all(DomTree::tagged(QStringLiteral("text"), QStringLiteral("team")), slot);
        QCOMPARE(box.size(), 1);
        QCOMPARE(name.size(), 1);
        drawn[slot->attribute(QStringLiteral("data-slot"))] = {box.first()->attribute(QStringLiteral("fill")),
                                                               name.first()->textContent()};
    }
    QCOMPARE(int(drawn.size()), 127);
    std::map<QString, int> colours;
    for (std::size_t s = 0; s < pool::canonicalSlots().size(); ++s) {
        const QString slot = QString::fromStdString(pool::canonicalSlots()[s]);
        // The mark is worked out afresh from the result, the pick and the teams left, then
        // compared with the fill the page drew.
        const auto mark = scoring::pickMark(scoring::Played::WhenDecided, pool.master[s], player.picks[s],
                                            player.teamsLeft);
        QCOMPARE(drawn[slot].first, bracketColour(mark));
        QCOMPARE(drawn[slot].second, QString::fromStdString(player.picks[s]));
        ++colours[drawn[slot].first];
    }
    // All three colours show: the case is one that tells them apart.
    QCOMPARE(int(colours.size()), 3);

    // What the pool picked: the champion picks and the first game's, counted from the picks themselves.
    for (const std::size_t slotIndex : {std::size_t(0), pool::canonicalSlots().size() - 1}) {
        const QString slot = QString::fromStdString(pool::canonicalSlots()[slotIndex]);
        std::map<QString, int> expected;
        for (const ScoredPlayer &one : pool.players) {
            // Blank picks are not counted, so the page must not show a share for them.
            if (!QString::fromStdString(one.picks[slotIndex]).trimmed().isEmpty())
                ++expected[QString::fromStdString(one.picks[slotIndex])];
        }
        std::map<QString, int> shown;
        // Starts at the largest int so that the first share passes; after it the counts may fall
        // or stay level, as in 5, 4, 4. The order among equal counts is free, since the maps
        // compared below ignore it.
        int previous = INT_MAX;
        for (const DomTree::Element *share : dom.all([&slot](const DomTree::Element &element) {
                 return element.hasClass(QStringLiteral("share")) &&
                        element.attribute(QStringLiteral("data-slot")) == slot;
             })) {
            const int players = share->attribute(QStringLiteral("data-players")).toInt();
            QVERIFY(players <= previous);
            previous = players;
            shown[share->attribute(QStringLiteral("data-team"))] = players;
        }
        QCOMPARE(shown, expected);
    }

    // The race: a line for every player, the ten leaders in colour and the chosen player in black.
    const DomTree::Element *chart = dom.byId(QStringLiteral("race-chart"));
    const auto lines =
        dom.all(DomTree::tagged(QStringLiteral("polyline"), QStringLiteral("race-line")), chart);
    QCOMPARE(lines.size(), raceLines ? qsizetype(pool.players.size()) : 0);
    if (raceLines) {
        const auto leaders =
            dom.all(DomTree::tagged(QStringLiteral("polyline"), QStringLiteral("top")), chart);
        // With 12 or 1,000 players this is 10; a pool of fewer than ten would have all its lines
        // among the leaders.
        QCOMPARE(leaders.size(), qsizetype(std::min<std::size_t>(10, pool.players.size())));
        const auto chosenLines =
            dom.all(DomTree::tagged(QStringLiteral("polyline"), QStringLiteral("chosen")), chart);
        QCOMPARE(chosenLines.size(), 1);
        // `data-player` carries the same number as the "player-N" fragment the page was opened
        // with.
        QCOMPARE(chosenLines.first()->attribute(QStringLiteral("data-player")).toInt(), chosen);
        QCOMPARE(chosenLines.first()->textContent(), player.name);
        // The legend's swatch is black for the chosen player when they are among the leaders.
        const bool chosenLeads = std::any_of(leaders.begin(), leaders.end(), [chosen](const auto *line) {
            return line->attribute(QStringLiteral("data-player")).toInt() == chosen;
        });
        QCOMPARE(dom.all(DomTree::tagged(QStringLiteral("span"), QStringLiteral("chosen")), chart).size(),
                 qsizetype(chosenLeads ? 1 : 0));
    }
}

// The guiless main creates a QCoreApplication, so the test needs no display. The moc file is
// included because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPageBrowser)
#include "test_pagebrowser.moc"
