/*
 * Opens the set-up dialogs through the main window's menu commands and checks what the user sees
 * as well as what reaches the table files. The callback given to runDialogCommand works while the
 * dialog is open: it acts as the user and notes its findings in locals, which are checked once the
 * command has returned. Stored values are read through a table opened afresh from the folder, so
 * an edit still pending in the window's own table cannot pass for a saved one. Two tests rest on
 * that difference: the Close button posts the record, while closing the window itself leaves it in
 * edit.
 */
#include "pool/tabledefs.h"
#include "tests/support/dialogkit.h"
#include "tests/support/mainwindowfixture.h"
#include "ui/pooldialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>

using namespace dialogkit;
using testsupport::MainWindowFixture;
using testsupport::PoolFolder;

namespace {

// The flag matters only when sample is true; an empty folder ignores it. Rows that expect a click
// to give "N" rely on the default "Y".
std::unique_ptr<PoolFolder> poolFolder(bool sample, const std::string &showScores = "Y")
{
    // Year 2026, points 1, 2, 4, 8, 16, 32.
    return sample ? PoolFolder::generated({.showScores = showScores}) : PoolFolder::empty();
}

// Every name other than points.cds means the setup table, so a data row for a third file needs its
// own branch here.
const pool::TableDef &tableOfFile(const QString &file)
{
    return file == QLatin1String("points.cds") ? pool::pointsTableDef() : pool::setupTableDef();
}

/// "type:TEXT" retypes a box, "clear" empties it, "click" clicks the control.
void act(QDialog *dialog, const QString &control, const QString &action)
{
    // "type:" is five characters long, so "type:-5" types "-5". An action with neither form, such
    // as "clear", retypes the box with an empty string.
    if (action == QLatin1String("click"))
        click(dialog, control);
    else
        retype(child<QLineEdit>(dialog, control),
               action.startsWith(QLatin1String("type:")) ? action.mid(5) : QString());
}

// A file that cannot be opened gives an empty array rather than a failure, so callers compare
// contents only.
QByteArray fileBytes(const PoolFolder &folder, const pool::TableDef &definition)
{
    QFile file(QString::fromStdString(folder.file(definition.fileName)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

/// The Points, Setup and How-to-use windows, and what every set-up dialog shares: the commands that open
/// them, their frames, sizes and keys.
class TestSettingsDialogs : public QObject {
    Q_OBJECT

private slots:
    // Qt Test takes a slot ending in _data as the source of rows for the slot of the same name
    // without that ending, and runs the latter once per row. Rename both together.
    void closeSavesTheRecord_data();
    void closeSavesTheRecord();
    void closeBoxLeavesTheValuePending_data();
    void closeBoxLeavesTheValuePending();
    void refusedPointsKeepTheDialogOpen_data();
    void refusedPointsKeepTheDialogOpen();
    void showScoresBoxShowsAndWritesTheFlag_data();
    void showScoresBoxShowsAndWritesTheFlag();
    void helpShowsEveryTextWhole();
    void commandsOpenAndReleaseTheirDialog_data();
    void commandsOpenAndReleaseTheirDialog();
    void dialogsKeepTheirDesignedFrame_data();
    void dialogsKeepTheirDesignedFrame();
};

void TestSettingsDialogs::closeSavesTheRecord_data()
{
    // The << operators of a row fill the columns in this order, and QFETCH finds them by name and
    // exact type. A column that is renamed, moved or retyped has to change in the rows and in the
    // test as well.
    QTest::addColumn<bool>("sample");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("stored");

    // With no record to start from, typing in one box must create it. The five untouched fields
    // stay empty rather than becoming 0.
    QTest::newRow("empty points table: Round 4 alone")
        << false << "Points1"
        << "R4_Points"
        << "type:12"
        << "points.cds" << QStringList{"R2=", "R3=", "R4=12", "R5=", "R6=", "Champion="};
    // The sample holds 2 for R3. Clearing the box has to store an empty field, not 0 and not the
    // old 2.
    QTest::newRow("a cleared box stores an empty field")
        << true << "Points1"
        << "R3_Points"
        << "clear"
        << "points.cds" << QStringList{"R2=1", "R3=", "R4=4", "R5=8", "R6=16", "Champion=32"};
    QTest::newRow("negative points are taken")
        << true << "Points1"
        << "Champion_Points"
        << "type:-5"
        << "points.cds" << QStringList{"R2=1", "R3=2", "R4=4", "R5=8", "R6=16", "Champion=-5"};
    // An untouched check box leaves its flag empty: it is not written as "N" merely because it
    // shows unticked.
    QTest::newRow("empty setup table: the year alone")
        << false << "Setup1"
        << "TournamentYear"
        << "type:2031"
        << "setup.cds" << QStringList{"TournamentYear=2031", "ShowScores="};
    // The empty flag shows unticked, so a single click ticks it and stores "Y", while the year
    // remains empty.
    QTest::newRow("empty setup table: Show Scores alone")
        << false << "Setup1"
        << "ShowScores"
        << "click"
        << "setup.cds" << QStringList{"TournamentYear=", "ShowScores=Y"};
    QTest::newRow("unticking Show Scores stores N")
        << true << "Setup1"
        << "ShowScores"
        << "click"
        << "setup.cds" << QStringList{"TournamentYear=2026", "ShowScores=N"};
}

void TestSettingsDialogs::closeSavesTheRecord()
{
    QFETCH(bool, sample);
    QFETCH(QString, command);
    QFETCH(QString, control);
    QFETCH(QString, action);
    QFETCH(QString, file);
    QFETCH(QStringList, stored);
    MainWindowFixture fixture(poolFolder(sample));
    // Starts false so that the test also fails if the callback does not run.
    bool closed = false;
    runDialogCommand(fixture, command, [&](QDialog *dialog) {
        act(dialog, control, action);
        click(dialog, QStringLiteral("CloseBtn"));
        // Read inside the callback, because the dialog is released once the command has finished.
        closed = !dialog->isVisible();
    });
    QVERIFY(closed);
    QVERIFY(fixture.modal.messages().isEmpty());
    const auto table = fixture.folder->open(tableOfFile(file));
    // One record in both cases: the empty table gains its first, and the sample's record is
    // changed in place instead of a second being added.
    QCOMPARE(table->recordCount(), 1);
    // Comparing the whole record also catches a save that disturbs fields the user did not touch.
    QCOMPARE(fieldTexts(*table), stored);
}

void TestSettingsDialogs::closeBoxLeavesTheValuePending_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("field");
    // The value expected in the window's own table after closing, against the one still in the
    // file.
    QTest::addColumn<QString>("pending");
    QTest::addColumn<QString>("stored");

    QTest::newRow("points") << "Points1"
                            << "R3_Points"
                            << "type:99"
                            << "points.cds"
                            << "R3"
                            << "99"
                            << "2";
    QTest::newRow("setup") << "Setup1"
                           << "ShowScores"
                           << "click"
                           << "setup.cds"
                           << "ShowScores"
                           << "N"
                           << "Y";
}

// Closing the window without its Close button keeps the change in memory and off the disk. In the
// points row R3 reads 99 in the window's table, while the file still says 2.
void TestSettingsDialogs::closeBoxLeavesTheValuePending()
{
    QFETCH(QString, command);
    QFETCH(QString, control);
    QFETCH(QString, action);
    QFETCH(QString, file);
    QFETCH(QString, field);
    QFETCH(QString, pending);
    QFETCH(QString, stored);
    MainWindowFixture fixture(poolFolder(true));
    runDialogCommand(fixture, command, [&](QDialog *dialog) {
        act(dialog, control, action);
        // Tab takes the focus out of the control, which for a line edit ends the editing, so the
        // typed value can reach the record before the window closes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Takes the same route as the close box in the title bar, so the click handler of CloseBtn
        // plays no part.
        dialog->close();
    });
    // The pool belongs to the main window and outlives the dialog, so the unposted edit can still
    // be examined here.
    PoolData &pool = fixture.window->pool();
    pool::Table &table = file == QLatin1String("points.cds") ? pool.pointsTbl() : pool.setupTbl();
    QVERIFY(table.isEditing());
    QCOMPARE(QString::fromStdString(table.text(field.toStdString())), pending);
    // A second table opened on the same file sees only what was posted.
    QCOMPARE(QString::fromStdString(fixture.folder->open(tableOfFile(file))->text(field.toStdString())),
             stored);
}

void TestSettingsDialogs::refusedPointsKeepTheDialogOpen_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accessKey"); ///< Close reached by Alt+C rather than clicked

    // A lone sign is the start of a valid number, so it can be typed and is refused only when the
    // whole text is converted.
    QTest::newRow("a sign alone, Close clicked") << "-" << false;
    QTest::newRow("a sign alone, Alt+C") << "-" << true;
    // The largest signed 32-bit value is 2147483647; this one has eleven digits.
    QTest::newRow("beyond 32 bits, Close clicked") << "99999999999" << false;
    // One below the smallest signed 32-bit value, -2147483648, so it tests the exact lower edge.
    QTest::newRow("beyond 32 bits, Alt+C") << "-2147483649" << true;
}

// One visit to the dialog makes two attempts: the refused text first, then a 7 that must go
// through. This shows that a refusal leaves the dialog usable.
void TestSettingsDialogs::refusedPointsKeepTheDialogOpen()
{
    QFETCH(QString, typed);
    QFETCH(bool, accessKey);
    MainWindowFixture fixture(poolFolder(true));
    // Taken before the dialog opens, to prove afterwards that the second attempt really wrote the
    // file.
    const QByteArray before = fileBytes(*fixture.folder, pool::pointsTableDef());
    bool openAfterRefusal = false;
    bool cursorInTheBox = false;
    QString shownAfterRefusal;
    bool closedOnceRight = false;
    runDialogCommand(fixture, QStringLiteral("Points1"), [&](QDialog *dialog) {
        auto *box = child<QLineEdit>(dialog, QStringLiteral("R4_Points"));
        retype(box, typed);
        if (accessKey) {
            // An access key clicks its button a moment later, as the button shows itself pressed.
            QTest::keyClick(QApplication::focusWidget(), 'c', Qt::AltModifier);
            // A failed QVERIFY returns from this callback only, not from the test. The flags then
            // keep their false values, so the checks after the command fail too.
            QVERIFY(QTest::qWaitFor([&] { return !fixture.modal.messages().isEmpty(); }, 2000));
        } else {
            click(dialog, QStringLiteral("CloseBtn"));
        }
        openAfterRefusal = dialog->isVisible();
        // The click or access key was aimed at Close, yet the focus has to be back in the box with
        // the bad text.
        cursorInTheBox = QApplication::focusWidget() == box;
        // Read before the next retype, which would overwrite the restored value.
        shownAfterRefusal = box->text();

        retype(box, QStringLiteral("7"));
        click(dialog, QStringLiteral("CloseBtn"));
        closedOnceRight = !dialog->isVisible();
    });
    QVERIFY(openAfterRefusal);
    QVERIFY(cursorInTheBox);
    QCOMPARE(shownAfterRefusal, QStringLiteral("4")); // the field keeps its value
    const auto messages = fixture.modal.messages();
    // Exactly one message for two attempts: the refused text raises it, and the later 7 raises
    // none.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].icon, QMessageBox::Critical);
    QVERIFY(messages[0].text.contains(QStringLiteral("is not a valid integer value")));
    QVERIFY(closedOnceRight);
    QVERIFY(fileBytes(*fixture.folder, pool::pointsTableDef()) != before);
    QCOMPARE(fixture.folder->open(pool::pointsTableDef())->text("R4"), std::string("7"));
}

void TestSettingsDialogs::showScoresBoxShowsAndWritesTheFlag_data()
{
    QTest::addColumn<QString>("flag");
    QTest::addColumn<bool>("toggledFromMenu");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("afterClick");

    QTest::newRow("Y") << "Y" << false << true << "N";
    QTest::newRow("N") << "N" << false << false << "Y";
    // A flag that was never set counts as off, so the first click turns it on.
    QTest::newRow("empty") << "" << false << false << "Y";
    // The comparison is case-sensitive: only a capital "Y" ticks the box, and the click then
    // replaces "y" with "Y".
    QTest::newRow("lower-case y") << "y" << false << false << "Y";
    // The stored flag starts as "Y", but the menu item has switched it off before the dialog
    // opens. The box must therefore show unticked, and the click brings back "Y".
    QTest::newRow("Y switched off by the menu item") << "Y" << true << false << "Y";
}

void TestSettingsDialogs::showScoresBoxShowsAndWritesTheFlag()
{
    QFETCH(QString, flag);
    QFETCH(bool, toggledFromMenu);
    QFETCH(bool, checked);
    QFETCH(QString, afterClick);
    MainWindowFixture fixture(poolFolder(true, flag.toStdString()));
    // Has to come before the dialog opens, since the point is that the box picks up a change made
    // elsewhere.
    if (toggledFromMenu)
        fixture.window->action(QStringLiteral("ShowScores1"))->trigger();
    // Starts as the opposite of the expected state, so the comparison fails if the callback does
    // not run.
    bool shownChecked = !checked;
    bool shownCursor = false;
    runDialogCommand(fixture, QStringLiteral("Setup1"), [&](QDialog *dialog) {
        auto *box = child<QCheckBox>(dialog, QStringLiteral("ShowScores"));
        // Must be read before the click below, which reverses it.
        shownChecked = box->isChecked();
        shownCursor = box->cursor().shape() == Qt::PointingHandCursor;
        QTest::mouseClick(box, Qt::LeftButton);
        click(dialog, QStringLiteral("CloseBtn"));
    });
    QCOMPARE(shownChecked, checked);
    QVERIFY(shownCursor);
    QCOMPARE(QString::fromStdString(fixture.folder->open(pool::setupTableDef())->text("ShowScores")),
             afterClick);
}

void TestSettingsDialogs::helpShowsEveryTextWhole()
{
    MainWindowFixture fixture;
    QStringList clipped;
    QStringList texts;
    QStringList sections;
    bool sectionsBelowThePage = true;
    QRect closeBtn;
    bool handCursor = false;
    bool closedByButton = false;
    runDialogCommand(fixture, QStringLiteral("HowToUse1"), [&](QDialog *dialog) {
        // Label1, Label2 and so on are read until a number has no label, so a gap in the numbering
        // would end the loop early. The count of 11 checked below guards against that.
        for (int block = 1; auto *label = child<QLabel>(dialog, QStringLiteral("Label%1").arg(block));
             ++block) {
            texts.append(label->text());
            // heightForWidth tells how tall the wrapped text is at the label's present width. If
            // that exceeds the label's height, the last lines are cut off.
            if (label->heightForWidth(label->width()) > label->height())
                clipped.append(label->objectName());
        }
        // The sections on what came after the seven steps, each whole, below the original page.
        const int pageBottom = child<QLabel>(dialog, QStringLiteral("Label11"))->geometry().bottom();
        for (int section = 1;
             auto *title = dialog->findChild<QLabel *>(QStringLiteral("SectionTitle%1").arg(section));
             ++section) {
            auto *text = child<QLabel>(dialog, QStringLiteral("SectionText%1").arg(section));
            sections.append(title->text());
            // Once false, the flag stays false, so one bad section fails the test. Each title must
            // start below the page and each text below its own title, with its full height
            // available.
            sectionsBelowThePage = sectionsBelowThePage && title->geometry().top() > pageBottom &&
                                   text->geometry().top() > title->geometry().bottom() &&
                                   text->heightForWidth(text->width()) <= text->height();
        }
        closeBtn = child(dialog, QStringLiteral("CloseBtn"))->geometry();
        handCursor = child(dialog, QStringLiteral("CloseBtn"))->cursor().shape() == Qt::PointingHandCursor;
        click(dialog, QStringLiteral("CloseBtn"));
        closedByButton = !dialog->isVisible();
    });
    // Checked first, because the lookups by position below need a list of this length.
    QCOMPARE(texts.size(), 11);
    // Comparing with an empty list, rather than testing isEmpty, makes a failure print the names
    // of the clipped labels.
    QCOMPARE(clipped, QStringList());
    QCOMPARE(sections, QStringList({"Importing and exporting picks", "Entry forms", "Who Can Still Win"}));
    QVERIFY(sectionsBelowThePage);
    QVERIFY(texts.first().startsWith(QLatin1String("The Tarvesta is a very simple pool tracker program")));
    QVERIFY(texts.first().contains(QLatin1String("tournament.  To use this program")));
    // Positions start at 0, so this is Label7.
    QVERIFY(texts.at(6).startsWith(QLatin1String("Clicking an entry with the left mouse button")));
    QVERIFY(texts.last().endsWith(QLatin1String("and champion left.")));
    QCOMPARE(closeBtn, QRect(488, 364, 77, 25));
    QVERIFY(handCursor);
    QVERIFY(closedByButton);
}

void TestSettingsDialogs::commandsOpenAndReleaseTheirDialog_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("title");
    // The name Qt's meta-object reports for the dialog's class, so renaming the class breaks these
    // rows.
    QTest::addColumn<QString>("windowClass");

    QTest::newRow("Teams") << "Teams1"
                           << "Enter the Teams"
                           << "TTeamsFrm";
    QTest::newRow("Points") << "Points1"
                            << "Points Per Round"
                            << "TPointsFrm";
    QTest::newRow("Enter Players") << "Players1"
                                   << "Players"
                                   << "TPlayersFrm";
    QTest::newRow("Setup") << "Setup1"
                           << "Setup"
                           << "TSetupFrm";
    QTest::newRow("How To Use") << "HowToUse1"
                                << "How to use"
                                << "THelpFrm";
}

// Opening a dialog and closing it untouched must leave no trace: no table in edit, no file
// changed, the same title on the board and no dialog object left behind.
void TestSettingsDialogs::commandsOpenAndReleaseTheirDialog()
{
    QFETCH(QString, command);
    QFETCH(QString, title);
    QFETCH(QString, windowClass);
    MainWindowFixture fixture(poolFolder(true));
    PoolData &pool = fixture.window->pool();
    QList<QByteArray> filesBefore;
    // Every table of the pool is recorded, not just the one the dialog shows, so a side effect on
    // another table is caught as well.
    for (pool::Table *table : pool.tablesInOpeningOrder())
        filesBefore.append(fileBytes(*fixture.folder, table->definition()));
    const QString boardTitle = fixture.window->findChild<QLabel *>(QStringLiteral("ScreenTitle"))->text();

    // A QPointer turns null when its object is destroyed, which is how the test can tell that the
    // dialog was released.
    QPointer<QDialog> opened;
    QString openedClass;
    bool ownedByMainWindow = false;
    QVERIFY(fixture.window->action(command)->isEnabled());
    const QString caption = runDialogCommand(fixture, command, [&](QDialog *dialog) {
        opened = dialog;
        openedClass = QString::fromUtf8(dialog->metaObject()->className());
        // Noted while the dialog exists; afterwards there is no object left to ask.
        ownedByMainWindow = dialog->parent() == fixture.window.get();
        dialog->close();
    });

    QCOMPARE(caption, title);
    QCOMPARE(openedClass, windowClass);
    QVERIFY(ownedByMainWindow);
    QVERIFY(opened.isNull());
    QList<QByteArray> filesAfter;
    for (pool::Table *table : pool.tablesInOpeningOrder()) {
        // Catches a dialog that puts its table into edit just by showing it. The table's name is
        // printed on failure.
        QVERIFY2(!table->isEditing(), table->name().c_str());
        filesAfter.append(fileBytes(*fixture.folder, table->definition()));
    }
    QVERIFY(filesAfter == filesBefore);
    QCOMPARE(fixture.window->findChild<QLabel *>(QStringLiteral("ScreenTitle"))->text(), boardTitle);
}

void TestSettingsDialogs::dialogsKeepTheirDesignedFrame_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QSize>("clientSize");
    QTest::addColumn<bool>("fixed");
    // In the order Tab should visit them; an empty list skips the focus check for that dialog.
    QTest::addColumn<QStringList>("tabOrder");

