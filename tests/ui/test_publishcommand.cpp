// Reports -> Publish Pool Page on the real main window: its place in the menu, the model and file dialogs,
// the odds behind a progress dialog whose Cancel writes nothing, the offer to open the page, the pool's own
// files refused, and the pool, the tables and the board left exactly as they were.

#include "pool/poolsettings.h"
#include "pool/tabledefs.h"
#include "tests/support/mainwindowfixture.h"
#include "ui/bracketboard.h"
#include "ui/dbedit.h"
#include "ui/playerslist.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <map>

using testsupport::MainWindowFixture;
using testsupport::ModalRecorder;
using testsupport::PoolFolder;

Q_DECLARE_METATYPE(pool::ScoringRule)

namespace {

poolgen::PoolRecipe fewGamesLeft()
{
    poolgen::PoolRecipe recipe;
    recipe.players = 12;
    recipe.fullRounds = 3;
    recipe.extraGames = 2;
    recipe.seed = 11;
    return recipe;
}

/// Two hundred players after round 1: 31 games left, a count of several seconds.
poolgen::PoolRecipe longRun()
{
    poolgen::PoolRecipe recipe;
    recipe.players = 200;
    recipe.fullRounds = 1;
    recipe.extraGames = 0;
    recipe.seed = 5;
    return recipe;
}

/// The object names of the dialogs the answers below met, recorded while the dialogs lived.
QStringList &dialogsMet()
{
    static QStringList names;
    return names;
}

/// Answers the model dialog with a push button, after clicking a radio button when one is named.
void answerModel(ModalRecorder &modal, const QString &radio, const QString &button)
{
    modal.answerNext([=](const Modal::Step &step) {
        // Titled for the command it serves.
        dialogsMet() << step.widget->objectName() + QStringLiteral(": ") + step.widget->windowTitle();
        if (!radio.isEmpty())
            QTest::mouseClick(step.widget->findChild<QRadioButton *>(radio), Qt::LeftButton, {},
                              QPoint(6, 9));
        QTest::mouseClick(step.widget->findChild<QPushButton *>(button), Qt::LeftButton);
        return int(QDialog::Rejected);
    });
}

/// Answers the file dialog with a path, or cancels it when the path is empty.
void answerFile(ModalRecorder &modal, const QString &path)
{
    modal.answerNext([path](const Modal::Step &step) {
        dialogsMet() << step.widget->objectName();
        auto *dialog = qobject_cast<QFileDialog *>(step.widget);
        if (!dialog || path.isEmpty())
            return int(QDialog::Rejected);
        dialog->selectFile(path);
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Save),
                          Qt::LeftButton);
        return dialog->result();
    });
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

/// The object names of the dialogs, the titles of the messages and the links opened, in the order they came.
QStringList stepNames(const ModalRecorder &modal)
{
    QStringList names;
    qsizetype dialog = 0;
    for (const Modal::Step &step : modal.steps()) {
        if (step.kind == Modal::Kind::OpenUrl)
            names << QStringLiteral("open ") + step.url.fileName();
        else if (step.kind == Modal::Kind::Message)
            names << QStringLiteral("message: ") + step.title;
        else
            names << dialogsMet().value(dialog++, QStringLiteral("?"));
    }
    return names;
}

} // namespace

class TestPublishCommand : public QObject {
    Q_OBJECT

private slots:
    void writesThePage_data();
    void writesThePage();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void refusesThePoolsOwnFile();
};

void TestPublishCommand::writesThePage_data()
{
    QTest::addColumn<bool>("players");
    QTest::addColumn<QMessageBox::StandardButton>("open");
    QTest::addColumn<pool::ScoringRule>("rule");
    QTest::addColumn<QString>("onThePage"); ///< besides the players' and the odds' texts
    QTest::newRow("opened in the browser")
        << true << QMessageBox::Yes << pool::ScoringRule::Round << "Model: even";
    QTest::newRow("left for later") << true << QMessageBox::No << pool::ScoringRule::Round << "Model: even";
    // No players: no model to ask for and no odds to work out.
    QTest::newRow("an empty pool") << false << QMessageBox::No << pool::ScoringRule::Round
                                   << "There are no players in the pool yet.";
    QTest::newRow("a pool under the seed bonus")
        << true << QMessageBox::No << pool::ScoringRule::SeedBonus
        << "Scored by seed-bonus: a correct pick earns its round&#39;s points plus the winner&#39;s seed.";
    QTest::newRow("a pool under the upset bonus")
        << true << QMessageBox::No << pool::ScoringRule::UpsetBonus
        << "Scored by upset-bonus: a correct pick earns its round&#39;s points";
}

