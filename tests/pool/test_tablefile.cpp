#include "pool/folderlock.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "pool/tablefile.h"
#include "tests/support/poolfixture.h"
#include "tests/support/sqlitefile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <sqlite3.h>

using namespace pool;
using testsupport::execSql;
using testsupport::PoolFolder;
using testsupport::queryValue;
using testsupport::readBytes;

/// Does something to a table file behind the store's back.
using FileChange = std::function<void(const std::string &path)>;
Q_DECLARE_METATYPE(FileChange)
Q_DECLARE_METATYPE(const TableDef *)

namespace {

using testsupport::Rows;
using testsupport::sortedRecords;

QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

/// The records the table's file holds, read by a table of its own.
Rows recordsInFile(const TableDef &def, const std::string &path)
{
    Table table(def);
    table.setFileName(path);
    table.open();
    return sortedRecords(table);
}

QStringList folderListing(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

std::string quoted(const std::string &name)
{
    return "\"" + name + "\"";
}

/// Rebuilds the players table in its file with one column declared differently; that column's values are
/// not kept.
FileChange redeclare(const std::string &field, const std::string &type)
{
    return [field, type](const std::string &path) {
        const TableDef &def = playersTableDef();
        std::string columns;
        std::string kept;
        for (const FieldDef &each : def.fields) {
            const std::string declared = each.name == field ? type
                                         : each.type == FieldType::Integer
                                             ? "INTEGER"
                                             : "TEXT(" + std::to_string(each.size) + ")";
            columns += (columns.empty() ? "" : ", ") + quoted(each.name) + " " + declared;
            if (each.name != field)
                kept += (kept.empty() ? "" : ", ") + quoted(each.name);
        }
        execSql(path, "BEGIN; ALTER TABLE PlayersTbl RENAME TO Old; CREATE TABLE PlayersTbl (" + columns +
                          "); INSERT INTO PlayersTbl (" + kept + ") SELECT " + kept +
                          " FROM Old; DROP TABLE Old; COMMIT;");
    };
}

FileChange sql(const std::string &statements)
{
    return [statements](const std::string &path) { execSql(path, statements); };
}

FileChange keepBytes(std::size_t count)
{
    return
        [count](const std::string &path) { testsupport::writeBytes(path, readBytes(path).substr(0, count)); };
}

/// Puts a copy of the file in its place, so it has a new inode but the same content.
void replaceByCopy(const std::string &path)
{
    const std::string copy = path + ".copy";
    testsupport::writeBytes(copy, readBytes(path));
    QCOMPARE(std::rename(copy.c_str(), path.c_str()), 0);
}

/// Breaks the root page of the points index, which loading the rows never reads.
void breakIndexPage(const std::string &path)
{
    const std::size_t pageSize = std::stoul(queryValue(path, "PRAGMA page_size"));
    const std::size_t root =
        std::stoul(queryValue(path, "SELECT rootpage FROM sqlite_master WHERE name = 'PlayersTblIndex2'"));
    std::string bytes = readBytes(path);
    bytes[(root - 1) * pageSize] = 0x01; // no page type
    testsupport::writeBytes(path, bytes);
}

/// A value for every field of a record that fits the field; some fields stay never-set.
std::vector<Value> sampleRecord(const TableDef &def, int record)
{
    std::vector<Value> values;
    for (std::size_t i = 0; i < def.fields.size(); ++i) {
        const FieldDef &field = def.fields[i];
        if ((i + std::size_t(record)) % 7 == 3) {
            values.emplace_back();
        } else if (field.type == FieldType::Integer) {
            const std::int32_t extremes[] = {INT32_MIN, INT32_MAX, -1, 0};
            values.emplace_back(i < 4 ? extremes[i] : std::int32_t(record * 1000 + int(i)));
        } else {
            const std::string text = "ŁÓdź·" + std::to_string(record) + "·" + field.name + "·€😀";
            values.emplace_back(std::string(cutToCharacters(text, std::size_t(field.size))));
        }
    }
    return values;
}

/// Every file of a folder with its bytes and modification time.
std::map<QString, std::pair<std::string, QDateTime>> folderContent(const QString &folder)
{
    std::map<QString, std::pair<std::string, QDateTime>> content;
    for (const QString &name : folderListing(folder)) {
        const QString path = QDir(folder).filePath(name);
        content[name] = {readBytes(path.toStdString()), QFileInfo(path).lastModified()};
    }
    return content;
}

/// Leaves the file as a save killed halfway leaves it: changed pages written into it and the journal that
/// undoes them beside it, with no process holding a lock. The save is made on a copy, whose files are
/// copied over the original while its transaction is open.
void leaveHotJournal(const std::string &path)
{
    const std::string copy = path + ".copy";
    testsupport::writeBytes(copy, readBytes(path));
    sqlite3 *db = nullptr;
    sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    // A one-page cache spills the changed pages into the file before the commit.
    const int rc = sqlite3_exec(db,
                                "PRAGMA cache_size = 1; BEGIN; "
                                "UPDATE PlayersTbl SET TeamsLeft = printf('%.1000c', 'x')",
                                nullptr, nullptr, nullptr);
    QCOMPARE(rc, SQLITE_OK);
    testsupport::writeBytes(path, readBytes(copy));
    testsupport::writeBytes(path + "-journal", readBytes(copy + "-journal"));
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::remove(copy.c_str());
}

} // namespace

class TestTableFile : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();