    QTest::newRow("Teams") << "Teams1" << QSize(630, 469) << true << QStringList();
    QTest::newRow("Points") << "Points1" << QSize(234, 241) << true
                            << QStringList{"R2_Points", "R3_Points",       "R4_Points", "R5_Points",
                                           "R6_Points", "Champion_Points", "CloseBtn"};
    QTest::newRow("Setup") << "Setup1" << QSize(156, 94) << true
                           << QStringList{"TournamentYear", "ShowScores", "CloseBtn"};
    // The help page scrolls: the window is wider by the scroll bar beside it.
    QTest::newRow("How To Use") << "HowToUse1"
                                << QSize(575 + QScrollBar(Qt::Vertical).sizeHint().width(), 394) << true
                                << QStringList{"CloseBtn"};
    // This size is given with the window frame included, so the frame's share is taken off to get
    // the client size. It is also the one dialog here that can be resized.
    QTest::newRow("Players: 293 by 565 overall")
        << "Players1" << QSize(293, 565) - PoolDialog::kFrameExtra << false << QStringList();
}

void TestSettingsDialogs::dialogsKeepTheirDesignedFrame()
{
    QFETCH(QString, command);
    QFETCH(QSize, clientSize);
    QFETCH(bool, fixed);
    QFETCH(QStringList, tabOrder);
    MainWindowFixture fixture(poolFolder(true));
    QSize size, minimum, maximum;
    QPoint offCentre;
    Qt::WindowFlags flags;
    QStringList visited;
    bool openAfterKeys = false;
    runDialogCommand(fixture, command, [&](QDialog *dialog) {
        size = dialog->size();
        minimum = dialog->minimumSize();
        maximum = dialog->maximumSize();
        flags = dialog->windowFlags();
        // pos() includes the window frame but size() does not, so the frame's extra size is added
        // before the centre is worked out.
        const QRect frame(dialog->pos(), dialog->size() + PoolDialog::kFrameExtra);
        offCentre = frame.center() - dialog->screen()->availableGeometry().center();
        if (!tabOrder.isEmpty()) {
            child(dialog, tabOrder.first())->setFocus();
            // One press per control, so the last press has to wrap round to the control that had
            // the focus at the start.
            for (int press = 0; press < tabOrder.size(); ++press) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                visited.append(QApplication::focusWidget()->objectName());
            }
        }
        // Enter and Esc must not close these dialogs. In the help window the focus is on CloseBtn
        // itself at this point, so even there Enter may not press it. If nothing has the focus,
        // the key goes to the dialog.
        for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter})
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, key);
        openAfterKeys = dialog->isVisible();
    });
    QCOMPARE(size, clientSize);
    // A window cannot be resized when its minimum and maximum sizes are equal.
    QCOMPARE(minimum == maximum, fixed);
    QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
    // Two pixels in all are allowed, since halving odd sizes rounds the centre.
    QVERIFY2(offCentre.manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1, %2").arg(offCentre.x()).arg(offCentre.y())));
    // The starting control is visited last. For Setup the list becomes ShowScores, CloseBtn,
    // TournamentYear; for the help window it is CloseBtn alone.
    if (!tabOrder.isEmpty())
        QCOMPARE(visited, tabOrder.mid(1) + tabOrder.mid(0, 1));
    QVERIFY(openAfterKeys);
}

// Supplies main with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in this source file and not in a header.
QTEST_MAIN(TestSettingsDialogs)
#include "test_settingsdialogs.moc"
