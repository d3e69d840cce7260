// The bound one-line edit: showing the current record, beginning edits, handing text over, refusing.

#include "pool/table.h"
#include "pool/tabledefs.h"
#include "tests/support/modalrecorder.h"
#include "tests/support/poolfixture.h"
#include "ui/datasource.h"
#include "ui/dbedit.h"

#include <QValidator>
#include <QtTest>

using testsupport::PoolFolder;

namespace {

/// A table opened on a temporary pool folder, with its data source.
struct BoundTable {
    BoundTable(const PoolFolder &folder, const pool::TableDef &def)
        : opened(folder.open(def))
        , source(table)
    {
    }
    // Members are initialised in the order declared here: the table must be open before the
    // reference is taken from it, and the reference must exist before the source gets it.
    // Destruction runs backwards, so the source goes before its table.
    std::unique_ptr<pool::Table> opened;
    pool::Table &table = *opened;
    DataSource source;
};

// Two is the least that lets a test move from the first record to another one.
const poolgen::PoolRecipe kTwoPlayers{.players = 2};

} // namespace

// The slots share no state: each builds its own pool folder, tables and edit, so they can be run
// singly or reordered.
class TestDbEdit : public QObject {
    Q_OBJECT

private slots:
    void firstKeystrokeBeginsTheRecordOfAnEmptyTable();
    void typedTextReachesTheFieldOnFocusOutAndBeforePost();
    void followsTheCurrentRecordAndRebinds();
    void integerFieldTakesOnlyWholeNumbers();
    void escapeShowsTheFieldAgain();
    void rebindingKeepsOneValidator();
};

void TestDbEdit::firstKeystrokeBeginsTheRecordOfAnEmptyTable()
{
    auto folder = PoolFolder::empty();
    BoundTable setup(*folder, pool::setupTableDef());
    DbEdit edit;
    edit.bind(&setup.source, QStringLiteral("TournamentYear"));
    edit.show();
    QVERIFY(setup.table.isEmpty());

    // No edit() or insert is called: the typing itself must put the table into Insert state, as
    // there is no record to edit. Five keys are sent and the fifth is dropped.
    QTest::keyClicks(&edit, QStringLiteral("20261"));
    QCOMPARE(setup.table.state(), pool::TableState::Insert);
    QCOMPARE(edit.text(), QStringLiteral("2026")); // the field holds four characters
    setup.table.post();
    QCOMPARE(setup.table.text("TournamentYear"), std::string("2026"));
    // A field nobody typed into reads as empty text in the new record.
    QCOMPARE(setup.table.text("ShowScores"), std::string());
}

