// Reading picks files: CSV and tab-separated text as spreadsheets write them in UTF-8, UTF-16 and
// Windows-1252, and the first sheet of .xlsx and .ods workbooks, whole, odd and damaged; files that are no
// spreadsheet.

#include "picks/picksfile.h"
#include "picks/xlsxsheet.h"
#include "tests/support/ziparchive.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

/// Rows as "number:cell|cell|...", to compare sheets at a glance; a cell formatted as a date is marked "@".
QStringList rowsOf(const picks::Sheet &sheet)
{
    QStringList rows;
    for (const picks::SheetRow &row : sheet.rows) {
        QStringList cells;
        for (std::size_t i = 0; i < row.cells.size(); ++i)
            cells << (row.isDate(int(i)) ? "@" : "") + QString::fromStdString(row.cells[i]);
        // The number comes from the row itself and is not counted here, so blank rows that the
        // reader leaves out show as gaps, such as "3:" followed by "6:".
        rows << QString::number(row.number) + ":" + cells.join('|');
    }
    return rows;
}

// The notes joined by a space into one text, so that a test can look for a phrase without knowing
// which note holds it; empty when the sheet has no notes.
QString notesOf(const picks::Sheet &sheet)
{
    QStringList notes;
    for (const std::string &note : sheet.notes)
        notes << QString::fromStdString(note);
    return notes.join(' ');
}

// Runs the read and hands back the message of its PicksError. A read that goes through gives
// "accepted", which holds none of the phrases the tests look for, so a missing refusal fails
// there. An exception of another type is not caught and fails the test as well.
QString refusal(const std::function<void()> &read)
{
    try {
        read();
    } catch (const picks::PicksError &error) {
        return QString::fromStdString(error.what());
    }
    return "accepted";
}

// The namespace of the workbook's own XML parts. The "a namespace prefix" case binds it to x:
// instead of making it the default.
const std::string kMainNamespace = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// Puts the rows into a complete worksheet part. The text goes in as it is, without escaping, so
// callers write the XML themselves and may also pass CDATA or entities.
std::string worksheet(const std::string &sheetData)
{
    return R"(<?xml version="1.0" encoding="UTF-8" standalone="yes"?>)"
           "<worksheet xmlns=\"" +
           kMainNamespace + "\"><sheetData>" + sheetData + "</sheetData></worksheet>";
}

// The items are whole <si> elements. A cell of type "s" names one by its position, counted from 0,
// so their order matters.
std::string sharedStrings(const std::string &items)
{
    return "<sst xmlns=\"" + kMainNamespace + "\">" + items + "</sst>";
}

