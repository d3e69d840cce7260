// Every save of the five tables, failed at each of its writes, syncs, truncations and the deletion that
// commits it, by an I/O error and by a full disk: the failure is reported, the file holds exactly the old or
// exactly the new table, and the same save goes through once the disk works again.

#include "pool/table.h"
#include "pool/tabledefs.h"
#include "scoring/calcpoints.h"
#include "tests/support/iofaults.h"
#include "tests/support/poolfixture.h"

#include <QTest>

#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>

using testsupport::FailurePoints;
using testsupport::PoolFolder;
using testsupport::SaveMaker;
using testsupport::SaveUnderTest;

Q_DECLARE_METATYPE(SaveMaker)

namespace {

poolgen::PoolRecipe recipe()
{
    poolgen::PoolRecipe recipe;
    recipe.players = 150;
    recipe.fullRounds = 1;
    recipe.extraGames = 6;
    return recipe;
}

/// One table of a fresh pool, changed as the program changes it; run() saves it as the program does.
class TableSave : public SaveUnderTest {
public:
    using Change = std::function<void(pool::Table &table, TableSave &save)>;

    TableSave(const pool::TableDef &def, const Change &change)
        : m_folder(PoolFolder::generated(recipe()))
        , m_table(m_folder->open(def))
        , m_path(m_folder->file(def.fileName))
    {
        change(*m_table, *this);
    }

    void run() override
    {
        if (m_beforeSave)
            m_beforeSave();
        m_table->PostIfEditing();
        m_table->SaveTable();
    }

    std::string content() const override
    {
        return testsupport::tableFileContent(m_table->definition(), m_path);
    }

    PoolFolder &folder() { return *m_folder; }
    const std::string &path() const { return m_path; }
    /// Work the program does before the save itself, run with the save (the scoring pass, which saves).
    void setBeforeSave(std::function<void()> work) { m_beforeSave = std::move(work); }

private:
    std::unique_ptr<PoolFolder> m_folder;
    std::unique_ptr<pool::Table> m_table;
    std::string m_path;
    std::function<void()> m_beforeSave;
};

SaveMaker tableSave(const pool::TableDef &def, TableSave::Change change)
{
    return [&def, change] { return std::make_unique<TableSave>(def, change); };
}

void setTexts(pool::Table &table, const std::vector<std::pair<std::string, std::string>> &fields)
{
    table.edit();
    for (const auto &[field, text] : fields)
        table.setText(field, text);
    table.post();
}

void renameEveryTeam(pool::Table &teams, TableSave &)
{
    teams.edit();
    for (int field = 0; field < teams.fieldCount(); ++field) {
        if (teams.field(field).type == pool::FieldType::Text)
            teams.setText(field, teams.text(field) + " Renamed");
    }
    teams.post();
}

/// A third of the players renamed, twenty removed and twenty added: rows changed, deleted and inserted.
void reshuffleThePlayers(pool::Table &players, TableSave &)
{
    players.first();
    for (int row = 0; !players.eof(); ++row) {
        if (row % 3 == 0) {
            players.edit();
            players.setText(pool::fields::kFirstName, "Renamed " + std::to_string(row));
            players.post();
        }
        players.next();
    }
    for (int removed = 0; removed < 20; ++removed) {
        players.first();
        players.remove();
    }
    for (int added = 0; added < 20; ++added)
        testsupport::addRecord(players,
                               {{"LastName", "Newcomer " + std::to_string(added)}, {"FirstName", "Ann"}});
}

/// The scoring pass over everyone with new round values before the save: every record changes.
void scoreWithNewRoundValues(pool::Table &players, TableSave &save)
{
    auto master = save.folder().open(pool::masterTableDef());
    auto points = save.folder().open(pool::pointsTableDef());
    points->edit();
    for (int field = 0; field < points->fieldCount(); ++field)
        points->setNumber(field, 3 + field * 5);
    points->post();
    save.setBeforeSave([&players, master = std::shared_ptr<pool::Table>(std::move(master)),
                        points = std::shared_ptr<pool::Table>(std::move(points))] {
        scoring::calcPoints({players, *master, *points}, scoring::Scope::All);
    });
}

/// A program other than this one wrote the file since it was read, so the save rewrites every row.
void touchTheFileBehindTheStore(pool::Table &players, TableSave &save)
{
    reshuffleThePlayers(players, save);
    ::utimensat(AT_FDCWD, save.path().c_str(), nullptr, 0);
}

} // namespace

class TestIoFailures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFailurePoint_data();
    void everyFailurePoint();
    void cleanupTestCase();

private:
    int m_points = 0;
    int m_injected = 0;
};

void TestIoFailures::initTestCase()
{
    testsupport::IoFaults::install();
}

void TestIoFailures::everyFailurePoint_data()
{
    QTest::addColumn<SaveMaker>("make");
    QTest::newRow("master.cds: results and game scores")
        << tableSave(pool::masterTableDef(), [](pool::Table &master, TableSave &) {
               setTexts(master, {{"B1_R3_01", "Someone"}, {"B2_R3_04", "Else"}, {"R6_01", "Finalist"}});
               master.edit();
               master.setNumber("B1_R2_01_Points", 77);
               master.post();
           });
    QTest::newRow("points.cds: every round's value")
        << tableSave(pool::pointsTableDef(), [](pool::Table &points, TableSave &) {
               points.edit();
               for (int field = 0; field < points.fieldCount(); ++field)
                   points.setNumber(field, 10 * (field + 1));
               points.post();
           });
    QTest::newRow("teams.cds: every team renamed") << tableSave(pool::teamsTableDef(), renameEveryTeam);
    QTest::newRow("players.cds: renamed, removed, added")
        << tableSave(pool::playersTableDef(), reshuffleThePlayers);
    QTest::newRow("players.cds: the scoring pass's save")
        << tableSave(pool::playersTableDef(), scoreWithNewRoundValues);
    QTest::newRow("players.cds: rewritten whole")
        << tableSave(pool::playersTableDef(), touchTheFileBehindTheStore);
    QTest::newRow("setup.cds: year and scores shown")
        << tableSave(pool::setupTableDef(), [](pool::Table &setup, TableSave &) {
               setTexts(setup, {{"TournamentYear", "2031"}, {"ShowScores", "N"}});
           });
}

void TestIoFailures::everyFailurePoint()
{
    QFETCH(SaveMaker, make);
    const FailurePoints points = testsupport::proveEveryFailurePoint(make);
    QVERIFY2(points.calls > 0, "the save made no call that could fail");
    QVERIFY2(points.problems.empty(), testsupport::describeProblems(points).c_str());
    m_points += points.calls;
    m_injected += points.injected;
    qInfo("%d failure points, %d failures injected", points.calls, points.injected);
}

void TestIoFailures::cleanupTestCase()
{
    qInfo("table saves: %d failure points in all, %d failures injected and checked", m_points, m_injected);
}

QTEST_GUILESS_MAIN(TestIoFailures)
#include "test_iofailures.moc"
