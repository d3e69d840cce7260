// Reading picks files: CSV and tab-separated text as spreadsheets write them, text that is not UTF-8, and
// the first sheet of .xlsx workbooks, whole, odd and damaged.

#include "picks/picksfile.h"
#include "picks/xlsxsheet.h"
#include "tests/support/ziparchive.h"

#include <QTest>

namespace {

/// Rows as "number:cell|cell|...", to compare sheets at a glance.
QStringList rowsOf(const picks::Sheet &sheet)
{
    QStringList rows;
    for (const picks::SheetRow &row : sheet.rows) {
        QStringList cells;
        for (const std::string &cell : row.cells)
            cells << QString::fromStdString(cell);
        rows << QString::number(row.number) + ":" + cells.join('|');
    }
    return rows;
}

QString refusal(const std::function<void()> &read)
{
    try {
        read();
    } catch (const picks::PicksError &error) {
        return QString::fromStdString(error.what());
    }
    return "accepted";
}

const std::string kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

std::string worksheet(const std::string &sheetData)
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           "<worksheet xmlns=\"" +
           kMainNamespace + "\"><sheetData>" + sheetData + "</sheetData></worksheet>";
}

std::string sharedStrings(const std::string &items)
{
    return "<sst xmlns=\"" + kMainNamespace + "\">" + items + "</sst>";
}

/// A workbook whose sheets are listed in the given order, each (name, part content) stored as
/// xl/worksheets/<name>.xml, with its shared strings.
std::string workbook(const std::vector<std::pair<std::string, std::string>> &sheets,
                     const std::string &strings = {}, bool deflate = true)
{
    const std::string relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string sheetList;
    std::string workbookRels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    ziparchive::Entries entries{
        {"_rels/.rels",
         "<Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
         "Id=\"rId1\" Type=\"" +
             relationships + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"}};
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string id = "rId" + std::to_string(i + 1);
        sheetList += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + std::to_string(i + 1) +
                     "\" r:id=\"" + id + "\"/>";
        workbookRels += "<Relationship Id=\"" + id + "\" Type=\"" + relationships +
                        "/worksheet\" Target=\"worksheets/" + sheets[i].first + ".xml\"/>";
        entries.emplace_back("xl/worksheets/" + sheets[i].first + ".xml", sheets[i].second);
    }
    workbookRels += "<Relationship Id=\"rIdS\" Type=\"" + relationships +
                    "/sharedStrings\" Target=\"/xl/sharedStrings.xml\"/></Relationships>";
    entries.emplace_back("xl/workbook.xml", "<workbook xmlns=\"" + kMainNamespace + "\" xmlns:r=\"" +
                                                relationships + "\"><sheets>" + sheetList +
                                                "</sheets></workbook>");
    entries.emplace_back("xl/_rels/workbook.xml.rels", workbookRels);
    if (!strings.empty())
        entries.emplace_back("xl/sharedStrings.xml", sharedStrings(strings));
    return ziparchive::pack(entries, deflate);
}

std::string oneSheet(const std::string &sheetData, const std::string &strings = {})
{
    return workbook({{"sheet1", worksheet(sheetData)}}, strings);
}

std::string inlineCell(const std::string &reference, const std::string &text)
{
    return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

} // namespace

class TestPicksRead : public QObject {
    Q_OBJECT

private slots:
    void readsText_data();
    void readsText();
    void refusesText_data();
    void refusesText();
    void readsWorkbook_data();
    void readsWorkbook();
    void refusesWorkbook_data();
    void refusesWorkbook();
};

void TestPicksRead::readsText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("comma, CR LF") << QByteArray("LastName,FirstName\r\nAdams,Ann\r\n")
                                  << QStringList{"1:LastName|FirstName", "2:Adams|Ann"};
    QTest::newRow("semicolon, commas in cells") << QByteArray("LastName;TieBreaker\nAdams, Jr.;145\n")
                                                << QStringList{"1:LastName|TieBreaker", "2:Adams, Jr.|145"};
    QTest::newRow("tab, as on the clipboard") << QByteArray("LastName\tFirstName\nAdams\tAnn\n")
                                              << QStringList{"1:LastName|FirstName", "2:Adams|Ann"};
    QTest::newRow("quotes around delimiters and doubled quotes")
        << QByteArray("LastName,FirstName\n\"Adams, Ann\",\"the \"\"Ace\"\"\"\n")
        << QStringList{"1:LastName|FirstName", "2:Adams, Ann|the \"Ace\""};
    QTest::newRow("line breaks in quotes keep the spreadsheet's row numbers")
        << QByteArray("LastName,FirstName\n\"Two\r\nLines\",x\nBrown,Bo\n")
        << QStringList{"1:LastName|FirstName", "2:Two\r\nLines|x", "3:Brown|Bo"};
    QTest::newRow("quoted tab and line break from a spreadsheet's clipboard")
        << QByteArray("LastName\tFirstName\n\"a\tb\"\t\"c\nd\"\n")
        << QStringList{"1:LastName|FirstName", "2:a\tb|c\nd"};
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBFLastName,FirstName\nŁódź,Zoë")
                                           << QStringList{"1:LastName|FirstName", "2:Łódź|Zoë"};
    QTest::newRow("blank rows are left out but counted")
        << QByteArray("\n\nLastName,FirstName\n , \n\nAdams,Ann\n")
        << QStringList{"3:LastName|FirstName", "6:Adams|Ann"};
    QTest::newRow("CR line ends, no final line end")
        << QByteArray("LastName,FirstName\rAdams,Ann") << QStringList{"1:LastName|FirstName", "2:Adams|Ann"};
    QTest::newRow("ragged rows and text after a closing quote")
        << QByteArray("a,b,c\n1\n\"x\"y,2,3,4\n") << QStringList{"1:a|b|c", "2:1", "3:xy|2|3|4"};
    QTest::newRow("empty") << QByteArray() << QStringList();
}

