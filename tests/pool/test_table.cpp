/*
 * Exercises a pool table through its cursor, its record states and its file. Tests build their own
 * temporary pool folder, mostly as Players objects holding a few saved people, so they share no
 * state and can run in any order. Most come in pairs: a _data slot lists named rows, and the slot
 * of the same name fetches one row and plays it. Results are checked from three sides: what the
 * table itself answers, what a second table reads back from the file, and what ModelProbe hears as
 * an observer. A change is made with append or edit, settled by post, and reaches the file with
 * SaveTable or close.
 */
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "tests/support/poolfixture.h"
#include "tests/support/sqlitefile.h"

#include <QTest>

#include <cstdio>
#include <functional>

using namespace pool;
using testsupport::PoolFolder;

using Script = std::function<void(Table &)>;
// QFETCH and addColumn carry values through Qt's meta-type system, which has to know this type.
// The streamed type must match the column's type exactly, so the data rows wrap their lambdas in
// Script(...) rather than stream them bare.
Q_DECLARE_METATYPE(Script)

namespace {

// QCOMPARE prints Qt strings and string lists when they differ, so the tests convert the table's
// std::string values with this and q() before comparing.
QStringList qlist(const std::vector<std::string> &texts)
{
    QStringList list;
    for (const std::string &text : texts)
        list << QString::fromStdString(text);
    return list;
}

QString q(const std::string &text)
{
    return QString::fromStdString(text);
}

/// An empty pool whose players table is open and holds the given players, saved.
struct Players {
    // Points default to 0, so people listed by name alone tie in the points order and fall back on
    // their names there.
    struct Person {
        std::string last;
        std::string first;
        int points = 0;
    };

    // The default member initializers have already created the folder and opened the table when
    // this body runs. Posting sorts the people in, so they may be given in any order. Afterwards
    // the cursor is on the first record in name order, where tests that call edit() without moving
    // begin.
    explicit Players(const std::vector<Person> &people = {})
    {
        for (const Person &person : people) {
            table->append();
            table->setText("LastName", person.last);
            table->setText("FirstName", person.first);
            table->setNumber("Points", person.points);
            table->post();
        }
        // Without this save the seeded people would count as unsaved changes, and the tests that
        // expect hasUnsavedChanges() to be false would fail.
        table->SaveTable();
        table->first();
    }

    std::string file() const { return folder->file(playersTableDef().fileName); }
    QStringList lastNames() const { return qlist(testsupport::columnTexts(*table, "LastName")); }
    /// The last names the file holds, read by a table of its own.
    QStringList lastNamesInFile() const
    {
        // Opens a second table on the same folder, so changes still held in memory by the member
        // table do not show up here. The temporary table lives until the end of the full
        // expression, long enough for the column to be read.
        return qlist(testsupport::columnTexts(*folder->open(playersTableDef()), "LastName"));
    }

    // Must be declared before table: the table's initializer uses the folder, and since members
    // are destroyed in reverse order, the table goes first and the folder after it.
    std::unique_ptr<PoolFolder> folder = PoolFolder::empty();
    std::unique_ptr<Table> table = folder->open(playersTableDef());
};

// Given out of order on purpose of the index: the rows come out as Adams 0, Brown 1, Clark 2,
// which is what the row numbers in the tests refer to. Points are 0 for the three of them.
Players abc()
{
    return Players({{"Clark", "Cy"}, {"Adams", "Ann"}, {"Brown", "Bo"}});
}

void setLastName(Table &table, const char *name)
{
    table.setText("LastName", name);
}

/// Keeps a copy of one column the way an item model caches rows, and checks what a model needs: every
/// change comes as a begin/end pair with nothing in between, names rows that exist, and leaves the copy
/// equal to the table.
class ModelProbe : public TableObserver {
public:
    // Fills the copy before registering, so the first change heard already meets a copy that
    // matches the table. The table must be open, since the field name is turned into an index
    // here.
    ModelProbe(Table &table, const std::string &field)
        : m_table(table)
        , m_field(table.fieldIndex(field))
    {
        reload();
        m_table.addObserver(this);
    }
    // The table must still exist at this point. Tests declare the probe after their Players
    // object, so the probe is destroyed first.
    ~ModelProbe() override { m_table.removeObserver(this); }

    /// The structural changes heard, in order: "insert 3", "remove 1", "move 3->0", "reset".
    const QStringList &events() const { return m_events; }
    /// Every way the changes broke what a model needs.
    const QStringList &errors() const { return m_errors; }

    // Compares the copy built from notifications with a fresh read of the column. A change that
    // was made but not announced shows up here even when errors() is empty.
    bool matchesTable() const
    {
        return m_rows == testsupport::columnTexts(m_table, m_table.field(m_field).name);
    }