/// A workbook whose sheets are listed in the given order, each (name, part content) stored as
/// xl/worksheets/<name>.xml, with its shared strings.
std::string workbook(const std::vector<std::pair<std::string, std::string>> &sheets,
                     const std::string &strings = {}, bool deflate = true, const std::string &styles = {})
{
    // Serves twice: as the start of the relationship types below, and as the namespace of the r:
    // prefix that ties a sheet to its relationship.
    const std::string relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::string sheetList;
    std::string workbookRels =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // The package's entry point: this part leads to xl/workbook.xml, which lists the sheets, and
    // that part's own relationships lead on to the sheet parts.
    ziparchive::Entries entries{
        {"_rels/.rels",
         "<Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship "
         "Id=\"rId1\" Type=\"" +
             relationships + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"}};
    // The same id goes into the sheet list and into the relationships, and that alone joins a
    // sheet to its part. With "sheet9" given first, rId1 leads to worksheets/sheet9.xml, so the
    // order of the sheets does not depend on the part names.
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const std::string id = "rId" + std::to_string(i + 1);
        sheetList += "<sheet name=\"" + sheets[i].first + "\" sheetId=\"" + std::to_string(i + 1) +
                     "\" r:id=\"" + id + "\"/>";
        workbookRels += "<Relationship Id=\"" + id + "\" Type=\"" + relationships +
                        "/worksheet\" Target=\"worksheets/" + sheets[i].first + ".xml\"/>";
        entries.emplace_back("xl/worksheets/" + sheets[i].first + ".xml", sheets[i].second);
    }
    // Both relationships are written even when the strings or styles are empty and their parts are
    // left out below, so the reader has to cope with a target that is not in the archive. One
    // target starts at the archive's root and the other is relative to xl/, so both forms get
    // resolved.
    workbookRels += "<Relationship Id=\"rIdS\" Type=\"" + relationships +
                    "/sharedStrings\" Target=\"/xl/sharedStrings.xml\"/><Relationship Id=\"rIdT\" Type=\"" +
                    relationships + "/styles\" Target=\"styles.xml\"/></Relationships>";
    entries.emplace_back("xl/workbook.xml", "<workbook xmlns=\"" + kMainNamespace + "\" xmlns:r=\"" +
                                                relationships + "\"><sheets>" + sheetList +
                                                "</sheets></workbook>");
    entries.emplace_back("xl/_rels/workbook.xml.rels", workbookRels);
    if (!strings.empty())
        entries.emplace_back("xl/sharedStrings.xml", sharedStrings(strings));
    if (!styles.empty())
        entries.emplace_back("xl/styles.xml",
                             "<styleSheet xmlns=\"" + kMainNamespace + "\">" + styles + "</styleSheet>");
    // Without deflate the parts are stored byte for byte, which lets a test find and change text
    // inside the finished archive.
    return ziparchive::pack(entries, deflate);
}

/// An OpenDocument spreadsheet whose content.xml holds the given tables.
std::string openDocument(const std::string &tables,
                         const std::string &type = "application/vnd.oasis.opendocument.spreadsheet")
{
    const std::string content =
        R"(<?xml version="1.0" encoding="UTF-8"?><office:document-content )"
        R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
        R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" )"
        R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:spreadsheet>)" +
        tables + "</office:spreadsheet></office:body></office:document-content>";
    // OpenDocument wants the mimetype entry first and uncompressed, hence the order and the false.
    // The type can be replaced to make a file of another OpenDocument kind.
    return ziparchive::pack({{"mimetype", type}, {"content.xml", content}}, false);
}

// The attributes follow the element's name directly, so they must begin with a space. The text may
// itself hold markup, such as a text:span.
std::string odsCell(const std::string &text, const std::string &attributes = {})
{
    return "<table:table-cell" + attributes + "><text:p>" + text + "</text:p></table:table-cell>";
}

// The common case: one sheet named "sheet1", deflated and without styles.
std::string oneSheet(const std::string &sheetData, const std::string &strings = {})
{
    return workbook({{"sheet1", worksheet(sheetData)}}, strings);
}

// A cell that carries its text itself and needs no shared string. Neither argument is checked or
// escaped, so a test can pass a CDATA section or a malformed reference such as "1A".
std::string inlineCell(const std::string &reference, const std::string &text)
{
    return "<c r=\"" + reference + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}

} // namespace

// Qt Test runs each slot once for every row that the slot of the same name ending in _data adds.
// The slots share no state, so a case can be added or run alone.
class TestPicksRead : public QObject {
    Q_OBJECT

private slots:
    void readsText_data();
    void readsText();
    void refusesText_data();
    void refusesText();
    void readsWorkbook_data();
    void readsWorkbook();
    void readsOpenDocument_data();
    void readsOpenDocument();
    void refusesWorkbook_data();
    void refusesWorkbook();
    void refusesFile_data();
    void refusesFile();
};