void TestPublishCommand::writesThePage()
{
    QFETCH(bool, players);
    QFETCH(QMessageBox::StandardButton, open);
    QFETCH(pool::ScoringRule, rule);
    QFETCH(QString, onThePage);
    const bool asksModel = players;
    auto folder = players ? PoolFolder::generated(fewGamesLeft()) : PoolFolder::empty();
    if (rule != pool::ScoringRule::Round)
        pool::savePoolSettings(folder->folder(), {rule, std::nullopt});
    MainWindowFixture fixture(std::move(folder));
    dialogsMet().clear();
    if (players) {
        // A player shown on the board, with a pick changed and not yet saved: the page shows the tables as
        // the program holds them, and the board and the files stay as they are.
        fixture.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(fixture.window.get()));
        QTest::mouseClick(fixture.window->board()->button(QStringLiteral("PlayerBtn")), Qt::LeftButton);
        PlayersList *list = fixture.window->board()->playersList();
        QVERIFY(list->isDroppedDown());
        QTest::keyClick(list->view(), Qt::Key_Down);
        QTest::keyClick(list->view(), Qt::Key_Return);
        QVERIFY(fixture.window->board()->playerName()->text().contains(QStringLiteral(" Points")));
        pool::Table &table = fixture.window->pool().playersTbl();
        table.edit();
        table.setText("Champion", "Unsaved Pick");
        table.post();
        if (asksModel)
            answerModel(fixture.modal, QStringLiteral("EvenRadio"), QStringLiteral("OKBtn"));
    }
    const testsupport::WindowState before = testsupport::windowState(fixture);
    QTemporaryDir out;
    const QString page = out.filePath(QStringLiteral("pool.html"));
    answerFile(fixture.modal, page);
    fixture.modal.answerNextMessage(open);
    fixture.window->action(QStringLiteral("PublishPoolPage"))->trigger();

    QStringList expected{QStringLiteral("PublishPoolPageDlg"), QStringLiteral("message: Publish Pool Page")};
    if (asksModel)
        expected.prepend(QStringLiteral("OddsOptionsFrm: Publish Pool Page"));
    if (open == QMessageBox::Yes)
        expected << QStringLiteral("open pool.html");
    QCOMPARE(stepNames(fixture.modal), expected);
    QVERIFY(fixture.modal.messages().first().text.contains(page));
    if (open == QMessageBox::Yes)
        QCOMPARE(fixture.modal.steps().last().url, QUrl::fromLocalFile(page));
    const QString html = readAll(page);
    QVERIFY(html.startsWith(QStringLiteral("<!DOCTYPE html>")));
    QVERIFY2(html.contains(onThePage), qPrintable(onThePage));
    if (players)
        QVERIFY(html.contains(QStringLiteral("Unsaved Pick")));
    QVERIFY(testsupport::windowState(fixture) == before);
}

void TestPublishCommand::cancelWritesNothing_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("the model dialog") << "model";
    QTest::newRow("the file dialog") << "file";
    QTest::newRow("the progress dialog") << "progress";
}

void TestPublishCommand::cancelWritesNothing()
{
    QFETCH(QString, where);
    MainWindowFixture fixture(
        PoolFolder::generated(where == QLatin1String("progress") ? longRun() : fewGamesLeft()));
    const testsupport::WindowState before = testsupport::windowState(fixture);
    QTemporaryDir out;
    const QString page = out.filePath(QStringLiteral("pool.html"));
    answerModel(fixture.modal, {},
                where == QLatin1String("model") ? QStringLiteral("CancelBtn") : QStringLiteral("OKBtn"));
    answerFile(fixture.modal, where == QLatin1String("file") ? QString() : page);
    bool progressShown = false;
    fixture.modal.answerNext([&progressShown](const Modal::Step &step) {
        auto *progress = qobject_cast<QProgressDialog *>(step.widget);
        progressShown = progress && progress->isVisible();
        if (progressShown)
            QTest::mouseClick(progress->findChild<QPushButton *>(), Qt::LeftButton);
        return int(QDialog::Rejected);
    });
    fixture.window->action(QStringLiteral("PublishPoolPage"))->trigger();

    QCOMPARE(progressShown, where == QLatin1String("progress"));
    QVERIFY(fixture.modal.messages().isEmpty());
    QVERIFY(QDir(out.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QVERIFY(testsupport::windowState(fixture) == before);
}

void TestPublishCommand::refusesThePoolsOwnFile()
{
    MainWindowFixture fixture(PoolFolder::generated(fewGamesLeft()));
    const testsupport::WindowState before = testsupport::windowState(fixture);
    answerModel(fixture.modal, {}, QStringLiteral("OKBtn"));
    answerFile(fixture.modal, fixture.folder->path() + QStringLiteral("/players.cds"));
    // The file dialog's question whether to replace the file is answered yes; the command still refuses.
    fixture.modal.answerNextMessage(QMessageBox::Yes);
    fixture.window->action(QStringLiteral("PublishPoolPage"))->trigger();

    const QList<Modal::Step> messages = fixture.modal.messages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.last().icon, QMessageBox::Warning);
    QVERIFY2(messages.last().text.contains(QStringLiteral("is the pool's own file players.cds")),
             qPrintable(messages.last().text));
    QVERIFY(testsupport::windowState(fixture) == before);
}

QTEST_MAIN(TestPublishCommand)
#include "test_publishcommand.moc"
