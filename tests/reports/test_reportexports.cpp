/*
 * Exports report data in several formats and reads each result back to compare it with what went
 * in. Five formats share one table of awkward texts: CSV, HTML and RTF go through small parsers,
 * plain text is checked by column position, and the workbook is unpacked with unzip. The PDF is
 * built from bands laid out into pages and inspected with pdfinfo and pdftotext, so these programs
 * must be installed. Workbook and PDF are first written to a shared temporary folder, where the
 * programs can read them. Headed text with a bar table is checked as plain text and HTML.
 */
#include "reports/bandlayout.h"
#include "reports/exporters.h"
#include "reports/textmetrics.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <map>

using namespace report;

namespace {

/// Texts that trip up each format: separators, quotes, markup, RTF's own characters, line breaks and
/// characters beyond ASCII.
DataTable awkwardTable()
{
    DataTable table;
    table.title = QStringLiteral("2026 Kestra Basketball Tournament - Pool Standings");
    table.headers = QStringList{QStringLiteral("Name"), QStringLiteral("Points"),
                                QStringLiteral("Teams Left in Final 4")};
    table.numeric = {false, true, false};
    // Positions matter to the tests: row 3 holds the cell with a line break, which the plain text
    // check replaces, and row 1 the empty cell that the workbook must leave out.
    table.rows = {
        {QStringLiteral("Lee, Ann"), QStringLiteral("42"), QStringLiteral("Alpha,Beta")},
        {QStringLiteral("O\"Brien, \"Bo\""), QStringLiteral("7"), QString()},
        {QStringLiteral("<b>Tag</b> & 'Co'"), QStringLiteral("0"), QStringLiteral("{Brace} \\Slash\\")},
        {QStringLiteral("Müller, Zoë"), QStringLiteral("-3"), QStringLiteral("Łódź\nKraków")},
        {QStringLiteral("Plain"), QStringLiteral("1234"), QStringLiteral("  padded  ")},
    };
    return table;
}

// Headings come first, so row n of the table is row n + 1 here, matching the order in which the
// exports are read back.
QList<QStringList> allRows(const DataTable &table)
{
    return QList<QStringList>{table.headers} + table.rows;
}

/// Reads CSV after RFC 4180.
QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // A doubled quote must be tested before a single one, or the first of the pair would
            // close the field. Within a quoted field, ""Bo"" reads as "Bo".
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            record.append(field);
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            record.append(field);
            records.append(record);
            record.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // A last record without its CRLF is not returned, so comparing the rows also checks the final
    // line end.
    return records;
}

QString htmlUnescaped(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
    // Has to come last: if ampersands were restored first, text that literally reads &lt; and is
    // escaped as &amp;lt; would end up as a less-than sign.
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

/// The cells of the HTML table, row by row.
QList<QStringList> htmlRows(const QString &html)
{
    QList<QStringList> rows;
    // Lazy matching stops at the nearest closing tag, and letting the dot match line ends keeps a
    // cell with a line break whole.
    static const QRegularExpression rowPattern(QStringLiteral("<tr>(.*?)</tr>"),
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression cellPattern(QStringLiteral("<t[hd][^>]*>(.*?)</t[hd]>"),
                                                QRegularExpression::DotMatchesEverythingOption);
    for (const auto &row : rowPattern.globalMatch(html)) {
        QStringList cells;
        for (const auto &cell : cellPattern.globalMatch(row.captured(1)))
            cells.append(htmlUnescaped(cell.captured(1)));
        rows.append(cells);
    }
    return rows;
}

/// The cells of the RTF table, row by row, with the escapes read back.
QList<QStringList> rtfRows(const QString &rtf)
{
    QList<QStringList> rows;
    static const QRegularExpression rowPattern(QStringLiteral("\\\\trowd(.*?)\\\\row\\n"),
                                               QRegularExpression::DotMatchesEverythingOption);
    // Skips the optional right-align and bold words and the one space that ends them, so the
    // leading spaces of a padded cell survive. A closing \b0 is kept out of the text too.
    static const QRegularExpression cellPattern(
        QStringLiteral("\\\\intbl(?:\\\\qr)?(?:\\\\b)? (.*?)(?:\\\\b0)?\\\\cell\\n"),
        QRegularExpression::DotMatchesEverythingOption);
    // RTF writes a UTF-16 unit as a signed decimal followed by a substitute character, here a
    // question mark, which is dropped.
    static const QRegularExpression unicode(QStringLiteral("\\\\u(-?\\d+)\\?"));
    for (const auto &row : rowPattern.globalMatch(rtf)) {
        QStringList cells;
        for (const auto &cell : cellPattern.globalMatch(row.captured(1))) {
            QString text = cell.captured(1);
            text.replace(QStringLiteral("\\line "), QStringLiteral("\n"));
            QString decoded;
            qsizetype last = 0;
            for (const auto &escape : unicode.globalMatch(text)) {
                decoded += text.mid(last, escape.capturedStart() - last);
                // The cast wraps negative numbers into the upper half of the range: -10179 becomes
                // 55357. A character outside the basic plane arrives as two such units.
                decoded += QChar(static_cast<char16_t>(escape.captured(1).toInt()));
                last = escape.capturedEnd();
            }
            decoded += text.mid(last);
            static const QRegularExpression escapedChar(QStringLiteral("\\\\([\\\\{}])"));
            decoded.replace(escapedChar, QStringLiteral("\\1"));
            cells.append(decoded);
        }
        rows.append(cells);
    }
    return rows;
}

// Runs a program and returns its output. One that cannot start, takes over 30 seconds or exits
// with an error yields an empty array, which the checks in the tests then reject.
QByteArray run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

struct XlsxCell {
    QString type; ///< "s" shared string, "n" or empty for numbers
    QString value;
};

/// Reads one part of the workbook's zip with unzip.
QByteArray xlsxPart(const QString &path, const QString &part)
{
    return run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, part});
}