    void missingFile();
    void invalidFileIsRefused_data();
    void invalidFileIsRefused();
    void saveRefusesAFileItCannotRead_data();
    void saveRefusesAFileItCannotRead();
    void secondRecordInASingleRecordTable_data();
    void secondRecordInASingleRecordTable();
    void handEditedValues_data();
    void handEditedValues();

    void saveWritesOnlyWhatChanged();
    void saveWritesManyRowsChangedAlike();
    void saveAfterTheFileChangedBehindOurBack_data();
    void saveAfterTheFileChangedBehindOurBack();
    void rowIdsAnywhereIn64Bits_data();
    void rowIdsAnywhereIn64Bits();
    void repeatedRowIdIsRefused();

    void readOnlyLoadWritesNothing_data();
    void readOnlyLoadWritesNothing();
    void readOnlyLoadWhileThePoolIsOpen();

private:
    /// Damaged players files; with onlyRefusedOnSave, those a save must refuse rather than write over.
    void addDamage(bool onlyRefusedOnSave);
};

void TestTableFile::roundTrip_data()
{
    QTest::addColumn<const TableDef *>("def");
    QTest::addColumn<int>("records");
    QTest::newRow("teams") << &teamsTableDef() << 1;
    QTest::newRow("points") << &pointsTableDef() << 1;
    QTest::newRow("master") << &masterTableDef() << 1;
    QTest::newRow("players") << &playersTableDef() << 4;
    QTest::newRow("setup") << &setupTableDef() << 1;
}

void TestTableFile::roundTrip()
{
    QFETCH(const TableDef *, def);
    QFETCH(int, records);
    const auto folder = PoolFolder::empty();
    const std::string path = folder->file(def->fileName);
    Rows written;
    {
        const auto table = folder->open(*def);
        for (int record = 0; record < records; ++record) {
            written.push_back(sampleRecord(*def, record));
            table->append();
            for (int field = 0; field < table->fieldCount(); ++field)
                table->setValue(field, written.back()[std::size_t(field)]);
            table->post();
        }
        table->SaveTable();
    }
    std::sort(written.begin(), written.end());
    QVERIFY(recordsInFile(*def, path) == written);

    // The file itself: one table, its columns in field order, never-set fields NULL, the indexes.
    QCOMPARE(queryValue(path, "PRAGMA user_version"), std::string("1"));
    QCOMPARE(queryValue(path, "PRAGMA application_id"), std::to_string(tablefile::kApplicationId));
    QCOMPARE(queryValue(path, "SELECT group_concat(name) FROM sqlite_master WHERE type = 'table'"),
             def->name);
    const auto columns = testsupport::querySql(path, "PRAGMA table_info(" + quoted(def->name) + ")");
    QCOMPARE(columns.size(), def->fields.size());
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const FieldDef &field = def->fields[i];
        QCOMPARE(q(columns[i][1]), q(field.name));
        QCOMPARE(q(columns[i][2]), field.type == FieldType::Integer
                                       ? QStringLiteral("INTEGER")
                                       : QStringLiteral("TEXT(%1)").arg(field.size));
        const std::string types =
            queryValue(path, "SELECT group_concat(DISTINCT typeof(" + quoted(field.name) + ")) FROM " +
                                 quoted(def->name) + " WHERE rowid = 1");
        const Value first = sampleRecord(*def, 0)[i];
        QCOMPARE(q(types), isNull(first)                      ? QStringLiteral("null")
                           : field.type == FieldType::Integer ? QStringLiteral("integer")
                                                              : QStringLiteral("text"));
    }
    for (const IndexDef &index : def->indexes)
        QCOMPARE(queryValue(path, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND name = '" +
                                      index.name + "'"),
                 std::string("1"));
}