    void aboutToInsertRow(int row) override
    {
        begin("insert " + QString::number(row));
        // Row size() is allowed, one past the last cached row, because a new record is added at
        // the end: with three rows, append announces row 3.
        check(row >= 0 && row <= size(), "insert at row " + QString::number(row));
    }
    void rowInserted(int row) override
    {
        end("insert " + QString::number(row));
        // The text can be read only now, after the insertion, because before it the table has no
        // such row or has another record there.
        m_rows.insert(m_rows.begin() + row, m_table.textAt(row, m_field));
        checkCount();
    }
    void aboutToRemoveRow(int row) override
    {
        begin("remove " + QString::number(row));
        check(row >= 0 && row < size(), "remove of row " + QString::number(row));
    }
    void rowRemoved(int row) override
    {
        end("remove " + QString::number(row));
        // A bad row was already noted in aboutToRemoveRow; the guard keeps the erase within the
        // vector so that the test can go on and report it.
        if (row >= 0 && row < size())
            m_rows.erase(m_rows.begin() + row);
        checkCount();
    }
    void aboutToMoveRow(int from, int to) override
    {
        begin(QStringLiteral("move %1->%2").arg(from).arg(to));
        // A move onto the same row is an error, so a record that keeps its place must be announced
        // by rowChanged alone.
        check(from >= 0 && from < size() && to >= 0 && to < size() && from != to,
              QStringLiteral("move %1->%2 of %3 rows").arg(from).arg(to).arg(size()));
    }
    void rowMoved(int from, int to) override
    {
        end(QStringLiteral("move %1->%2").arg(from).arg(to));
        // The target is the row's index after it has been taken out. For move 0->2 on Adams,
        // Brown, Clark, the erase leaves Brown, Clark and the insert at 2 puts Adams at the end.
        // The cached text moves as it was, so a changed name gets into the copy only through
        // rowChanged.
        if (from >= 0 && from < size() && to >= 0 && to < size()) {
            std::string moved = m_rows[std::size_t(from)];
            m_rows.erase(m_rows.begin() + from);
            m_rows.insert(m_rows.begin() + to, moved);
        }
        checkCount();
    }
    void aboutToReset() override { begin("reset"); }
    void reset() override
    {
        end("reset");
        // Nothing cached can be trusted to match after a reset, so the whole column is read again;
        // if the table was closed, the copy becomes empty.
        reload();
    }
    void rowChanged(int row) override
    {
        outside("rowChanged");
        // The row counts must agree too, because otherwise the same number could name different
        // records in the copy and in the table. The cached text is replaced only when the check
        // holds, which also keeps the index in range.
        if (check(row >= 0 && row < size() && size() == m_table.rowCount(),
                  "change of row " + QString::number(row)))
            m_rows[std::size_t(row)] = m_table.textAt(row, m_field);
    }
    void currentChanged() override { outside("currentChanged"); }
    void stateChanged() override { outside("stateChanged"); }

private:
    int size() const { return int(m_rows.size()); }
    // Notes a failure instead of stopping, since observer calls arrive in the middle of table code
    // where a QVERIFY would return from the wrong function. The result is passed back so that
    // callers can skip work that depends on it.
    bool check(bool ok, const QString &what)
    {
        if (!ok)
            m_errors << what + " (pending: " + m_pending + ")";
        return ok;
    }
    // The begin call has to come before the table changes, so the cached size must still equal
    // rowCount(). That is tested only if no other change is open, as the counts may rightly differ
    // inside one. m_pending is set after the checks so that an error message names the earlier
    // change.
    void begin(const QString &change)
    {
        if (check(m_pending.isEmpty(), change + " begun inside another change"))
            check(size() == m_table.rowCount(), change + " begun after the table changed its row count");
        m_pending = change;
        m_events << change;
    }
    // The text must equal that of the matching begin, so "insert 3" ended as "insert 2" is an
    // error. The pending change is cleared even then, which keeps one mismatch from being reported
    // again by later notifications.
    void end(const QString &change)
    {
        check(m_pending == change, change + " ended but was not begun");
        m_pending.clear();
    }
    // Used for notifications that are not structural: a model's view may read rows in response,
    // which must not happen between a begin and its end.
    void outside(const char *what) { check(m_pending.isEmpty(), QString(what) + " inside a change"); }
    void checkCount()
    {
        check(size() == m_table.rowCount(),
              QStringLiteral("%1 rows cached, table has %2").arg(size()).arg(m_table.rowCount()));
    }
    // Leaves the copy empty for a closed table, in agreement with the rowCount() of 0 that close()
    // checks for.
    void reload()
    {
        m_rows.clear();
        if (m_table.isOpen())
            m_rows = testsupport::columnTexts(m_table, m_table.field(m_field).name);
    }

    Table &m_table;
    int m_field;
    std::vector<std::string> m_rows;
    // The text of the change now under way, or empty between changes; begin sets it and end clears
    // it.
    QString m_pending;
    QStringList m_events;
    QStringList m_errors;
};

} // namespace

// Qt Test finds the tests through the private slots, runs them in the order declared, and calls a
// slot with the _data suffix to fill the rows of the test it is named after. A new test must
// therefore be declared here as well as defined.
class TestTable : public QObject {
    Q_OBJECT

private slots:
    void twoAppendsLeaveOneBlankRow();
    void appendThenPostTakesSortedPlace_data();
    void appendThenPostTakesSortedPlace();
    void editOnEmptyTableBeginsInsert_data();
    void editOnEmptyTableBeginsInsert();
    void navigationSettlesThePendingRecord_data();
    void navigationSettlesThePendingRecord();
    void saveTable_data();
    void saveTable();
    void close_data();
    void close();

    void textIsCutToFieldSize_data();
    void textIsCutToFieldSize();
    void textMustBeUtf8_data();
    void textMustBeUtf8();
    void integerFields_data();
    void integerFields();

    void removeOnEmptyTable();
    void removeWhileAppendingDiscardsTheNewRecord();

    void locate_data();
    void locate();
    void indexOrder();
    void editKeepsOrMovesTheRecord_data();
    void editKeepsOrMovesTheRecord();
    void editReadsWhatItSetUntilPostedOrCancelled();
    void readingAnEmptyTable();

    void observerSeesRowChanges_data();
    void observerSeesRowChanges();
    void disableControlsHoldsBackNotifications();
    void restoreUndoesEveryChangeSinceTheSnapshot();
};