// Collects the text elements in document order, so a position equals the shared string index as
// long as each entry has a single text element. Malformed XML ends the loop with what was read so
// far.
QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("t"))
            strings.append(reader.readElementText());
    }
    return strings;
}

// Maps references such as B3 to cells. The value element sits inside its cell element, so the
// reference and type last seen belong to it; a cell without a value gets no entry.
std::map<QString, XlsxCell> sheetCells(const QByteArray &xml)
{
    std::map<QString, XlsxCell> cells;
    QXmlStreamReader reader(xml);
    QString reference;
    QString type;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.name() == QLatin1String("c")) {
            reference = reader.attributes().value(QLatin1String("r")).toString();
            type = reader.attributes().value(QLatin1String("t")).toString();
        } else if (reader.name() == QLatin1String("v")) {
            cells[reference] = XlsxCell{type, reader.readElementText()};
        }
    }
    return cells;
}

} // namespace

/// The exporters: each file read back holds the report's rows as they were.
class TestReportExports : public QObject {
    Q_OBJECT

private slots:
    void csvReadsBack();
    void htmlReadsBack();
    void rtfReadsBack();
    void plainTextAlignsColumns();
    void xlsxHoldsTheSheet();
    void pdfHoldsThePages();
    void readingExportsCarryTheReport();

private:
    QTemporaryDir m_folder;
};

void TestReportExports::csvReadsBack()
{
    const DataTable table = awkwardTable();
    const QByteArray csv = toCsv(table);
    QVERIFY(csv.startsWith("\xEF\xBB\xBF"
                           "Name,Points,Teams Left in Final 4\r\n\"Lee, Ann\",42,\"Alpha,Beta\"\r\n"));
    // Inner quotes are doubled, the number stays bare and the empty last cell leaves nothing after
    // its comma.
    QVERIFY(csv.contains("\"O\"\"Brien, \"\"Bo\"\"\",7,\r\n"));
    QCOMPARE(parseCsv(QString::fromUtf8(csv.mid(3))), allRows(table));
}

void TestReportExports::htmlReadsBack()
{
    const DataTable table = awkwardTable();
    const QString html = QString::fromUtf8(toHtml(table));
    QVERIFY(!html.contains(QStringLiteral("<b>Tag")));
    QVERIFY(
        html.contains(QStringLiteral("<title>2026 Kestra Basketball Tournament - Pool Standings</title>")));
    QVERIFY(html.contains(QStringLiteral("<td class=\"number\">1234</td>")));
    QCOMPARE(htmlRows(html), allRows(table));
}