void TestTableFile::addDamage(bool onlyRefusedOnSave)
{
    QTest::addColumn<FileChange>("damage");
    QTest::addColumn<QString>("reason");
    const auto row = [onlyRefusedOnSave](const char *name, const FileChange &damage, const char *reason,
                                         bool refusedOnSave = true) {
        if (refusedOnSave || !onlyRefusedOnSave)
            QTest::newRow(name) << damage << QString(reason);
    };

    std::string notSqlite;
    while (notSqlite.size() < 8192)
        notSqlite += "LastName,FirstName,Points\nSmith,John,12\n";
    row(
        "not a database", [notSqlite](const std::string &path) { testsupport::writeBytes(path, notSqlite); },
        "not a database");
    row("empty file", keepBytes(0), "not a Tarvesta table file");
    // Shorter than a page, SQLite takes it for an empty database.
    row("truncated inside the header", keepBytes(60), "not a Tarvesta table file");
    row("missing column", sql("ALTER TABLE PlayersTbl DROP COLUMN TeamsLeft1"),
        "column TeamsLeft1 is missing");
    row("extra column", sql("ALTER TABLE PlayersTbl ADD COLUMN Nickname TEXT(40)"),
        "unexpected column Nickname");
    row("renamed column", sql("ALTER TABLE PlayersTbl RENAME COLUMN Points TO Score"),
        "column 3 is Score where Points was expected");
    row("wrong table name", sql("ALTER TABLE PlayersTbl RENAME TO Players"),
        "should hold the table PlayersTbl alone but holds Players");
    row("a second table", sql("CREATE TABLE Notes (Text TEXT)"), "but holds Notes, PlayersTbl");
    row("text field of another size", redeclare("LastName", "TEXT(30)"),
        "column LastName is declared TEXT(30) instead of TEXT(40)");
    row("integer field declared as text", redeclare("Points", "TEXT"),
        "column Points is declared TEXT instead of INTEGER");
    // Schema objects that would change what a save writes or what a load reads.
    row("a trigger",
        sql("CREATE TRIGGER Stamp AFTER UPDATE ON PlayersTbl BEGIN UPDATE PlayersTbl SET FirstName = 'x' "
            "WHERE rowid = new.rowid; END"),
        "but holds PlayersTbl, Stamp");
    row("a view", sql("CREATE VIEW Ranking AS SELECT LastName FROM PlayersTbl ORDER BY Points DESC"),
        "but holds PlayersTbl, Ranking");
    row("computed column after the fields",
        sql("ALTER TABLE PlayersTbl ADD COLUMN Rank INTEGER GENERATED ALWAYS AS (Points + 1) VIRTUAL"),
        "unexpected column Rank");
    row("field computed by the file", redeclare("TieBreaker", "INTEGER GENERATED ALWAYS AS (7) VIRTUAL"),
        "column TieBreaker is computed by the file");
    row("field serving as the row id", redeclare("TieBreaker", "INTEGER PRIMARY KEY"),
        "column TieBreaker is a key");
    row("newer format version", sql("PRAGMA user_version = 2"), "newer version");
    row("newer format version in WAL mode", sql("PRAGMA journal_mode = WAL; PRAGMA user_version = 2"),
        "newer version");
    row("unknown format version", sql("PRAGMA user_version = 0"), "format version 0");
    row("another program's database", sql("PRAGMA application_id = 7"), "not a Tarvesta table file");
    row(
        "a folder where the file should be",
        [](const std::string &path) {
            QVERIFY(QFile::remove(q(path)));
            QVERIFY(QDir().mkdir(q(path)));
        },
        "not a file");

    // Damaged rows: a save rewrites every row, so it may write over these.
    row(
        "truncated half way", [](const std::string &path) { keepBytes(readBytes(path).size() / 2)(path); },
        "malformed", false);
    row("invalid UTF-8", sql("UPDATE PlayersTbl SET LastName = CAST(x'41C328' AS TEXT) WHERE rowid = 2"),
        "row 2, field LastName: the text is not valid UTF-8", false);
    row("binary data", sql("UPDATE PlayersTbl SET FirstName = x'00FF' WHERE rowid = 3"),
        "row 3, field FirstName: binary data", false);
    row("damaged index page", breakIndexPage, "it is damaged", false);
}

