/*
 * Drives the Teams dialog through the main window's Teams1 command and checks what it shows, what
 * it stores and what it leaves pending. Each test builds a MainWindowFixture over a generated or
 * empty pool folder and passes runDialogCommand a lambda that types, clicks and presses Tab in the
 * open dialog. The lambda copies what it sees into local variables, and the test compares them
 * once the dialog has been dealt with. Tables reopened from the folder show what was saved, while
 * the window's own pool shows edits not yet written.
 */
#include "pool/slotmodel.h"
#include "pool/tabledefs.h"
#include "tests/support/dialogkit.h"
#include "tests/support/mainwindowfixture.h"
#include "ui/bracketboard.h"
#include "ui/dbedit.h"
#include "ui/teamsfrm.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace dialogkit;
using testsupport::MainWindowFixture;
using testsupport::PoolFolder;

namespace {

// After a press of Close, yellow marks a box whose name another box shares, and white marks the
// rest.
const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kWhite(0xFF, 0xFF, 0xFF);

/// The 64 box names in tab order: region by region, rows from top to bottom.
QStringList allBoxNames()
{
    QStringList names;
    for (int region = 1; region <= 4; ++region) {
        // The row is padded to two digits, so region 1, row 5 gives B1_R1_05.
        for (int row = 1; row <= 16; ++row)
            names.append(QStringLiteral("B%1_R1_%2").arg(region).arg(row, 2, 10, QLatin1Char('0')));
    }
    return names;
}

QString fieldOfBox(const QString &box)
{
    // The lookup's result is used unchecked, so the box name must be one that cellToField knows.
    // Rows follow the bracket, not the seeds: B1_R1_02 maps to field B1_16.
    return QString::fromStdString(pool::cellToField(box.toStdString())->field);
}

std::unique_ptr<PoolFolder> poolFolder(bool withTeams)
{
    return withTeams ? PoolFolder::generated({.year = "2007"}) : PoolFolder::empty();
}

} // namespace

/// The Teams dialog: its boxes edit the seeds' fields, Close refuses equal names and otherwise saves.
class TestTeamsFrm : public QObject {
    Q_OBJECT

private slots:
    // Qt Test pairs each slot with the one of the same name ending in _data and runs it once for
    // every row that one adds.
    void closeChecksForEqualNames_data();
    void closeChecksForEqualNames();
    void correctedNamesCloseOnTheNextTry();
    void boxEditsTheSeedOfItsRow_data();
    void boxEditsTheSeedOfItsRow();
    void tabRunsDownEachRegionThenToClose();
    void titleFollowsTheYear_data();
    void titleFollowsTheYear();
    void closeBoxLeavesNamesPending_data();
    void closeBoxLeavesNamesPending();
};

void TestTeamsFrm::closeChecksForEqualNames_data()
{
    QTest::addColumn<bool>("withTeams");
    QTest::addColumn<QStringList>("edits"); // "box=name", typed in this order
    QTest::addColumn<QStringList>("equal"); // boxes expected yellow
    QTest::addColumn<bool>("valid");

    // Blank names equal one another, so an untouched empty pool has all 64 boxes marked and cannot
    // be closed with the button.
    QTest::newRow("fresh pool: 64 blank boxes") << false << QStringList() << allBoxNames() << false;
    // Nothing follows the equals sign, so this edit clears the box. A single blank has no equal
    // and is accepted.
    QTest::newRow("63 names and one blank")
        << true << QStringList{QStringLiteral("B2_R1_05=")} << QStringList() << true;
    // This row and the next pin down that names are compared exactly: neither case nor a trailing
    // blank is ignored.
    QTest::newRow("names differing in case")
        << true << QStringList{QStringLiteral("B1_R1_01=Duke"), QStringLiteral("B1_R1_02=duke")}
        << QStringList() << true;
    QTest::newRow("names differing by a trailing blank")
        << true << QStringList{QStringLiteral("B1_R1_01=Duke"), QStringLiteral("B1_R1_02=Duke ")}
        << QStringList() << true;
    QTest::newRow("two equal in one region")
        << true << QStringList{QStringLiteral("B1_R1_01=Duke"), QStringLiteral("B1_R1_16=Duke")}
        << QStringList{QStringLiteral("B1_R1_01"), QStringLiteral("B1_R1_16")} << false;
    // The check covers the whole field of 64, not each region by itself.
    QTest::newRow("two equal in two regions")
        << true << QStringList{QStringLiteral("B1_R1_04=Duke"), QStringLiteral("B4_R1_04=Duke")}
        << QStringList{QStringLiteral("B1_R1_04"), QStringLiteral("B4_R1_04")} << false;
    QTest::newRow("three equal") << true
                                 << QStringList{QStringLiteral("B1_R1_03=Duke"),
                                                QStringLiteral("B2_R1_07=Duke"),
                                                QStringLiteral("B3_R1_12=Duke")}
                                 << QStringList{QStringLiteral("B1_R1_03"), QStringLiteral("B2_R1_07"),
                                                QStringLiteral("B3_R1_12")}
                                 << false;
    // Two cleared boxes count as a duplicate just as two equal names do, although one cleared box
    // passes.
    QTest::newRow("two blanks") << true
                                << QStringList{QStringLiteral("B1_R1_01="), QStringLiteral("B3_R1_09=")}
                                << QStringList{QStringLiteral("B1_R1_01"), QStringLiteral("B3_R1_09")}
                                << false;
}

