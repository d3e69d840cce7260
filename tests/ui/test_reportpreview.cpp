/*
 * Drives the print preview dialog through its tool bar and checks what reaches the screen and the
 * disk. The dialogs run inside showPreview, so a test first queues its answers on a ModalRecorder,
 * in the order the dialogs will appear, then calls showPreview, and afterwards checks the recorded
 * steps, the messages and the files. The preview's answer clicks a button, and the file or print
 * dialog which that click opens takes the next answer while the click is still running. The tests
 * share one temporary folder and keep apart by using different file names.
 */
#include "reports/bandlayout.h"
#include "reports/textmetrics.h"
#include "tests/support/modalrecorder.h"
#include "ui/reportpreview.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace report;
using testsupport::ModalRecorder;

namespace {

// Builds the same report twice over: as bands, which become the pages, and as plain rows in
// document.data. The 70 bands of height 24 come to 1,680 units, which must lay out as three
// landscape Letter pages. Changing the row count, the band height or the margins can change that
// count, which previewShowsEveryPage relies on.
ReportDocument threePageDocument()
{
    BandReport bands;
    bands.pageLayout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                   QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    ReportDocument document;
    document.title = QStringLiteral("Pool Standings");
    document.pageLayout = bands.pageLayout;
    document.data.title = document.title;
    document.data.headers = QStringList{QStringLiteral("Name"), QStringLiteral("Points")};
    // One flag per header, in the same order: Name is text, Points is a number.
    document.data.numeric = {false, true};
    for (int row = 0; row < 70; ++row) {
        Band band;
        band.height = 24;
        BandItem item;
        item.rect = QRectF(8, 4, 141, 17);
        item.text = QStringLiteral("Player %1").arg(row);
        item.font = reportFont(10);
        band.items.append(item);
        bands.details.append(band);
        document.data.rows.append(QStringList{item.text, QString::number(row)});
    }
    // Laying out comes after the loop because it needs the finished list of bands.
    document.pages = layoutBands(bands);
    return document;
}

/// Clicks the tool bar button of one of the preview's actions.
void clickAction(QWidget *preview, const QString &actionName)
{
    // A failed QVERIFY returns from this helper and not from its caller, so the handler that
    // called it still closes the preview and the test goes on to its own checks.
    auto *action = preview->findChild<QAction *>(actionName);
    QVERIFY2(action, qPrintable(actionName));
    QToolBar *toolBar = preview->findChild<QToolBar *>();
    // Gives null when the action has no widget on this tool bar, so the click also shows that the
    // user can reach the action there.
    QWidget *button = toolBar->widgetForAction(action);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton);
}

/// Answers the preview by clicking one of its save actions, then closes it.
void answerPreviewBySaving(ModalRecorder &modal, const QString &actionName)
{
    // The name is captured by value because the handler runs later, inside showPreview, when a
    // temporary string passed by the caller is already gone.
    modal.answerNext([actionName](const Modal::Step &step) {
        clickAction(step.widget, actionName);
        return int(QDialog::Rejected);
    });
}

// A file that is missing or cannot be opened reads as empty, so a startsWith check against a real
// prefix fails for it.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

/// The print preview: every page shown, maximised, through the modal seam, and each save action writing
/// its file or reporting why it could not.
class TestReportPreview : public QObject {
    Q_OBJECT

private slots:
    void previewShowsEveryPage();
    void savesEachFormat_data();
    void savesEachFormat();
    void cancelledFileDialogSavesNothing();
    void failedSaveIsReportedAndLeavesNoFile();
    void replacingAFileIsAsked_data();
    void replacingAFileIsAsked();
    void printsThroughThePrintDialog_data();
    void printsThroughThePrintDialog();

private:
    // Lives as long as the test object and is deleted with it. A file left by one test is still
    // there for the next, and saving over it would bring up the replace question, so new tests
    // need names of their own.
    QTemporaryDir m_folder;
};