void TestTableFile::missingFile()
{
    Table table(playersTableDef());
    table.setFileName("/nonexistent-folder/players.cds");
    try {
        table.open();
        QFAIL("a missing file opened");
    } catch (const TableError &error) {
        const QString message = error.what();
        QVERIFY2(message.contains("PlayersTbl") && message.contains("Missing data provider or data packet"),
                 qPrintable(message));
    }
    QVERIFY(!table.isOpen());
}

void TestTableFile::invalidFileIsRefused_data()
{
    addDamage(false);
}

void TestTableFile::invalidFileIsRefused()
{
    QFETCH(FileChange, damage);
    QFETCH(QString, reason);
    const auto folder = PoolFolder::generated({.players = 60}); // several pages, so a cut file loses rows
    const std::string path = folder->file("players.cds");
    damage(path);
    if (QTest::currentTestFailed())
        return;
    const bool isFile = QFileInfo(q(path)).isFile();
    const std::string before = isFile ? readBytes(path) : std::string();
    const QStringList listing = folderListing(folder->path());

    Table table(playersTableDef());
    table.setFileName(path);
    try {
        table.open();
        QFAIL("the file opened");
    } catch (const TableError &error) {
        const QString message = error.what();
        QVERIFY2(message.contains(q(path)) && message.contains(reason), qPrintable(message));
    }
    QVERIFY(!table.isOpen());
    QCOMPARE(QFileInfo(q(path)).isFile(), isFile);
    if (isFile)
        QVERIFY2(readBytes(path) == before, "the file was changed");
    QCOMPARE(folderListing(folder->path()), listing);
}

void TestTableFile::saveRefusesAFileItCannotRead_data()
{
    addDamage(true);
}

void TestTableFile::saveRefusesAFileItCannotRead()
{
    QFETCH(FileChange, damage);
    const auto folder = PoolFolder::generated({.players = 60});
    const std::string path = folder->file("players.cds");
    const auto table = folder->open(playersTableDef());
    table->edit();
    table->setText("LastName", "Changed");
    table->post();
    const Rows inMemory = sortedRecords(*table);

    damage(path);
    if (QTest::currentTestFailed())
        return;
    const bool isFile = QFileInfo(q(path)).isFile();
    const std::string before = isFile ? readBytes(path) : std::string();
    try {
        table->SaveTable();
        QFAIL("the table was saved over the file");
    } catch (const TableError &error) {
        const QString message = error.what();
        QVERIFY2(message.contains(q(path)), qPrintable(message));
    }
    QCOMPARE(QFileInfo(q(path)).isFile(), isFile);
    if (isFile)
        QVERIFY2(readBytes(path) == before, "the file was changed");
    QVERIFY(table->hasUnsavedChanges());
    QVERIFY(sortedRecords(*table) == inMemory);
}

void TestTableFile::secondRecordInASingleRecordTable_data()
{
    QTest::addColumn<const TableDef *>("def");
    for (const TableDef *def : {&teamsTableDef(), &pointsTableDef(), &masterTableDef(), &setupTableDef()})
        QTest::newRow(def->name.c_str()) << def;
}

void TestTableFile::secondRecordInASingleRecordTable()
{
    QFETCH(const TableDef *, def);
    const auto folder = PoolFolder::generated();
    const std::string path = folder->file(def->fileName);
    execSql(path, "INSERT INTO " + def->name + " SELECT * FROM " + def->name);
    const std::string before = readBytes(path);
    try {
        folder->open(*def);
        QFAIL("the table opened");
    } catch (const TableError &error) {
        const QString message = error.what();
        QVERIFY2(message.contains(q(path)) && message.contains("more than one record"), qPrintable(message));
    }
    QVERIFY(readBytes(path) == before);
}

