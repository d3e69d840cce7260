/*
 * Checks how layoutBands turns a BandReport into pages, with bands built in memory and heights
 * chosen so that expected rectangles can be worked out by hand in units of 1/96 inch. Small
 * helpers make the page layout, a header of three items and detail rows, and others find or count
 * the placed items by name, the n-th occurrence of a repeated name standing for the n-th row on
 * that page. The wrapping of text is then checked on its own through wrapLines. Where a line must
 * break for lack of room, the width is measured with textWidth, so the expected breaks follow the
 * font in use.
 */
#include "reports/bandlayout.h"
#include "reports/textmetrics.h"

#include <QTest>

using namespace report;

namespace {

// Letter on its side is 11 by 8.5 inches, so these margins leave 10 by 7.5 inches, or 960 by 720
// layout units.
QPageLayout letterLandscape()
{
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape, QMarginsF(0.5, 0.5, 0.5, 0.5),
                       QPageLayout::Inch);
}

// An empty text falls back to the name, so a test that doesn't care about the text can leave it
// out. An item with an empty text has to be made without this helper.
BandItem textItem(const QString &name, const QRectF &rect, const QString &text = {})
{
    BandItem item;
    item.name = name;
    item.rect = rect;
    item.text = text.isEmpty() ? name : text;
    item.font = reportFont(10);
    return item;
}

// Date and Page carry a kind that the layouter resolves. The text of Date gives way to the print
// time, while the text of Page stays as a prefix: "Page # " becomes "Page # 2" on the second page.
Band headerBand()
{
    Band band;
    band.height = 100;
    band.items.append(textItem(QStringLiteral("Title"), {0, 4, 960, 30}));
    BandItem date = textItem(QStringLiteral("Date"), {4, 4, 300, 17});
    date.kind = ItemKind::DateTime;
    BandItem page = textItem(QStringLiteral("Page"), {700, 4, 256, 17}, QStringLiteral("Page # "));
    page.kind = ItemKind::PageNumber;
    band.items << date << page;
    return band;
}

// The name sits 4 units below the band's top, so a row that starts at 24 has its name at 28. The
// record number goes into the text so that a test can tell which row it found.
Band detailBand(int record, qreal height = 24)
{
    Band band;
    band.height = height;
    band.items.append(
        textItem(QStringLiteral("Name"), {8, 4, 141, 17}, QStringLiteral("Player %1").arg(record)));
    return band;
}

const TextItem *findItem(const Page &page, const QString &name, int occurrence = 0)
{
    for (const TextItem &item : page.texts) {
        // The count goes down only when the name matches, because && stops at the first false
        // operand. With occurrence 1, the first match lowers it to 0 and the second match is
        // returned.
        if (item.name == name && occurrence-- == 0)
            return &item;
    }
    return nullptr;
}

int countItems(const Page &page, const QString &name)
{
    int count = 0;
    for (const TextItem &item : page.texts)
        count += item.name == name ? 1 : 0;
    return count;
}

} // namespace

/// The band layouter: bands stacked down pages, the page header on each page, items resolved and grown.
class TestBandLayout : public QObject {
    Q_OBJECT

private slots:
    void pagesHoldWhatFits_data();
    void pagesHoldWhatFits();
    void headerAndPageNumbersOnEveryPage();
    void emptyReportPrintsItsHeader();
    void wrappingItemGrowsItsRow();
    void disabledItemKeepsOthersInPlace();
    void bandCanStartAPage();
    void autoSizedItemFollowsItsText();
    void linesBreak_data();
    void linesBreak();
};

void TestBandLayout::pagesHoldWhatFits_data()
{
    QTest::addColumn<int>("records");
    QTest::addColumn<QList<int>>("rowsPerPage");

    // Landscape Letter within half-inch margins is 720 units high; the header takes 100, a row 24.
    QTest::newRow("one row") << 1 << QList<int>{1};
    // 25 rows take 600 of the 620 units under the header. The 20 left over are too few for another
    // row of 24, so a 26th record has to open a new page.
    QTest::newRow("a page exactly full") << 25 << QList<int>{25};
    QTest::newRow("one row over") << 26 << QList<int>{25, 1};
    QTest::newRow("three pages") << 60 << QList<int>{25, 25, 10};
}