void TestTeamsFrm::closeChecksForEqualNames()
{
    QFETCH(bool, withTeams);
    QFETCH(QStringList, edits);
    QFETCH(QStringList, equal);
    QFETCH(bool, valid);
    MainWindowFixture fixture(poolFolder(withTeams));
    // Opened before the dialog runs, to be compared with the table opened afterwards when Close is
    // refused.
    const auto before = fixture.folder->open(pool::teamsTableDef());

    QStringList yellow;
    QString focus;
    bool stillOpen = false;
    // The lambda only records. A failing QCOMPARE returns from the function it stands in, so
    // inside the lambda it would not end the test.
    runDialogCommand(fixture, QStringLiteral("Teams1"), [&](QDialog *dialog) {
        // Section 0 is the box name and everything after the first equals sign is the text, so
        // "B1_R1_02=Duke " keeps its trailing blank.
        for (const QString &edit : std::as_const(edits))
            retype(child<QLineEdit>(dialog, edit.section(QLatin1Char('='), 0, 0)),
                   edit.section(QLatin1Char('='), 1));
        click(dialog, QStringLiteral("CloseBtn"));
        // Boxes are collected in tab order, so the expected lists in the data rows must be in that
        // order too.
        for (const QString &name : allBoxNames()) {
            const QColor colour = child<QLineEdit>(dialog, name)->palette().color(QPalette::Base);
            // A box of any other colour is listed with that colour, which makes the comparison
            // fail and names the culprit.
            if (colour == kYellow)
                yellow.append(name);
            else if (colour != kWhite)
                yellow.append(name + QStringLiteral(" coloured ") + colour.name());
        }
        // No widget may have the focus once the dialog has closed, hence the test for null.
        focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        stillOpen = dialog->isVisible();
    });

    QCOMPARE(yellow, equal);
    QCOMPARE(stillOpen, !valid);
    // Opened afresh from the folder, so it shows what was saved and not what the window holds in
    // memory.
    const auto stored = fixture.folder->open(pool::teamsTableDef());
    if (valid) {
        QVERIFY(fixture.modal.messages().isEmpty());
        // Each edit is looked up by its box's field and must be stored exactly as typed, blanks
        // included.
        for (const QString &edit : std::as_const(edits))
            QCOMPARE(QString::fromStdString(
                         stored->text(fieldOfBox(edit.section(QLatin1Char('='), 0, 0)).toStdString())),
                     edit.section(QLatin1Char('='), 1));
        return;
    }
    QCOMPARE(fixture.modal.messages().size(), 1);
    const Modal::Step warning = fixture.modal.messages().first();
    QCOMPARE(warning.title, QStringLiteral("Warning"));
    QCOMPARE(warning.icon, QMessageBox::Warning);
    QCOMPARE(warning.text, QStringLiteral("Cannot duplicate Team names.\nPlease make each Team unique."));
    QCOMPARE(focus, QStringLiteral("CloseBtn"));
    // A refused Close must leave the stored record as it was, including the fields whose boxes
    // were edited.
    QCOMPARE(fieldTexts(*stored), fieldTexts(*before));
}