void TestTableFile::handEditedValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored"); // SQL expression written into the field
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("expected"); // the field's text once loaded, or a part of the error
    const QString sixty(60, 'x');
    QTest::newRow("text longer than its field") << "LastName"
                                                << "'" + sixty + "'" << true << QString(40, 'x');
    QTest::newRow("multi-byte text longer than its field")
        << "TeamsLeft1"
        << "'" + QString::fromUtf8("Łódź").repeated(10) + "'" << true
        << QString::fromUtf8("Łódź").repeated(6) + QString::fromUtf8("Ł");
    QTest::newRow("NULL text") << "LastName"
                               << "NULL" << true << "";
    QTest::newRow("empty text") << "FirstName"
                                << "''" << true << "";
    QTest::newRow("number in a text field") << "LastName"
                                            << "123" << true << "123";
    QTest::newRow("digits as text in an integer field") << "Points"
                                                        << "'12'" << true << "12";
    QTest::newRow("NULL number") << "Points"
                                 << "NULL" << true << "";
    QTest::newRow("letters in an integer field")
        << "Points"
        << "'abc'" << false << "field Points: 'abc' is not a whole number";
    QTest::newRow("fraction in an integer field")
        << "TieBreaker"
        << "1.5" << false << "field TieBreaker: '1.5' is not a whole number";
    QTest::newRow("integer beyond 32 bits")
        << "PossiblePoints"
        << "4294967296" << false << "field PossiblePoints: '4294967296' is not a whole number";
}

void TestTableFile::handEditedValues()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(bool, loads);
    QFETCH(QString, expected);
    const auto folder = PoolFolder::generated();
    const std::string path = folder->file("players.cds");
    execSql(path, "UPDATE PlayersTbl SET TeamsLeft = 'marked', " + quoted(field.toStdString()) + " = " +
                      stored.toStdString() + " WHERE rowid = 4");
    const std::string before = readBytes(path);
    Table table(playersTableDef());
    table.setFileName(path);
    try {
        table.open();
        QVERIFY2(loads, "the file opened");
        QVERIFY(table.locate("TeamsLeft", {"marked"}));
        QCOMPARE(q(table.text(field.toStdString())), expected);
        QCOMPARE(isNull(table.value(field.toStdString())), expected.isEmpty());
    } catch (const TableError &error) {
        const QString message = error.what();
        QVERIFY2(!loads, qPrintable(message));
        QVERIFY2(message.contains(q(path)) && message.contains("row 4, " + expected), qPrintable(message));
    }
    QVERIFY(readBytes(path) == before);
}

void TestTableFile::saveWritesOnlyWhatChanged()
{
    const auto folder = PoolFolder::generated({.players = 30});
    const std::string path = folder->file("players.cds");
    const auto table = folder->open(playersTableDef());

    table->moveTo(5);
    table->edit();
    table->setText("FirstName", "Changed");
    table->setNumber("TieBreaker", 999);
    table->post();
    table->moveTo(10);
    table->remove();
    testsupport::addRecord(*table, {{"LastName", "Newcomer"}, {"B1_R2_01", "Ashford"}});
    table->SaveTable();
    QVERIFY(recordsInFile(playersTableDef(), path) == sortedRecords(*table));
    // Rows were changed in place: the removed row left a gap and the new one came after the last.
    QCOMPARE(queryValue(path, "SELECT count(*) || ' ' || max(rowid) FROM PlayersTbl"), std::string("30 31"));

    // And again, from the state the first save left.
    table->first();
    table->remove();
    table->moveTo(20);
    table->edit();
    table->setText("LastName", "Zimmer");
    table->post();
    table->SaveTable();
    QVERIFY(recordsInFile(playersTableDef(), path) == sortedRecords(*table));
    QCOMPARE(queryValue(path, "SELECT count(*) || ' ' || max(rowid) FROM PlayersTbl"), std::string("29 31"));
}

void TestTableFile::saveWritesManyRowsChangedAlike()
{
    const auto folder = PoolFolder::generated({.players = 150});
    const std::string path = folder->file("players.cds");
    const auto table = folder->open(playersTableDef());

    // Rows changing the same columns are written many to a statement, with some left over: two sets of
    // columns here, of 70 and 80 rows, beside a removed and an added row.
    for (int round = 1; round <= 2; ++round) {
        int row = 0;
        for (table->first(); !table->eof(); table->next(), ++row) {
            table->edit();
            table->setNumber("TieBreaker", 1000 * round + row);
            table->setText("TeamsLeft", "," + std::string(std::size_t(row % 40), 'x') + ",");
            if (row < 70)
                table->setNumber("Points", round * row);
            table->post();
        }
        table->moveTo(round * 10);
        table->remove();
        testsupport::addRecord(*table, {{"LastName", "Newcomer " + std::to_string(round)}});
        table->SaveTable();
        QVERIFY(recordsInFile(playersTableDef(), path) == sortedRecords(*table));
    }
    // Changed in place: the removed rows left gaps and the new ones came after the last.
    QCOMPARE(queryValue(path, "SELECT count(*) || ' ' || max(rowid) FROM PlayersTbl"),
             std::string("150 152"));
}