void TestReportExports::rtfReadsBack()
{
    const DataTable table = awkwardTable();
    const QByteArray rtf = toRtf(table);
    QVERIFY(rtf.startsWith("{\\rtf1\\ansi"));
    QVERIFY(rtf.trimmed().endsWith('}'));
    for (char c : rtf)
        QVERIFY2(static_cast<unsigned char>(c) < 128, "RTF is 7-bit text");
    QVERIFY(rtf.contains("M\\u252?ller, Zo\\u235?"));
    // One row definition for the headings and one for each of the five rows, six in all.
    QCOMPARE(rtf.count("\\trowd"), table.rows.size() + 1);
    QCOMPARE(rtfRows(QString::fromLatin1(rtf)), allRows(table));
}

void TestReportExports::plainTextAlignsColumns()
{
    DataTable table = awkwardTable();
    table.rows[3][2] = QStringLiteral("Łódź"); // one line per row for this check
    const QStringList lines = QString::fromUtf8(toPlainText(table)).split(QLatin1Char('\n'));
    QCOMPARE(lines.at(0), table.title);
    QCOMPARE(lines.at(1), QString());
    const QString header = lines.at(2);
    // Adding the six letters of Points gives the column's right edge; 42 is then looked for from
    // two characters before it, 1234 from four.
    const qsizetype pointsEnd = header.indexOf(QStringLiteral("Points")) + 6;
    const qsizetype listStart = header.indexOf(QStringLiteral("Teams Left"));
    for (int row = 0; row < table.rows.size(); ++row) {
        const QString line = lines.at(4 + row);
        QVERIFY2(line.startsWith(table.rows[row][0]), qPrintable(line));
        // Numbers end under the end of their heading; text starts under the start of its heading.
        QCOMPARE(line.mid(pointsEnd - table.rows[row][1].size(), table.rows[row][1].size()),
                 table.rows[row][1]);
        // Trimming both sides lets the padded cell match. An empty cell matches too, since mid()
        // past the end gives an empty string.
        QCOMPARE(line.mid(listStart).trimmed(), table.rows[row][2].trimmed());
    }
}