void TestTable::twoAppendsLeaveOneBlankRow()
{
    Players players = abc();
    Table &table = *players.table;
    table.append();
    table.append();
    QCOMPARE(table.state(), TableState::Insert);
    // recordCount() leaves out the record still being inserted while rowCount() includes it, hence
    // 3 and 4. A rowCount() of 5 would mean that the second append had kept the first one's blank
    // record.
    QCOMPARE(table.recordCount(), 3);
    QCOMPARE(table.rowCount(), 4);
    QCOMPARE(table.currentRow(), 3);
    QVERIFY(!table.isModified());
    // The blank row stays at the end until it is posted. Once posted, a record with an empty name
    // sorts to the top, as the last row of the next data table shows.
    QCOMPARE(players.lastNames(), QStringList({"Adams", "Brown", "Clark", ""}));
    table.cancel();
    QCOMPARE(table.rowCount(), 3);
    QVERIFY(!table.hasUnsavedChanges());
}

void TestTable::appendThenPostTakesSortedPlace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("first") << "Aaron" << 0 << QStringList{"Aaron", "Adams", "Brown", "Clark"};
    QTest::newRow("middle") << "Baker" << 1 << QStringList{"Adams", "Baker", "Brown", "Clark"};
    // The tie is settled by the first name: the new record is "New", which sorts after "Bo", so it
    // lands at row 2.
    QTest::newRow("after an equal name") << "Brown" << 2 << QStringList{"Adams", "Brown", "Brown", "Clark"};
    QTest::newRow("last") << "Zed" << 3 << QStringList{"Adams", "Brown", "Clark", "Zed"};
    // Names compare by character code, where "a" (97) comes after "Z" (90), so lower case names
    // follow the upper case ones.
    QTest::newRow("lower case after upper case")
        << "aaron" << 3 << QStringList{"Adams", "Brown", "Clark", "aaron"};
    QTest::newRow("empty name first") << "" << 0 << QStringList{"", "Adams", "Brown", "Clark"};
}

void TestTable::appendThenPostTakesSortedPlace()
{
    QFETCH(QString, name);
    QFETCH(int, row);
    QFETCH(QStringList, order);
    Players players = abc();
    Table &table = *players.table;
    table.append();
    table.setText("LastName", name.toStdString());
    table.setText("FirstName", "New");
    table.post();
    QCOMPARE(table.state(), TableState::Browse);
    // The cursor goes along with the posted record from the last row to its sorted place, so the
    // reads that follow still refer to it.
    QCOMPARE(table.currentRow(), row);
    QCOMPARE(q(table.text("FirstName")), QStringLiteral("New"));
    QCOMPARE(players.lastNames(), order);
    // post() changes the table in memory only; the file gets the record with SaveTable().
    QVERIFY(table.hasUnsavedChanges());
    table.SaveTable();
    QCOMPARE(players.lastNamesInFile(), order);
}

void TestTable::editOnEmptyTableBeginsInsert_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("zeroFields");
    QTest::addColumn<QStringList>("emptyFields");
    QTest::newRow("players") << "PlayersTbl" << QStringList{"Points", "TieBreaker", "PossiblePoints"}
                             << QStringList{"LastName", "FirstName", "B1_R2_01",
                                            "Champion", "TeamsLeft", "TeamsLeft1"};
    QTest::newRow("master") << "MasterTbl" << QStringList{"B1_R2_01_Points", "R6_02_Points", "TieBreaker"}
                            << QStringList{"B1_R2_01", "R6_02", "Champion"};
    // This table gets no zeros on a new record, so zeroFields is empty and the fields named must
    // stay null.
    QTest::newRow("setup, no new-record handler")
        << "SetupTbl" << QStringList{} << QStringList{"TournamentYear", "ShowScores"};
}

void TestTable::editOnEmptyTableBeginsInsert()
{
    QFETCH(QString, table);
    QFETCH(QStringList, zeroFields);
    QFETCH(QStringList, emptyFields);
    const TableDef *def = nullptr;
    for (const TableDef *candidate : poolTableDefs()) {
        if (q(candidate->name) == table)
            def = candidate;
    }
    // Stops here if the name in the data row matches no definition, before def is dereferenced.
    QVERIFY(def);
    const auto folder = PoolFolder::empty();
    const auto opened = folder->open(*def);
    opened->edit();
    QCOMPARE(opened->state(), TableState::Insert);
    QCOMPARE(opened->recordCount(), 0);
    QCOMPARE(opened->rowCount(), 1);
    // Filling in the starting zeros does not count as a modification; if it did, an untouched new
    // record would be posted by navigation instead of dropped.
    QVERIFY(!opened->isModified());
    for (const QString &field : zeroFields) {
        const Value value = opened->value(field.toStdString());
        // Looks at the stored type as well as the number, because number() gives 0 for a null
        // field too and could not tell the two apart.
        QVERIFY2(std::holds_alternative<std::int32_t>(value) && std::get<std::int32_t>(value) == 0,
                 qPrintable(field));
    }
    for (const QString &field : emptyFields) {
        QVERIFY2(isNull(opened->value(field.toStdString())), qPrintable(field));
        QCOMPARE(q(opened->text(field.toStdString())), QString());
    }
}

// Names the cursor operations under test, so that one slot can run them from a data column.
enum class Navigation { First, Next, MoveTo, SetIndex, Locate };
Q_DECLARE_METATYPE(Navigation)

void TestTable::navigationSettlesThePendingRecord_data()
{
    QTest::addColumn<Navigation>("navigation");
    QTest::addColumn<bool>("modified");
    const std::pair<const char *, Navigation> moves[] = {{"first", Navigation::First},
                                                         {"next", Navigation::Next},
                                                         {"moveTo", Navigation::MoveTo},
                                                         {"setIndex", Navigation::SetIndex},
                                                         {"locate", Navigation::Locate}};
    // Gives each operation two rows, one with a changed new record and one with an untouched one,
    // ten in all.
    for (const auto &[name, navigation] : moves) {
        QTest::addRow("%s posts a changed new record", name) << navigation << true;
        QTest::addRow("%s drops an untouched new record", name) << navigation << false;
    }
}

