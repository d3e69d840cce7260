// Picks imported and exported against every I/O failure: an import's one save of the players table, failed at
// each of its writes, syncs, truncations and the deletion that commits it; an export, failed at each write,
// sync and rename of the safe file writer; each by an I/O error and by a full disk. The failure is reported,
// the file holds exactly what it held or exactly what the undisturbed command writes, no temporary file is
// left behind, and the command goes through once the disk works again.

#include "picks/exportpicks.h"
#include "picks/importplan.h"
#include "picks/picksfile.h"
#include "pool/tabledefs.h"
#include "tests/support/iofaults.h"
#include "tests/support/openpool.h"
#include "tests/support/picksfixture.h"
#include "tests/support/sqlitefile.h"

#include <QTest>

#include <algorithm>
#include <filesystem>
#include <map>

using testsupport::FailurePoints;
using testsupport::SaveMaker;
using testsupport::SaveUnderTest;

Q_DECLARE_METATYPE(SaveMaker)

namespace {

constexpr int kPoolPlayers = 120;
/// An export's failure points grow with its rows (the workbook writer's many small writes): a few players
/// take every kind of call.
constexpr int kExportedPlayers = 12;

/// The names of the folder's files other than the pool's own and the expected one: a temporary file left
/// behind shows here. A table's rollback journal is part of its file (the program's loader reads the two as
/// one table), so a save cut short at its commit leaves one that counts as nothing stray.
std::string strayFiles(const std::filesystem::path &folder, const std::string &expected)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        const bool poolFile = entry.path().extension() == ".cds" ||
                              entry.path().extension() == ".cds-journal" || name == expected;
        if (!poolFile)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string &name : names)
        text += " " + name;
    return text;
}

std::string rowsText(const picks::Sheet &sheet)
{
    std::string text;
    for (const picks::SheetRow &row : sheet.rows) {
        for (const std::string &cell : row.cells)
            text += cell + '\t';
        text += '\n';
    }
    return text;
}

/// Thirty new players, each with a complete bracket, into a pool of kPoolPlayers: one save of the players
/// table, after the scoring pass.
class ImportSave : public SaveUnderTest {
public:
    ImportSave()
    {
        picks::TextRows rows{picksfixture::fieldHeader()};
        const auto bracket = picksfixture::upperBracket(picksfixture::sampleTeams());
        for (int player = 0; player < 30; ++player)
            rows.push_back(
                picksfixture::playerRow("Imported", "Player " + std::to_string(player), "140", bracket));
        m_plan = picks::planImport(picksfixture::sheetOf(rows), *m_pool.teams, *m_pool.players);
    }

    void run() override { picks::applyImport(m_plan, m_pool.tables()); }

    std::string content() const override
    {
        const std::string path = m_pool.folder->file(pool::playersTableDef().fileName);
        return testsupport::tableFileContent(pool::playersTableDef(), path) +
               strayFiles(m_pool.folder->folder(), {});
    }

private:
    testsupport::OpenPool m_pool{kPoolPlayers};
    picks::ImportPlan m_plan;
};

/// An earlier export of the same name, which the new one replaces: made once, copied into each folder.
std::string earlierExport(const std::string &fileName)
{
    static std::map<std::string, std::string> bytes;
    std::string &made = bytes[fileName];
    if (made.empty()) {
        const auto folder = testsupport::PoolFolder::generated(poolgen::PoolRecipe{.players = 3});
        const std::string path = folder->folder() + "/" + fileName;
        picks::exportPicks(path, *folder->open(pool::playersTableDef()));
        made = testsupport::readBytes(path);
    }
    return made;
}

/// Every player's picks exported over an earlier export of the same name, read back by the import's reader.
class ExportSave : public SaveUnderTest {
public:
    explicit ExportSave(const std::string &fileName)
        : m_fileName(fileName)
        , m_path(m_folder->folder() + "/" + fileName)
    {
        testsupport::writeBytes(m_path, earlierExport(fileName));
    }

    void run() override { picks::exportPicks(m_path, *m_players); }

    std::string content() const override
    {
        return rowsText(picks::readPicksFile(m_path)) + strayFiles(m_folder->folder(), m_fileName);
    }

private:
    std::unique_ptr<testsupport::PoolFolder> m_folder =
        testsupport::PoolFolder::generated(poolgen::PoolRecipe{.players = kExportedPlayers});
    std::unique_ptr<pool::Table> m_players = m_folder->open(pool::playersTableDef());
    std::string m_fileName;
    std::string m_path;
};

} // namespace

class TestPicksIoFailures : public QObject {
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

void TestPicksIoFailures::initTestCase()
{
    testsupport::IoFaults::install();
}

void TestPicksIoFailures::everyFailurePoint_data()
{
    QTest::addColumn<SaveMaker>("make");
    QTest::newRow("import of 30 players") << SaveMaker([] { return std::make_unique<ImportSave>(); });
    for (const char *file : {"picks.csv", "picks.txt", "picks.xlsx"})
        QTest::newRow(file) << SaveMaker([file] { return std::make_unique<ExportSave>(file); });
}

void TestPicksIoFailures::everyFailurePoint()
{
    QFETCH(SaveMaker, make);
    const FailurePoints points = testsupport::proveEveryFailurePoint(make);
    QVERIFY2(points.calls > 0, "the command made no call that could fail");
    QVERIFY2(points.problems.empty(), testsupport::describeProblems(points).c_str());
    m_points += points.calls;
    m_injected += points.injected;
    qInfo("%d failure points, %d failures injected", points.calls, points.injected);
}

void TestPicksIoFailures::cleanupTestCase()
{
    qInfo("picks: %d failure points in all, %d failures injected and checked", m_points, m_injected);
}

QTEST_GUILESS_MAIN(TestPicksIoFailures)
#include "test_picksiofailures.moc"
