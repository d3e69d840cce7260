// The grid model over the players table, checked by Qt's model tester through adds, moves and removals.

#include "pool/table.h"
#include "pool/tabledefs.h"
#include "tests/support/poolfixture.h"
#include "ui/datasource.h"
#include "ui/tablemodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using testsupport::PoolFolder;

namespace {

// Reads column 0 through the model rather than the table, so the comparisons see the rows as a
// view would.
QStringList lastNames(const TableModel &model)
{
    QStringList names;
    for (int row = 0; row < model.rowCount(); ++row)
        names << model.index(row, 0).data().toString();
    return names;
}

} // namespace

class TestTableModel : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void listsRecordsInIndexOrderWithHeadings();
    void newRowStaysAtTheEndUntilPosted();
    void editThatMovesARowKeepsTheModelConsistent();
    void removalAndIndexSwitch();
    void refusedValueIsReported();

private:
    // Each object here is built from the one declared above it: table from folder, source from
    // table, model from source, tester from model.
    std::unique_ptr<PoolFolder> m_folder;
    std::unique_ptr<pool::Table> m_players;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<TableModel> m_model;
    std::unique_ptr<QAbstractItemModelTester> m_tester;
};

void TestTableModel::init()
{
    // Qt Test calls init and cleanup around each test function, so every test starts from a fresh
    // folder of five players.
    m_folder = PoolFolder::generated({.players = 5});
    m_players = m_folder->open(pool::playersTableDef());
    m_source = std::make_unique<DataSource>(*m_players);
    m_model = std::make_unique<TableModel>(
        *m_source,
        QStringList{QStringLiteral("LastName"), QStringLiteral("FirstName"), QStringLiteral("Points")});
    m_tester = std::make_unique<QAbstractItemModelTester>(
        m_model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void TestTableModel::cleanup()
{
    // Taken down in the reverse of init's order, so nothing outlives the object it was built on.
    m_tester.reset();
    m_model.reset();
    m_source.reset();
    m_players.reset();
    m_folder.reset();
}

void TestTableModel::listsRecordsInIndexOrderWithHeadings()
{
    QCOMPARE(m_model->rowCount(), 5);
    QCOMPARE(m_model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Last Name"));
    QCOMPARE(m_model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("First Name"));
    QCOMPARE(m_model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Points"));
    QStringList sorted = lastNames(*m_model);
    // Compares UTF-8 bytes, since QString's own operator compares UTF-16 units and can order some
    // characters differently.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString &a, const QString &b) { return a.toStdString() < b.toStdString(); });
    QCOMPARE(lastNames(*m_model), sorted);
}

void TestTableModel::newRowStaysAtTheEndUntilPosted()
{
    m_players->append();
    QCOMPARE(m_model->rowCount(), 6);
    // The five stored players take rows 0 to 4, so the unposted record is row 5.
    QVERIFY(m_model->setData(m_model->index(5, 0), QStringLiteral("Aardvark")));
    QCOMPARE(m_model->index(5, 0).data().toString(), QStringLiteral("Aardvark"));
    // Posting files the record by its name: it goes from row 5 to row 0, the count stays 6, and
    // the table's current row follows it.
    m_players->post();
    QCOMPARE(m_model->rowCount(), 6);
    QCOMPARE(m_model->index(0, 0).data().toString(), QStringLiteral("Aardvark"));
    QCOMPARE(m_players->currentRow(), 0);

    m_players->append();
    m_players->cancel();
    QCOMPARE(m_model->rowCount(), 6);
}

void TestTableModel::editThatMovesARowKeepsTheModelConsistent()
{
    // A persistent index follows its record only if the model announces the move; with five rows
    // the record ends in row 4.
    QPersistentModelIndex first(m_model->index(0, 0));
    QVERIFY(m_model->setData(m_model->index(0, 0), QStringLiteral("Zzyzx")));
    m_players->post();
    QCOMPARE(lastNames(*m_model).last(), QStringLiteral("Zzyzx"));
    QCOMPARE(first.row(), 4);
}

void TestTableModel::removalAndIndexSwitch()
{
    m_players->moveTo(2);
    const QString removed = m_model->index(2, 0).data().toString();
    // Last names may repeat, so the test expects one fewer of this name rather than none.
    const auto before = lastNames(*m_model).count(removed);
    m_players->remove();
    QCOMPARE(m_model->rowCount(), 4);
    QCOMPARE(lastNames(*m_model).count(removed), before - 1);

    // The spy must exist before the switch to count its reset. Index 1 lists points from high to
    // low, and ties are allowed.
    QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelReset);
    m_players->setIndex(1);
    QCOMPARE(resets.count(), 1);
    for (int row = 1; row < m_model->rowCount(); ++row)
        QVERIFY(m_model->index(row - 1, 2).data().toInt() >= m_model->index(row, 2).data().toInt());
}

void TestTableModel::refusedValueIsReported()
{
    QSignalSpy refusals(m_model.get(), &TableModel::editRefused);
    // Column 2 holds the points, a number, so the word is refused: setData returns false and the
    // signal's first argument quotes the typed text.
    QVERIFY(!m_model->setData(m_model->index(1, 2), QStringLiteral("ten")));
    QCOMPARE(refusals.count(), 1);
    QVERIFY(refusals.first().first().toString().contains(QStringLiteral("ten")));
}

QTEST_MAIN(TestTableModel)
#include "test_tablemodel.moc"
