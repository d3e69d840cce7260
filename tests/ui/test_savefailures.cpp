// A save that fails in the middle, for each table at the moment the program saves it: the error is shown,
// every table keeps its data in memory, the previous file stays whole, and a later save succeeds once the
// cause is gone. The full disk is a small tmpfs, filled to the last byte, where the machine lets the test
// mount one. Failures injected under SQLite (an I/O error, a full disk at the save's first write) show that
// the program reports what the table store reports.

#include "pool/table.h"
#include "pool/tabledefs.h"
#include "tests/support/filesizelimit.h"
#include "tests/support/iofaults.h"
#include "tests/support/mainwindowfixture.h"
#include "tests/support/tmpfsmount.h"
#include "ui/mainfrm.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QtTest>

#include <filesystem>
#include <functional>
#include <sys/resource.h>

using testsupport::FileSizeLimit;
using testsupport::MainWindowFixture;
using testsupport::PoolFolder;

namespace {

enum class Fault { WriteError, DirectoryInPlace, FolderRemoved, DiskFull, InjectedIoError, InjectedDiskFull };

/// Room for the pool's five files with some to spare; what is left is filled before the save.
constexpr std::size_t kDiskBytes = 4 << 20;

/// One table, the change made to it, and the program's moment that saves it.
struct SaveCase {
    const pool::TableDef *def;
    std::string field;
    std::string newValue;
    std::function<void(MainWindowFixture &)> saveMoment;
};

/// Opens a dialog from its menu item and presses its Close button.
std::function<void(MainWindowFixture &)> closeDialog(const char *menuItem)
{
    return [menuItem](MainWindowFixture &fixture) {
        fixture.modal.answerNext([](const Modal::Step &step) {
            auto *close = step.widget->findChild<QAbstractButton *>(QStringLiteral("CloseBtn"));
            if (close)
                QTest::mouseClick(close, Qt::LeftButton);
            return int(QDialog::Rejected);
        });
        fixture.window->action(QString::fromLatin1(menuItem))->trigger();
    };
}

void triggerMasterBracket(MainWindowFixture &fixture)
{
    fixture.window->action(QStringLiteral("MasterBracket1"))->trigger();
}

SaveCase saveCase(int table)
{
    switch (table) {
    case 0:
        return {&pool::masterTableDef(), "TieBreaker", "151", triggerMasterBracket};
    case 1:
        return {&pool::pointsTableDef(), "R2", "9", closeDialog("Points1")};
    case 2:
        return {&pool::teamsTableDef(), "B1_01", "Renamed Rovers", closeDialog("Teams1")};
    case 3:
        return {&pool::playersTableDef(), "FirstName", "Renamed", closeDialog("Players1")};
    default:
        return {&pool::setupTableDef(), "TournamentYear", "1999", closeDialog("Setup1")};
    }
}

pool::Table &tableOf(MainWindowFixture &fixture, const pool::TableDef &def)
{
    for (pool::Table *table : fixture.window->pool().tablesInOpeningOrder()) {
        if (&table->definition() == &def)
            return *table;
    }
    throw std::logic_error("no such table");
}

/// The first record's field as a fresh run of the program would read it from the file.
std::string storedValue(const std::string &path, const pool::TableDef &def, const std::string &field)
{
    pool::Table table(def);
    table.setFileName(path);
    table.open();
    return table.text(field);
}

} // namespace

class TestSaveFailures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testsupport::IoFaults::install(); }
    void failedSaveKeepsDataAndFile_data();
    void failedSaveKeepsDataAndFile();
};

void TestSaveFailures::failedSaveKeepsDataAndFile_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<Fault>("fault");
    const std::vector<std::pair<Fault, const char *>> faults{
        {Fault::WriteError, "write error"},
        {Fault::DirectoryInPlace, "directory in place"},
        {Fault::FolderRemoved, "folder removed"},
        {Fault::DiskFull, "disk full"},
        {Fault::InjectedIoError, "I/O error at the first write"},
        {Fault::InjectedDiskFull, "disk full at the first write"}};
    for (int table = 0; table < 5; ++table) {
        for (const auto &[fault, name] : faults) {
            const std::string row = saveCase(table).def->name + ", " + name;
            QTest::newRow(row.c_str()) << table << fault;
        }
    }
}

