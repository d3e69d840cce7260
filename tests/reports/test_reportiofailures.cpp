// A report saved from the preview against every I/O failure: the standings of a generated pool saved in each
// format over an earlier file of the same name, failed at each write, sync and rename of the safe file writer
// (and each write of the workbook writer into its own files), by an I/O error and by a full disk. The failure
// is reported, the file holds exactly the earlier report or exactly the new one, no temporary file is left
// behind, and the save goes through once the disk works again.

#include "picks/xlsxsheet.h"
#include "pool/tabledefs.h"
#include "reports/exportformat.h"
#include "reports/standingsreport.h"
#include "tests/support/iofaults.h"
#include "tests/support/poolfixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using testsupport::FailurePoints;
using testsupport::PoolFolder;
using testsupport::SaveMaker;
using testsupport::SaveUnderTest;

Q_DECLARE_METATYPE(SaveMaker)
Q_DECLARE_METATYPE(report::ExportFormat)

namespace {

poolgen::PoolRecipe recipeOf(int players)
{
    poolgen::PoolRecipe recipe;
    recipe.players = players;
    return recipe;
}

report::ReportDocument standingsOf(const PoolFolder &folder)
{
    const auto players = folder.open(pool::playersTableDef());
    const QDateTime printed(QDate(2027, 3, 20), QTime(14, 5));
    return report::standingsReport(*players, QStringLiteral("2027"), report::StandingsOptions{}, printed);
}

/// A workbook's first sheet, cell by cell: its bytes hold the moment it was made.
QByteArray sheetCells(const QByteArray &workbook)
{
    QByteArray cells;
    for (const picks::SheetRow &row : picks::readXlsxSheet(workbook.toStdString()).rows) {
        for (const std::string &cell : row.cells)
            cells += QByteArray::fromStdString(cell) + '\t';
        cells += '\n';
    }
    return cells;
}

/// A PDF's bytes without the moment it was made, which differs from one writing to the next.
QByteArray withoutMoment(QByteArray pdf)
{
    static const QRegularExpression moment(QStringLiteral("/(CreationDate|ModDate) \\(D:[^)]*\\)"));
    return QString::fromLatin1(pdf).remove(moment).toLatin1();
}

/// The standings of one pool saved over those of another.
class ReportSave : public SaveUnderTest {
public:
    explicit ReportSave(report::ExportFormat format)
        : m_format(format)
        , m_folder(PoolFolder::generated(recipeOf(30)))
        , m_document(standingsOf(*m_folder))
        , m_path(m_folder->path() + QStringLiteral("/standings.") +
                 QString::fromLatin1(report::exportFormatInfo(format).suffix))
    {
        report::saveReport(standingsOf(*PoolFolder::generated(recipeOf(3))), format, m_path);
    }

    void run() override { report::saveReport(m_document, m_format, m_path); }

    std::string content() const override
    {
        QFile file(m_path);
        if (!file.open(QIODevice::ReadOnly))
            return "no file";
        QByteArray bytes = file.readAll();
        if (m_format == report::ExportFormat::Pdf)
            bytes = withoutMoment(bytes);
        if (m_format == report::ExportFormat::Excel)
            bytes = sheetCells(bytes);
        const QStringList others = QDir(m_folder->path()).entryList(QDir::Files | QDir::Hidden);
        return bytes.toStdString() + "\nfiles: " + others.join(QLatin1Char(' ')).toStdString();
    }

private:
    report::ExportFormat m_format;
    std::unique_ptr<PoolFolder> m_folder;
    report::ReportDocument m_document;
    QString m_path;
};

} // namespace

class TestReportIoFailures : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyFailurePoint_data();
    void everyFailurePoint();
    void cleanupTestCase();

private:
    int m_points = 0;
    int m_injected = 0;
};

void TestReportIoFailures::initTestCase()
{
    testsupport::IoFaults::install();
}

void TestReportIoFailures::everyFailurePoint_data()
{
    QTest::addColumn<SaveMaker>("make");
    for (const report::ExportFormatInfo &info : report::exportFormats()) {
        const report::ExportFormat format = info.format;
        QTest::newRow(info.suffix) << SaveMaker([format] { return std::make_unique<ReportSave>(format); });
    }
}

void TestReportIoFailures::everyFailurePoint()
{
    QFETCH(SaveMaker, make);
    const FailurePoints points = testsupport::proveEveryFailurePoint(make);
    QVERIFY2(points.calls > 0, "the save made no call that could fail");
    QVERIFY2(points.problems.empty(), testsupport::describeProblems(points).c_str());
    m_points += points.calls;
    m_injected += points.injected;
    qInfo("%d failure points, %d failures injected", points.calls, points.injected);
}

void TestReportIoFailures::cleanupTestCase()
{
    qInfo("report exports: %d failure points in all, %d failures injected and checked", m_points, m_injected);
}

QTEST_MAIN(TestReportIoFailures)
#include "test_reportiofailures.moc"