void TestTable::navigationSettlesThePendingRecord()
{
    QFETCH(Navigation, navigation);
    QFETCH(bool, modified);
    Players players = abc();
    Table &table = *players.table;
    table.append();
    if (modified)
        setLastName(table, "Baker");
    switch (navigation) {
    case Navigation::First:
        table.first();
        break;
    case Navigation::Next:
        table.next();
        break;
    case Navigation::MoveTo:
        table.moveTo(0);
        break;
    case Navigation::SetIndex:
        table.setIndex(1);
        break;
    case Navigation::Locate:
        table.locate("LastName", {"Clark"});
        break;
    }
    QCOMPARE(table.state(), TableState::Browse);
    QCOMPARE(table.recordCount(), modified ? 4 : 3);
    // The two counts agree only when no inserted record is pending, so this shows that it was
    // either posted or dropped.
    QCOMPARE(table.rowCount(), table.recordCount());
    QCOMPARE(players.lastNames().contains("Baker"), modified);
}

void TestTable::saveTable_data()
{
    QTest::addColumn<Script>("prepare");
    QTest::addColumn<QStringList>("inFile");
    QTest::newRow("untouched new record is dropped")
        << Script([](Table &t) { t.append(); }) << QStringList{"Adams", "Brown", "Clark"};
    QTest::newRow("changed new record is posted")
        << Script([](Table &t) { t.append(), setLastName(t, "Baker"); })
        << QStringList{"Adams", "Baker", "Brown", "Clark"};
    // Row 2 is Clark, so the rename to Aaron removes that name from the list and puts the new one
    // on top.
    QTest::newRow("changed edit is posted")
        << Script([](Table &t) { t.moveTo(2), t.edit(), setLastName(t, "Aaron"); })
        << QStringList{"Aaron", "Adams", "Brown"};
    QTest::newRow("untouched edit is dropped")
        << Script([](Table &t) { t.moveTo(2), t.edit(); }) << QStringList{"Adams", "Brown", "Clark"};
}

// SaveTable() settles the pending record by itself: a modified one is posted first and an
// untouched one is dropped. close() differs, as its data rows show: there a pending change is lost
// even if modified.
void TestTable::saveTable()
{
    QFETCH(Script, prepare);
    QFETCH(QStringList, inFile);
    Players players = abc();
    Table &table = *players.table;
    prepare(table);
    table.SaveTable();
    QCOMPARE(table.state(), TableState::Browse);
    QVERIFY(!table.hasUnsavedChanges());
    QCOMPARE(players.lastNames(), inFile);
    QCOMPARE(players.lastNamesInFile(), inFile);
}

void TestTable::close_data()
{
    QTest::addColumn<Script>("prepare");
    QTest::addColumn<bool>("removeFile");
    // Whether close() is expected to write the file, separate from what the file holds afterwards:
    // a needless write of the same records would also fail the test.
    QTest::addColumn<bool>("written");
    QTest::addColumn<QStringList>("inFile");
    const QStringList unchanged{"Adams", "Brown", "Clark"};
    QTest::newRow("nothing changed") << Script([](Table &) {}) << false << false << unchanged;
    QTest::newRow("untouched new record")
        << Script([](Table &t) { t.append(); }) << false << false << unchanged;
    QTest::newRow("changed new record is dropped")
        << Script([](Table &t) { t.append(), setLastName(t, "Baker"); }) << false << false << unchanged;
    QTest::newRow("changed edit is dropped")
        << Script([](Table &t) { t.edit(), setLastName(t, "Zed"); }) << false << false << unchanged;
    // The edit starts on row 0, Adams, so that name is replaced by Dunn, which sorts last.
    QTest::newRow("posted change is written")
        << Script([](Table &t) { t.edit(), setLastName(t, "Dunn"), t.post(); }) << false << true
        << QStringList{"Brown", "Clark", "Dunn"};
    QTest::newRow("removed record is written") << Script([](Table &t) { t.moveTo(1), t.remove(); }) << false
                                               << true << QStringList{"Adams", "Clark"};
    // With no change to save, the missing file alone makes close() write the records it holds in
    // memory.
    QTest::newRow("missing file is written") << Script([](Table &) {}) << true << true << unchanged;
}

void TestTable::close()
{
    QFETCH(Script, prepare);
    QFETCH(bool, removeFile);
    QFETCH(bool, written);
    QFETCH(QStringList, inFile);
    Players players = abc();
    const std::string before = testsupport::readBytes(players.file());
    prepare(*players.table);
    if (removeFile)
        QCOMPARE(std::remove(players.file().c_str()), 0);
    players.table->close();
    QVERIFY(!players.table->isOpen());
    QCOMPARE(players.table->rowCount(), 0);
    // Every committed write bumps the header's change counter, so a write always changes the bytes.
    QCOMPARE(removeFile || testsupport::readBytes(players.file()) != before, written);
    QCOMPARE(players.lastNamesInFile(), inFile);
}

void TestTable::textIsCutToFieldSize_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("stored");
    const QString forty(40, 'x');
    QTest::newRow("fits exactly") << "LastName" << forty << forty;
    QTest::newRow("one too many") << "LastName" << forty + "y" << forty;
    // The field holds 25 characters, so the last five of the 30, "z0123", are cut.
    QTest::newRow("30 characters into TeamsLeft1") << "TeamsLeft1"
                                                   << "abcdefghijklmnopqrstuvwxyz0123"
                                                   << "abcdefghijklmnopqrstuvwxy";
    QTest::newRow("multi-byte name fits")
        << "LastName" << QString::fromUtf8("Łódź") << QString::fromUtf8("Łódź");
    // Size is counted in characters and not bytes. Eight repeats make 32 characters, and 25 of
    // them are six whole repeats of four plus one more letter.
    QTest::newRow("multi-byte text cut by characters")
        << "TeamsLeft1" << QString::fromUtf8("Łódź").repeated(8)
        << QString::fromUtf8("Łódź").repeated(6) + "Ł";
    // Each of these takes four bytes in UTF-8 and two units in a QString but counts as one
    // character, so a field of size 1 keeps one of them whole.
    QTest::newRow("four-byte characters")
        << "ShowScores" << QString::fromUtf8("😀😀") << QString::fromUtf8("😀");
    QTest::newRow("number into a text field") << "TournamentYear"
                                              << "2026"
                                              << "2026";
    QTest::newRow("empty text") << "LastName"
                                << ""
                                << "";
}

