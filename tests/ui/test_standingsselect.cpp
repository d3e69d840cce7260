/*
 * Tests the standings selection dialog by itself, with no main window or pool behind it. Each test
 * creates its own dialog, finds the controls by object name, operates them with mouse or keys and
 * then reads the dialog's result and options(). The options are compared as a whole with a
 * StandingsOptions value, so a control wired to the wrong field shows up as well as one that does
 * nothing.
 */
#include "ui/standingsselectfrm.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using report::StandingsOptions;

// Lets Qt Test carry the struct as a column type. It has to stand at global scope, ahead of the
// first addColumn or QFETCH that uses the type.
Q_DECLARE_METATYPE(StandingsOptions)

namespace {

// qFatal ends the program, so callers may use the result without a null check, and a misspelt name
// is reported by name.
template <typename Widget> Widget *child(const QWidget &dialog, const char *name)
{
    auto *widget = dialog.findChild<Widget *>(QLatin1String(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

/// Clicks a check box or radio button on its indicator, where a click always toggles it.
void clickIndicator(QAbstractButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

} // namespace

/// The standings selection dialog: its layout, its defaults and the options it hands back.
class TestStandingsSelect : public QObject {
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void captionsAndDefaults();
    void choicesReachTheOptions_data();
    void choicesReachTheOptions();
    void keyboard_data();
    void keyboard();
    void buttonsTakeTheFocusFirst_data();
    void buttonsTakeTheFocusFirst();
};

void TestStandingsSelect::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("text") << "Label1" << QRect(8, 8, 253, 15);
    QTest::newRow("sort by points") << "SortPoints" << QRect(8, 29, 105, 17);
    QTest::newRow("sort by name") << "SortName" << QRect(120, 29, 113, 17);
    QTest::newRow("possible points") << "ShowPossiblePointsChk" << QRect(8, 57, 220, 17);
    QTest::newRow("teams left") << "ShowTeamsLeftChk" << QRect(8, 77, 220, 17);
    QTest::newRow("final 4") << "ShowTeamsLeft4Chk" << QRect(8, 97, 220, 17);
    QTest::newRow("championship") << "ShowTeamsLeft2Chk" << QRect(8, 117, 220, 17);
    QTest::newRow("champion") << "ShowTeamsLeft1Chk" << QRect(8, 137, 220, 17);
    QTest::newRow("tie-breaker") << "ShowTieBreakerChk" << QRect(8, 157, 220, 17);
    QTest::newRow("ok") << "OKBtn" << QRect(106, 180, 75, 25);
    QTest::newRow("cancel") << "CancelBtn" << QRect(188, 180, 75, 25);
}

void TestStandingsSelect::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    // The dialog is not shown here: the positions must already be right once it has been
    // constructed.
    TStandingsSelectFrm dialog;
    QCOMPARE(dialog.size(), QSize(269, 211));
    // Equal minimum and maximum sizes mean that the user cannot resize it.
    QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
    QWidget *widget = dialog.findChild<QWidget *>(name);
    QVERIFY(widget);
    QCOMPARE(widget->geometry(), geometry);
    // sizeHint is the room the caption needs in the current font, so a wider font or a longer
    // caption fails here instead of being cut off on screen. Push buttons are left out of this
    // check.
    if (!qobject_cast<QPushButton *>(widget))
        QVERIFY2(widget->sizeHint().width() <= geometry.width(), "the caption fits its box");
}

void TestStandingsSelect::captionsAndDefaults()
{
    TStandingsSelectFrm dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Standings Report Selection"));
    QCOMPARE(child<QLabel>(dialog, "Label1")->text(),
             QStringLiteral("Select the items to appear on your Standings Report."));
    // text() keeps the ampersand that marks the access key, so "&OK" also checks that Alt+O
    // belongs to that button.
    const QList<std::pair<const char *, const char *>> captions{
        {"SortPoints", "Sort by Points"},
        {"SortName", "Sort by Name"},
        {"ShowPossiblePointsChk", "Show Possible Points"},
        {"ShowTeamsLeftChk", "Show # of Teams Left"},
        {"ShowTeamsLeft4Chk", "Show Teams Left in Final 4"},
        {"ShowTeamsLeft2Chk", "Show Teams Left in Championship Game"},
        {"ShowTeamsLeft1Chk", "Show Teams Left as Champion"},
        {"ShowTieBreakerChk", "Show Tie-Breaker Points"},
        {"OKBtn", "&OK"},
        {"CancelBtn", "&Cancel"},
    };
    for (const auto &[name, caption] : captions)
        QCOMPARE(child<QAbstractButton>(dialog, name)->text(), QLatin1String(caption));
    QVERIFY(child<QPushButton>(dialog, "OKBtn")->isDefault());
    // An untouched dialog must hand back the struct's own defaults.
    QCOMPARE(dialog.options(), StandingsOptions{});
    // States the defaults outright. The comparison above would still hold if the struct and the
    // dialog both changed.
    QVERIFY(StandingsOptions{}.sortByPoints && StandingsOptions{}.showPossiblePoints &&
            StandingsOptions{}.showTeamsLeft);
    QVERIFY(!StandingsOptions{}.showTeamsLeft4 && !StandingsOptions{}.showTeamsLeft2 &&
            !StandingsOptions{}.showTeamsLeft1 && !StandingsOptions{}.showTieBreaker);
}

void TestStandingsSelect::choicesReachTheOptions_data()
{
    QTest::addColumn<QStringList>("clicked");
    QTest::addColumn<StandingsOptions>("expected");

    // Each expected value starts from the defaults and changes only the fields that the row's
    // clicks should affect.
    StandingsOptions byName;
    byName.sortByPoints = false;
    QTest::newRow("sort by name") << QStringList{"SortName"} << byName;
    // The second click undoes the first, so the result equals the defaults again.
    QTest::newRow("back to points") << QStringList{"SortName", "SortPoints"} << StandingsOptions{};
    StandingsOptions none;
    // These are the two boxes that start ticked, so one click on each leaves no optional column.
    // The sort order stays by points.
    none.showPossiblePoints = none.showTeamsLeft = false;
    QTest::newRow("everything off") << QStringList{"ShowPossiblePointsChk", "ShowTeamsLeftChk"} << none;
    StandingsOptions all;
    // Only the four boxes that start unticked are clicked; clicking the other two would turn them
    // off.
    all.showTeamsLeft4 = all.showTeamsLeft2 = all.showTeamsLeft1 = all.showTieBreaker = true;
    QTest::newRow("everything on") << QStringList{"ShowTeamsLeft4Chk", "ShowTeamsLeft2Chk",
                                                  "ShowTeamsLeft1Chk", "ShowTieBreakerChk"}
                                   << all;
}

void TestStandingsSelect::choicesReachTheOptions()
{
    QFETCH(QStringList, clicked);
    QFETCH(StandingsOptions, expected);
    TStandingsSelectFrm dialog;
    // Without this the later check that the dialog is hidden would hold from the start.
    dialog.show();
    for (const QString &name : clicked)
        clickIndicator(dialog.findChild<QAbstractButton *>(name));
    // The two sort buttons are one group: exactly one is selected.
    QVERIFY(child<QRadioButton>(dialog, "SortPoints")->isChecked() !=
            child<QRadioButton>(dialog, "SortName")->isChecked());
    QTest::mouseClick(child<QPushButton>(dialog, "OKBtn"), Qt::LeftButton);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(!dialog.isVisible());
    // Read after the dialog has closed, as a caller does once OK was pressed, so the choices must
    // survive the hiding.
    QCOMPARE(dialog.options(), expected);
}

void TestStandingsSelect::keyboard_data()
{
    // Keys and modifiers travel as plain integers, which Qt Test can store without a registration,
    // and are cast back in the test.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("result");
    QTest::newRow("Enter is OK") << int(Qt::Key_Return) << int(Qt::NoModifier) << int(QDialog::Accepted);
    QTest::newRow("Esc is Cancel") << int(Qt::Key_Escape) << int(Qt::NoModifier) << int(QDialog::Rejected);
}

void TestStandingsSelect::keyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, result);
    TStandingsSelectFrm dialog;
    dialog.show();
    // QApplication::focusWidget() is null until the window is active, and the key press below
    // needs a target.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    // Puts the focus on a check box, so the key has to work from an ordinary control and not just
    // from a button.
    child<QCheckBox>(dialog, "ShowTieBreakerChk")->setFocus();
    // QDialog starts with result 0, which is also Rejected. Setting -1 first makes the Esc row
    // prove that the key did something.
    dialog.setResult(-1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(dialog.result(), result);
    QVERIFY(!dialog.isVisible());
}

void TestStandingsSelect::buttonsTakeTheFocusFirst_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<int>("result");
    QTest::newRow("Enter presses OK") << false << int(QDialog::Accepted);
    QTest::newRow("Cancel clicked") << true << int(QDialog::Rejected);
}

void TestStandingsSelect::buttonsTakeTheFocusFirst()
{
    QFETCH(bool, cancel);
    QFETCH(int, result);
    TStandingsSelectFrm dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    auto *box = child<QCheckBox>(dialog, "ShowTeamsLeft4Chk");
    box->setFocus();
    // As in keyboard(), -1 is neither Accepted nor Rejected, so the Cancel row cannot succeed on
    // the initial result.
    dialog.setResult(-1);
    // Neither Enter on a check box nor a click on Cancel gives OK the focus; the handlers do.
    if (cancel)
        QTest::mouseClick(child<QPushButton>(dialog, "CancelBtn"), Qt::LeftButton);
    else
        QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(dialog.result(), result);
    // Asks the dialog and not the application: a window remembers its focus child after it is
    // hidden, while the application's focus has moved on. OK is expected in both rows, even when
    // Cancel was the button clicked.
    QCOMPARE(dialog.focusWidget(), child<QPushButton>(dialog, "OKBtn"));
}

QTEST_MAIN(TestStandingsSelect)
#include "test_standingsselect.moc"