void TestTeamsFrm::correctedNamesCloseOnTheNextTry()
{
    MainWindowFixture fixture(poolFolder(true));
    QStringList coloursAfterFirst, coloursAfterSecond;
    // Both flags start at the opposite of the expected value, so the test fails if the lambda
    // never gets to set them.
    bool openAfterFirst = false, openAfterSecond = true;
    runDialogCommand(fixture, QStringLiteral("Teams1"), [&](QDialog *dialog) {
        auto *upper = child<QLineEdit>(dialog, QStringLiteral("B1_R1_01"));
        auto *lower = child<QLineEdit>(dialog, QStringLiteral("B3_R1_05"));
        retype(upper, QStringLiteral("Duke"));
        retype(lower, QStringLiteral("Duke"));
        click(dialog, QStringLiteral("CloseBtn"));
        coloursAfterFirst = {upper->palette().color(QPalette::Base).name(),
                             lower->palette().color(QPalette::Base).name()};
        openAfterFirst = dialog->isVisible();
        // Only the lower box is changed, yet both must turn white: the second Close has to clear
        // the mark on the upper box as well.
        retype(lower, QStringLiteral("Dukes"));
        click(dialog, QStringLiteral("CloseBtn"));
        coloursAfterSecond = {upper->palette().color(QPalette::Base).name(),
                              lower->palette().color(QPalette::Base).name()};
        openAfterSecond = dialog->isVisible();
    });
    QCOMPARE(coloursAfterFirst, QStringList(2, kYellow.name()));
    QVERIFY(openAfterFirst);
    QCOMPARE(coloursAfterSecond, QStringList(2, kWhite.name()));
    QVERIFY(!openAfterSecond);
    // One message over both tries means that the second Close gave no warning.
    QCOMPARE(fixture.modal.messages().size(), 1);
    const auto stored = fixture.folder->open(pool::teamsTableDef());
    // Rows 1 and 5 happen to hold seeds 1 and 5, so box and field numbers agree here.
    QCOMPARE(stored->text("B1_01"), std::string("Duke"));
    QCOMPARE(stored->text("B3_05"), std::string("Dukes"));
}

void TestTeamsFrm::boxEditsTheSeedOfItsRow_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("rightAligned");

    // The four rows take one box from each region. The columns lie 160 pixels apart (39, 199, 359,
    // 519), and the text is aligned right in regions 3 and 4.
    QTest::newRow("B1 row 2 is seed 16")
        << QStringLiteral("B1_R1_02") << QStringLiteral("B1_16") << QRect(39, 87, 100, 21) << false;
    QTest::newRow("B2 row 4 is seed 9")
        << QStringLiteral("B2_R1_04") << QStringLiteral("B2_09") << QRect(199, 133, 100, 21) << false;
    QTest::newRow("B3 row 11 is seed 3")
        << QStringLiteral("B3_R1_11") << QStringLiteral("B3_03") << QRect(359, 296, 100, 21) << true;
    QTest::newRow("B4 row 16 is seed 15")
        << QStringLiteral("B4_R1_16") << QStringLiteral("B4_15") << QRect(519, 409, 100, 21) << true;
}

void TestTeamsFrm::boxEditsTheSeedOfItsRow()
{
    QFETCH(QString, box);
    QFETCH(QString, field);
    QFETCH(QRect, geometry);
    QFETCH(bool, rightAligned);
    MainWindowFixture fixture(poolFolder(true));
    QRect shownAt;
    QString seedLabel;
    Qt::Alignment alignment;
    runDialogCommand(fixture, QStringLiteral("Teams1"), [&](QDialog *dialog) {
        auto *edit = child<QLineEdit>(dialog, box);
        shownAt = edit->geometry();
        alignment = edit->alignment();
        seedLabel = child<QLabel>(dialog, QStringLiteral("Seed") + box)->text();
        retype(edit, QStringLiteral("Renamed"));
        QTest::keyClick(edit, Qt::Key_Tab);
    });
    QCOMPARE(shownAt, geometry);
    QCOMPARE(bool(alignment & Qt::AlignRight), rightAligned);
    // Going through a number drops the leading zero: field B2_09 must be labelled "9", and B1_16
    // "16".
    QCOMPARE(seedLabel, QString::number(field.right(2).toInt()));
    // Read from the window's own pool, since this test never presses Close to save.
    QCOMPARE(fixture.window->pool().teamsTbl().text(field.toStdString()), std::string("Renamed"));
    // The board's first-round cell of the same name shows the same field.
    QCOMPARE(fixture.window->board()->cell(box)->text(), QStringLiteral("Renamed"));
}