void TestPicksRead::readsText_data()
{
    // QFETCH finds a column by its name and type, so the names here must match the variables
    // fetched in readsText().
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("note"); ///< what the sheet's notes say; empty for none
    QTest::newRow("comma, CR LF") << QByteArray("LastName,FirstName\r\nAdams,Ann\r\n")
                                  << QStringList{"1:LastName|FirstName", "2:Adams|Ann"} << QString();
    // The delimiter has to come out as the semicolon although a comma stands in the data: "Adams,
    // Jr.;145" is two cells, not three pieces.
    QTest::newRow("semicolon, commas in cells")
        << QByteArray("LastName;TieBreaker\nAdams, Jr.;145\n")
        << QStringList{"1:LastName|TieBreaker", "2:Adams, Jr.|145"} << QString();
    QTest::newRow("tab, as on the clipboard")
        << QByteArray("LastName\tFirstName\nAdams\tAnn\n")
        << QStringList{"1:LastName|FirstName", "2:Adams|Ann"} << QString();
    // Inside quotes a doubled quote stands for one, so "the ""Ace""" reads as: the "Ace".
    QTest::newRow("quotes around delimiters and doubled quotes")
        << QByteArray("LastName,FirstName\n\"Adams, Ann\",\"the \"\"Ace\"\"\"\n")
        << QStringList{"1:LastName|FirstName", "2:Adams, Ann|the \"Ace\""} << QString();
    // The quoted cell spreads row 2 over two lines of text, yet Brown is row 3 as in the
    // spreadsheet, not 4 as a count of lines would give. The CR LF inside the cell is kept
    // unchanged.
    QTest::newRow("line breaks in quotes keep the spreadsheet's row numbers")
        << QByteArray("LastName,FirstName\n\"Two\r\nLines\",x\nBrown,Bo\n")
        << QStringList{"1:LastName|FirstName", "2:Two\r\nLines|x", "3:Brown|Bo"} << QString();
    QTest::newRow("quoted tab and line break from a spreadsheet's clipboard")
        << QByteArray("LastName\tFirstName\n\"a\tb\"\t\"c\nd\"\n")
        << QStringList{"1:LastName|FirstName", "2:a\tb|c\nd"} << QString();
    // The mark must not become part of the first cell, or the header "LastName" would not be
    // recognized.
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBFLastName,FirstName\nŁódź,Zoë")
                                           << QStringList{"1:LastName|FirstName", "2:Łódź|Zoë"} << QString();
    // Rows 1, 2 and 5 are empty and row 4 holds nothing but spaces and a delimiter. None is
    // returned, but the header keeps number 3 and Adams number 6, so messages can point to the
    // right row.
    QTest::newRow("blank rows are left out but counted")
        << QByteArray("\n\nLastName,FirstName\n , \n\nAdams,Ann\n")
        << QStringList{"3:LastName|FirstName", "6:Adams|Ann"} << QString();
    QTest::newRow("CR line ends, no final line end")
        << QByteArray("LastName,FirstName\rAdams,Ann") << QStringList{"1:LastName|FirstName", "2:Adams|Ann"}
        << QString();
    // Rows keep their own lengths, neither filled up nor cut to the header's three cells. Text
    // after a closing quote is joined to the cell: "x"y becomes xy.
    QTest::newRow("ragged rows and text after a closing quote")
        << QByteArray("a,b,c\n1\n\"x\"y,2,3,4\n") << QStringList{"1:a|b|c", "2:1", "3:xy|2|3|4"} << QString();
    QTest::newRow("empty") << QByteArray() << QStringList() << QString();
    // The length is given because the bytes hold zeros, at the first of which a plain C string
    // would end. The units D83D and DE00, low byte first, are a surrogate pair that makes the one
    // character U+1F600.
    QTest::newRow("UTF-16, little-endian, as \"Unicode text\"")
        << QByteArray("\xFF\xFEL\0a\0s\0t\0\t\0x\0\n\0M\0\xFC\0l\0\t\0\x3D\xD8\x00\xDE\n\0", 30)
        << QStringList{"1:Last|x", "2:Mül|\U0001F600"} << "UTF-16";
    QTest::newRow("UTF-16, big-endian")
        << QByteArray("\xFE\xFF\0L\0,\0\xE9\0\n\0a\0,\0b", 16) << QStringList{"1:L|é", "2:a|b"} << "UTF-16";
    // The byte FC cannot begin a UTF-8 character, so the text is taken as Windows-1252, where 80
    // is the euro sign and 93 and 94 are curly quotes. Those are ordinary characters and do not
    // quote a cell.
    QTest::newRow("Windows-1252 when not UTF-8")
        << QByteArray("LastName;Note\nM\xFCller;\x80 5 \x93quoted\x94\n")
        << QStringList{"1:LastName|Note", "2:Müller|€ 5 \u201Cquoted\u201D"} << "read as Windows-1252";
    // C5 begins a two-byte UTF-8 character whose second byte is not there. The text is then read
    // again as a whole in Windows-1252, where C5 is Å, instead of being refused as cut short.
    QTest::newRow("a UTF-8 sequence cut short is Windows-1252 too")
        << QByteArray("LastName\n\xC5") << QStringList{"1:LastName", "2:Å"} << "Windows-1252";
    // A formula that is one quoted text gives that text: ="007" keeps its zeros and ="" is an
    // empty cell. In the first cell the CSV quotes come off first, leaving ="=SUM(1)", and then
    // the formula's, leaving =SUM(1). A formula that does more, such as ="x"&1 or =1+1, stays as
    // written.
    QTest::newRow("cells an export writes as formulas of their text")
        << QByteArray(
               "a,b,c,d,e,f\n\"=\"\"=SUM(1)\"\"\",=\"007\",\"=\"\"a\"\"\"\"b\"\"\",=\"\",=\"x\"&1,=1+1\n")
        << QStringList{"1:a|b|c|d|e|f", "2:=SUM(1)|007|a\"b||=\"x\"&1|=1+1"} << QString();
}

