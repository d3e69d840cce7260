// tarvesta-odds end to end: the built tool run on pools that tarvesta-pool writes, its JSON, CSV and table,
// repeatable sampling, the pool left as it was while another process holds its lock, and its refusals.

#include "pool/folderlock.h"
#include "pool/tabledefs.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    Run run;
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.err = "did not finish";
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

Run odds(const QStringList &arguments)
{
    return runProgram(QStringLiteral(TARVESTA_ODDS), arguments);
}

/// A pool of 12 players with the master played through round 3: 7 games left.
QString writePool(const QTemporaryDir &dir)
{
    const QString folder = dir.filePath("pool");
    QDir().mkpath(folder);
    const Run made = runProgram(QStringLiteral(TARVESTA_POOL),
                                {"--players", "12", "--rounds", "3", "--extra-games", "0", folder});
    if (made.exitCode != 0)
        qFatal("tarvesta-pool failed: %s", made.err.constData());
    return folder;
}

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

bool isCount(const QJsonValue &value)
{
    return value.isString() && QRegularExpression("^[0-9]+$").match(value.toString()).hasMatch();
}

} // namespace

class TestOddsTool : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void jsonHasTheIssuedShape();
    void sampledRunIsRepeatable();
    void csvAndTable();
    void readsALockedPoolAndLeavesItAlone();
    void refusals_data();
    void refusals();

private:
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
    const Run run = odds({"--json", m_pool});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QJsonParseError error;
    const QJsonObject top = QJsonDocument::fromJson(run.out, &error).object();
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QCOMPARE(top.value("games_left").toInt(), 7);
    QCOMPARE(top.value("outcomes").toString(), QString("128"));
    QCOMPARE(top.value("method").toString(), QString("exact"));
    QCOMPARE(top.value("samples").toInt(-1), 0);
    QCOMPARE(top.value("model").toString(), QString("seed"));

    const QJsonArray players = top.value("players").toArray();
    QCOMPARE(players.size(), 12);
    double total = 0;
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
        QCOMPARE(player.value("eliminated").toBool(),
                 player.value("wins").toString() == "0" && player.value("ties").toString() == "0");
    }
    QVERIFY(qAbs(total - 1) < 1e-9);

    // After round 3 the four regional finals are the games whose teams are known.
    const QJsonArray rooting = top.value("rooting").toArray();
    QCOMPARE(rooting.size(), 4);
    for (const QJsonValue &value : rooting) {
        const QJsonObject game = value.toObject();
        QVERIFY(game.value("slot").toString().contains(QRegularExpression("^B[1-4]_R5_01$")));
        const QJsonArray teams = game.value("teams").toArray();
        QVERIFY(teams.size() == 2 && teams[0].isString() && teams[1].isString());
        const QJsonArray gamePlayers = game.value("players").toArray();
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
    const QStringList arguments{"--json", "--model",       "even", "--samples",
                                "20000",  "--random-seed", "9",    m_pool};
    const Run once = odds(arguments);
    const Run again = odds(arguments + QStringList{"--threads", "1"});
    QVERIFY2(once.exitCode == 0 && again.exitCode == 0, once.err.constData());
    QCOMPARE(once.out, again.out);
    // tarvesta-pool's odds command is the same tool under another name.
    QCOMPARE(runProgram(QStringLiteral(TARVESTA_POOL), QStringList{"odds"} + arguments).out, once.out);
    const QJsonObject top = QJsonDocument::fromJson(once.out).object();
    QCOMPARE(top.value("method").toString(), QString("sampled"));
    QCOMPARE(top.value("samples").toInt(), 20000);
    QCOMPARE(top.value("model").toString(), QString("even"));
    QVERIFY(top.value("players").toArray().first().toObject().value("standard_error").toDouble() > 0);
}

void TestOddsTool::csvAndTable()
{
    const Run csv = odds({"--csv", m_pool});
    QVERIFY2(csv.exitCode == 0, csv.err.constData());
    const QList<QByteArray> lines = csv.out.trimmed().split('\n');
    QCOMPARE(lines.size(), 13);
    QVERIFY(lines.first().startsWith("last_name,first_name,points,max_points,best_place,worst_place"));
    // Seventeen columns of figures (no prize table) and two for each of the four games.
    QCOMPARE(lines.first().count(',') + 1, 17 + 8);

    const Run table = odds({m_pool});
    QVERIFY2(table.exitCode == 0, table.err.constData());
    QVERIFY(table.out.contains("7 games left, 128 outcomes; model seed."));
    QVERIFY(table.out.contains("Method: exact"));
    QVERIFY2(table.err.isEmpty(), "no progress bar when standard error is not a terminal");
}

void TestOddsTool::readsALockedPoolAndLeavesItAlone()
{
    pool::FolderLock lock;
    QCOMPARE(lock.acquire(m_pool.toStdString()), pool::FolderLock::Outcome::Taken);
    const auto before = folderContent(m_pool);
    const Run run = odds({"--json", m_pool});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    QVERIFY(folderContent(m_pool) == before);
}

void TestOddsTool::refusals_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown model") << QStringList{"--model", "coin", "POOL"} << "--model";
    QTest::newRow("json and csv") << QStringList{"--json", "--csv", "POOL"} << "--csv";
    QTest::newRow("no samples") << QStringList{"--samples", "0", "POOL"} << "--samples";
    QTest::newRow("samples not a number") << QStringList{"--samples", "many", "POOL"} << "--samples";
    QTest::newRow("no threads") << QStringList{"--threads", "0", "POOL"} << "--threads";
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
    arguments.replaceInStrings(QRegularExpression("^POOL$"), m_pool);
    arguments.replaceInStrings(QRegularExpression("^MISSING$"), m_dir.filePath("missing"));
    arguments.replaceInStrings(QRegularExpression("^EMPTY$"), empty);
    const Run run = odds(arguments);
    QVERIFY(run.exitCode > 0);
    QVERIFY(run.out.isEmpty());
    QVERIFY2(QString::fromUtf8(run.err).contains(message), run.err.constData());
}

QTEST_GUILESS_MAIN(TestOddsTool)
#include "test_oddstool.moc"