void TestReportPreview::previewShowsEveryPage()
{
    ModalRecorder modal;
    const ReportDocument document = threePageDocument();
    // Checks the layout first, so that a wrong page count in the report is not mistaken for a
    // fault of the preview.
    QCOMPARE(document.pages.size(), 3);
    // Starts at a value no preview can report, so the comparison fails if the handler meets some
    // other kind of dialog.
    int pages = -1;
    bool maximised = false;
    QString title;
    QString name;
    // Values are copied out and compared after showPreview, because a failing QCOMPARE does a bare
    // return, which does not fit a handler that returns int.
    modal.answerNext([&](const Modal::Step &step) {
        auto *preview = qobject_cast<QPrintPreviewDialog *>(step.widget);
        if (preview) {
            name = preview->objectName();
            pages = preview->findChild<QPrintPreviewWidget *>()->pageCount();
            maximised = preview->windowState().testFlag(Qt::WindowMaximized);
            title = preview->windowTitle();
        }
        return int(QDialog::Rejected);
    });
    showPreview(document, nullptr);

    QCOMPARE(modal.steps().size(), 1);
    QCOMPARE(name, QStringLiteral("ReportPreview"));
    QCOMPARE(pages, 3);
    QVERIFY(maximised);
    QCOMPARE(title, QStringLiteral("Pool Standings"));
}

// Each row gives the action to click, the file to write and the bytes that file must begin with.
// Only the beginning is compared, which is enough to tell the formats apart.
void TestReportPreview::savesEachFormat_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("pdf") << "SavePdfAction"
                         << "standings.pdf" << QByteArray("%PDF-");
    QTest::newRow("text") << "SaveTextAction"
                          << "standings.txt" << QByteArray("Pool Standings\n");
    // The CSV begins with the UTF-8 byte order mark and ends its lines with CR LF. The row "Player
    // 0,0" is row 0 of threePageDocument.
    QTest::newRow("csv") << "SaveCsvAction"
                         << "standings.csv"
                         << QByteArray("\xEF\xBB\xBF"
                                       "Name,Points\r\nPlayer 0,0\r\n");
    QTest::newRow("html") << "SaveHtmlAction"
                          << "standings.html" << QByteArray("<!DOCTYPE html>");
    // An .xlsx file is a ZIP archive, and these four bytes are the signature of a ZIP entry.
    QTest::newRow("excel") << "SaveExcelAction"
                           << "standings.xlsx" << QByteArray("PK\x03\x04");
    QTest::newRow("rtf") << "SaveRtfAction"
                         << "standings.rtf" << QByteArray("{\\rtf1");
}

void TestReportPreview::savesEachFormat()
{
    QFETCH(QString, action);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, start);
    ModalRecorder modal;
    const QString path = m_folder.filePath(fileName);
    // The preview's answer must be queued before the file dialog's, since the file dialog opens
    // from the click made in the first answer.
    answerPreviewBySaving(modal, action);
    answerFileDialog(modal, path);
    showPreview(threePageDocument(), nullptr);

    QCOMPARE(modal.messages().size(), 0);
    QVERIFY(contents(path).startsWith(start));
}

void TestReportPreview::cancelledFileDialogSavesNothing()
{
    ModalRecorder modal;
    answerPreviewBySaving(modal, QStringLiteral("SaveCsvAction"));
    QString asked;
    QString suggested;
    modal.answerNext([&](const Modal::Step &step) {
        asked = step.widget->objectName();
        // value(0) gives an empty string if nothing is selected, where indexing would assert. The
        // suggested name is the report title plus the format's extension.
        suggested = QFileInfo(qobject_cast<QFileDialog *>(step.widget)->selectedFiles().value(0)).fileName();
        return int(QDialog::Rejected);
    });
    showPreview(threePageDocument(), nullptr);

    // The preview and the file dialog make two steps; a third would mean that cancelling had led
    // to something more.
    QCOMPARE(modal.steps().size(), 2);
    QCOMPARE(asked, QStringLiteral("SaveReportDlg"));
    QCOMPARE(modal.messages().size(), 0);
    QCOMPARE(suggested, QStringLiteral("Pool Standings.csv"));
}

