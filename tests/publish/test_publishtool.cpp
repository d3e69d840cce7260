// tarvesta-pool publish end to end: the page written while the program holds the pool's lock, the pool left
// byte for byte as it was, how the odds were found, and every refusal writing nothing.

#include "pool/folderlock.h"
#include "pool/poolsettings.h"
#include "pool/slotmodel.h"
#include "pool/tabledefs.h"
#include "tests/support/poolfixture.h"
#include "tests/support/toolrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using testsupport::PoolFolder;

namespace {

using Run = testsupport::ToolRun;

// Runs the tool as a process of its own, at the path the build passes in through
// TARVESTA_POOL_TOOL. The result has the exit status and what was printed to standard output and
// standard error.
Run publish(const QStringList &arguments)
{
    return testsupport::runProgram(QStringLiteral(TARVESTA_POOL_TOOL),
                                   QStringList{QStringLiteral("publish")} + arguments);
}

/// Every entry of a folder, hidden ones included, with the bytes of each file.
std::map<QString, QByteArray> folderContent(const QString &folder)
{
    // Keyed by name, so two readings can be compared with == whatever order the entries came in. A
    // folder gets a fixed text in place of bytes and is not entered.
    std::map<QString, QByteArray> content;
    for (const QString &name :
         QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
        QFile file(QDir(folder).filePath(name));
        content[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(not a file)");
    }
    return content;
}

// Two full rounds and seven games are 32 + 16 + 7 = 55 of the 63 games. Eight are left, with 2^8 =
// 256 outcomes, the number the expected messages below contain. Changing the recipe means changing
// those too.
poolgen::PoolRecipe fewGamesLeft()
{
    poolgen::PoolRecipe recipe;
    recipe.players = 12;
    recipe.fullRounds = 2;
    recipe.extraGames = 7;
    return recipe;
}

} // namespace

// The tests see the tool from outside: its exit status, its output and the two folders, compared
// before and after the run.
class TestPublishTool : public QObject {
    Q_OBJECT

private slots:
    void writesThePage_data();
    void writesThePage();
    void refusesAndWritesNothing_data();
    void refusesAndWritesNothing();
    void refusesABadCommandLine_data();
    void refusesABadCommandLine();
};

void TestPublishTool::writesThePage_data()
{
    QTest::addColumn<bool>("prizes"); ///< the pool pays: a fee of 10 and half, a third and a sixth of the pot
    QTest::addColumn<QString>("rule"); ///< the pool's scoring rule
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("said");      ///< how the odds were found, as printed
    QTest::addColumn<QString>("onThePage"); ///< and as the page says it
    QTest::newRow("the engine's choice")
        << false << "round" << QStringList() << "Odds: Exact: every one of the 256 outcomes"
        << "Exact: every one of the 256 outcomes of the 8 games left counted.";
    QTest::newRow("exact, even") << false << "round" << QStringList{"--odds", "exact", "--model", "even"}
                                 << "Model: even"
                                 << "Model: even, every game is 50/50";
    // A million samples are more than the 256 outcomes there are, so they repeat. Sampling is done
    // because it was asked for, although counting would be possible.
    QTest::newRow("sampled") << false << "round" << QStringList{"--odds", "sampled"}
                             << "Odds: Sampled: 1,000,000 of the 256 outcomes"
                             << "Sampled: 1,000,000 of the 256 outcomes";
    QTest::newRow("none") << false << "round" << QStringList{"--odds", "none"}
                          << "not worked out (--odds none)"
                          << "The chances were not worked out for this page.";
    // The heading of the prize column is expected here, and the test checks for the other rows
    // that it is missing.
    QTest::newRow("a pool that pays") << true << "round" << QStringList() << "Odds: Exact:"
                                      << "<th class=\"number\">Expected prize</th>";
    QTest::newRow("a pool under the seed bonus")
        << false << "seed-bonus" << QStringList() << "Odds: Exact: every one of the 256 outcomes"
        << "<p class=\"note rule\">Scored by seed-bonus: a correct pick earns";
    QTest::newRow("a pool that pays, under the upset bonus")
        << true << "upset-bonus" << QStringList() << "Odds: Exact: every one of the 256 outcomes"
        << "<p class=\"note rule\">Scored by upset-bonus: a correct pick earns";
}

void TestPublishTool::writesThePage()
{
    QFETCH(bool, prizes);
    QFETCH(QString, rule);
    QFETCH(QStringList, options);
    QFETCH(QString, said);
    QFETCH(QString, onThePage);
    const auto pool = PoolFolder::generated(fewGamesLeft());
    std::optional<pool::PrizeTable> prizeTable;
    // The fee of 10 is given in hundredths. The shares are in hundredths of a percent and add up
    // to the whole pot: 5000 + 3333 + 1667 = 10000.
    if (prizes)
        prizeTable = pool::PrizeTable{1000, pool::PrizeTable::Kind::Shares, {5000, 3333, 1667}};
    // Rows with neither prizes nor another rule run on the folder as generated. The name is looked
    // up and dereferenced at once, so a row has to use a rule name the pool knows.
    if (prizes || rule != QStringLiteral("round"))
        pool::savePoolSettings(pool->folder(), {*pool::scoringRuleFromName(rule.toStdString()), prizeTable});
    QTemporaryDir out;
    // The space in the name checks that the path reaches the tool as a single argument.
    const QString page = out.filePath(QStringLiteral("pool page.html"));
    // The program has the pool open: the page is written all the same, and the pool is not touched.
    pool::FolderLock programsLock;
    // Taken before the folder is read, so whatever the lock leaves there belongs to the content
    // before the run. It is held until the end of the test, and so through the whole run.
    QCOMPARE(programsLock.acquire(pool->folder()), pool::FolderLock::Outcome::Taken);
    const auto before = folderContent(pool->path());

    // The options come first, then the page, then the pool's folder.
    const Run run = publish(options + QStringList{page, pool->path()});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.out.startsWith(QStringLiteral("Wrote the pool page of 12 players to %1.\n").arg(page)),
             qPrintable(run.out));
    QVERIFY2(run.out.contains(said), qPrintable(run.out));
    // Covers names as well as bytes: a file added to the pool's folder or removed from it would
    // fail here too.
    QVERIFY(folderContent(pool->path()) == before);
    QFile written(page);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(written.readAll());
    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY(html.contains(onThePage));
    QCOMPARE(html.contains(QStringLiteral("Expected prize")), prizes);
    // Nothing but the page in its folder: the safe writer's new file was renamed over it.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("pool page.html")});
}