void TestTable::textIsCutToFieldSize()
{
    QFETCH(QString, field);
    QFETCH(QString, input);
    QFETCH(QString, stored);
    const auto folder = PoolFolder::empty();
    // Two of the fields in the data belong to the setup table and the others to the players table,
    // so a row for a further setup field needs its name added here.
    const TableDef &def =
        field == "TournamentYear" || field == "ShowScores" ? setupTableDef() : playersTableDef();
    const auto table = folder->open(def);
    table->append();
    table->setText(field.toStdString(), input.toStdString());
    QCOMPARE(QString::fromStdString(table->text(field.toStdString())), stored);
    // Empty text is stored as null, not as an empty string.
    QCOMPARE(isNull(table->value(field.toStdString())), stored.isEmpty());
    table->SaveTable();
    table->close();
    table->open();
    // Read again after closing and reopening, so the cut text is shown to survive the file as
    // well.
    QCOMPARE(QString::fromStdString(table->text(field.toStdString())), stored);
}

void TestTable::textMustBeUtf8_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The literal is split because a hex escape takes as many hex digits as follow; in one piece,
    // the "a" of "au" would become part of it. The byte E9 opens a three-byte sequence in UTF-8,
    // but a plain letter comes next.
    QTest::newRow("Latin-1") << QByteArray("Mor\xe9"
                                           "au");
    // C5 opens a two-byte sequence and the text ends before the second byte.
    QTest::newRow("cut sequence") << QByteArray("Ab\xc5");
    // C0 AF spells "/" in two bytes, which UTF-8 forbids because one byte is enough.
    QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf");
    // These bytes would decode to U+D800, half of a UTF-16 surrogate pair and not a character in
    // its own right.
    QTest::newRow("surrogate") << QByteArray("\xed\xa0\x80");
}

void TestTable::textMustBeUtf8()
{
    QFETCH(QByteArray, bytes);
    // The file refuses to load such text, so the table must not take it in the first place.
    Players players = abc();
    Table &table = *players.table;
    table.edit();
    QVERIFY_THROWS_EXCEPTION(TableError, table.setText("LastName", bytes.toStdString()));
    // The refused text leaves both the field and the edit intact, so the record can still be
    // posted below.
    QCOMPARE(q(table.text("LastName")), QStringLiteral("Adams"));
    table.post();
    table.SaveTable();
    QCOMPARE(players.lastNamesInFile(), QStringList({"Adams", "Brown", "Clark"}));
}

void TestTable::integerFields_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("number");
    QTest::newRow("whole number") << "42" << true << 42;
    QTest::newRow("negative") << "-7" << true << -7;
    QTest::newRow("smallest") << "-2147483648" << true << int(INT32_MIN);
    QTest::newRow("largest") << "2147483647" << true << int(INT32_MAX);
    // The field becomes null, and number() reports null as 0.
    QTest::newRow("empty text empties the field") << "" << true << 0;
    QTest::newRow("letters") << "abc" << false << 0;
    QTest::newRow("fraction") << "1.5" << false << 0;
    QTest::newRow("trailing letters") << "12abc" << false << 0;
    // One above the largest 32-bit value, as the next row is one below the smallest; they must be
    // refused rather than wrapped around.
    QTest::newRow("overflow") << "2147483648" << false << 0;
    QTest::newRow("underflow") << "-2147483649" << false << 0;
    QTest::newRow("far overflow") << "99999999999999999999" << false << 0;
}

void TestTable::integerFields()
{
    QFETCH(QString, input);
    QFETCH(bool, accepted);
    QFETCH(int, number);
    Players players = abc();
    Table &table = *players.table;
    table.edit();
    // A known starting value other than 0 tells a refused text, which must leave 17, from one that
    // emptied or zeroed the field.
    table.setNumber("Points", 17);
    try {
        table.setText("Points", input.toStdString());
        QVERIFY2(accepted, "the text was taken");
    } catch (const TableError &error) {
        QVERIFY2(!accepted, error.what());
        const QString message = error.what();
        // The message has to name both the refused text and the field, so that a user can find the
        // entry at fault.
        QVERIFY2(message.contains(input) && message.contains("Points"), qPrintable(message));
        number = 17;
    }
    QCOMPARE(table.number("Points"), number);
    QCOMPARE(isNull(table.value("Points")), input.isEmpty());
    QCOMPARE(q(table.text("Points")), input.isEmpty() ? QString() : QString::number(number));
    table.post();
    QCOMPARE(table.number("Points"), number);
}

void TestTable::removeOnEmptyTable()
{
    Players players;
    try {
        players.table->remove();
        // QFAIL leaves the slot, so the state below is checked only if remove() threw.
        QFAIL("removed a record from an empty table");
    } catch (const TableError &error) {
        QCOMPARE(QString(error.what()), QStringLiteral("Cannot perform this operation on an empty dataset"));
    }
    QCOMPARE(players.table->state(), TableState::Browse);
}

void TestTable::removeWhileAppendingDiscardsTheNewRecord()
{
    // Runs on an empty table too: there remove() would throw, but the pending new record gives it
    // something to discard.
    for (const bool empty : {true, false}) {
        Players players = empty ? Players() : abc();
        Table &table = *players.table;
        const int count = table.recordCount();
        table.append();
        setLastName(table, "Baker");
        table.remove();
        QCOMPARE(table.state(), TableState::Browse);
        QCOMPARE(table.recordCount(), count);
        QCOMPARE(table.rowCount(), count);
        QVERIFY(!table.hasUnsavedChanges());
    }
}

