/*
 * Checks that writeFileSafely either replaces a file completely or leaves the folder as it was.
 * Each test starts in a fresh temporary folder, saves into it from bytes in memory or through a
 * callback that writes by path, and then compares both the file's contents and the folder's
 * entries, so that a leftover helper file is noticed too. Failures are provoked with a missing
 * folder, a folder in the target's place, a file size limit that acts as a full disk, and a
 * callback that throws.
 */
#include "pool/safefile.h"
#include "tests/support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <stdexcept>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>

using pool::writeFileSafely;
using testsupport::FileSizeLimit;

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    // The marker keeps a missing or unreadable file from comparing equal to an empty one, which
    // writesAndReplaces() expects after saving no bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

/// How a failing write is made: bytes in memory, or a fill that writes by path as a library does.
enum class Writer { Bytes, Fill };

/// Writes 64 KiB into the new file by its path, checking every step as a careful library would.
void fillByPath(const std::string &newFile)
{
    QFile file(QString::fromStdString(newFile));
    // flush() pushes out what QFile still buffers, so that a late write error is thrown here
    // instead of being lost in the destructor. The text thrown carries the phrase
    // failureLeavesNothingBehind() looks for, but not the file's name.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(QByteArray(64 * 1024, 'x')) != 64 * 1024 || !file.flush())
        throw std::runtime_error("the library could not be saved: " + file.errorString().toStdString());
}

} // namespace

/// Saving a file besides the tables: complete or not at all, and never a cut file reported as saved.
class TestSafeFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void writesAndReplaces();
    void newFileGetsTheUsualPermissions();
    void failureLeavesNothingBehind_data();
    void failureLeavesNothingBehind();
    void failingFillPassesItsErrorOn();

private:
    QStringList entries() const
    {
        // Hidden entries are listed as well, so a temporary file with a leading dot would be
        // caught.
        return QDir(m_folder->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<QTemporaryDir> m_folder;
};

void TestSafeFile::init()
{
    // QtTest calls init() before each test function and each data row. Assigning the new folder
    // destroys the previous one, which deletes it from disk.
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestSafeFile::writesAndReplaces()
{
    const QString path = m_folder->filePath(QStringLiteral("standings.csv"));
    writeFileSafely(path.toStdString(), "first");
    QCOMPARE(contents(path), QByteArray("first"));
    writeFileSafely(path.toStdString(), "second, longer than the first");
    QCOMPARE(contents(path), QByteArray("second, longer than the first"));
    // A default string_view has a null data pointer and length 0; saving it must leave an empty
    // file, not the old text.
    writeFileSafely(path.toStdString(), std::string_view());
    QCOMPARE(contents(path), QByteArray());
    writeFileSafely(path.toStdString(), [](const std::string &newFile) {
        writePlain(QString::fromStdString(newFile), "filled");
    });
    QCOMPARE(contents(path), QByteArray("filled"));
    QCOMPARE(entries(), QStringList{QStringLiteral("standings.csv")});
}

void TestSafeFile::newFileGetsTheUsualPermissions()
{
    // A fixed mask makes the expected mode independent of the shell that runs the test: 0666
    // without 022 is 0644. The old mask is put back before the checks, because a failing QCOMPARE
    // returns at once.
    const mode_t previous = ::umask(022);
    const QString path = m_folder->filePath(QStringLiteral("picks.csv"));
    writeFileSafely(path.toStdString(), "a,b\r\n");
    ::umask(previous);
    struct stat info {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    QCOMPARE(info.st_mode & 0777, mode_t(0644));
}

void TestSafeFile::failureLeavesNothingBehind_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<QByteArray>("existing"); ///< what the target held before, if it was a file
    QTest::addColumn<qint64>("sizeLimit");    ///< 0: none
    QTest::addColumn<Writer>("writer");

    for (const auto &[writer, name] : {std::pair{Writer::Bytes, "bytes"}, std::pair{Writer::Fill, "fill"}}) {
        // The init-capture is needed because C++17 lambdas cannot capture a structured binding by
        // its name. Four rows for each of two writers make eight.
        const auto row = [name = name](const char *what) { return QByteArray(what) + ", " + name; };
        QTest::newRow(row("folder does not exist"))
            << "gone/standings.csv" << QByteArray() << qint64(0) << writer;
        QTest::newRow(row("target is a folder")) << "folder" << QByteArray() << qint64(0) << writer;
        QTest::newRow(row("disk full, new file"))
            << "standings.pdf" << QByteArray() << qint64(4096) << writer;
        QTest::newRow(row("disk full, old file kept"))
            << "standings.pdf" << QByteArray("the old report") << qint64(4096) << writer;
    }
}

void TestSafeFile::failureLeavesNothingBehind()
{
    QFETCH(QString, target);
    QFETCH(QByteArray, existing);
    QFETCH(qint64, sizeLimit);
    QFETCH(Writer, writer);
    const QString path = m_folder->filePath(target);
    QDir(m_folder->path()).mkdir(QStringLiteral("folder"));
    if (!existing.isEmpty())
        writePlain(path, existing);
    // Taken after the setup, so the list already includes the subfolder and any old file.
    const QStringList before = entries();

    // Stays empty if nothing is thrown, so a save that wrongly succeeds fails the first check
    // below.
    QString message;
    try {
        // Declared inside the try block so that its lifetime ends before the checks run. 4096
        // bytes are far fewer than the 65536 each writer produces.
        std::unique_ptr<FileSizeLimit> limit;
        if (sizeLimit > 0)
            limit = std::make_unique<FileSizeLimit>(static_cast<rlim_t>(sizeLimit));
        if (writer == Writer::Bytes)
            writeFileSafely(path.toStdString(), std::string(64 * 1024, 'x'));
        else
            writeFileSafely(path.toStdString(), fillByPath);
    } catch (const std::runtime_error &error) {
        message = QString::fromUtf8(error.what());
    }

    QVERIFY2(message.contains(QStringLiteral("could not be saved")), qPrintable(message));
    // When the fill hits the size limit, the message is fillByPath()'s own and names no file.
    if (writer == Writer::Bytes || sizeLimit == 0)
        QVERIFY(message.contains(QFileInfo(target).fileName()));
    QCOMPARE(entries(), before);
    if (!existing.isEmpty())
        QCOMPARE(contents(path), existing);
    // entries() sees only the top level, so a file left inside the subfolder has to be looked for
    // separately.
    const QDir folder(m_folder->filePath(QStringLiteral("folder")));
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);
}

void TestSafeFile::failingFillPassesItsErrorOn()
{
    const QString path = m_folder->filePath(QStringLiteral("form.xlsx"));
    writePlain(path, "the old form");
    // Not derived from std::exception, so the test passes only if the callback's own exception
    // type reaches the caller.
    struct LibraryError {};
    QVERIFY_THROWS_EXCEPTION(LibraryError,
                             writeFileSafely(path.toStdString(), [](const std::string &newFile) {
                                 writePlain(QString::fromStdString(newFile), "half a wo");
                                 throw LibraryError();
                             }));
    QCOMPARE(contents(path), QByteArray("the old form"));
    QCOMPARE(entries(), QStringList{QStringLiteral("form.xlsx")});
}

QTEST_APPLESS_MAIN(TestSafeFile)
#include "test_safefile.moc"
