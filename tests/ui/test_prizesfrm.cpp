// Options -> Prizes on the real main window: the table it shows, what OK saves, and every refusal leaving
// the settings file as it was.

#include "pool/poolsettings.h"
#include "tests/support/dialogkit.h"
#include "tests/support/mainwindowfixture.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace dialogkit;
using pool::PoolSettings;
using pool::PrizeTable;
using testsupport::MainWindowFixture;
using testsupport::PoolFolder;

// Lets PoolSettings pass through the test table as a QVariant, for addColumn and QFETCH. It has to
// stand at global scope, before its first use.
Q_DECLARE_METATYPE(PoolSettings)

namespace {

constexpr auto Shares = PrizeTable::Kind::Shares;
constexpr auto Amounts = PrizeTable::Kind::Amounts;

/// The sample-sized pool of twelve players, with the settings given.
std::unique_ptr<PoolFolder> poolWith(const PoolSettings &settings)
{
    // The tests count on twelve: it makes the pot of 150.00 from a fee of 12.50, and it makes a
    // thirteenth paid place one too many.
    poolgen::PoolRecipe recipe;
    recipe.players = 12;
    auto folder = PoolFolder::generated(recipe);
    // Written before the folder goes to a fixture, so the main window starts with these settings
    // in place.
    pool::savePoolSettings(folder->folder(), settings);
    return folder;
}

// The fee is in cents. Places are hundredths of a percent for Shares, so 5000 is 50%, and cents
// for Amounts, so 2500 is 25.00.
PoolSettings prizes(pool::Cents fee, PrizeTable::Kind kind, std::vector<std::int64_t> places,
                    pool::ScoringRule rule = pool::ScoringRule::Round)
{
    return {rule, PrizeTable{fee, kind, std::move(places)}};
}

// Compares the file as raw bytes, so even a rewrite with the same meaning would be noticed. A file
// that cannot be opened reads as empty.
QByteArray settingsBytes(const PoolFolder &folder)
{
    QFile file(QString::fromStdString(folder.file(pool::kPoolSettingsFileName)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// "click:Radio" chooses a radio button; "Box=text" retypes a box.
void act(QDialog *dialog, const QString &action)
{
    if (action.startsWith(QLatin1String("click:"))) {
        // On its round box: a short caption leaves the middle of a wide button empty.
        QTest::mouseClick(child<QRadioButton>(dialog, action.mid(6)), Qt::LeftButton, {}, QPoint(6, 9));
        return;
    }
    // Splits at the first equals sign. "FeeEdit=" leaves an empty text, which is how a row clears
    // a box.
    const qsizetype equals = action.indexOf(QLatin1Char('='));
    retype(child<QLineEdit>(dialog, action.left(equals)), action.mid(equals + 1));
}

} // namespace

// Runs the dialog against pool folders with known settings and judges it by the settings file:
// loaded again after a successful OK, compared byte by byte after a refusal.
class TestPrizesFrm : public QObject {
    Q_OBJECT

private slots:
    void okSavesWhatIsTyped_data();
    void okSavesWhatIsTyped();
    void badInputIsRefusedAndNothingIsWritten_data();
    void badInputIsRefusedAndNothingIsWritten();
    void aSettingsFileThatCannotBeReadOpensNoDialog();
};

void TestPrizesFrm::okSavesWhatIsTyped_data()
{
    QTest::addColumn<PoolSettings>("before");
    QTest::addColumn<QStringList>("shown"); ///< the chosen way of paying, the fee and the places on opening
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("summary"); ///< what the dialog says the table pays
    QTest::addColumn<PoolSettings>("after");

    // 12.5 is stored as 1250 cents; times 12 players that is 15000, the pot of 150.00, of which
    // 50% is 75.00. A pool without a prize table opens with both boxes empty.
    QTest::newRow("shares and a fee for a pool that paid nothing")
        << PoolSettings{} << QStringList{"NoPrizesRadio", "", ""}
        << QStringList{"click:SharesRadio", "FeeEdit=12.5", "PlacesEdit=50, 30, 20"}
        << "Entry fee 12.50, 12 players: a pot of 150.00, paid in shares. 1st: 50% (75.00); 2nd: 30% "
           "(45.00); "
           "3rd: 20% (30.00)."
        << prizes(1250, Shares, {5000, 3000, 2000});
    // The radio is clicked before the places are typed, so "100,50.5" is read as money: 10000 and
    // 5050 cents. The fee box is not touched and must come back as 1000.
    QTest::newRow("fixed amounts instead of shares, the fee kept")
        << prizes(1000, Shares, {3333, 3333, 3334})
        << QStringList{"SharesRadio", "10.00", "33.33, 33.33, 33.34"}
        << QStringList{"click:AmountsRadio", "PlacesEdit=100,50.5"}
        << "Entry fee 10.00; fixed prizes. 1st: 100.00; 2nd: 50.50." << prizes(1000, Amounts, {10000, 5050});
    // Without prizes the whole table is dropped, its fee included, and the scoring rule beside it
    // must survive the save.
    QTest::newRow("none: the winner takes all, the scoring rule kept")
        << prizes(1000, Amounts, {2500}, pool::ScoringRule::SeedBonus)
        << QStringList{"AmountsRadio", "10.00", "25.00"} << QStringList{"click:NoPrizesRadio"}
        << "No prize table: the winner takes all, and no money is shown."
        << PoolSettings{pool::ScoringRule::SeedBonus, std::nullopt};
    // The emptied box is saved as fee 0, not as a missing table. Percent signs are accepted in the
    // places: "60%,40%" becomes 6000 and 4000.
    QTest::newRow("an empty fee is no fee")
        << prizes(500, Shares, {10000}) << QStringList{"SharesRadio", "5.00", "100"}
        << QStringList{"FeeEdit=", "PlacesEdit=60%,40%"}
        << "Shares of the pot, and no entry fee: chances of each paid place, no money. 1st: 60%; 2nd: 40%."
        << prizes(0, Shares, {6000, 4000});
}

void TestPrizesFrm::okSavesWhatIsTyped()
{
    QFETCH(PoolSettings, before);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, actions);
    QFETCH(QString, summary);
    QFETCH(PoolSettings, after);
    MainWindowFixture fixture(poolWith(before));
    QStringList opened;
    QString said;
    bool closed = false;
    const QString title = runDialogCommand(fixture, QStringLiteral("Prizes1"), [&](QDialog *dialog) {
        // Collects the checked buttons of the whole dialog, so none or two of them would change
        // the length of the list and fail the comparison with "shown".
        for (auto *radio : dialog->findChildren<QRadioButton *>()) {
            if (radio->isChecked())
                opened << radio->objectName();
        }
        opened << child<QLineEdit>(dialog, QStringLiteral("FeeEdit"))->text()
               << child<QLineEdit>(dialog, QStringLiteral("PlacesEdit"))->text();
        for (const QString &action : actions)
            act(dialog, action);
        // Read before OK is clicked, because the summary has to follow the boxes while they are
        // being edited.
        said = child<QLabel>(dialog, QStringLiteral("SummaryLabel"))->text();
        click(dialog, QStringLiteral("OKBtn"));
        closed = !dialog->isVisible();
    });
    QCOMPARE(title, QStringLiteral("Prizes"));
    QCOMPARE(opened, shown);
    QCOMPARE(said, summary);
    QVERIFY(closed);
    QVERIFY(fixture.modal.messages().isEmpty());
    // Loads the settings from the folder again, so what counts is what was written and not what
    // the dialog held.
    QVERIFY(pool::loadPoolSettings(fixture.folder->folder()) == after);
}

void TestPrizesFrm::badInputIsRefusedAndNothingIsWritten_data()
{
    // The steps start from valid shares of 70% and 30% with a fee of 10.00, so a row names just
    // the one thing it spoils.
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); ///< the box the cursor goes back to

    QTest::newRow("negative fee") << QStringList{"FeeEdit=-5"}
                                  << "The entry fee '-5' is negative. Nothing was changed."
                                  << "FeeEdit";
    QTest::newRow("text for the fee")
        << QStringList{"FeeEdit=ten"}
        << "The entry fee 'ten' is not a number such as 10 or 12.50. Nothing was "
           "changed."
        << "FeeEdit";
    // 60 + 50 = 110, over the 100% that can be shared out.
    QTest::newRow("shares over the pot")
        << QStringList{"PlacesEdit=60, 50"}
        << "The shares add up to 110%, more than the whole pot (100%). Nothing was changed."
        << "PlacesEdit";
    // Amounts are chosen first, so that the number of places is what is wrong and not the sum of
    // the shares.
    QTest::newRow("more places than players")
        << QStringList{"click:AmountsRadio", "PlacesEdit=13,12,11,10,9,8,7,6,5,4,3,2,1"}
        << "13 paid places, but the pool has only 12 players. Nothing was changed."
        << "PlacesEdit";
    // Money is kept in whole cents, so 10.125 has no exact value; it is refused and not rounded.
    QTest::newRow("three decimals")
        << QStringList{"click:AmountsRadio", "PlacesEdit=10.125"}
        << "The amount of place 1 '10.125' has more than two decimals. Nothing was "
           "changed."
        << "PlacesEdit";
    QTest::newRow("no places") << QStringList{"PlacesEdit="}
                               << "No paid places: give the share of place 1 at least. Nothing was changed."
                               << "PlacesEdit";
}

void TestPrizesFrm::badInputIsRefusedAndNothingIsWritten()
{
    QFETCH(QStringList, actions);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    // Starting from a valid table gives the file real content that an unwanted write would change.
    MainWindowFixture fixture(poolWith(prizes(1000, Shares, {7000, 3000})));
    const QByteArray before = settingsBytes(*fixture.folder);
    bool openAfterRefusal = false;
    QString focused;
    QString said;
    runDialogCommand(fixture, QStringLiteral("Prizes1"), [&](QDialog *dialog) {
        for (const QString &action : actions)
            act(dialog, action);
        said = child<QLabel>(dialog, QStringLiteral("SummaryLabel"))->text();
        click(dialog, QStringLiteral("OKBtn"));
        // A refusal must keep the dialog up with the typed text. This and the focus are read
        // before Cancel, which ends the dialog.
        openAfterRefusal = dialog->isVisible();
        // Asks the dialog for its own focus widget, and an empty name stands for no focus, so the
        // comparison fails cleanly instead of reading a null pointer.
        focused = dialog->focusWidget() ? dialog->focusWidget()->objectName() : QString();
        click(dialog, QStringLiteral("CancelBtn"));
    });
    QVERIFY(openAfterRefusal);
    QCOMPARE(focused, focus);
    // The dialog said so while it was typed, and again on OK.
    QCOMPARE(said + QStringLiteral(". Nothing was changed."), message);
    const auto messages = fixture.modal.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].icon, QMessageBox::Warning);
    QCOMPARE(messages[0].text, message);
    // Taken after both the refused OK and Cancel, so it covers the two of them.
    QCOMPARE(settingsBytes(*fixture.folder), before);
}

