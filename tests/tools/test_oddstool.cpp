// tarvesta-odds end to end: the built tool run on pools that tarvesta-pool writes, its JSON, CSV and table,
// repeatable sampling, a long count stopped by Ctrl+C, the pool left as it was while another process holds
// its lock, and its refusals.

#include "pool/folderlock.h"
#include "pool/tabledefs.h"
#include "tests/support/toolrun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <map>

namespace {

using testsupport::runProgram;
using testsupport::ToolRun;

// TARVESTA_ODDS has to be a string literal set by the build, as QStringLiteral accepts nothing
// else. A non-zero status is handed back and not judged here, so the refusal tests can use the
// same call.
ToolRun odds(const QStringList &arguments)
{
    return runProgram(QStringLiteral(TARVESTA_ODDS), arguments);
}

/// A pool of 12 players with the master played through round 3: 7 games left.
QString writePool(const QTemporaryDir &dir)
{
    // The path lies inside dir, which deletes its tree when destroyed, so the caller must keep dir
    // alive as long as it uses the returned folder.
    const QString folder = dir.filePath("pool");
    QDir().mkpath(folder);
    // No extra games leaves the master exactly at the end of round 3: 8 teams remain, so 4 + 2 + 1
    // = 7 games are open and 2^7 = 128 outcomes are possible. The figures in the tests below rest
    // on these arguments.
    const ToolRun made = runProgram(QStringLiteral(TARVESTA_POOL),
                                    {"--players", "12", "--rounds", "3", "--extra-games", "0", folder});
    // QVERIFY returns no value and so cannot be used in a function that returns a QString; qFatal
    // ends the whole run instead.
    if (made.status != 0)
        qFatal("tarvesta-pool failed: %s", qPrintable(made.err));
    return folder;
}

// Maps each file name to its bytes, hidden files included. Comparing two of these maps shows a
// file added, removed or changed, whatever order the directory lists them in.
std::map<QString, QByteArray> folderContent(const QString &folder)
{
    std::map<QString, QByteArray> content;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        QFile file(QDir(folder).filePath(name));
        file.open(QIODevice::ReadOnly);
        content[name] = file.readAll();
    }
    return content;
}

/// The JSON object a tool wrote, parsed from the bytes of its output.
QJsonObject jsonOutput(const ToolRun &run, QJsonParseError *error = nullptr)
{
    // Output that does not parse gives an empty object, so later lookups fail their comparisons
    // instead of crashing. A caller that wants the parser's reason passes error.
    return QJsonDocument::fromJson(run.out.toUtf8(), error).object();
}

/// The lines of a CSV output, split as bytes the way the tool wrote them.
QList<QByteArray> csvLines(const ToolRun &run)
{
    // Trimming first drops the last line break, which would otherwise add an empty line to the
    // count.
    return run.out.toUtf8().trimmed().split('\n');
}

// Counts must come as strings of digits: a JSON number read as a double is exact for every whole
// number only up to 2^53. An empty string fails too, since the pattern needs one digit.
bool isCount(const QJsonValue &value)
{
    return value.isString() && QRegularExpression("^[0-9]+$").match(value.toString()).hasMatch();
}

