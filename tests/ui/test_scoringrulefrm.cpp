// Options -> Scoring Rule on the real main window: the rule and example it shows, the players it rescores
// and saves on OK, and the refusals and cancels that leave the pool as it was.

#include "pool/poolsettings.h"
#include "pool/table.h"
#include "pool/tabledefs.h"
#include "scoring/calcpoints.h"
#include "tests/support/dialogkit.h"
#include "tests/support/mainwindowfixture.h"

#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <map>

using namespace dialogkit;
using testsupport::MainWindowFixture;
using testsupport::PoolFolder;

// Lets the rule travel through a QTest data column and QFETCH. The macro has to stand outside any
// namespace and before the first use of the type as a column.
Q_DECLARE_METATYPE(pool::ScoringRule)

namespace {

// Both the pool under test and the copy in pointsUnder come from this recipe. The expected points
// match only while the two are generated alike.
poolgen::PoolRecipe twelvePlayers()
{
    poolgen::PoolRecipe recipe;
    recipe.players = 12;
    return recipe;
}

QByteArray fileBytes(const std::string &path)
{
    // The marker keeps a missing file distinct from an empty one, so a file that appears or
    // disappears between two readings shows up as a difference.
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

/// Each player's stored Points, by last and first name.
std::map<std::string, std::int32_t> pointsOf(const pool::Table &players)
{
    std::map<std::string, std::int32_t> points;
    for (int row = 0; row < players.recordCount(); ++row) {
        const pool::Value value = players.valueAt(row, players.fieldIndex(pool::fields::kPoints));
        // get_if gives null when the field holds something other than a 32-bit integer, and such a
        // player counts as 0. Players sharing both names would share a key, and the later row
        // would win.
        const auto *number = std::get_if<std::int32_t>(&value);
        points[players.textAt(row, players.fieldIndex(pool::fields::kLastName)) + "," +
               players.textAt(row, players.fieldIndex(pool::fields::kFirstName))] = number ? *number : 0;
    }
    return points;
}

/// The points the same pool's players have under a rule, worked out in a copy of it.
std::map<std::string, std::int32_t> pointsUnder(pool::ScoringRule rule)
{
    // Calls calcPoints directly on a separate pool, so the expected figures do not pass through
    // the dialog or touch the files of the window under test. The result is read from the table in
    // memory and returned by value, so the copy can go when the function ends.
    const auto copy = PoolFolder::generated(twelvePlayers());
    const auto pool = copy->openPool();
    scoring::calcPoints({pool->players(), pool->master(), pool->points(), &pool->teams(), rule},
                        scoring::Scope::All);
    return pointsOf(pool->players());
}

/// Ticks a rule's button and returns what the example then says.
QString choose(QDialog *dialog, const QString &radio)
{
    // Clicks near the left edge, on the button's indicator. The default is the widget's centre,
    // and a radio button ignores clicks outside its indicator and text, so a button stretched wide
    // could miss it.
    QTest::mouseClick(child<QRadioButton>(dialog, radio), Qt::LeftButton, {}, QPoint(6, 9));
    return child<QLabel>(dialog, QStringLiteral("ExampleLabel"))->text();
}

} // namespace

class TestScoringRuleFrm : public QObject {
    Q_OBJECT

private slots:
    void okRescoresEveryPlayerUnderTheRule_data();
    void okRescoresEveryPlayerUnderTheRule();
    void cancelAndTheSameRuleChangeNothing_data();
    void cancelAndTheSameRuleChangeNothing();
    void aRuleWhoseTotalsCannotBeStoredIsRefused();
    void pointsWhoseTotalsCannotBeStoredAreNotSaved();
};

// The three sums start from the same round value of 1 and the same 12, yet give 13, 8 (12 − 5 = 7,
// plus 1) and 12, so an example worked out under the wrong rule cannot match.
void TestScoringRuleFrm::okRescoresEveryPlayerUnderTheRule_data()
{
    QTest::addColumn<QString>("radio");
    QTest::addColumn<pool::ScoringRule>("rule");
    QTest::addColumn<QString>("example"); ///< the sum the example shows (round 2 is worth 1 point)
    QTest::newRow("seed bonus") << "SeedBonusRadio" << pool::ScoringRule::SeedBonus << "earns 1 + 12 = 13.";
    // The minus and multiplication signs are the typographic characters, not a hyphen and an x,
    // and must match the label exactly.
    QTest::newRow("upset bonus") << "UpsetBonusRadio" << pool::ScoringRule::UpsetBonus
                                 << "earns 1 + (12 − 5) = 8.";
    QTest::newRow("seed multiplier") << "SeedMultiplierRadio" << pool::ScoringRule::SeedMultiplier
                                     << "earns 1 × 12 = 12.";
}

void TestScoringRuleFrm::okRescoresEveryPlayerUnderTheRule()
{
    QFETCH(QString, radio);
    QFETCH(pool::ScoringRule, rule);
    QFETCH(QString, example);
    MainWindowFixture fixture(PoolFolder::generated(twelvePlayers()));
    QString opened;
    QString roundExample;
    QString said;
    const QString title = runDialogCommand(fixture, QStringLiteral("ScoringRule1"), [&](QDialog *dialog) {
        // Finds the rule that is ticked on opening, so this has to run before choose ticks
        // another.
        for (auto *button : dialog->findChildren<QRadioButton *>()) {
            if (button->isChecked())
                opened = button->objectName();
        }
        // Also read before choose, which changes the label's text.
        roundExample = child<QLabel>(dialog, QStringLiteral("ExampleLabel"))->text();
        said = choose(dialog, radio);
        click(dialog, QStringLiteral("OKBtn"));
    });
    QCOMPARE(title, QStringLiteral("Scoring Rule"));
    QCOMPARE(opened, QStringLiteral("RoundRadio"));
    QVERIFY2(roundExample.contains(QLatin1String("in Round 2, worth 1 point, earns 1.")),
             qPrintable(roundExample));
    QVERIFY2(said.contains(example), qPrintable(said));
    QVERIFY(fixture.modal.messages().isEmpty());
    // OK has to store the rule in the pool's folder as well as rescore the players.
    QCOMPARE(pool::loadPoolSettings(fixture.folder->folder()).scoringRule, rule);
    const auto expected = pointsUnder(rule);
    // Guards the comparison below: if the rule gave the same points as the Round rule, that
    // comparison could pass without any rescoring.
    QVERIFY(expected != pointsUnder(pool::ScoringRule::Round));
    // Saved at once, and shown by the open window's table.
    QVERIFY(pointsOf(*fixture.folder->open(pool::playersTableDef())) == expected);
}

void TestScoringRuleFrm::cancelAndTheSameRuleChangeNothing_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("cancel") << "CancelBtn";
    QTest::newRow("OK on the rule in force") << "OKBtn";
}