void TestPublishTool::refusesAndWritesNothing_data()
{
    QTest::addColumn<QString>("page");    ///< POOL and OUT stand for the pool's folder and an empty one
    QTest::addColumn<QString>("removed"); ///< a pool file taken away first
    QTest::addColumn<QString>("rule");    ///< the pool's scoring rule when not the default
    QTest::addColumn<QString>("reason");
    QTest::newRow("a missing output folder") << "OUT/missing/page.html"
                                             << ""
                                             << ""
                                             << "does not exist";
    // Linux does not let even root create a file in /proc, so this row works whatever user runs
    // the tests, unlike a folder with its write permission removed.
    QTest::newRow("a folder that cannot be written") << "/proc/page.html"
                                                     << ""
                                                     << ""
                                                     << "/proc";
    // The file is deleted before the tool runs. The page's own path is fine in this row, so the
    // refusal comes from reading the pool.
    QTest::newRow("a pool folder missing a file") << "OUT/page.html"
                                                  << "teams.cds"
                                                  << ""
                                                  << "is missing teams.cds";
    QTest::newRow("a pool file") << "POOL/players.cds"
                                 << ""
                                 << ""
                                 << "is the pool's own file players.cds";
    QTest::newRow("not a web page") << "OUT/page.pdf"
                                    << ""
                                    << ""
                                    << "name ending in .html";
    QTest::newRow("points a seed multiplier takes past what a player's points hold")
        << "OUT/page.html"
        << ""
        << "seed-multiplier"
        << "under the seed-multiplier rule a player's points could reach";
}

