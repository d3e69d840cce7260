// A pool folder made ready for the program: created with five empty tables when new, left alone otherwise.

#include "pool/poolfiles.h"
#include "pool/tabledefs.h"
#include "pool/tablefile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Prepares folders in a temporary directory, calls preparePoolFolder() on them and checks how many
// table files it made. This helper counts the pool's table files by their defined names, so other
// files do not add to the count. The data rows give the starting files and the number of tables
// expected to be created, which is five or none. A separate test covers a path that is already
// taken by a file.
int poolFilesIn(const fs::path &folder)
{
    int count = 0;
    for (const pool::TableDef *def : pool::poolTableDefs())
        count += pool::tablefile::exists((folder / def->fileName).string()) ? 1 : 0;
    return count;
}

} // namespace

class TestPoolFolder : public QObject {
    Q_OBJECT

private slots:
    void preparesNewFoldersAndLeavesPoolsAlone_data();
    void preparesNewFoldersAndLeavesPoolsAlone();
    void aFileInTheFoldersPlaceIsRefused();
};

void TestPoolFolder::preparesNewFoldersAndLeavesPoolsAlone_data()
{
    QTest::addColumn<QString>("subfolder");
    QTest::addColumn<QStringList>("filesBefore");
    QTest::addColumn<int>("created");

    const QStringList none;
    QTest::newRow("missing folder and its parents") << "a/b/pool" << none << 5;
    QTest::newRow("empty folder") << "pool" << none << 5;
    // Files that are no tables do not make a folder a pool: all five are still created beside the
    // note.
    QTest::newRow("a folder of other files") << "pool" << QStringList{"notes.txt"} << 5;
    // A pool that lost a table must show the loss, not a new empty table in its place.
    QTest::newRow("a pool missing one table") << "pool" << QStringList{"master.cds"} << 0;
    QTest::newRow("a whole pool") << "pool"
                                  << QStringList{"master.cds", "points.cds", "teams.cds", "players.cds",
                                                 "setup.cds"}
                                  << 0;
}

void TestPoolFolder::preparesNewFoldersAndLeavesPoolsAlone()
{
    QFETCH(QString, subfolder);
    QFETCH(QStringList, filesBefore);
    QFETCH(int, created);

    QTemporaryDir top;
    const fs::path folder = fs::path(top.path().toStdString()) / subfolder.toStdString();
    for (const QString &name : filesBefore) {
        fs::create_directories(folder);
        const std::string path = (folder / name.toStdString()).string();
        // A table name gets a real, empty table built from its own definition; other names get a
        // line of text.
        if (name.endsWith(QLatin1String(".cds"))) {
            for (const pool::TableDef *def : pool::poolTableDefs()) {
                if (def->fileName == name.toStdString())
                    pool::tablefile::create(*def, path);
            }
        } else {
            std::ofstream(path) << "kept\n";
        }
    }
    // Counted before the call so that the final check holds for each row: one table and none
    // created leaves 1, while no tables and five created leaves 5.
    const int before = poolFilesIn(folder);

    // The returned list has an entry for each file created, so its size is 0 when the folder was
    // left alone.
    QCOMPARE(int(pool::preparePoolFolder(folder.string()).size()), created);
    QVERIFY(fs::is_directory(folder));
    QCOMPARE(poolFilesIn(folder), before + created);
}

void TestPoolFolder::aFileInTheFoldersPlaceIsRefused()
{
    QTemporaryDir top;
    const std::string path = top.filePath(QStringLiteral("pool")).toStdString();
    std::ofstream(path) << "not a folder\n";
    try {
        pool::preparePoolFolder(path);
        QFAIL("a file was taken for a pool folder");
    } catch (const std::runtime_error &error) {
        // The message must contain the path, so that whoever reads it knows which file is in the
        // way.
        QVERIFY2(QString::fromUtf8(error.what()).contains(QString::fromStdString(path)), error.what());
    }
}

QTEST_GUILESS_MAIN(TestPoolFolder)
#include "test_poolfolder.moc"
