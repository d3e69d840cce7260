#include "reports/textmetrics.h"

#include "reports/fonts.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QImage>

#include <memory>

namespace report {

namespace {

/// A device of 96 dots per inch: point sizes measured on it come out in 1/96 inch.
const QPaintDevice *inchDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        constexpr int dotsPerMeter = 3780; // 96 dots per inch
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

struct MetricsCache {
    std::unique_ptr<QFont> font;
    std::unique_ptr<QFontMetricsF> metrics;
};

MetricsCache &metricsCache()
{
    static MetricsCache cache;
    return cache;
}

/// Fonts must go before the application does, not at the program's exit.
void clearMetricsCache()
{
    metricsCache() = MetricsCache{};
}

/// Metrics of the last font asked for: a report measures thousands of texts in a handful of fonts.
const QFontMetricsF &metrics(const QFont &font)
{
    MetricsCache &cache = metricsCache();
    if (!cache.metrics || !(*cache.font == font)) {
        if (!cache.metrics)
            qAddPostRoutine(clearMetricsCache);
        cache.metrics = std::make_unique<QFontMetricsF>(font, inchDevice());
        cache.font = std::make_unique<QFont>(font);
    }
    return *cache.metrics;
}

bool isBreakAfter(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char(',');
}

/// Pieces that end where a line may break: each ends with its blank or comma, if it has one.
QStringList breakPieces(const QString &paragraph)
{
    QStringList pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < paragraph.size(); ++i) {
        if (isBreakAfter(paragraph.at(i))) {
            pieces.append(paragraph.mid(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < paragraph.size())
        pieces.append(paragraph.mid(start));
    return pieces;
}

/// Width of a line as printed: trailing blanks take no room.
qreal lineWidth(const QString &line, const QFont &font)
{
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1) == QLatin1Char(' '))
        --end;
    return textWidth(line.left(end), font);
}

/// Splits a piece wider than the box between characters; every line takes at least one character.
QStringList splitWidePiece(const QString &piece, const QFont &font, qreal width)
{
    QStringList lines;
    QString line;
    for (QChar c : piece) {
        if (!line.isEmpty() && lineWidth(line + c, font) > width) {
            lines.append(line);
            line.clear();
        }
        line += c;
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines;
}

QString withoutTrailingBlanks(QString line)
{
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line;
}

void wrapParagraph(const QString &paragraph, const QFont &font, qreal width, QStringList &lines)
{
    QString line;
    for (const QString &piece : breakPieces(paragraph)) {
        if (lineWidth(line + piece, font) <= width) {
            line += piece;
            continue;
        }
        if (!line.isEmpty())
            lines.append(withoutTrailingBlanks(line));
        line = piece;
        if (lineWidth(line, font) > width) {
            QStringList parts = splitWidePiece(piece, font, width);
            line = parts.takeLast();
            lines.append(parts);
        }
    }
    lines.append(withoutTrailingBlanks(line));
}

} // namespace

QFont reportFont(qreal pointSize, bool bold, bool underline)
{
    QFont font = uiFont(Face::Report, 12, bold);
    font.setPointSizeF(pointSize);
    font.setUnderline(underline);
    // Unhinted glyph advances scale with the resolution, so a line measured for the layout fits the same
    // way on a printer.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

qreal textWidth(const QString &text, const QFont &font)
{
    return metrics(font).horizontalAdvance(text);
}

qreal lineHeight(const QFont &font)
{
    return metrics(font).lineSpacing();
}

QStringList wrapLines(const QString &text, const QFont &font, qreal width)
{
    QStringList lines;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs)
        wrapParagraph(paragraph, font, width, lines);
    return lines;
}

} // namespace report