void TestTeamsFrm::tabRunsDownEachRegionThenToClose()
{
    MainWindowFixture fixture(poolFolder(true));
    QStringList visited;
    runDialogCommand(fixture, QStringLiteral("Teams1"), [&](QDialog *dialog) {
        // The click puts the focus in the first box, which is therefore not among the visited
        // names.
        QTest::mouseClick(child(dialog, QStringLiteral("B1_R1_01")), Qt::LeftButton);
        // From the first box, 63 presses reach the other boxes and the 64th reaches the Close
        // button.
        for (int press = 0; press < 64; ++press) {
            // The key goes to whichever widget has the focus at that moment, so the test follows
            // the real tab chain.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited.append(QApplication::focusWidget()->objectName());
        }
    });
    QStringList expected = allBoxNames().mid(1);
    expected.append(QStringLiteral("CloseBtn"));
    QCOMPARE(visited, expected);
}

void TestTeamsFrm::titleFollowsTheYear_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("title");
    QTest::newRow("2007") << QStringLiteral("2007") << QStringLiteral("2007 Tournament Teams");
    // The year is simply put before " Tournament Teams", so without one the title begins with the
    // blank.
    QTest::newRow("empty year keeps the leading blank") << QString() << QStringLiteral(" Tournament Teams");
}

void TestTeamsFrm::titleFollowsTheYear()
{
    QFETCH(QString, year);
    QFETCH(QString, title);
    MainWindowFixture fixture(PoolFolder::generated({.year = year.toStdString()}));
    QString shown;
    // The command's return value is the window caption, which does not depend on the year, unlike
    // the title label inside the dialog.
    const QString caption = runDialogCommand(fixture, QStringLiteral("Teams1"), [&](QDialog *dialog) {
        shown = child<QLabel>(dialog, QStringLiteral("ScreenTitle"))->text();
    });
    QCOMPARE(shown, title);
    QCOMPARE(caption, QStringLiteral("Enter the Teams"));
}

void TestTeamsFrm::closeBoxLeavesNamesPending_data()
{
    QTest::addColumn<bool>("withTeams");
    QTest::newRow("first keystroke begins the record of an empty table") << false;
    QTest::newRow("renaming a stored team") << true;
}

void TestTeamsFrm::closeBoxLeavesNamesPending()
{
    QFETCH(bool, withTeams);
    MainWindowFixture fixture(poolFolder(withTeams));
    // The window's own table, which outlives the dialog and so still shows its pending record
    // afterwards.
    pool::Table &teams = fixture.window->pool().teamsTbl();
    runDialogCommand(fixture, QStringLiteral("Teams1"), [&](QDialog *dialog) {
        // Row 3 of a region is seed 8, so this box edits B2_08. Its neighbour in row 4 edits B2_09
        // and must stay untouched.
        retype(child<QLineEdit>(dialog, QStringLiteral("B2_R1_03")), QStringLiteral("Renamed"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Closes the dialog without the Close button. With the empty pool the other 63 boxes are
        // blank, which the button would refuse.
        dialog->close();
    });
    // Typing puts a stored record into Edit, while an empty table has no record to edit and gets a
    // new one in Insert.
    QCOMPARE(teams.state(), withTeams ? pool::TableState::Edit : pool::TableState::Insert);
    QCOMPARE(teams.text("B2_08"), std::string("Renamed"));
    QCOMPARE(teams.text("B2_09"),
             withTeams ? fixture.folder->open(pool::teamsTableDef())->text("B2_09") : std::string());
    // The name is pending in memory only; the folder gets it from the post and save below.
    QVERIFY(fixture.folder->open(pool::teamsTableDef())->text("B2_08") != "Renamed");

    postAndSave(teams);
    QCOMPARE(fixture.folder->open(pool::teamsTableDef())->text("B2_08"), std::string("Renamed"));
}

QTEST_MAIN(TestTeamsFrm)
#include "test_teamsfrm.moc"