void TestPublishTool::refusesAndWritesNothing()
{
    QFETCH(QString, page);
    QFETCH(QString, removed);
    QFETCH(QString, rule);
    QFETCH(QString, reason);
    const auto pool = PoolFolder::generated(fewGamesLeft());
    QTemporaryDir out;
    if (!removed.isEmpty())
        QVERIFY(QFile::remove(QDir(pool->path()).filePath(removed)));
    if (!rule.isEmpty()) {
        pool::savePoolSettings(pool->folder(),
                               {*pool::scoringRuleFromName(rule.toStdString()), std::nullopt});
        // Round values the round rule takes as they are, and a seed rule multiplies past 32 bits.
        auto points = pool->open(pool::pointsTableDef());
        // The points table is changed in place and saved, as the tool reads it from the folder.
        points->edit();
        // Under the seed multiplier a right pick of a 16 seed would earn 100,000,000 x 16 =
        // 1,600,000,000 points. A second one takes the sum past 2,147,483,647, the largest signed
        // 32-bit number.
        points->setNumber(pool::pointsFieldOfRound(2), 100'000'000);
        points->post();
        points->SaveTable();
    }
    const QString path = QString(page)
                             .replace(QStringLiteral("POOL"), pool->path())
                             .replace(QStringLiteral("OUT"), out.path());
    // Read after the file was removed and the points were changed, so that the test's own
    // preparations do not count as changes made by the tool.
    const auto poolBefore = folderContent(pool->path());

    const Run run = publish({path, pool->path()});
    // A refusal ends with status 1, and a command line that cannot be understood with 2, as the
    // last test expects.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("Nothing was written.")), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    QVERIFY(folderContent(pool->path()) == poolBefore);
    // An empty folder also rules out a temporary file left behind by a write that was given up.
    QVERIFY(folderContent(out.path()).empty());
    // The /proc row names an absolute path outside both folders, so it needs a check of its own.
    QVERIFY(!QFile::exists(QStringLiteral("/proc/page.html")));
}

void TestPublishTool::refusesABadCommandLine_data()
{
    QTest::addColumn<QStringList>("arguments"); ///< OUT and POOL as above
    QTest::newRow("an unknown way to find the odds")
        << QStringList{"--odds", "guess", "OUT/page.html", "POOL"};
    QTest::newRow("an unknown model") << QStringList{"--model", "coin", "OUT/page.html", "POOL"};
    // The single argument is taken as the page, so the required folder of the pool is missing.
    QTest::newRow("no pool folder") << QStringList{"OUT/page.html"};
}

void TestPublishTool::refusesABadCommandLine()
{
    QFETCH(QStringList, arguments);
    const auto pool = PoolFolder::generated(fewGamesLeft());
    QTemporaryDir out;
    // The loop changes the list in place, so the arguments passed to the tool are real paths. The
    // pool and the output folder are both good, and the refusal can come from the command line
    // alone.
    for (QString &argument : arguments)
        argument.replace(QStringLiteral("POOL"), pool->path()).replace(QStringLiteral("OUT"), out.path());

    const Run run = publish(arguments);
    QCOMPARE(run.status, 2);
    // The usage text goes to standard error and has to list the ways to find the odds that the
    // command accepts.
    QVERIFY2(run.err.contains(QStringLiteral("usage: tarvesta-pool")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("publish [--odds auto|exact|sampled|none]")),
             qPrintable(run.err));
    QVERIFY(folderContent(out.path()).empty());
}

QTEST_GUILESS_MAIN(TestPublishTool)
#include "test_publishtool.moc"