void TestScoringRuleFrm::cancelAndTheSameRuleChangeNothing()
{
    QFETCH(QString, button);
    MainWindowFixture fixture(PoolFolder::generated(twelvePlayers()));
    // Written while the window is already open. The OK row then expects SeedBonusRadio to be
    // ticked, so the dialog must show the rule the folder holds by then.
    pool::savePoolSettings(fixture.folder->folder(), {pool::ScoringRule::SeedBonus, std::nullopt});
    const std::string settingsFile = fixture.folder->file(pool::kPoolSettingsFileName);
    const std::string playersFile = fixture.folder->file(pool::playersTableDef().fileName);
    // Both files are read after the settings are written, so any later difference comes from the
    // dialog.
    const QByteArray settings = fileBytes(settingsFile);
    const QByteArray players = fileBytes(playersFile);
    runDialogCommand(fixture, QStringLiteral("ScoringRule1"), [&](QDialog *dialog) {
        // Cancel needs a pending choice to throw away, so that row ticks another rule first. The
        // OK row leaves the selection as it opened.
        if (button == QLatin1String("CancelBtn"))
            choose(dialog, QStringLiteral("SeedMultiplierRadio"));
        QVERIFY(child<QRadioButton>(dialog, button == QLatin1String("CancelBtn") ? "SeedMultiplierRadio"
                                                                                 : "SeedBonusRadio")
                    ->isChecked());
        click(dialog, button);
    });
    QVERIFY(fixture.modal.messages().isEmpty());
    QCOMPARE(fileBytes(settingsFile), settings);
    QCOMPARE(fileBytes(playersFile), players);
}

