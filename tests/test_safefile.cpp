/*
 * Tests writeFileSafely() by looking at the folder around the target as well as at the file
 * itself. init() gives each test and each data row a fresh temporary folder, so a leftover file
 * can only come from the row at hand. The failing rows cause their error through the path or
 * through a FileSizeLimit below the size written.
 */
#include "reports/safefile.h"
#include "tests/support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>
#include <sys/resource.h>

using report::writeFileSafely;
using testsupport::FileSizeLimit;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    // The marker tells a file that cannot be opened from an empty one, which the empty-file check
    // in writesAndReplaces() relies on.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

/// Saving a report's file: complete or not at all, and never a cut file reported as saved.
class TestSafeFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void writesAndReplaces();
    void failureLeavesNothingBehind_data();
    void failureLeavesNothingBehind();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestSafeFile::init()
{
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestSafeFile::writesAndReplaces()
{
    const QString path = m_folder->filePath(QStringLiteral("standings.csv"));
    writeFileSafely(path, "first");
    QCOMPARE(contents(path), QByteArray("first"));
    writeFileSafely(path, "second, longer than the first");
    QCOMPARE(contents(path), QByteArray("second, longer than the first"));
    writeFileSafely(path, QByteArray());
    QCOMPARE(contents(path), QByteArray());
    // Hidden files are listed too, so a temporary file left beside the report would show.
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("standings.csv")});
}

void TestSafeFile::failureLeavesNothingBehind_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("existing"); ///< what the target held before, if it was a file
    QTest::addColumn<qint64>("sizeLimit");    ///< 0: none

    QTest::newRow("folder does not exist") << "gone/standings.csv" << QByteArray() << qint64(0);
    QTest::newRow("target is a folder") << "folder" << QByteArray() << qint64(0);
    // The limit of 4096 bytes is far below the 65536 written, so the write cannot complete.
    QTest::newRow("disk full, new file") << "standings.pdf" << QByteArray() << qint64(4096);
    QTest::newRow("disk full, old file kept")
        << "standings.pdf" << QByteArray("the old report") << qint64(4096);
}

void TestSafeFile::failureLeavesNothingBehind()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, existing);
    QFETCH(qint64, sizeLimit);
    const QString path = m_folder->filePath(target);
    // Made in every row, before the listing below, so that it counts as already there; one row
    // uses it as the target.
    QDir(m_folder->path()).mkdir(QStringLiteral("folder"));
    if (!existing.isEmpty())
        writePlain(path, existing);
    const QStringList before =
        QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    QString message;
    try {
        // Declared inside the try block, the limit object is destroyed before the handler and the
        // checks run.
        std::unique_ptr<FileSizeLimit> limit;
        if (sizeLimit > 0)
            limit = std::make_unique<FileSizeLimit>(static_cast<rlim_t>(sizeLimit));
        writeFileSafely(path, QByteArray(64 * 1024, 'x'));
    } catch (const std::runtime_error &error) {
        message = QString::fromUtf8(error.what());
    }

    // Without an exception the message stays empty, so a failure that was not reported is caught
    // here.
    QVERIFY2(message.contains(QStringLiteral("could not be saved")), qPrintable(message));
    QVERIFY(message.contains(QFileInfo(target).fileName()));
    QCOMPARE(QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             before);
    if (!existing.isEmpty())
        QCOMPARE(contents(path), existing);
    // The listing above does not look into subfolders, so a file put into this one is checked for
    // here.
    const QDir folder(m_folder->filePath(QStringLiteral("folder")));
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);
}

QTEST_APPLESS_MAIN(TestSafeFile)
#include "test_safefile.moc"