void TestPicksRead::readsText()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, rows);
    QFETCH(QString, note);
    const picks::Sheet sheet = picks::readPicksBytes(text.toStdString());
    QCOMPARE(rowsOf(sheet), rows);
    // A case that expects no note fails on any note at all, so plain UTF-8 must be read silently;
    // the others need just the phrase somewhere in the notes.
    QVERIFY2(note.isEmpty() ? sheet.notes.empty() : notesOf(sheet).contains(note),
             qPrintable(notesOf(sheet)));
    // The cases without a note are UTF-8 already, so reading them as text must give the same rows
    // as reading them as bytes. The UTF-16 and Windows-1252 cases are not valid input for this
    // comparison.
    if (note.isEmpty())
        QCOMPARE(rowsOf(picks::readPicksText(text.toStdString())), rows);
}

void TestPicksRead::refusesText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("saying");
    // The advice that goes with files whose content cannot be read as text.
    const QString saveAs = "Save it from the spreadsheet as CSV UTF-8";
    QTest::newRow("UTF-16 without a mark")
        << QByteArray("L\0a\0s\0t\0", 8) << QStringList{"not a spreadsheet or text", "zero bytes", saveAs};
    QTest::newRow("a picture") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)
                               << QStringList{"not a spreadsheet or text", saveAs};
    // The first two bytes are also the UTF-16 little-endian mark, so the longer UTF-32 mark has to
    // be recognized before it.
    QTest::newRow("UTF-32") << QByteArray("\xFF\xFE\0\0L\0\0\0", 8) << QStringList{"UTF-32", saveAs};
    // Five bytes: the mark, a whole L and the first half of an a.
    QTest::newRow("UTF-16 cut short") << QByteArray("\xFF\xFEL\0a", 5) << QStringList{"UTF-16", "cut short"};
    // D83D is the first half of a surrogate pair, but an ordinary a follows it. The literal is
    // split because that a would otherwise be read as another digit of \xD8.
    QTest::newRow("UTF-16 with half a character") << QByteArray("\xFF\xFEL\0\x3D\xD8"
                                                                "a\0",
                                                                8)
                                                  << QStringList{"damaged UTF-16", "half a character"};
    // The message names row 2, where the quote opens, and not the end of the file, where the
    // reader finds it still open.
    QTest::newRow("a quote never closed")
        << QByteArray("LastName\n\"Adams\nBrown\n") << QStringList{"Row 2", "never closed"};
    // The eight bytes are the signature of the compound files in which .xls workbooks are stored.
    // It is recognized by content, as no file name is given here.
    QTest::newRow("an old .xls workbook")
        << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1rest") << QStringList{".xls", ".xlsx"};
}