void TestTableFile::saveAfterTheFileChangedBehindOurBack_data()
{
    QTest::addColumn<FileChange>("change");
    QTest::newRow("a row edited") << sql("UPDATE PlayersTbl SET LastName = 'Edited' WHERE rowid = 3");
    QTest::newRow("a row deleted") << sql("DELETE FROM PlayersTbl WHERE rowid = 4");
    QTest::newRow("a row added") << sql("INSERT INTO PlayersTbl (LastName) VALUES ('Intruder')");
    QTest::newRow("rows renumbered") << sql("UPDATE PlayersTbl SET rowid = rowid + 100");
    QTest::newRow("same bytes, new file") << FileChange(replaceByCopy);
    QTest::newRow("file removed") << FileChange([](const std::string &path) { std::remove(path.c_str()); });
}

void TestTableFile::saveAfterTheFileChangedBehindOurBack()
{
    QFETCH(FileChange, change);
    const auto folder = PoolFolder::generated({.players = 20});
    const std::string path = folder->file("players.cds");
    const auto table = folder->open(playersTableDef());
    table->moveTo(4);
    table->edit();
    table->setText("FirstName", "Ours");
    table->post();
    table->SaveTable();

    change(path);
    if (QTest::currentTestFailed())
        return;
    table->moveTo(2);
    table->remove();
    table->moveTo(6);
    table->edit();
    table->setText("LastName", "Ours too");
    table->post();
    table->SaveTable();
    QVERIFY(recordsInFile(playersTableDef(), path) == sortedRecords(*table));
    QCOMPARE(queryValue(path, "SELECT count(*) FROM PlayersTbl"), std::to_string(table->recordCount()));
    if (QFileInfo(q(path)).size() > 0) {
        QCOMPARE(queryValue(path, "SELECT count(*) FROM sqlite_master WHERE type = 'index'"),
                 std::string("2"));
    }

    // The next save goes on from the rewritten file.
    table->first();
    table->edit();
    table->setText("FirstName", "Last change");
    table->post();
    table->SaveTable();
    QVERIFY(recordsInFile(playersTableDef(), path) == sortedRecords(*table));
}

void TestTableFile::rowIdsAnywhereIn64Bits_data()
{
    QTest::addColumn<const TableDef *>("def");
    QTest::addColumn<QString>("renumber"); // the rows' new row ids, as an SQL expression
    // Rows are renumbered in ascending order, so each takes a number the row before it has just left.
    QTest::newRow("players from zero") << &playersTableDef() << "rowid - 1";
    QTest::newRow("players negative") << &playersTableDef() << "-rowid";
    QTest::newRow("players at the limits")
        << &playersTableDef()
        << "CASE rowid WHEN 1 THEN -9223372036854775808 WHEN 2 THEN 0 ELSE 9223372036854775807 - rowid END";
    QTest::newRow("points record at zero") << &pointsTableDef() << "0";
    QTest::newRow("master record at zero") << &masterTableDef() << "0";
}

void TestTableFile::rowIdsAnywhereIn64Bits()
{
    QFETCH(const TableDef *, def);
    QFETCH(QString, renumber);
    const auto folder = PoolFolder::generated({.players = 5});
    const std::string path = folder->file(def->fileName);
    execSql(path, "UPDATE " + def->name + " SET rowid = " + renumber.toStdString());
    const auto table = folder->open(*def);

    for (int save = 0; save < 2; ++save) {
        table->first();
        table->edit();
        table->setNumber(def->fields.size() > 2 ? 2 : 0, 70 + save);
        table->post();
        if (!def->singleRecord) {
            table->moveTo(1);
            table->remove();
            testsupport::addRecord(*table, {{"LastName", "Newcomer " + std::to_string(save)}});
        }
        table->SaveTable();
        QVERIFY(recordsInFile(*def, path) == sortedRecords(*table));
        QCOMPARE(queryValue(path, "SELECT count(*) FROM " + def->name), std::to_string(table->recordCount()));
    }
}