void TestDbEdit::typedTextReachesTheFieldOnFocusOutAndBeforePost()
{
    auto folder = PoolFolder::generated(kTwoPlayers);
    BoundTable players(*folder, pool::playersTableDef());
    // The window owns both edits and is declared after the tables, so it is destroyed first and
    // the edits go while their data source still exists.
    QWidget window;
    auto *edit = new DbEdit(&window);
    auto *other = new DbEdit(&window);
    edit->bind(&players.source, QStringLiteral("FirstName"));
    other->bind(&players.source, QStringLiteral("LastName"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Zoe"));
    // While the focus stays, the typed name lives in the edit alone and the record keeps its old
    // value.
    QCOMPARE(players.table.text("FirstName") == "Zoe", false);
    other->setFocus();
    QCOMPARE(players.table.text("FirstName"), std::string("Zoe"));

    other->selectAll();
    QTest::keyClicks(other, QStringLiteral("Angstrom"));
    players.table.post(); // no focus change: the post itself asks for the typed text
    QCOMPARE(players.table.text("LastName"), std::string("Angstrom"));
}

void TestDbEdit::followsTheCurrentRecordAndRebinds()
{
    auto folder = PoolFolder::generated(kTwoPlayers);
    BoundTable players(*folder, pool::playersTableDef());
    BoundTable setup(*folder, pool::setupTableDef());
    DbEdit edit;
    edit.bind(&players.source, QStringLiteral("LastName"));
    players.table.moveTo(1);
    QCOMPARE(edit.text().toStdString(), players.table.text("LastName"));
    players.table.edit();
    // Setting the field through the table, without a post, must already show in the edit.
    players.table.setText("LastName", "Quist");
    QCOMPARE(edit.text(), QStringLiteral("Quist"));

    // Binding again must show the new field at once, with no move or edit on the second table to
    // prompt it.
    edit.bind(&setup.source, QStringLiteral("TournamentYear"));
    QCOMPARE(edit.text(), QStringLiteral("2026"));
}

void TestDbEdit::integerFieldTakesOnlyWholeNumbers()
{
    auto folder = PoolFolder::generated(kTwoPlayers);
    BoundTable points(*folder, pool::pointsTableDef());
    // Made before anything can be refused, so that the error box is recorded instead of waiting
    // for a user.
    testsupport::ModalRecorder modal;
    DbEdit edit;
    edit.bind(&points.source, QStringLiteral("R4"));
    edit.show();
    QCOMPARE(edit.text(), QStringLiteral("4"));

    edit.selectAll();
    // Letters are turned away key by key, but a minus sign gets through because it could be the
    // start of a number. It is judged as a value once Return hands the text over.
    QTest::keyClicks(&edit, QStringLiteral("ab-"));
    QCOMPARE(edit.text(), QStringLiteral("-"));
    // A sign alone is no number: the field refuses it, keeps its value, and the error is shown.
    QTest::keyClick(&edit, Qt::Key_Return);
    QCOMPARE(modal.messages().size(), 1);
    QCOMPARE(points.table.number("R4"), 4);
    QCOMPARE(edit.text(), QStringLiteral("4"));

    // Emptying the edit is a valid entry: the field becomes null, which is different from 0.
    edit.selectAll();
    QTest::keyClick(&edit, Qt::Key_Delete);
    QTest::keyClick(&edit, Qt::Key_Return);
    QVERIFY(pool::isNull(points.table.value("R4")));
}

void TestDbEdit::escapeShowsTheFieldAgain()
{
    auto folder = PoolFolder::generated(kTwoPlayers);
    BoundTable setup(*folder, pool::setupTableDef());
    DbEdit edit;
    edit.bind(&setup.source, QStringLiteral("TournamentYear"));
    edit.show();
    edit.selectAll();
    QTest::keyClicks(&edit, QStringLiteral("19"));
    QTest::keyClick(&edit, Qt::Key_Escape);
    QCOMPARE(edit.text(), QStringLiteral("2026"));
    // Would write the "19" if Escape had merely changed the display and left the text or the
    // record pending; the year therefore stays "2026".
    setup.table.PostIfEditing();
    QCOMPARE(setup.table.text("TournamentYear"), std::string("2026"));
}

void TestDbEdit::rebindingKeepsOneValidator()
{
    auto folder = PoolFolder::generated(kTwoPlayers);
    BoundTable points(*folder, pool::pointsTableDef());
    BoundTable setup(*folder, pool::setupTableDef());
    DbEdit edit;
    edit.show();
    // As the tie-breaker cell is rebound at every switch between the master and a player, text fields
    // between.
    const std::pair<DataSource *, const char *> bindings[] = {
        {&points.source, "R4"},       {&points.source, "R2"}, {&setup.source, "TournamentYear"},
        {&points.source, "Champion"}, {&points.source, "R4"}, {&points.source, "R3"},
    };
    for (const auto &[source, field] : bindings) {
        edit.bind(source, QString::fromLatin1(field));
        // Binding must dispose of the previous validator instead of adding another child,
        // otherwise the count would grow with the repeated integer fields.
        QVERIFY(edit.findChildren<QValidator *>().size() <= 1);
        edit.selectAll();
        // The same two keys tell the kinds of field apart: the text field keeps "a7", an integer
        // field refuses the letter and keeps "7". A validator left over from an integer field
        // would fail the year's turn.
        QTest::keyClicks(&edit, QStringLiteral("a7"));
        QCOMPARE(edit.text(), source == &setup.source ? QStringLiteral("a7") : QStringLiteral("7"));
        // Drops the typed text, so the next binding begins with nothing waiting to be handed over.
        QTest::keyClick(&edit, Qt::Key_Escape);
    }
}

QTEST_MAIN(TestDbEdit)
#include "test_dbedit.moc"