void TestPicksRead::refusesText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, saying);
    // The view is made with the array's size, so the zero bytes in these inputs reach the reader
    // instead of ending the text.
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
    // The value of an "s" cell is an index: 1 in B1 gives TieBreaker and 2 in A2 gives Adams. B2
    // has no type, so its 145 is the number itself.
    QTest::newRow("shared strings and numbers")
        << bytes(
               oneSheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c></row>"
                        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>2</v></c><c r=\"B2\"><v>145</v></c></row>",
                        "<si><t>LastName</t></si><si><t>TieBreaker</t></si><si><t>Adams</t></si>"))
        << QStringList{"1:LastName|TieBreaker", "2:Adams|145"};
    // B2 without an A2 leaves an empty first cell. Row 3 holds a single space and is dropped as
    // blank, while row 5 keeps its number. The spaces and the ampersand in the CDATA section
    // survive untrimmed.
    QTest::newRow("inline strings, gaps and blank rows")
        << bytes(oneSheet("<row r=\"2\">" + inlineCell("B2", "LastName") + "</row><row r=\"3\">" +
                          inlineCell("B3", " ") + "</row><row r=\"5\">" + inlineCell("A5", "x") +
                          inlineCell("B5", "<![CDATA[ Brown & Co ]]>") + "</row>"))
        << QStringList{"2:|LastName", "5:x| Brown & Co "};
    // Numbers are brought to their short form: 1E2 becomes 100, -0 becomes 0 and 3.0 becomes 3. A
    // value that is no number, x1, is passed on as text and not refused.
    QTest::newRow("numbers as a spreadsheet shows them")
        << bytes(oneSheet(
               "<row r=\"1\"><c r=\"A1\"><v>145</v></c><c r=\"B1\"><v>1.5</v></c><c r=\"C1\"><v>1E2</v>"
               "</c><c r=\"D1\" t=\"n\"><v>-0</v></c><c r=\"E1\"><v>3.0</v></c><c r=\"F1\"><v>x1</v></c>"
               "</row>"))
        << QStringList{"1:145|1.5|100|0|3|x1"};
    // Formulas are not calculated; their stored result is read. E1 has a formula but no stored
    // value, so it adds no cell and the row ends at D1.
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
    // _x005F_ stands for an underscore, which protects what follows: a_x005F_x0041_ gives a_x0041_
    // and not aA, so decoded text must not be decoded again. The hex digits count in either case.
    QTest::newRow("characters XML cannot hold, escaped")
        << bytes(oneSheet("<row r=\"1\">" + inlineCell("A1", "Two_x000A_Lines") +
                          inlineCell("B1", "a_x005F_x0041_") + inlineCell("C1", "_x00e9_t_x00E9_") +
                          "</row>"))
        << QStringList{"1:Two\nLines|a_x0041_|été"};
    // Without references, rows and cells are counted on from the ones before. The second row is 2,
    // and its cell, which does have a reference, still lands in column B and leaves a gap.
    QTest::newRow("rows and cells without references")
        << bytes(oneSheet(
               "<row><c t=\"inlineStr\"><is><t>a</t></is></c><c t=\"inlineStr\"><is><t>b</t></is></c></row>"
               "<row><c r=\"B2\" t=\"inlineStr\"><is><t>c</t></is></c></row>"))
        << QStringList{"1:a|b", "2:|c"};
    // Rows 2 to 7 hold one cell in column A, and row 7 another in XFD, the last column a worksheet
    // can have.
    std::string players;
    for (int row = 2; row <= 7; ++row)
        players += "<row r=\"" + std::to_string(row) + "\">" + inlineCell("A" + std::to_string(row), "p") +
                   (row == 7 ? inlineCell("XFD7", "far") : "") + "</row>";
    // The width is settled by the rows at the top, which end at column A here. The far cell in row
    // 7 comes too late to widen it; otherwise that row would need 16384 cells.
    QTest::newRow("cells past the top rows' last are left out")
        << bytes(oneSheet("<row r=\"1\">" + inlineCell("A1", "LastName") + "</row>" + players))
        << QStringList{"1:LastName", "2:p", "3:p", "4:p", "5:p", "6:p", "7:p"};
    // The width cannot be taken from the first row alone: the title fills one column, and the
    // header two rows below reaches C.
    QTest::newRow("a title above a wider header row keeps the header's columns")
        << bytes(oneSheet("<row r=\"1\">" + inlineCell("A1", "Pool 2027") + "</row><row r=\"3\">" +
                          inlineCell("A3", "LastName") + inlineCell("C3", "Champion") +
                          "</row><row r=\"4\">" + inlineCell("A4", "Adams") + inlineCell("C4", "Oriel") +
                          "</row>"))
        << QStringList{"1:Pool 2027", "3:LastName||Champion", "4:Adams||Oriel"};
    // A cell's s is an index into cellXfs. 1 leads to format 14, a built-in date, and 2 to a
    // custom one whose .75 of a day is 18:00. Format 165 has its d in quotes, so 145 stays a
    // number. F1 names style 9 of five and is read as a plain number. The ISO date in E1 loses its
    // midnight.
    QTest::newRow("dates by the cell's format, built in or its own")
        << QByteArray::fromStdString(workbook(
               {{"sheet1",
                 worksheet("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>46482</v></c><c r=\"B1\" s=\"2\">"
                           "<v>46482.75</v></c><c r=\"C1\" s=\"3\"><v>145</v></c><c r=\"D1\" s=\"4\">"
                           "<v>145</v></c><c r=\"E1\" t=\"d\"><v>2027-04-05T00:00:00</v></c><c "
                           "r=\"F1\" s=\"9\"><v>7</v></c></row>")}},
               {}, true,
               "<numFmts count=\"2\"><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\\ hh:mm\"/><numFmt "
               "numFmtId=\"165\" formatCode=\"[Red]0&quot;d&quot;\"/></numFmts><cellXfs count=\"5\"><xf "
               "numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf "
               "numFmtId=\"3\"/></cellXfs>"))
        << QStringList{"1:@2027-04-05|@2027-04-05 18:00|145|145|@2027-04-05|7"};
    // Picking the sheet by part name would give "second"; the order of the workbook's sheet list
    // decides.
    QTest::newRow("the first sheet is the workbook's first, whatever its part is called")
        << bytes(workbook({{"sheet9", worksheet("<row r=\"1\">" + inlineCell("A1", "first") + "</row>")},
                           {"sheet1", worksheet("<row r=\"1\">" + inlineCell("A1", "second") + "</row>")}}))
        << QStringList{"1:first"};
    // Elements have to be matched by namespace and local name, because a writer may put a prefix
    // on each of them.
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
    // The fetched variable hides the helper function of the same name inside this slot.
    QVERIFY(picks::looksLikeZip(workbook.toStdString()));
    QCOMPARE(rowsOf(picks::readPicksBytes(workbook.toStdString())), rows);
}