/// A damaged file whose last row repeats the first one's row id: SQLite reads its rows without complaint,
/// but a save would change or remove rows by id and so hit the wrong one.
void TestTableFile::repeatedRowIdIsRefused()
{
    const auto folder = PoolFolder::empty();
    const std::string path = folder->file("players.cds");
    {
        const auto table = folder->open(playersTableDef());
        for (const char *name : {"Abel", "Baker", "Carter"})
            testsupport::addRecord(*table, {{"LastName", name}});
        table->SaveTable();
    }
    // Three short rows fit the table's root page, a leaf: its cells start with a one-byte payload size and
    // a one-byte row id.
    const int pageSize = std::stoi(queryValue(path, "PRAGMA page_size"));
    const int root =
        std::stoi(queryValue(path, "SELECT rootpage FROM sqlite_master WHERE name = 'PlayersTbl'"));
    std::string bytes = readBytes(path);
    const std::size_t page = std::size_t(root - 1) * std::size_t(pageSize);
    QCOMPARE(int(static_cast<unsigned char>(bytes[page])), 0x0D);
    bool repeated = false;
    for (int cell = 0; cell < 3; ++cell) {
        const std::size_t pointer = page + 8 + std::size_t(2 * cell);
        const std::size_t offset = page + (std::size_t(static_cast<unsigned char>(bytes[pointer])) << 8) +
                                   static_cast<unsigned char>(bytes[pointer + 1]);
        if (bytes[offset + 1] == 3) {
            bytes[offset + 1] = 1;
            repeated = true;
        }
    }
    QVERIFY(repeated);
    testsupport::writeBytes(path, bytes);

    Table table(playersTableDef());
    table.setFileName(path);
    try {
        table.open();
        QFAIL("the file opened");
    } catch (const TableError &error) {
        QVERIFY2(QString(error.what()).contains("it is damaged (On tree page"), error.what());
    }
}

void TestTableFile::readOnlyLoadWritesNothing_data()
{
    QTest::addColumn<FileChange>("change");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("as saved") << FileChange([](const std::string &) {}) << QString();
    QTest::newRow("damaged") << keepBytes(3000) << "malformed";
    QTest::newRow("a save cut short") << FileChange(leaveHotJournal) << "a save of it was cut short";
    QTest::newRow("write-ahead-log mode") << sql("PRAGMA journal_mode = WAL") << "write-ahead-log mode";
}

void TestTableFile::readOnlyLoadWritesNothing()
{
    QFETCH(FileChange, change);
    QFETCH(QString, refusal);
    const auto folder = PoolFolder::generated({.players = 60});
    const std::string path = folder->file("players.cds");
    change(path);
    if (QTest::currentTestFailed())
        return;
    const auto before = folderContent(folder->path());

    try {
        const LoadedTable loaded = tablefile::loadReadOnly(playersTableDef(), path);
        QVERIFY2(refusal.isEmpty(), "the file was read");
        QCOMPARE(loaded.rows.size(), std::size_t(60));
    } catch (const TableError &error) {
        const QString message = error.what();
        QVERIFY2(!refusal.isEmpty() && message.contains(q(path)) && message.contains(refusal),
                 qPrintable(message));
    }
    QVERIFY2(folderContent(folder->path()) == before, "a file was created or changed");
}

void TestTableFile::readOnlyLoadWhileThePoolIsOpen()
{
    const auto folder = PoolFolder::generated();
    FolderLock lock;
    QCOMPARE(lock.acquire(folder->folder()), FolderLock::Outcome::Taken);
    const auto players = folder->open(playersTableDef());
    const std::string path = folder->file("players.cds");

    const LoadedTable first = tablefile::loadReadOnly(playersTableDef(), path);
    QCOMPARE(int(first.rows.size()), players->recordCount());
    // The read left no lock behind: the program still saves, and a second read sees the change.
    players->first();
    players->edit();
    players->setText("LastName", "Changed");
    players->post();
    players->SaveTable();
    bool seen = false;
    for (const FileRow &row : tablefile::loadReadOnly(playersTableDef(), path).rows)
        seen = seen || row.values[0] == Value(std::string("Changed"));
    QVERIFY(seen);
}

QTEST_GUILESS_MAIN(TestTableFile)
#include "test_tablefile.moc"