void TestPrizesFrm::aSettingsFileThatCannotBeReadOpensNoDialog()
{
    MainWindowFixture fixture(poolWith(PoolSettings{}));
    // The file is overwritten after the fixture was built on valid settings, so the bad content is
    // first met when the command runs.
    QFile file(QString::fromStdString(fixture.folder->file(pool::kPoolSettingsFileName)));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("# by hand\nprize-shares = 70, 40\n");
    file.close();
    // Taken after the overwrite: the broken file itself is what must still be there at the end.
    const QByteArray before = settingsBytes(*fixture.folder);

    // Triggered directly and not through runDialogCommand, since no dialog is expected to come up.
    fixture.window->action(QStringLiteral("Prizes1"))->trigger();
    // Steps include dialogs as well as messages, so a single step that is the error message means
    // that no Prizes dialog was opened.
    QCOMPARE(fixture.modal.steps().size(), 1);
    const Modal::Step &step = fixture.modal.steps().first();
    QCOMPARE(step.icon, QMessageBox::Critical);
    QVERIFY2(step.text.contains(QStringLiteral("pool-settings.ini, line 2: the shares add up to 110%")),
             qPrintable(step.text));
    QCOMPARE(settingsBytes(*fixture.folder), before);
}

QTEST_MAIN(TestPrizesFrm)
#include "test_prizesfrm.moc"
