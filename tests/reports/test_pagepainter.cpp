/*
 * Paints hand-built pages into in-memory images and judges them by counting pixels that differ
 * from the paper colour. Regions are given in 1/96 inch and scaled to pixels, so one set of
 * numbers serves 96, 192 and 300 dpi. A test fills a Page, has painted() render it on a blank
 * image, then asks for ink where the content belongs and for none beside it.
 */
#include "reports/pagepainter.h"
#include "reports/textmetrics.h"

#include <QImage>
#include <QPainter>
#include <QTest>

using namespace report;

namespace {

/// A white page of the printable area of landscape Letter within half-inch margins, at a resolution.
QImage blankPage(int dpi)
{
    // Multiplying before dividing keeps the 7.5 inch height exact in integers: 96 dpi gives 960 x
    // 720 pixels, 300 dpi gives 3000 x 2250.
    QImage image(10 * dpi, 75 * dpi / 10, QImage::Format_RGB32);
    // The image carries its resolution in dots per metre, 3780 for 96 dpi, and a painter on it
    // takes its device resolution from there.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::white);
    return image;
}

/// Pixels of a region given in 1/96 inch, shrunk by a pixel at each side so that anti-aliased edges of
/// neighbouring ink do not count.
QRect devicePixels(const QRectF &units, int dpi)
{
    const qreal scale = dpi / 96.0;
    const QRectF r(units.left() * scale, units.top() * scale, units.width() * scale, units.height() * scale);
    // Rounds outwards before shrinking: at 96 dpi a width of 3 from 98.5 covers pixels 98 to 101
    // and keeps 99 and 100. A region one pixel wide becomes empty, though its top left corner
    // stays usable.
    return r.toAlignedRect().adjusted(1, 1, -1, -1);
}

// Counts the pixels unlike the paper, clipped to the image. An empty region gives 0, so a check
// for no ink needs a region that survives the shrinking.
int inkIn(const QImage &image, const QRectF &units, int dpi, QRgb paper = qRgb(255, 255, 255))
{
    int ink = 0;
    const QRect r = devicePixels(units, dpi) & image.rect();
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x)
            ink += image.pixel(x, y) != paper ? 1 : 0;
    }
    return ink;
}

TextItem text(const QRectF &rect, const QString &content)
{
    TextItem item;
    item.rect = rect;
    item.text = content;
    item.font = reportFont(10);
    return item;
}

QImage painted(const Page &page, int dpi)
{
    QImage image = blankPage(dpi);
    QPainter painter(&image);
    paintPage(painter, page);
    painter.end();
    return image;
}

} // namespace

/// The renderer: the same page painted at several resolutions lands in the same places.
class TestPagePainter : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls a slot ending in _data to fill the table for the test of the same name, so
    // tests that run at each resolution forward theirs to this one.
    void resolutions_data();
    void fillAndFrame_data() { resolutions_data(); }
    void fillAndFrame();
    void textIsCutToItsBox_data() { resolutions_data(); }
    void textIsCutToItsBox();
    void wrappedTextUsesTheGrownBox_data() { resolutions_data(); }
    void wrappedTextUsesTheGrownBox();
    void alignment_data();
    void alignment();
};

void TestPagePainter::resolutions_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("screen") << 96;
    QTest::newRow("double") << 192;
    QTest::newRow("printer") << 300;
}

void TestPagePainter::fillAndFrame()
{
    QFETCH(int, dpi);
    TextItem box = text({100, 100, 80, 15}, QString());
    box.background = QColor(255, 255, 0);
    box.frameSides = BottomSide | LeftSide;
    Page page;
    page.texts.append(box);
    page.lines.append(LineItem{QLineF(300, 50, 400, 50), 1, Qt::black, {}});
    const QImage image = painted(page, dpi);

    QCOMPARE(image.pixel(devicePixels({140, 107, 1, 1}, dpi).topLeft()), qRgb(255, 255, 0));
    QVERIFY(inkIn(image, {120, 113.5, 40, 3}, dpi, qRgb(255, 255, 0)) > 0); // bottom side
    QVERIFY(inkIn(image, {98.5, 103, 3, 8}, dpi) > 0);                      // left side
    QCOMPARE(inkIn(image, {120, 97, 40, 2.5}, dpi), 0);                     // no top side
    QVERIFY(inkIn(image, {320, 48, 60, 4}, dpi) > 0);                       // the line
    QCOMPARE(inkIn(image, {320, 40, 60, 8}, dpi), 0);
}

void TestPagePainter::textIsCutToItsBox()
{
    QFETCH(int, dpi);
    const TextItem name = text({8, 4, 60, 17}, QStringLiteral("Abercrombie-Worthington, Maximilian"));
    // More than twice the box width, so uncut text would run well into the region checked from 69
    // on, just past the box's right edge at 68.
    QVERIFY(textWidth(name.text, name.font) > 120);
    Page page;
    page.texts.append(name);
    const QImage image = painted(page, dpi);

    QVERIFY(inkIn(image, {8, 4, 60, 17}, dpi) > 0);
    QCOMPARE(inkIn(image, {69, 0, 200, 30}, dpi), 0);
}

void TestPagePainter::wrappedTextUsesTheGrownBox()
{
    QFETCH(int, dpi);
    TextItem list = text({340, 4, 100, 17}, QStringLiteral("Alpha,Beta,Gamma,Delta,Epsilon"));
    list.wrap = true;
    // Wraps at the width of the box, whose height is then set to hold all the lines.
    const int lines = static_cast<int>(wrapLines(list.text, list.font, 100).size());
    QVERIFY(lines >= 2);
    list.rect.setHeight(lines * lineHeight(list.font));
    Page page;
    page.texts.append(list);
    const QImage image = painted(page, dpi);

    const qreal line = lineHeight(list.font);
    for (int i = 0; i < lines; ++i)
        QVERIFY2(inkIn(image, {340, 4 + i * line, 100, line}, dpi) > 0, qPrintable(QString::number(i)));
    QCOMPARE(inkIn(image, {441, 0, 100, 60}, dpi), 0);
}

void TestPagePainter::alignment_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<QRectF>("inked");
    QTest::addColumn<QRectF>("clear");
    QTest::newRow("left") << int(Qt::AlignLeft) << QRectF(100, 10, 20, 14) << QRectF(180, 10, 20, 14);
    QTest::newRow("right") << int(Qt::AlignRight) << QRectF(180, 10, 20, 14) << QRectF(100, 10, 20, 14);
    // The box spans 100 to 200, so centred text must leave ink around 150.
    QTest::newRow("centred") << int(Qt::AlignHCenter) << QRectF(140, 10, 20, 14) << QRectF(100, 10, 20, 14);
}

void TestPagePainter::alignment()
{
    QFETCH(int, alignment);
    QFETCH(QRectF, inked);
    QFETCH(QRectF, clear);
    TextItem item = text({100, 8, 100, 17}, QStringLiteral("MMM"));
    item.alignment = Qt::Alignment(alignment);
    Page page;
    page.texts.append(item);
    const QImage image = painted(page, 96);
    QVERIFY(inkIn(image, inked, 96) > 0);
    QCOMPARE(inkIn(image, clear, 96), 0);
}

QTEST_MAIN(TestPagePainter)
#include "test_pagepainter.moc"