void TestScoringRuleFrm::aRuleWhoseTotalsCannotBeStoredIsRefused()
{
    auto folder = PoolFolder::generated(twelvePlayers());
    {
        // The inner scope closes this pool before the folder is handed to the window, which opens
        // the tables itself.
        const auto pool = folder->openPool();
        pool->points().first();
        pool->points().edit();
        // The figure fits a 32-bit integer on its own, but not once multiplied: 200,000,000 × 11
        // is 2,200,000,000, above the limit of 2,147,483,647. The pool is therefore fine under the
        // Round rule and fails only when the multiplier is chosen.
        pool->points().setNumber("Champion", 200'000'000);
        pool->points().post();
        QVERIFY(pool->save(pool->points()).ok());
    }
    MainWindowFixture fixture(std::move(folder));
    const std::string playersFile = fixture.folder->file(pool::playersTableDef().fileName);
    // Taken after the window has opened, so the comparison at the end covers just what the dialog
    // does.
    const QByteArray players = fileBytes(playersFile);
    runDialogCommand(fixture, QStringLiteral("ScoringRule1"), [&](QDialog *dialog) {
        choose(dialog, QStringLiteral("SeedMultiplierRadio"));
        click(dialog, QStringLiteral("OKBtn"));
    });
    const auto messages = fixture.modal.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].icon, QMessageBox::Warning);
    // Only the beginning and end of the message are compared, which leaves the total it quotes
    // free to change with the generated pool.
    QVERIFY2(
        messages[0].text.startsWith(QLatin1String("Cannot choose the seed-multiplier rule: under the "
                                                  "seed-multiplier rule a player's points could reach")) &&
            messages[0].text.endsWith(QLatin1String("Nothing was changed.")),
        qPrintable(messages[0].text));
    // Neither half of the change may go through: the rule stays Round and the players' file keeps
    // its bytes.
    QCOMPARE(pool::loadPoolSettings(fixture.folder->folder()).scoringRule, pool::ScoringRule::Round);
    QCOMPARE(fileBytes(playersFile), players);
}

/// Under a bonus rule the Points dialog keeps points whose totals the players' figures cannot hold out of
/// the file; once lowered they save.
void TestScoringRuleFrm::pointsWhoseTotalsCannotBeStoredAreNotSaved()
{
    MainWindowFixture fixture(PoolFolder::generated(twelvePlayers()));
    // Here the rule is in force first and the points change afterwards, the reverse of the
    // previous test.
    pool::savePoolSettings(fixture.folder->folder(), {pool::ScoringRule::SeedMultiplier, std::nullopt});
    const std::string pointsFile = fixture.folder->file(pool::pointsTableDef().fileName);
    const QByteArray before = fileBytes(pointsFile);
    bool openAfterRefusal = false;
    bool closedOnceRight = false;
    QByteArray afterRefusal;
    // Both attempts happen in one visit to the dialog, because the refused Close must leave it
    // open with the box still editable.
    runDialogCommand(fixture, QStringLiteral("Points1"), [&](QDialog *dialog) {
        auto *box = child<QLineEdit>(dialog, QStringLiteral("Champion_Points"));
        retype(box, QStringLiteral("200000000"));
        click(dialog, QStringLiteral("CloseBtn"));
        openAfterRefusal = dialog->isVisible();
        // Must be read before the second Close, which rewrites the file.
        afterRefusal = fileBytes(pointsFile);
        // Small enough for the multiplier: 100 × 12 is 1,200, far below the 32-bit limit.
        retype(box, QStringLiteral("100"));
        click(dialog, QStringLiteral("CloseBtn"));
        closedOnceRight = !dialog->isVisible();
    });
    QVERIFY(openAfterRefusal);
    QCOMPARE(afterRefusal, before);
    const auto messages = fixture.modal.messages();
    // A single message for two presses of Close shows that the second one went through without
    // complaint.
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].icon, QMessageBox::Warning);
    QVERIFY2(
        messages[0].text.startsWith(QLatin1String("Under the seed-multiplier rule a player's points could "
                                                  "reach")) &&
            messages[0].text.endsWith(QLatin1String("Nothing was saved.")),
        qPrintable(messages[0].text));
    QVERIFY(closedOnceRight);
    // Reads the table again through the folder, so the value comes from what was saved and not
    // from the dialog's box.
    QCOMPARE(fixture.folder->open(pool::pointsTableDef())->text("Champion"), std::string("100"));
}

QTEST_MAIN(TestScoringRuleFrm)
#include "test_scoringrulefrm.moc"