/// The place ranges hold the places shown, and a player who can still finish first has an outcome of every
/// open game (a winner-takes-all pool: one paid place, no money).
void verifyPlacesAndOutcome(const QJsonObject &player, int gamesLeft)
{
    const QJsonArray best = player.value("best_place_range").toArray();
    const QJsonArray worst = player.value("worst_place_range").toArray();
    // A failed check leaves only this function. The test is marked as failed, but the caller's
    // loop goes on to the next player.
    QVERIFY(best.size() == 2 && worst.size() == 2);
    // The single figures take the inner ends of the ranges. With best_place_range [2, 4]
    // best_place must be 4 and best_place_exact false; with worst_place_range [9, 9] worst_place
    // must be 9 and worst_place_exact true.
    QCOMPARE(player.value("best_place").toInt(), best[1].toInt());
    QCOMPARE(player.value("worst_place").toInt(), worst[0].toInt());
    QCOMPARE(player.value("best_place_exact").toBool(), best[0] == best[1]);
    QCOMPARE(player.value("worst_place_exact").toBool(), worst[0] == worst[1]);
    const QJsonArray places = player.value("place_probabilities").toArray();
    QCOMPARE(places.size(), 1);
    // With one paid place the only entry is the chance of first place, so it has to agree with the
    // win probability.
    QCOMPARE(places[0].toDouble(), player.value("win_probability").toDouble());
    QVERIFY(player.value("expected_prize").isNull());
    const QJsonValue scenario = player.value("scenario");
    // An eliminated player has no outcome that brings first place, so the scenario must be null,
    // and the checks on its games would not apply.
    if (player.value("eliminated").toBool()) {
        QVERIFY(scenario.isNull());
        return;
    }
    QCOMPARE(scenario.toArray().size(), gamesLeft);
    for (const QJsonValue &game : scenario.toArray()) {
        // A slot takes the winner of the round before it, so with round 3 played the open slots
        // begin at R5: four regional ones, then R6_01, R6_02 and Champion, seven in all.
        QVERIFY(game.toObject().value("slot").toString().contains(
            QRegularExpression("^(B[1-4]_R[56]_0[12]|R6_0[12]|Champion)$")));
        QVERIFY(game.toObject().value("winner").isString() && game.toObject().value("matters").isBool());
    }
}

} // namespace

// The tests share one pool that initTestCase writes once, so none of them may change it. A test
// that needs other contents, such as another scoring rule or more players, writes a pool of its
// own.
class TestOddsTool : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before the other slots and runs none of them if it fails, so they can
    // rely on m_pool.
    void initTestCase();
    void jsonHasTheIssuedShape();
    void sampledRunIsRepeatable();
    void sameOutputOnAnyNumberOfThreads_data();
    void sameOutputOnAnyNumberOfThreads();
    void exactCountsEveryOutcome();
    void ctrlCStopsALongCount();
    void csvAndTable();
    void everyOutputNamesTheRule_data();
    void everyOutputNamesTheRule();
    void readsALockedPoolAndLeavesItAlone();
    void refusals_data();
    void refusals();

private:
    // Holds every folder the shared tests use and removes them when the test object goes; m_pool
    // is a path inside it.
    QTemporaryDir m_dir;
    QString m_pool;
};

void TestOddsTool::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_pool = writePool(m_dir);
}