void TestSaveFailures::failedSaveKeepsDataAndFile()
{
    QFETCH(int, table);
    QFETCH(Fault, fault);
    const SaveCase save = saveCase(table);
    auto poolFolder = PoolFolder::generated();
    // The tables keep their files open, so the small disk is under the folder before the window opens them.
    std::unique_ptr<testsupport::TmpfsMount> disk;
    if (fault == Fault::DiskFull) {
        disk = std::make_unique<testsupport::TmpfsMount>(poolFolder->folder(), kDiskBytes);
        if (!disk->isMounted())
            QSKIP(qPrintable(
                QStringLiteral("no small disk to fill: %1").arg(QString::fromStdString(disk->whyNot()))));
    }
    MainWindowFixture fixture(std::move(poolFolder));
    // The small disk goes before the folder under it is removed.
    const auto unmountFirst = qScopeGuard([&] {
        fixture.window.reset();
        disk.reset();
    });
    QVERIFY(fixture.modal.messages().isEmpty());
    const std::string folder = fixture.folder->folder();
    const std::string file = fixture.folder->file(save.def->fileName);
    const std::string previous = storedValue(file, *save.def, save.field);

    pool::Table &edited = tableOf(fixture, *save.def);
    edited.first();
    edited.edit();
    edited.setText(save.field, save.newValue);
    edited.post();

    const std::string movedFolder = folder + "-gone";
    {
        std::unique_ptr<FileSizeLimit> limit;
        std::unique_ptr<testsupport::ArmedIoFault> injected;
        switch (fault) {
        case Fault::WriteError:
            limit = std::make_unique<FileSizeLimit>(1024);
            break;
        case Fault::DirectoryInPlace:
            std::filesystem::remove(file);
            std::filesystem::create_directory(file);
            break;
        case Fault::FolderRemoved:
            std::filesystem::rename(folder, movedFolder);
            break;
        case Fault::DiskFull:
            disk->fill();
            break;
        case Fault::InjectedIoError:
            injected = std::make_unique<testsupport::ArmedIoFault>(1, testsupport::IoFault::IoError);
            break;
        case Fault::InjectedDiskFull:
            injected = std::make_unique<testsupport::ArmedIoFault>(1, testsupport::IoFault::DiskFull);
            break;
        }
        save.saveMoment(fixture);
    }

    const auto messages = fixture.modal.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages[0].icon, QMessageBox::Critical);
    QVERIFY2(messages[0].text.contains(QStringLiteral("Cannot write")), qPrintable(messages[0].text));
    for (pool::Table *open : fixture.window->pool().tablesInOpeningOrder())
        QVERIFY(open->isOpen() && !open->isEditing());
    QCOMPARE(edited.text(save.field), save.newValue);

    // The previous file is whole; then the cause goes away and the same moment saves.
    switch (fault) {
    case Fault::WriteError:
    case Fault::InjectedIoError:
    case Fault::InjectedDiskFull:
        QCOMPARE(storedValue(file, *save.def, save.field), previous);
        break;
    case Fault::DirectoryInPlace:
        std::filesystem::remove(file);
        break;
    case Fault::FolderRemoved:
        QCOMPARE(storedValue(movedFolder + "/" + save.def->fileName, *save.def, save.field), previous);
        std::filesystem::create_directory(folder);
        break;
    case Fault::DiskFull:
        QCOMPARE(storedValue(file, *save.def, save.field), previous);
        disk->unfill();
        break;
    }
    fixture.modal.clear();
    save.saveMoment(fixture);
    QVERIFY(fixture.modal.messages().isEmpty());
    QCOMPARE(storedValue(file, *save.def, save.field), save.newValue);

    QVERIFY(fixture.closeWindow());
    std::filesystem::remove_all(movedFolder);
}

QTEST_MAIN(TestSaveFailures)
#include "test_savefailures.moc"