void TestBandLayout::pagesHoldWhatFits()
{
    QFETCH(int, records);
    QFETCH(QList<int>, rowsPerPage);

    BandReport report{letterLandscape(), true, headerBand(), {}, {}};
    for (int record = 0; record < records; ++record)
        report.details.append(detailBand(record));
    const QList<Page> pages = layoutBands(report);

    // Stops the test on a wrong page count, before the loop uses p to index rowsPerPage.
    QCOMPARE(pages.size(), rowsPerPage.size());
    // Runs on across pages, so a row lost, repeated or swapped at a page break shows up as a wrong
    // player number.
    int record = 0;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        QCOMPARE(countItems(pages.at(p), QStringLiteral("Name")), rowsPerPage.at(p));
        // Rows follow each other from just below the header.
        for (int row = 0; row < rowsPerPage.at(p); ++row, ++record) {
            const TextItem *name = findItem(pages.at(p), QStringLiteral("Name"), row);
            QCOMPARE(name->text, QStringLiteral("Player %1").arg(record));
            QCOMPARE(name->rect, QRectF(8, 100 + 24 * row + 4, 141, 17));
        }
    }
}

void TestBandLayout::headerAndPageNumbersOnEveryPage()
{
    const QDateTime printedAt(QDate(2026, 3, 19), QTime(14, 5));
    BandReport report{letterLandscape(), true, headerBand(), {}, printedAt};
    for (int record = 0; record < 60; ++record)
        report.details.append(detailBand(record));
    const QList<Page> pages = layoutBands(report);

    QCOMPARE(pages.size(), 3);
    for (qsizetype p = 0; p < pages.size(); ++p) {
        // Page numbers count from 1 while p counts from 0.
        QCOMPARE(findItem(pages.at(p), QStringLiteral("Page"))->text, QStringLiteral("Page # %1").arg(p + 1));
        QCOMPARE(findItem(pages.at(p), QStringLiteral("Date"))->text,
                 QStringLiteral("March 19, 2026 2:05 PM"));
        QCOMPARE(findItem(pages.at(p), QStringLiteral("Title"))->rect, QRectF(0, 4, 960, 30));
    }
}

void TestBandLayout::emptyReportPrintsItsHeader()
{
    // With no detail rows there is still one page, and it holds all three header items.
    const QList<Page> withHeader = layoutBands(BandReport{letterLandscape(), true, headerBand(), {}, {}});
    QCOMPARE(withHeader.size(), 1);
    QVERIFY(findItem(withHeader.first(), QStringLiteral("Title")));
    QCOMPARE(withHeader.first().texts.size(), 3);

    // Even with neither a header nor rows the result is one blank page, not an empty list.
    QCOMPARE(layoutBands(BandReport{letterLandscape(), false, {}, {}, {}}).size(), 1);
}

void TestBandLayout::wrappingItemGrowsItsRow()
{
    Band wide = detailBand(0);
    BandItem list =
        textItem(QStringLiteral("List"), {340, 4, 240, 17},
                 QStringLiteral("Northern Alabama,Southwestern Louisiana,Eastern Washington,Gonzaga"));
    list.wrap = true;
    list.frameSides = AllSides;
    wide.items.append(list);
    BandReport report{letterLandscape(), false, {}, {wide, detailBand(1)}, {}};

    const int lines = static_cast<int>(wrapLines(list.text, list.font, 240).size());
    // A wider box or a narrower font could let the list fit on one line, and then the checks below
    // would pass without any growth.
    QVERIFY2(lines >= 2, "the fixture's list must need more than one line");
    // The item's new height is the number of lines times the line height; its designed 17 units no
    // longer count.
    const qreal grown = lines * lineHeight(list.font);
    const Page page = layoutBands(report).first();

    QCOMPARE(findItem(page, QStringLiteral("List"))->rect, QRectF(340, 4, 240, grown));
    // The band grows by as much as its item; the next row comes after it.
    QCOMPARE(findItem(page, QStringLiteral("Name"), 1)->rect.top(), 24 + (grown - 17) + 4);
    // A cut item keeps its designed height.
    QCOMPARE(findItem(page, QStringLiteral("Name"), 0)->rect.height(), 17.0);
}

void TestBandLayout::disabledItemKeepsOthersInPlace()
{
    Band band = detailBand(0);
    BandItem hidden = textItem(QStringLiteral("Hidden"), {160, 4, 41, 17});
    hidden.enabled = false;
    BandItem shown = textItem(QStringLiteral("Shown"), {216, 4, 45, 17});
    // 400 letters in a box 41 units wide would need many lines, so any growth from this item would
    // push the next row well below 28.
    BandItem hiddenWrap = hidden;
    hiddenWrap.wrap = true;
    hiddenWrap.text = QString(400, QLatin1Char('x'));
    // The closing false disables the line, as enabled does for an item.
    BandLine hiddenLine{QStringLiteral("Rule"), QLineF(0, 0, 10, 0), 1, Qt::black, false};
    band.items << hidden << shown << hiddenWrap;
    band.lines << hiddenLine;
    const Page page =
        layoutBands(BandReport{letterLandscape(), false, {}, {band, detailBand(1)}, {}}).first();

    QVERIFY(!findItem(page, QStringLiteral("Hidden")));
    QVERIFY(page.lines.isEmpty());
    QCOMPARE(findItem(page, QStringLiteral("Shown"))->rect, QRectF(216, 4, 45, 17));
    // A disabled wrapping item does not grow its row.
    QCOMPARE(findItem(page, QStringLiteral("Name"), 1)->rect.top(), 28.0);
}