void TestTable::locate_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("first");
    QTest::addColumn<bool>("found");
    // The two records for Smith, John differ only in their points, so this number tells which of
    // them was found.
    QTest::addColumn<int>("points"); // of the record found
    QTest::newRow("first of two equal names") << 0 << "Smith"
                                              << "John" << true << 5;
    // The points order is descending, so the Smith with 9 points comes before the one with 5.
    QTest::newRow("first in the points order") << 1 << "Smith"
                                               << "John" << true << 9;
    QTest::newRow("case matters") << 0 << "smith"
                                  << "john" << true << 1;
    QTest::newRow("no partial match") << 0 << "Smit"
                                      << "John" << false << 0;
    QTest::newRow("no trimming") << 0 << "Smith "
                                 << "John" << false << 0;
    // The empty first name is held as null, and searching for empty text must still match it.
    QTest::newRow("empty first name") << 0 << "Adams"
                                      << "" << true << 3;
}

void TestTable::locate()
{
    QFETCH(int, index);
    QFETCH(QString, last);
    QFETCH(QString, first);
    QFETCH(bool, found);
    QFETCH(int, points);
    Players players({{"Smith", "John", 5}, {"Adams", "", 3}, {"Smith", "John", 9}, {"smith", "john", 1}});
    Table &table = *players.table;
    table.setIndex(index);
    // In name order the rows are Adams, Smith 5, Smith 9, smith, so the cursor is on Smith 9.
    // Finding Smith 5 above it shows that the search starts at the top and not at the cursor.
    table.moveTo(2);
    const int before = table.currentRow();
    // Field names are joined by semicolons, and the values follow in the same order. The return
    // value tells whether a record matched in every field.
    QCOMPARE(table.locate("LastName;FirstName", {last.toStdString(), first.toStdString()}), found);
    if (found)
        QCOMPARE(table.number("Points"), points);
    else
        QCOMPARE(table.currentRow(), before);
}

void TestTable::indexOrder()
{
    Players players({{"Smith", "John", 10},
                     {"Adams", "Zoe", 30},
                     {"Brown", "Amy", 10},
                     {"Adams", "Al", 20},
                     {"adams", "bob", 15}});
    Table &table = *players.table;
    QCOMPARE(table.indexPosition(), 0);
    QCOMPARE(players.lastNames(), QStringList({"Adams", "Adams", "Brown", "Smith", "adams"}));
    QCOMPARE(qlist(testsupport::columnTexts(table, "FirstName")),
             QStringList({"Al", "Zoe", "Amy", "John", "bob"}));

    table.moveTo(2); // Brown
    table.setIndex(1);
    QCOMPARE(table.indexPosition(), 1);
    // Points descending; equal points fall back on the names.
    QCOMPARE(qlist(testsupport::columnTexts(table, "Points")), QStringList({"30", "20", "15", "10", "10"}));
    QCOMPARE(players.lastNames(), QStringList({"Adams", "Adams", "adams", "Brown", "Smith"}));
    // Switching the index keeps the current record, not the row number: Brown was at row 2 and is
    // now at row 3.
    QCOMPARE(q(table.text("LastName")), QStringLiteral("Brown"));

    // A changed key moves the record to its new place in the active index.
    QVERIFY(table.locate("LastName", {"Smith"}));
    table.edit();
    table.setNumber("Points", 25);
    table.post();
    // With 25 points Smith belongs between 30 and 20, so the record moves from row 4 to row 1 and
    // the cursor goes with it.
    QCOMPARE(table.currentRow(), 1);
    QCOMPARE(q(table.text("LastName")), QStringLiteral("Smith"));

    table.setIndex(0);
    // Back in name order the same record is again at row 3, after the two Adams and Brown.
    QCOMPARE(table.currentRow(), 3);
    QCOMPARE(q(table.text("LastName")), QStringLiteral("Smith"));
    QCOMPARE(players.lastNames(), QStringList({"Adams", "Adams", "Brown", "Smith", "adams"}));
    QVERIFY_THROWS_EXCEPTION(TableError, table.setIndex(2));
}

void TestTable::editKeepsOrMovesTheRecord_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("edited"); // last name of the record edited
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<bool>("changed");
    const QStringList abc{"Adams", "Brown", "Clark"};
    QTest::newRow("a field outside the index") << 0 << "Adams"
                                               << "TieBreaker"
                                               << "150" << abc << true;
    QTest::newRow("a key field") << 0 << "Adams"
                                 << "LastName"
                                 << "Dunn" << QStringList{"Brown", "Clark", "Dunn"} << true;
    // Writing the value a field already has leaves nothing to save, even after a post.
    QTest::newRow("a key field set to what it holds") << 0 << "Brown"
                                                      << "LastName"
                                                      << "Brown" << abc << false;
    // The others have 0 points, so 5 points take Clark to the top of the descending order.
    QTest::newRow("points order: the points") << 1 << "Clark"
                                              << "Points"
                                              << "5" << QStringList{"Clark", "Adams", "Brown"} << true;
    // Equal points fall back on the names, so a name moves a record in the points order too.
    QTest::newRow("points order: a name") << 1 << "Clark"
                                          << "LastName"
                                          << "Aaron" << QStringList{"Aaron", "Adams", "Brown"} << true;
    QTest::newRow("points order: a field outside it") << 1 << "Brown"
                                                      << "FirstName"
                                                      << "Bea" << abc << true;
}

