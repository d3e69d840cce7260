/*
 * Turns a band report into pages in one forward pass. layoutBands feeds the detail bands in order
 * to a PageStacker, which measures each band, decides whether it needs a new page, and places it
 * at a running top that then moves down by the band's grown height. Measuring has to come first,
 * because wrapped text can make a band too tall for the room left.
 */
#include "reports/bandlayout.h"

#include "reports/textmetrics.h"

#include <QLocale>

#include <algorithm>

namespace report {

namespace {

constexpr qreal kUnitsPerInch = 96;

/// How much taller a wrapping item must be than designed to show all its lines.
qreal growthOf(const BandItem &item)
{
    if (!item.enabled || !item.wrap)
        return 0;
    // A box 15 high whose text wraps to three lines of 14 needs 42 and so grows by 27; text that
    // fits gives 0, never a shrink.
    const qreal needed = wrapLines(item.text, item.font, item.rect.width()).size() * lineHeight(item.font);
    return std::max<qreal>(0, needed - item.rect.height());
}

/// Each item's growth, measured once, followed by a zero so that the list is never empty.
QList<qreal> itemGrowths(const Band &band)
{
    QList<qreal> growths;
    growths.reserve(band.items.size() + 1);
    for (const BandItem &item : band.items)
        growths.append(growthOf(item));
    growths.append(0);
    return growths;
}

qreal heightWith(const Band &band, const QList<qreal> &growths)
{
    // The largest growth counts, not the sum: growths of 0, 27 and 12 make a band of 40 into 67.
    return band.height + *std::max_element(growths.begin(), growths.end());
}

QString resolvedText(const BandItem &item, int pageNumber, const QDateTime &printedAt)
{
    switch (item.kind) {
    case ItemKind::DateTime:
        return printedAtText(printedAt);
    case ItemKind::PageNumber:
        return item.text + QString::number(pageNumber);
    case ItemKind::Text:
        break;
    }
    return item.text;
}

TextItem placedItem(const BandItem &item, qreal top, qreal growth, int pageNumber, const QDateTime &printedAt)
{
    TextItem placed;
    placed.name = item.name;
    placed.text = resolvedText(item, pageNumber, printedAt);
    placed.font = item.font;
    placed.alignment = item.alignment;
    placed.frameSides = item.frameSides;
    placed.background = item.background;
    placed.color = item.color;
    placed.wrap = item.wrap;
    placed.rect = item.rect.translated(0, top);
    if (item.wrap)
        placed.rect.setHeight(item.rect.height() + growth);
    // Measured on the resolved text, so an appended page number is included.
    if (item.autoSize)
        placed.rect.setWidth(textWidth(placed.text, item.font) + 1);
    return placed;
}

/// Stacks bands down pages, starting a page when the next band does not fit below the last one.
class PageStacker {
public:
    explicit PageStacker(const BandReport &report)
        : m_report(report)
        , m_pageHeight(printableHeight(report.pageLayout))
    {
        // Opens the first page at once, since place() writes to the last page and needs one to
        // exist.
        startPage();
    }

    void add(const Band &band)
    {
        const QList<qreal> growths = itemGrowths(band);
        const qreal height = heightWith(band, growths);
        const bool overflows = m_top + height > m_pageHeight;
        // A page without details is never left for another, so a band taller than a whole page is
        // placed there and runs over instead of starting pages forever blank.
        if (m_pageHasDetails && (band.startsPage || overflows))
            startPage();
        place(band, growths, height);
        m_pageHasDetails = true;
    }

    QList<Page> pages() && { return std::move(m_pages); }

private:
    void startPage()
    {
        m_pages.append(Page{});
        m_top = 0;
        m_pageHasDetails = false;
        if (m_report.hasPageHeader) {
            const QList<qreal> growths = itemGrowths(m_report.pageHeader);
            place(m_report.pageHeader, growths, heightWith(m_report.pageHeader, growths));
        }
    }

    void place(const Band &band, const QList<qreal> &growths, qreal height)
    {
        Page &page = m_pages.last();
        // The current page is already in the list: with a first number of 5, the third page gets 5
        // + 3 - 1 = 7.
        const int pageNumber = m_report.firstPageNumber + static_cast<int>(m_pages.size()) - 1;
        for (qsizetype i = 0; i < band.items.size(); ++i) {
            const BandItem &item = band.items.at(i);
            if (item.enabled)
                page.texts.append(placedItem(item, m_top, growths.at(i), pageNumber, m_report.printedAt));
        }
        for (const BandLine &line : band.lines) {
            if (line.enabled)
                page.lines.append(
                    LineItem{line.line.translated(0, m_top), line.width, line.color, line.name});
        }
        // Moves only after items and lines are placed, as both are offset from the band's old top.
        m_top += height;
    }

    // Held by reference, so the report must outlive the stacker.
    const BandReport &m_report;
    const qreal m_pageHeight;
    QList<Page> m_pages;
    qreal m_top = 0;
    bool m_pageHasDetails = false;
};

} // namespace

QString printedAtText(const QDateTime &printedAt)
{
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(printedAt, QStringLiteral("MMMM d, yyyy h:mm AP"));
}

qreal printableHeight(const QPageLayout &layout)
{
    // Letter landscape with margins of 0.25 above and 0.2 below gives 8.05 * 96 = 772.8.
    return layout.paintRect(QPageLayout::Inch).height() * kUnitsPerInch;
}

QList<Page> layoutBands(const BandReport &report)
{
    PageStacker stacker(report);
    for (const Band &band : report.details)
        stacker.add(band);
    return std::move(stacker).pages();
}

} // namespace report