void TestBandLayout::bandCanStartAPage()
{
    // A bracket sheet's page: 772.8 units high, room for a sheet and its legend but not for more.
    const QPageLayout sheetPage(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                QMarginsF(0.25, 0.25, 0.25, 0.2), QPageLayout::Inch);
    // The sheet and its legend take 703 + 60 = 763 of the 772.8 units, so both stay on the first
    // page.
    Band sheet = detailBand(0, 703);
    Band legend = detailBand(1, 60);
    Band next = detailBand(2, 10);
    next.startsPage = true;
    const QList<Page> pages = layoutBands(BandReport{sheetPage, false, {}, {sheet, legend, next}, {}});
    QCOMPARE(pages.size(), 2);
    QCOMPARE(countItems(pages.at(0), QStringLiteral("Name")), 2);
    // The report has no header, so the band begins at the very top of its page and its name lies 4
    // units down.
    QCOMPARE(findItem(pages.at(1), QStringLiteral("Name"))->rect.top(), 4.0);
}

void TestBandLayout::autoSizedItemFollowsItsText()
{
    Band band;
    band.height = 20;
    // The designed width is 0, so whatever width the placed item has comes from its text. The item
    // also lies below its band's 20 units, at 72.
    BandItem label = textItem(QStringLiteral("Label"), {341, 72, 0, 17}, QStringLiteral("Teams Left in"));
    label.autoSize = true;
    band.items.append(label);
    const TextItem *placed = findItem(
        layoutBands(BandReport{letterLandscape(), false, {}, {band}, {}}).first(), QStringLiteral("Label"));
    QCOMPARE(placed->rect.left(), 341.0);
    QVERIFY(placed->rect.width() >= textWidth(label.text, label.font));
    QVERIFY(placed->rect.width() < textWidth(label.text, label.font) + 2);
}

void TestBandLayout::linesBreak_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<QStringList>("expected");

    const QString lists = QStringLiteral("Alpha,Beta,Gamma");
    // One unit more than "Alpha,Beta," needs, so the comma that ends the line still fits but
    // "Gamma" does not.
    const qreal alphaBeta = textWidth(QStringLiteral("Alpha,Beta,"), reportFont(10));
    QTest::newRow("fits") << lists << qreal(500) << QStringList{lists};
    QTest::newRow("breaks after a comma")
        << lists << alphaBeta + 1 << QStringList{QStringLiteral("Alpha,Beta,"), QStringLiteral("Gamma")};
    QTest::newRow("breaks at a blank, which is dropped")
        << QStringLiteral("North Carolina") << textWidth(QStringLiteral("North Caro"), reportFont(10))
        << QStringList{QStringLiteral("North"), QStringLiteral("Carolina")};
    // Half a unit over four letters leaves no room for a fifth, so ten letters split into 4, 4 and
    // 2.
    QTest::newRow("a word wider than the box breaks anywhere")
        << QStringLiteral("xxxxxxxxxx") << textWidth(QStringLiteral("xxxx"), reportFont(10)) + 0.5
        << QStringList{QStringLiteral("xxxx"), QStringLiteral("xxxx"), QStringLiteral("xx")};
    // Each of these characters takes two QChars, so pair has a size() of 4. A break counted in
    // QChars could fall inside a character and leave half of it on each line.
    const QString pair = QStringLiteral("\U0001F3C0\U0001F3C0"); // two characters beyond 16 bits
    QTest::newRow("a wide word beyond 16-bit characters breaks between characters")
        << pair + pair + pair << textWidth(pair, reportFont(10)) + 0.5 << QStringList{pair, pair, pair};
    QTest::newRow("line break kept") << QStringLiteral("one\ntwo") << qreal(500)
                                     << QStringList{QStringLiteral("one"), QStringLiteral("two")};
    QTest::newRow("empty text is one empty line") << QString() << qreal(100) << QStringList{QString()};
}

void TestBandLayout::linesBreak()
{
    QFETCH(QString, text);
    QFETCH(qreal, width);
    QFETCH(QStringList, expected);
    const QStringList lines = report::wrapLines(text, reportFont(10), width);
    QCOMPARE(lines, expected);
    // Holds for each data row, so no expected line may be wider than the width given with it.
    for (const QString &line : lines)
        QVERIFY(textWidth(line, reportFont(10)) <= width);
}

QTEST_MAIN(TestBandLayout)
#include "test_bandlayout.moc"