void TestTable::editKeepsOrMovesTheRecord()
{
    QFETCH(int, index);
    QFETCH(QString, edited);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QStringList, order);
    QFETCH(bool, changed);
    Players players = abc();
    Table &table = *players.table;
    table.setIndex(index);
    ModelProbe probe(table, "LastName");
    QVERIFY(table.locate("LastName", {edited.toStdString()}));
    table.edit();
    table.setText(field.toStdString(), text.toStdString());
    table.post();

    // An edit may reach the probe as a change, a move or both; what counts here is that the
    // sequence was well formed and left the copy equal to the table.
    QVERIFY2(probe.errors().isEmpty(), qPrintable(probe.errors().join("; ")));
    QVERIFY(probe.matchesTable());
    QCOMPARE(players.lastNames(), order);
    QCOMPARE(q(table.text(field.toStdString())), text);
    QCOMPARE(table.hasUnsavedChanges(), changed);
    table.SaveTable();
    const auto inFile = players.folder->open(playersTableDef());
    // The index is a setting of the open table, so the second table has to be switched to the same
    // one before the orders can be compared.
    inFile->setIndex(index);
    QCOMPARE(qlist(testsupport::columnTexts(*inFile, "LastName")), order);
    // Compares the whole column, so an edit that spilled into another record would be noticed too.
    QCOMPARE(qlist(testsupport::columnTexts(*inFile, field.toStdString())),
             qlist(testsupport::columnTexts(table, field.toStdString())));
}

void TestTable::editReadsWhatItSetUntilPostedOrCancelled()
{
    Players players = abc();
    Table &table = *players.table;
    const int firstName = table.fieldIndex("FirstName");
    table.moveTo(1);
    table.edit();
    table.setText("FirstName", "Bea");
    QCOMPARE(q(table.text("FirstName")), QStringLiteral("Bea"));
    QCOMPARE(q(table.text("LastName")), QStringLiteral("Brown"));
    // textAt() shows the pending text in the row being edited, while the other rows still read
    // their stored values.
    QCOMPARE(q(table.textAt(1, firstName)), QStringLiteral("Bea"));
    QCOMPARE(q(table.textAt(0, firstName)), QStringLiteral("Ann"));
    table.cancel();
    QCOMPARE(q(table.text("FirstName")), QStringLiteral("Bo"));

    // Nothing of the cancelled edit comes back with the next one, and a post keeps only what was set.
    table.edit();
    QCOMPARE(q(table.text("FirstName")), QStringLiteral("Bo"));
    table.setNumber("TieBreaker", 7);
    table.post();
    table.edit();
    // Set to something else and then back: the last value set is what counts, so the file must
    // hold "Bo".
    table.setText("FirstName", "Bob");
    table.setText("FirstName", "Bo");
    table.post();
    table.SaveTable();
    const auto inFile = players.folder->open(playersTableDef());
    QCOMPARE(qlist(testsupport::columnTexts(*inFile, "FirstName")), QStringList({"Ann", "Bo", "Cy"}));
    // Only Brown got a 7; the others keep the 0 that a new player record starts with.
    QCOMPARE(qlist(testsupport::columnTexts(*inFile, "TieBreaker")), QStringList({"0", "7", "0"}));
}

void TestTable::readingAnEmptyTable()
{
    Players players;
    Table &table = *players.table;
    QVERIFY(table.eof());
    QVERIFY(table.isEmpty());
    QCOMPARE(table.currentRow(), -1);
    // Reads without a current record give null or empty text for every field instead of throwing,
    // by name, by index and for a row that does not exist.
    for (int field = 0; field < table.fieldCount(); ++field) {
        QVERIFY(isNull(table.value(field)));
        QCOMPARE(q(table.text(field)), QString());
        QCOMPARE(q(table.textAt(0, field)), QString());
    }
    QCOMPARE(table.number("Points"), 0);
    // Moving the cursor in an empty table does nothing, even for a row beyond the end.
    table.first();
    table.next();
    table.moveTo(3);
    QVERIFY(table.eof());
    QCOMPARE(table.currentRow(), -1);
    // Searching for empty text must not match the missing record, though its fields read as empty.
    QVERIFY(!table.locate("LastName", {""}));
}