void TestReportPreview::failedSaveIsReportedAndLeavesNoFile()
{
    ModalRecorder modal;
    // This folder is never created, so the file cannot be opened for writing.
    const QString missingFolder = m_folder.filePath(QStringLiteral("gone"));
    const QString path = missingFolder + QStringLiteral("/standings.csv");
    answerPreviewBySaving(modal, QStringLiteral("SaveCsvAction"));
    answerFileDialog(modal, path);
    showPreview(threePageDocument(), nullptr);

    const QList<Modal::Step> messages = modal.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().icon, QMessageBox::Critical);
    QVERIFY2(messages.first().text.contains(QStringLiteral("could not be saved")),
             qPrintable(messages.first().text));
    QVERIFY(messages.first().text.contains(QStringLiteral("standings.csv")));
    // The failed save must not create the folder either.
    QVERIFY(!QFileInfo::exists(missingFolder));
}

void TestReportPreview::replacingAFileIsAsked_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("yes") << int(QMessageBox::Yes) << true;
    QTest::newRow("no") << int(QMessageBox::No) << false;
}

void TestReportPreview::replacingAFileIsAsked()
{
    QFETCH(int, answer);
    QFETCH(bool, replaced);
    const QString path = m_folder.filePath(QStringLiteral("existing.csv"));
    {
        // The inner scope closes the file, so "old" is on disk before the preview looks at it.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("old");
    }
    ModalRecorder modal;
    answerPreviewBySaving(modal, QStringLiteral("SaveCsvAction"));
    answerFileDialog(modal, path);
    // Third in the queue: preview, file dialog, then the question about replacing.
    modal.answerNextMessage(QMessageBox::StandardButton(answer));
    showPreview(threePageDocument(), nullptr);

    QCOMPARE(modal.messages().size(), 1);
    QCOMPARE(modal.messages().first().icon, QMessageBox::Question);
    QVERIFY(modal.messages().first().text.contains(QStringLiteral("existing.csv already exists")));
    // After No the file still holds "old", so the comparison gives false, matching the row; after
    // Yes the CSV has taken its place and it gives true.
    QCOMPARE(contents(path) != "old", replaced);
}

void TestReportPreview::printsThroughThePrintDialog_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("printed") << true;
    QTest::newRow("print dialog cancelled") << false;
}

void TestReportPreview::printsThroughThePrintDialog()
{
    QFETCH(bool, confirmed);
    ModalRecorder modal;
    // Each row has its own file, so a PDF printed by one cannot satisfy the check of the other.
    const QString path = m_folder.filePath(QStringLiteral("printed-%1.pdf").arg(confirmed));
    bool previewOpenAfterPrint = true;
    modal.answerNext([&](const Modal::Step &step) {
        clickAction(step.widget, QStringLiteral("PrintAction"));
        // Read as soon as the click returns, before this handler's own answer closes the preview:
        // a confirmed print has closed it already, a cancelled one leaves it open.
        previewOpenAfterPrint = step.widget->isVisible();
        return int(QDialog::Rejected);
    });
    modal.answerNext([&](const Modal::Step &step) {
        auto *dialog = qobject_cast<QPrintDialog *>(step.widget);
        if (!dialog || !confirmed)
            return int(QDialog::Rejected);
        // Accepting applies the dialog's own choices to the printer; then print to a file instead.
        dialog->accept();
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(path);
        return int(QDialog::Accepted);
    });
    showPreview(threePageDocument(), nullptr);

    QCOMPARE(modal.steps().size(), 2);
    QCOMPARE(modal.steps().at(1).kind, Modal::Kind::Dialog);
    QCOMPARE(previewOpenAfterPrint, !confirmed);
    // When the print dialog is cancelled no file is written, contents returns nothing, and false
    // equals confirmed.
    QCOMPARE(contents(path).startsWith("%PDF-"), confirmed);
}

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// declaration.
QTEST_MAIN(TestReportPreview)
#include "test_reportpreview.moc"