void TestPicksRead::readsOpenDocument_data()
{
    QTest::addColumn<QByteArray>("workbook");
    QTest::addColumn<QStringList>("rows");
    const auto bytes = [](const std::string &archive) { return QByteArray::fromStdString(archive); };
    const std::string float145 = " office:value-type=\"float\" office:value=\"145\"";
    // The typed value counts, not the text shown: "1,234.50" is read as 1234.5 and "05/04/27" as
    // 2027-04-05, so the result does not depend on the locale of the spreadsheet that wrote it.
    QTest::newRow("text, numbers, dates and booleans")
        << bytes(openDocument(
               "<table:table table:name=\"Entries\"><table:table-row>" + odsCell("LastName") +
               odsCell("1,234.50", " office:value-type=\"float\" office:value=\"1234.5\"") +
               odsCell("145", float145) +
               odsCell("05/04/27", " office:value-type=\"date\" office:date-value=\"2027-04-05\"") +
               odsCell("TRUE", " office:value-type=\"boolean\" office:boolean-value=\"true\"") +
               "</table:table-row></table:table>"))
        << QStringList{"1:LastName|1234.5|145|@2027-04-05|TRUE"};
    // The first row stands for two rows, each with two blanks and two x. The blank filler after it
    // stands for over a million rows of 16384 cells; it must be skipped without being written out,
    // and it leaves no rows.
    QTest::newRow("cells and rows written once for many, blanks kept as gaps")
        << bytes(openDocument(
               "<table:table table:name=\"S\"><table:table-row table:number-rows-repeated=\"2\">"
               "<table:table-cell table:number-columns-repeated=\"2\"/>" +
               odsCell("x", " table:number-columns-repeated=\"2\"") +
               "</table:table-row><table:table-row table:number-rows-repeated=\"1048573\"><table:table-cell "
               "table:number-columns-repeated=\"16384\"/></table:table-row></table:table>"))
        << QStringList{"1:||x|x", "2:||x|x"};
    // text:s with a count of 2 gives two spaces, and a second paragraph starts a new line in the
    // same cell. The covered cell, hidden under a merged one, is empty but takes up its column, so
    // Oriel is the third cell.
    QTest::newRow("spaces, tabs, line breaks and paragraphs; notes left out")
        << bytes(openDocument(
               "<table:table table:name=\"S\"><table:table-row><table:table-cell><text:p>a<text:s "
               "text:c=\"2\"/>b<text:tab/>c</text:p><text:p>d<text:line-break/>e</text:p><office:annotation>"
               "<text:p>a note</text:p></office:annotation></table:table-cell><table:covered-table-cell/>" +
               odsCell("<text:span>Oriel</text:span>") + "</table:table-row></table:table>"))
        << QStringList{"1:a  b\tc\nd\ne||Oriel"};
    QTest::newRow("only the first table")
        << bytes(openDocument(
               "<table:table table:name=\"One\"><table:table-row>" + odsCell("first") +
               "</table:table-row></table:table><table:table table:name=\"Two\"><table:table-row>" +
               odsCell("second") + "</table:table-row></table:table>"))
        << QStringList{"1:first"};
}