void TestTable::observerSeesRowChanges_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QStringList>("events");
    // The table starts as Adams, Brown, Clark.
    QTest::newRow("append") << Script([](Table &t) { t.append(); }) << QStringList{"insert 3"};
    // The second append drops the untouched first record before adding its own, hence the removal
    // in between and row 3 again.
    QTest::newRow("append twice") << Script([](Table &t) { t.append(), t.append(); })
                                  << QStringList{"insert 3", "remove 3", "insert 3"};
    QTest::newRow("append and cancel")
        << Script([](Table &t) { t.append(), t.cancel(); }) << QStringList{"insert 3", "remove 3"};
    QTest::newRow("append and post at the end")
        << Script([](Table &t) { t.append(), setLastName(t, "Zed"), t.post(); }) << QStringList{"insert 3"};
    QTest::newRow("append and post at the top")
        << Script([](Table &t) { t.append(), setLastName(t, "Aaron"), t.post(); })
        << QStringList{"insert 3", "move 3->0"};
    QTest::newRow("append, then navigation posts")
        << Script([](Table &t) { t.append(), setLastName(t, "Baker"), t.first(); })
        << QStringList{"insert 3", "move 3->1"};
    // The changed record is posted first and moves to row 0. That makes four records, so the next
    // blank row is row 4.
    QTest::newRow("append after a changed new record")
        << Script([](Table &t) { t.append(), setLastName(t, "Aaron"), t.append(); })
        << QStringList{"insert 3", "move 3->0", "insert 4"};
    QTest::newRow("edit moves a record down")
        << Script([](Table &t) { t.moveTo(0), t.edit(), setLastName(t, "Dunn"), t.post(); })
        << QStringList{"move 0->2"};
    QTest::newRow("edit moves a record up")
        << Script([](Table &t) { t.moveTo(2), t.edit(), setLastName(t, "Able"), t.post(); })
        << QStringList{"move 2->0"};
    // "Bx" still sorts between Adams and Clark. The change arrives as rowChanged, which the probe
    // does not list among its events.
    QTest::newRow("edit keeps the place")
        << Script([](Table &t) { t.moveTo(1), t.edit(), setLastName(t, "Bx"), t.post(); }) << QStringList{};
    QTest::newRow("edit cancelled") << Script([](Table &t) {
        t.moveTo(1), t.edit(), setLastName(t, "Zed"), t.cancel();
    }) << QStringList{};
    QTest::newRow("remove in the middle")
        << Script([](Table &t) { t.moveTo(1), t.remove(); }) << QStringList{"remove 1"};
    QTest::newRow("remove the last") << Script([](Table &t) { t.moveTo(2), t.remove(); })
                                     << QStringList{"remove 2"};
    // The pending name is dropped with the record, so no move to its sorted place is announced
    // before the removal.
    QTest::newRow("remove while editing")
        << Script([](Table &t) { t.moveTo(0), t.edit(), setLastName(t, "Zed"), t.remove(); })
        << QStringList{"remove 0"};
    QTest::newRow("remove the new record")
        << Script([](Table &t) { t.append(), t.remove(); }) << QStringList{"insert 3", "remove 3"};
    // After a removal the next record takes over the row and the cursor stays on it, so it is row
    // 0 three times.
    QTest::newRow("remove everything") << Script([](Table &t) { t.remove(), t.remove(), t.remove(); })
                                       << QStringList{"remove 0", "remove 0", "remove 0"};
    QTest::newRow("switch index") << Script([](Table &t) { t.setIndex(1); }) << QStringList{"reset"};
    QTest::newRow("close and open") << Script([](Table &t) { t.close(), t.open(); })
                                    << QStringList{"reset", "reset"};
}

void TestTable::observerSeesRowChanges()
{
    QFETCH(Script, script);
    QFETCH(QStringList, events);
    Players players = abc();
    // Attached after the pool is filled, so the inserts that created the starting records are not
    // among the events.
    ModelProbe probe(*players.table, "LastName");
    script(*players.table);
    QVERIFY2(probe.errors().isEmpty(), qPrintable(probe.errors().join("; ")));
    QCOMPARE(probe.events(), events);
    QVERIFY(probe.matchesTable());
}

void TestTable::disableControlsHoldsBackNotifications()
{
    Players players = abc();
    Table &table = *players.table;
    ModelProbe probe(table, "LastName");
    table.disableControls();
    // Disabling nests: two calls need two enables before observers hear anything.
    table.disableControls();
    table.append();
    setLastName(table, "Aaron");
    table.post();
    // The order is now Aaron, Adams, Brown, Clark, so row 3 is Clark.
    table.moveTo(3);
    table.remove();
    table.enableControls();
    QCOMPARE(probe.events(), QStringList());
    table.enableControls();
    // One reset stands for everything held back, and the probe then reads the column afresh.
    QCOMPARE(probe.events(), QStringList{"reset"});
    QVERIFY2(probe.errors().isEmpty(), qPrintable(probe.errors().join("; ")));
    QVERIFY(probe.matchesTable());
    QCOMPARE(players.lastNames(), QStringList({"Aaron", "Adams", "Brown"}));

    // An unmatched enable changes nothing.
    table.enableControls();
    QCOMPARE(probe.events(), QStringList{"reset"});
}

void TestTable::restoreUndoesEveryChangeSinceTheSnapshot()
{
    Players players = abc();
    Table &table = *players.table;
    // A change not yet saved when the snapshot is taken stays a change to save.
    table.moveTo(1);
    table.edit();
    table.setText("FirstName", "Beau");
    table.post();
    // Taken with the edit of Brown posted but not saved, so these records differ from what the
    // file holds at this point.
    const testsupport::Rows before = testsupport::sortedRecords(table);
    const TableSnapshot snapshot = table.snapshot();

    ModelProbe probe(table, "LastName");
    table.append();
    setLastName(table, "Aaron");
    table.post();
    // Aaron now sits at row 0, which makes Clark row 3.
    table.moveTo(3);
    table.edit();
    table.setNumber("TieBreaker", 150);
    table.post();
    table.first();
    table.remove();
    table.setIndex(1);
    // Leaves an edit open, so that restore() has to abandon a pending record as well as undo the
    // posted changes.
    table.edit();
    table.restore(snapshot);

    QCOMPARE(table.state(), TableState::Browse);
    QCOMPARE(table.indexPosition(), 0);
    // The snapshot also holds the index and the cursor: name order and row 1, Brown.
    QCOMPARE(table.currentRow(), 1);
    QCOMPARE(players.lastNames(), QStringList({"Adams", "Brown", "Clark"}));
    QVERIFY(testsupport::sortedRecords(table) == before);
    // Still true because of the edit of Brown from before the snapshot, which never reached the
    // file.
    QVERIFY(table.hasUnsavedChanges());
    // Only the last event is compared, since the steps before the restore were announced as well.
    QCOMPARE(probe.events().last(), "reset");
    QVERIFY2(probe.errors().isEmpty(), qPrintable(probe.errors().join("; ")));
    QVERIFY(probe.matchesTable());

    // The next save writes the table as restored, the record removed since the snapshot included.
    table.SaveTable();
    QVERIFY(testsupport::sortedRecords(*players.folder->open(playersTableDef())) == before);

    table.edit();
    // A snapshot is refused while an edit is open, so callers must post or cancel first.
    QVERIFY_THROWS_EXCEPTION(TableError, table.snapshot());
}

// Runs the slots under a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestTable)
#include "test_table.moc"