void TestPicksRead::readsText()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, rows);
    QCOMPARE(rowsOf(picks::readPicksText(text.toStdString())), rows);
    QCOMPARE(rowsOf(picks::readPicksBytes(text.toStdString())), rows);
}

void TestPicksRead::refusesText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("saying");
    const QString saveAs = "Save it again as UTF-8";
    QTest::newRow("UTF-16 little-endian") << QByteArray("\xFF\xFEL\0a\0", 6) << QStringList{"UTF-16", saveAs};
    QTest::newRow("UTF-16 big-endian") << QByteArray("\xFE\xFF\0L\0a", 6) << QStringList{"UTF-16", saveAs};
    QTest::newRow("UTF-16 without a mark")
        << QByteArray("L\0a\0s\0t\0", 8) << QStringList{"zero bytes", saveAs};
    QTest::newRow("UTF-32") << QByteArray("\xFF\xFE\0\0L\0\0\0", 8) << QStringList{"UTF-32", saveAs};
    QTest::newRow("Latin-1") << QByteArray("LastName\nAdams\nM\xFCller\n")
                             << QStringList{"not UTF-8", "line 3", "0xFC", "Latin-1", saveAs};
    QTest::newRow("a UTF-8 sequence cut short")
        << QByteArray("LastName\n\xC5") << QStringList{"line 2", "0xC5"};
    QTest::newRow("a quote never closed")
        << QByteArray("LastName\n\"Adams\nBrown\n") << QStringList{"Row 2", "never closed"};
    QTest::newRow("an old .xls workbook")
        << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest") << QStringList{".xls", ".xlsx"};
}

void TestPicksRead::refusesText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, saying);
    const QString message =
        refusal([&] { picks::readPicksBytes(std::string_view(bytes.constData(), bytes.size())); });
    for (const QString &words : saying)
        QVERIFY2(message.contains(words), qPrintable(message));
}

void TestPicksRead::readsWorkbook_data()
{
    QTest::addColumn<QByteArray>("workbook");
    QTest::addColumn<QStringList>("rows");
    const auto bytes = [](const std::string &archive) { return QByteArray::fromStdString(archive); };
    QTest::newRow("shared strings and numbers")
        << bytes(
               oneSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
                        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\"><v>145</v></c></row>",
                        "<si><t>LastName</t></si><si><t>TieBreaker</t></si><si><t>Adams</t></si>"))
        << QStringList{"1:LastName|TieBreaker", "2:Adams|145"};
    QTest::newRow("inline strings, gaps and blank rows")
        << bytes(oneSheet("<row r=\"2\">" + inlineCell("B2", "LastName") + "</row><row r=\"3\">" +
                          inlineCell("B3", " ") + "</row><row r=\"5\">" + inlineCell("A5", "x") +
                          inlineCell("B5", "<![CDATA[ Brown & Co ]]>") + "</row>"))
        << QStringList{"2:|LastName", "5:x| Brown & Co "};
    QTest::newRow("numbers as a spreadsheet shows them")
        << bytes(oneSheet(
               "<row r=\"1\"><c r=\"A1\"><v>145</v></c><c r=\"B1\"><v>1.5</v></c><c r=\"C1\"><v>1E2</v>"
               "</c><c r=\"D1\" t=\"n\"><v>-0</v></c><c r=\"E1\"><v>3.0</v></c><c r=\"F1\"><v>x1</v></c>"
               "</row>"))
        << QStringList{"1:145|1.5|100|0|3|x1"};
    QTest::newRow("booleans, formula results and errors")
        << bytes(oneSheet(
               "<row r=\"1\"><c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"b\"><v>0</v></c>"
               "<c r=\"C1\" t=\"str\"><f>A1&amp;\"\"</f><v>Oriel</v></c><c r=\"D1\" t=\"e\"><v>#N/A</v></c>"
               "<c r=\"E1\"><f>1+1</f></c></row>"))
        << QStringList{"1:TRUE|FALSE|Oriel|#N/A"};
    QTest::newRow("rich text runs without their phonetic reading")
        << bytes(oneSheet(
               "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
               "<si><r><t>Ash</t></r><r><rPr><b/></rPr><t>ford</t></r><rPh sb=\"0\" eb=\"1\"><t>ash</t></rPh>"
               "</si>"))
        << QStringList{"1:Ashford"};
    QTest::newRow("characters XML cannot hold, escaped")
        << bytes(oneSheet("<row r=\"1\">" + inlineCell("A1", "Two_x000A_Lines") +
                          inlineCell("B1", "a_x005F_x0041_") + inlineCell("C1", "_x00e9_t_x00E9_") +
                          "</row>"))
        << QStringList{"1:Two\nLines|a_x0041_|été"};
    QTest::newRow("rows and cells without references")
        << bytes(oneSheet(
               "<row><c t=\"inlineStr\"><is><t>a</t></is></c><c t=\"inlineStr\"><is><t>b</t></is></c></row>"
               "<row><c r=\"B2\" t=\"inlineStr\"><is><t>c</t></is></c></row>"))
        << QStringList{"1:a|b", "2:|c"};
    QTest::newRow("cells past the header's last are left out")
        << bytes(oneSheet("<row r=\"1\">" + inlineCell("A1", "LastName") + "</row><row r=\"2\">" +
                          inlineCell("A2", "Adams") + inlineCell("XFD2", "far") + "</row>"))
        << QStringList{"1:LastName", "2:Adams"};
    QTest::newRow("the first sheet is the workbook's first, whatever its part is called")
        << bytes(workbook({{"sheet9", worksheet("<row r=\"1\">" + inlineCell("A1", "first") + "</row>")},
                           {"sheet1", worksheet("<row r=\"1\">" + inlineCell("A1", "second") + "</row>")}}))
        << QStringList{"1:first"};
    QTest::newRow("a namespace prefix")
        << bytes(workbook(
               {{"sheet1", "<x:worksheet xmlns:x=\"" + kMainNamespace +
                               "\"><x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"inlineStr\"><x:is><x:t>"
                               "LastName</x:t></x:is></x:c></x:row></x:sheetData></x:worksheet>"}}))
        << QStringList{"1:LastName"};
    QTest::newRow("no rows") << bytes(oneSheet("")) << QStringList();
}