void TestPicksRead::readsOpenDocument()
{
    QFETCH(QByteArray, workbook);
    QFETCH(QStringList, rows);
    const picks::Sheet sheet = picks::readPicksBytes(workbook.toStdString());
    QCOMPARE(rowsOf(sheet), rows);
    // Every OpenDocument case must also say which sheet was read, as a file may hold further ones
    // that are ignored.
    QVERIFY2(notesOf(sheet).startsWith("Read the workbook's first sheet, '"), qPrintable(notesOf(sheet)));
}

void TestPicksRead::refusesWorkbook_data()
{
    QTest::addColumn<QByteArray>("workbook");
    QTest::addColumn<QStringList>("saying");
    const auto bytes = [](const std::string &archive) { return QByteArray::fromStdString(archive); };
    const std::string whole = oneSheet("<row r=\"1\">" + inlineCell("A1", "LastName") + "</row>");
    // A zip keeps its directory of entries at the end, so three fifths of the file still begin
    // like a workbook but have no directory left.
    QTest::newRow("cut short") << bytes(whole.substr(0, whole.size() * 3 / 5))
                               << QStringList{"not a complete .xlsx or .ods workbook", "cut short"};
    // Thirty bytes are the fixed part of a local header, without even the entry's name: enough to
    // look like a zip, with nothing in it to read.
    QTest::newRow("only the zip's local header")
        << bytes(whole.substr(0, 30)) << QStringList{"not a complete .xlsx or .ods workbook"};
    QTest::newRow("a zip of something else") << bytes(ziparchive::pack({{"readme.txt", "hello"}}))
                                             << QStringList{"no .xlsx or .ods workbook", "xl/workbook.xml"};
    QTest::newRow("a sheet that is not XML, named")
        << bytes(workbook({{"sheet1", "<worksheet><sheetData><row>"}}))
        << QStringList{"damaged", "xl/worksheets/sheet1.xml", "not well-formed", "first sheet, 'sheet1'"};
    // The table content has the spreadsheet form; the declared mimetype is what gets the file
    // refused.
    QTest::newRow("an OpenDocument text, not a spreadsheet")
        << bytes(openDocument("", "application/vnd.oasis.opendocument.text"))
        << QStringList{"OpenDocument file but no spreadsheet"};
    // The table's name comes before the place where the XML breaks off, so the message can still
    // name the sheet.
    QTest::newRow("an OpenDocument sheet that is not XML, named")
        << bytes(openDocument("<table:table table:name=\"Entries\"><table:table-row>"))
        << QStringList{"damaged", "content.xml", "first sheet, 'Entries'"};
    // A file this small stands for 1048576 times 16384, about 17 billion, filled cells. The
    // repeats have to be counted against the limit before they are written out. Blank repeats, as
    // in the reading test, do not count.
    QTest::newRow("an OpenDocument sheet that would fill the memory")
        << bytes(openDocument("<table:table table:name=\"Bomb\"><table:table-row "
                              "table:number-rows-repeated=\"1048576\">" +
                              odsCell("x", " table:number-columns-repeated=\"16384\"") +
                              "</table:table-row></table:table>"))
        << QStringList{"too large", "5000000 filled cells", "'Bomb'"};
    // A document type can declare entities that expand to huge texts, so it is refused whether or
    // not the sheet uses them.
    QTest::newRow("a document type") << bytes(workbook(
                                            {{"sheet1", "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><worksheet/>"}}))
                                     << QStringList{"damaged", "document type"};
    // The list holds one string, so 0 is the one valid index; the cell asks for 1.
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
    // The archive is stored without deflate so that the text can be found in it. One letter
    // changes in place: the length stays the same and the XML stays well-formed, which leaves the
    // checksum as the sign of the damage.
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

void TestPicksRead::refusesFile_data()
{
    QTest::addColumn<QString>("name"); ///< empty: the temporary folder itself
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("saying");
    QTest::newRow("a folder") << QString() << QByteArray() << QStringList{"is a folder, not a file"};
    // The ending promises a workbook but the content decides, and the message names both. The
    // literal is split because the E of ELF would otherwise be read as a further hex digit of
    // \x7F.
    QTest::newRow("a program renamed .xlsx")
        << "picks.xlsx"
        << QByteArray("\x7F"
                      "ELF\2\1\1\0\0\0",
                      10)
        << QStringList{"not a spreadsheet", "ends in .xlsx", "does not hold a workbook"};
    // The ending is matched whatever its case, and the message gives it in small letters.
    QTest::newRow("text renamed .ODS")
        << "picks.ODS" << QByteArray("LastName\nAdams\n") << QStringList{"not a spreadsheet", "ends in .ods"};
}

void TestPicksRead::refusesFile()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, saying);
    // The folder and the file in it are removed when this goes out of scope, also when a check
    // below returns early.
    QTemporaryDir folder;
    QString path = folder.path();
    if (!name.isEmpty()) {
        path = QDir(folder.path()).filePath(name);
        // The file is local to this block, so it is closed and its buffered bytes are on disk
        // before the reader opens the path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }
    const QString message = refusal([&] { picks::readPicksFile(path.toStdString()); });
    for (const QString &words : saying)
        QVERIFY2(message.contains(words), qPrintable(message));
}

// Runs the tests without a graphical session. The .moc file is included after it because the class
// with Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPicksRead)
#include "test_picksread.moc"