void TestOddsTool::jsonHasTheIssuedShape()
{
    // No method, model or rule is asked for, so this also fixes the defaults: an exact count for
    // 128 outcomes, the seed model and the round rule.
    const ToolRun run = odds({"--json", m_pool});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QJsonParseError error;
    const QJsonObject top = jsonOutput(run, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QCOMPARE(top.value("games_left").toInt(), 7);
    QCOMPARE(top.value("outcomes").toString(), QString("128"));
    QCOMPARE(top.value("method").toString(), QString("exact"));
    // The default of -1 tells a missing or non-numeric field from a real 0.
    QCOMPARE(top.value("samples").toInt(-1), 0);
    QCOMPARE(top.value("model").toString(), QString("seed"));
    QCOMPARE(top.value("scoring_rule").toString(), QString("round"));

    const QJsonArray players = top.value("players").toArray();
    QCOMPARE(players.size(), 12);
    double total = 0;
    // No probability exceeds 1, so the first player always passes the order check; equal chances
    // may follow each other.
    double previous = 1;
    for (const QJsonValue &value : players) {
        const QJsonObject player = value.toObject();
        for (const char *key : {"last_name", "first_name"})
            QVERIFY2(player.value(key).isString(), key);
        for (const char *key : {"points", "max_points", "best_place", "worst_place", "win_probability"})
            QVERIFY2(player.value(key).isDouble(), key);
        QVERIFY(isCount(player.value("wins")) && isCount(player.value("ties")));
        QVERIFY(player.value("eliminated").isBool());
        const double chance = player.value("win_probability").toDouble();
        QVERIFY2(chance <= previous, "players are sorted by win probability");
        previous = chance;
        total += chance;
        // Eliminated has to mean no outcome won and none tied: a player who can only share first
        // place is still in.
        QCOMPARE(player.value("eliminated").toBool(),
                 player.value("wins").toString() == "0" && player.value("ties").toString() == "0");
        verifyPlacesAndOutcome(player, 7);
    }
    // The chances add up to 1 only if an outcome with tied leaders is shared among them; counted
    // whole for each, it would push the sum above 1. The tolerance takes up rounding in the
    // additions.
    QVERIFY(qAbs(total - 1) < 1e-9);
    QCOMPARE(top.value("paid_places").toInt(), 1);
    QVERIFY(top.value("prizes").isNull());

    // After round 3 the four regional finals are the games whose teams are known.
    const QJsonArray rooting = top.value("rooting").toArray();
    QCOMPARE(rooting.size(), 4);
    for (const QJsonValue &value : rooting) {
        const QJsonObject game = value.toObject();
        QVERIFY(game.value("slot").toString().contains(QRegularExpression("^B[1-4]_R5_01$")));
        const QJsonArray teams = game.value("teams").toArray();
        QVERIFY(teams.size() == 2 && teams[0].isString() && teams[1].isString());
        const QJsonArray gamePlayers = game.value("players").toArray();
        // Every game lists all 12 players, those already eliminated included.
        QCOMPARE(gamePlayers.size(), 12);
        for (const QJsonValue &entry : gamePlayers) {
            const QJsonObject player = entry.toObject();
            QVERIFY(player.value("last_name").isString() && player.value("first_name").isString());
            QVERIFY(player.value("if_first_wins").isDouble() && player.value("if_second_wins").isDouble());
        }
    }
}

void TestOddsTool::sampledRunIsRepeatable()
{
    // This pool would be counted exactly by default, so --samples has to switch the method. The
    // fixed random seed is what makes two runs comparable.
    const QStringList arguments{"--json", "--model",       "even", "--samples",
                                "20000",  "--random-seed", "9",    m_pool};
    const ToolRun once = odds(arguments);
    // The first run leaves the number of threads to the tool and this one uses a single thread, so
    // equal output also shows that the split of work does not reach the samples.
    const ToolRun again = odds(arguments + QStringList{"--threads", "1"});
    QVERIFY2(once.status == 0 && again.status == 0, qPrintable(once.err));
    QCOMPARE(once.out, again.out);
    // tarvesta-pool's odds command is the same tool under another name.
    QCOMPARE(runProgram(QStringLiteral(TARVESTA_POOL), QStringList{"odds"} + arguments).out, once.out);
    const QJsonObject top = jsonOutput(once);
    QCOMPARE(top.value("method").toString(), QString("sampled"));
    QCOMPARE(top.value("samples").toInt(), 20000);
    QCOMPARE(top.value("model").toString(), QString("even"));
    // The first player has the highest chance, at least 1/12 as twelve chances add up to 1. That
    // rules out a player with no wins, whose standard error could rightly be 0.
    QVERIFY(top.value("players").toArray().first().toObject().value("standard_error").toDouble() > 0);
}

void TestOddsTool::sameOutputOnAnyNumberOfThreads_data()
{
    // One row for each method, because counting and sampling both have to give the same result
    // however the work is divided.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("counted") << QStringList{"--json"};
    QTest::newRow("sampled") << QStringList{"--json", "--samples", "30000", "--random-seed", "4"};
}

void TestOddsTool::sameOutputOnAnyNumberOfThreads()
{
    QFETCH(QStringList, arguments);
    QString first;
    for (const char *threads : {"1", "2", "8"}) {
        const ToolRun run = odds(arguments + QStringList{"--threads", threads, m_pool});
        QVERIFY2(run.status == 0, qPrintable(run.err));
        // The run on one thread sets the reference that the runs on 2 and 8 threads must match
        // byte for byte.
        if (first.isEmpty())
            first = run.out;
        QVERIFY2(run.out == first, threads);
    }
}

void TestOddsTool::exactCountsEveryOutcome()
{
    // The option is tried where an exact count would be chosen anyway, so this holds that it is
    // accepted and that the method is reported under the same name.
    const ToolRun run = odds({"--json", "--exact", m_pool});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(jsonOutput(run).value("method").toString(), QString("exact"));
}

void TestOddsTool::ctrlCStopsALongCount()
{
    // 1,000 players after round one: counting every outcome takes minutes on one thread.
    const QString folder = m_dir.filePath("large");
    // One round leaves 32 teams and so 31 games, which makes 2^31 = 2,147,483,648 outcomes to
    // count.
    const ToolRun made = runProgram(QStringLiteral(TARVESTA_POOL),
                                    {"--players", "1000", "--rounds", "1", "--extra-games", "0", folder});
    QVERIFY2(made.status == 0, qPrintable(made.err));
    // The process is started directly, not through runProgram, because the signal has to be sent
    // while it is still running.
    QProcess process;
    process.start(QStringLiteral(TARVESTA_ODDS), {"--json", "--exact", "--threads", "1", folder});
    QVERIFY(process.waitForStarted());
    // Gives the tool time to start and get into the count. A SIGINT that came before it handles
    // the signal would kill it, and exitStatus would then be CrashExit.
    QTest::qWait(1500);
    // If the count had already ended, the signal would test nothing.
    QCOMPARE(process.state(), QProcess::Running);
    ::kill(pid_t(process.processId()), SIGINT);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    // 130 is the shell convention for a program ended by SIGINT: 128 plus signal number 2.
    QCOMPARE(process.exitCode(), 130);
    // A stopped count must not leave part of a JSON document for a reader to take as a result.
    QVERIFY(process.readAllStandardOutput().isEmpty());
    QVERIFY(process.readAllStandardError().contains("stopped (Ctrl+C)"));
}

void TestOddsTool::csvAndTable()
{
    const ToolRun csv = odds({"--csv", m_pool});
    QVERIFY2(csv.status == 0, qPrintable(csv.err));
    const QList<QByteArray> lines = csvLines(csv);
    // The header and one line for each of the 12 players.
    QCOMPARE(lines.size(), 13);
    QVERIFY(lines.first().startsWith("last_name,first_name,points,max_points,best_place,worst_place"));
    // Seventeen columns of figures (no prize table), two for each of the four games and the rule.
    QCOMPARE(lines.first().count(',') + 1, 17 + 8 + 1);

    const ToolRun table = odds({m_pool});
    QVERIFY2(table.status == 0, qPrintable(table.err));
    QVERIFY(table.out.contains(QLatin1String("7 games left, 128 outcomes; model seed.")));
    QVERIFY(table.out.contains(QLatin1String("Method: exact")));
    // runProgram captures standard error, so the tool does not see a terminal there and has to
    // stay silent.
    QVERIFY2(table.err.isEmpty(), "no progress bar when standard error is not a terminal");
}

void TestOddsTool::everyOutputNamesTheRule_data()
{
    QTest::addColumn<QString>("rule");
    QTest::addColumn<QStringList>("format");
    QTest::addColumn<QString>("named"); ///< in the JSON's scoring_rule, in every CSV row's last column
    QTest::newRow("JSON under the seed multiplier")
        << "seed-multiplier" << QStringList{"--json"} << "seed-multiplier";
    QTest::newRow("CSV under the seed bonus") << "seed-bonus" << QStringList{"--csv"} << "seed-bonus";
    QTest::newRow("table under the seed bonus")
        << "seed-bonus" << QStringList() << "Points by the seed-bonus rule.";
}

void TestOddsTool::everyOutputNamesTheRule()
{
    QFETCH(QString, rule);
    QFETCH(QStringList, format);
    QFETCH(QString, named);
    QTemporaryDir dir;
    // The rule is stored with the pool, so each row sets it on a fresh one and leaves the shared
    // pool under the round rule.
    const QString pool = writePool(dir);
    const ToolRun set = runProgram(QStringLiteral(TARVESTA_POOL), {"rule", rule, pool});
    QVERIFY2(set.status == 0, qPrintable(set.err));

    const ToolRun run = odds(format + QStringList{pool});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    if (format == QStringList{"--json"}) {
        QCOMPARE(jsonOutput(run).value("scoring_rule").toString(), named);
    } else if (format == QStringList{"--csv"}) {
        const QList<QByteArray> lines = csvLines(run);
        QCOMPARE(lines.size(), 13);
        // The rule comes last, after the rooting guide's columns, which stay where they were.
        QVERIFY2(lines.first().trimmed().endsWith(",scoring_rule"), lines.first().constData());
        QCOMPARE(lines.first().count(',') + 1, 17 + 8 + 1);
        // Starts at 1 to skip the header. Each line is trimmed because splitting at the line feed
        // would leave a carriage return at its end.
        for (qsizetype row = 1; row < lines.size(); ++row)
            QVERIFY2(lines[row].trimmed().endsWith("," + named.toUtf8()), lines[row].constData());
    } else {
        // The table names the rule in its very first line, so the whole line is compared, line
        // break included.
        QVERIFY2(run.out.startsWith(named + QLatin1Char('\n')), qPrintable(run.out.left(200)));
    }
}

void TestOddsTool::readsALockedPoolAndLeavesItAlone()
{
    pool::FolderLock lock;
    QCOMPARE(lock.acquire(m_pool.toStdString()), pool::FolderLock::Outcome::Taken);
    // Taken after the lock, so that the lock file is in both snapshots and only what the tool does
    // can make them differ.
    const auto before = folderContent(m_pool);
    const ToolRun run = odds({"--json", m_pool});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(folderContent(m_pool) == before);
}

void TestOddsTool::refusals_data()
{
    // refusals() replaces POOL, MISSING and EMPTY with real paths. The message is a fragment that
    // the error must contain, for a wrong option the option's own name.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown model") << QStringList{"--model", "coin", "POOL"} << "--model";
    QTest::newRow("json and csv") << QStringList{"--json", "--csv", "POOL"} << "--csv";
    QTest::newRow("no samples") << QStringList{"--samples", "0", "POOL"} << "--samples";
    QTest::newRow("samples not a number") << QStringList{"--samples", "many", "POOL"} << "--samples";
    QTest::newRow("no threads") << QStringList{"--threads", "0", "POOL"} << "--threads";
    QTest::newRow("exact and samples") << QStringList{"--exact", "--samples", "10", "POOL"} << "--exact";
    QTest::newRow("unknown option") << QStringList{"--fast", "POOL"} << "--fast";
    QTest::newRow("no folder") << QStringList{"--json"} << "DIR";
    QTest::newRow("folder missing") << QStringList{"MISSING"} << "is not a folder";
    QTest::newRow("folder without a pool") << QStringList{"EMPTY"} << "master.cds";
}

void TestOddsTool::refusals()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const QString empty = m_dir.filePath("empty");
    QDir().mkpath(empty);
    // The anchors limit the replacement to an argument that is the whole word, so a path put in by
    // one line is not altered by the next.
    arguments.replaceInStrings(QRegularExpression("^POOL$"), m_pool);
    arguments.replaceInStrings(QRegularExpression("^MISSING$"), m_dir.filePath("missing"));
    arguments.replaceInStrings(QRegularExpression("^EMPTY$"), empty);
    const ToolRun run = odds(arguments);
    QVERIFY(run.status > 0);
    // Nothing may reach standard output on a refusal, so a program reading JSON or CSV from it
    // gets no partial data.
    QVERIFY(run.out.isEmpty());
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc file has to be included
// below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestOddsTool)
#include "test_oddstool.moc"