void TestReportExports::xlsxHoldsTheSheet()
{
    const DataTable table = awkwardTable();
    const QString path = m_folder.filePath(QStringLiteral("standings.xlsx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(toXlsx(table));
    file.close();

    const QStringList strings = sharedStrings(xlsxPart(path, QStringLiteral("xl/sharedStrings.xml")));
    const auto cells = sheetCells(xlsxPart(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    // A failed unzip leaves the map empty and is caught here.
    QVERIFY(!cells.empty());
    const QString columns = QStringLiteral("ABC");
    const QList<QStringList> rows = allRows(table);
    for (int row = 0; row < rows.size(); ++row) {
        for (int column = 0; column < 3; ++column) {
            // Table row 1, with its 7 points, is row 2 here and so its number is in cell B3.
            const QString reference = columns.at(column) + QString::number(row + 1);
            const QString expected = rows[row][column];
            const auto found = cells.find(reference);
            if (expected.isEmpty()) {
                QVERIFY2(found == cells.end(), qPrintable(reference));
                continue;
            }
            QVERIFY2(found != cells.end(), qPrintable(reference));
            // Headings are text even over a numeric column, so B1 must be a shared string.
            const bool number = row > 0 && table.isNumeric(column);
            QCOMPARE(found->second.type, number ? QString() : QStringLiteral("s"));
            // A text cell holds an index into the shared strings. An index out of range gives an
            // empty string, which cannot equal the non-empty text expected.
            const QString value = number ? found->second.value : strings.value(found->second.value.toInt());
            QCOMPARE(value, expected);
        }
    }
}

void TestReportExports::pdfHoldsThePages()
{
    BandReport bands;
    bands.pageLayout = QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                                   QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
    // Landscape Letter less its margins is 720 units high, room for 30 bands of 24, so the last
    // ten of the 40 go to a second page.
    for (int row = 0; row < 40; ++row) {
        Band band;
        band.height = 24;
        BandItem item;
        item.rect = QRectF(8, 4, 300, 17);
        item.text = QStringLiteral("Player number %1").arg(row);
        item.font = reportFont(10);
        band.items.append(item);
        bands.details.append(band);
    }
    ReportDocument document;
    document.title = QStringLiteral("Pool Standings");
    document.pageLayout = bands.pageLayout;
    document.pages = layoutBands(bands);
    QCOMPARE(document.pages.size(), 2);

    const QString path = m_folder.filePath(QStringLiteral("standings.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(toPdf(document));
    file.close();

    const QString info = QString::fromUtf8(run(QStringLiteral("pdfinfo"), {path}));
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("792 x 612 pts (letter)")), qPrintable(info));
    QVERIFY(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Pool Standings"))));
    // Extracts from page 2 onwards to standard output, so the last band must appear and the first
    // must not.
    const QString secondPage = QString::fromUtf8(run(
        QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("2"), path, QStringLiteral("-")}));
    QVERIFY2(secondPage.contains(QStringLiteral("Player number 39")), qPrintable(secondPage));
    QVERIFY(!secondPage.contains(QStringLiteral("Player number 0\n")));
}

/// A report as a person reads it: headings underlined or tagged, prose wrapped, tables aligned with their
/// bold cells and bars, every text escaped.
void TestReportExports::readingExportsCarryTheReport()
{
    ReadingTable table;
    table.headers = {QStringLiteral("Name"), QStringLiteral("Chance")};
    table.numeric = {false, true};
    table.rows = {{QStringLiteral("<b>Tag</b> & 'Co'"), QStringLiteral("50.00%")},
                  {QStringLiteral("Müller, Zoë"), QStringLiteral("0.00%")}};
    // Column first, then row: this is the cell holding 50.00%.
    table.strongCells = {QPoint(1, 0)};
    table.barColumn = 1;
    // One share per row; the negative one stands for no bar.
    table.bars = {0.5, -1};
    // Seven words with spaces between make 216 characters. Three words take 92 and a fourth would
    // make 123, so the wrapped lines start at 0, 93 and 186.
    const QString prose = QString(30, QLatin1Char('x')).append(QLatin1Char(' ')).repeated(7).trimmed();
    QList<ReadingBlock> reading(4);
    reading[0] = {ReadingBlock::Kind::Title, QStringLiteral("Pool & Co")};
    reading[1] = {ReadingBlock::Kind::Section, QStringLiteral("Who Can Still Win")};
    reading[2] = {ReadingBlock::Kind::Paragraph, prose};
    reading[3].kind = ReadingBlock::Kind::Table;
    reading[3].table = table;

    const QStringList lines = QString::fromUtf8(toPlainText(reading)).split(QLatin1Char('\n'));
    QCOMPARE(lines.mid(0, 6),
             (QStringList{"Pool & Co", "=========", "", "Who Can Still Win", "-----------------", ""}));
    // Seven words of 30 characters: three to a line of at most 100.
    QCOMPARE(lines.mid(6, 4), (QStringList{prose.left(92), prose.mid(93, 92), prose.mid(186), ""}));
    // The widest name has 17 characters, and a gap of two puts Chance at 19. The shorter 0.00% is
    // padded to end at 25 like its heading, with widths counted in characters, not UTF-8 bytes. A
    // share of 0.5 draws ten marks.
    QCOMPARE(lines.mid(10), (QStringList{"Name" + QString(15, QLatin1Char(' ')) + "Chance",
                                         "<b>Tag</b> & 'Co'  50.00%  ##########",
                                         "Müller, Zoë" + QString(9, QLatin1Char(' ')) + "0.00%", ""}));

    const QString html = QString::fromUtf8(toHtml(reading));
    QVERIFY(html.contains(QLatin1String("<title>Pool &amp; Co</title>")));
    QVERIFY(html.contains(QLatin1String("<h1>Pool &amp; Co</h1>\n<h2>Who Can Still Win</h2>\n<p>xxx")));
    QVERIFY(
        html.contains(QLatin1String("<td>&lt;b&gt;Tag&lt;/b&gt; &amp; &#39;Co&#39;</td><td class=\"number\">"
                                    "<strong>50.00%</strong></td><td class=\"bar\"><span style=\"width: "
                                    "50.00%\"></span></td>")));
    // The row without a bar still gets an empty cell, so it keeps three columns like the others.
    QVERIFY(html.contains(QLatin1String("<td class=\"number\">0.00%</td><td></td></tr>")));
    QVERIFY(html.contains(QLatin1String("default-src 'none'")));
    // htmlRows() restores entities but leaves tags alone, so the bold mark and the bar show up in
    // the cell texts.
    QCOMPARE(htmlRows(html), (QList<QStringList>{{"Name", "Chance", ""},
                                                 {"<b>Tag</b> & 'Co'", "<strong>50.00%</strong>",
                                                  "<span style=\"width: 50.00%\"></span>"},
                                                 {"Müller, Zoë", "0.00%", ""}}));
}

QTEST_MAIN(TestReportExports)
#include "test_reportexports.moc"