void TestPicksRead::readsWorkbook()
{
    QFETCH(QByteArray, workbook);
    QFETCH(QStringList, rows);
    QVERIFY(picks::looksLikeZip(workbook.toStdString()));
    QCOMPARE(rowsOf(picks::readPicksBytes(workbook.toStdString())), rows);
}

void TestPicksRead::refusesWorkbook_data()
{
    QTest::addColumn<QByteArray>("workbook");
    QTest::addColumn<QStringList>("saying");
    const auto bytes = [](const std::string &archive) { return QByteArray::fromStdString(archive); };
    const std::string whole = oneSheet("<row r=\"1\">" + inlineCell("A1", "LastName") + "</row>");
    QTest::newRow("cut short") << bytes(whole.substr(0, whole.size() * 3 / 5))
                               << QStringList{"not a complete .xlsx workbook", "cut short"};
    QTest::newRow("only the zip's local header")
        << bytes(whole.substr(0, 30)) << QStringList{"not a complete .xlsx workbook"};
    QTest::newRow("a zip of something else")
        << bytes(ziparchive::pack({{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"}}))
        << QStringList{"no .xlsx workbook", "xl/workbook.xml"};
    QTest::newRow("a sheet that is not XML")
        << bytes(workbook({{"sheet1", "<worksheet><sheetData><row>"}}))
        << QStringList{"damaged", "xl/worksheets/sheet1.xml", "not well-formed"};
    QTest::newRow("a document type") << bytes(workbook(
                                            {{"sheet1", "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><worksheet/>"}}))
                                     << QStringList{"damaged", "document type"};
    QTest::newRow("a shared string it does not hold")
        << bytes(oneSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>1</v></c></row>", "<si><t>LastName</t></si>"))
        << QStringList{"damaged", "shared string"};
    QTest::newRow("rows out of order")
        << bytes(oneSheet("<row r=\"3\">" + inlineCell("A3", "a") + "</row><row r=\"2\">" +
                          inlineCell("A2", "b") + "</row>"))
        << QStringList{"damaged", "out of order"};
    QTest::newRow("a bad cell reference")
        << bytes(oneSheet("<row r=\"1\">" + inlineCell("1A", "a") + "</row>"))
        << QStringList{"damaged", "reference '1A'"};
    QTest::newRow("no sheet") << bytes(workbook({})) << QStringList{"holds no sheet"};
    // A changed byte of a stored part: the archive's checksum no longer matches.
    std::string stored = workbook(
        {{"sheet1", worksheet("<row r=\"1\">" + inlineCell("A1", "LastName") + "</row>")}}, {}, false);
    stored[stored.find("LastName")] = 'l';
    QTest::newRow("a damaged part") << bytes(stored) << QStringList{"damaged", "cannot be unpacked"};
}

void TestPicksRead::refusesWorkbook()
{
    QFETCH(QByteArray, workbook);
    QFETCH(QStringList, saying);
    const QString message = refusal([&] { picks::readPicksBytes(workbook.toStdString()); });
    for (const QString &words : saying)
        QVERIFY2(message.contains(words), qPrintable(message));
}

QTEST_GUILESS_MAIN(TestPicksRead)
#include "test_picksread.moc"
