/*
 * Writes the Excel workbook that players fill in: an Entry sheet with one input row, a Teams sheet
 * that feeds its drop-down lists, and a page of instructions with the points. The public functions
 * gather the pool's data and hand a temporary file name to FormWriter, which builds the sheets,
 * closes the workbook and has it read back. Library errors are collected on the way and raised
 * once, after closing. The sheets depend on each other by position, as the pick lists point at
 * fixed rows of the Teams sheet.
 */
#include "picks/entryform.h"

#include "picks/rowcheck.h"
#include "picks/safefile.h"
#include "picks/sheet.h"
#include "picks/xlsxsheet.h"
#include "pool/slotmodel.h"
#include "pool/table.h"

#include <xlsxwriter.h>

namespace picks {

namespace {

// Columns 0 to 2 hold the last name, first name and tie-breaker; slot i goes in column 3 + i.
constexpr int kFirstPickColumn = 3;
constexpr const char *kTeamsSheet = "Teams";

std::string teamWithSeed(const PoolTeams &teams, int place)
{
    const std::string &name = teams.atPlace(place);
    // A team not yet entered shows as "?" so that the game's description still names both sides.
    return "(" + std::to_string(PoolTeams::seedAtPlace(place)) + ") " + (name.empty() ? "?" : name);
}

// Says who meets in a slot, in one of three ways: first-round teams by name, round 6 by the
// regions whose winners meet, and other rounds by the numbers of the feeding games, such as
// "winner of Round 2 #1 v #2". The region is left out there because the header key placed before
// it already gives it.
std::string description(const BracketSlot &slot, const PoolTeams &teams)
{
    if (slot.feeders[0].firstRound)
        return "winner of " + teamWithSeed(teams, slot.feeders[0].index) + " v " +
               teamWithSeed(teams, slot.feeders[1].index);
    const std::vector<BracketSlot> &slots = bracketSlots();
    const BracketSlot &upper = slots[std::size_t(slot.feeders[0].index)];
    const BracketSlot &lower = slots[std::size_t(slot.feeders[1].index)];
    if (slot.round == 6)
        return "winner of " + std::string(regionName(upper.region)) + " v " +
               std::string(regionName(lower.region));
    return "winner of Round " + std::to_string(upper.round) + " #" + std::to_string(upper.number) + " v #" +
           std::to_string(lower.number);
}

/// The workbook being written, with its formats; every call's error is kept until the workbook closes.
class FormWriter {
public:
    // The library writes to the temporary name; path is kept only for the error messages, which
    // should name the file the user asked for.
    FormWriter(const std::string &path, const std::string &temporary)
        : m_path(path)
    {
        m_workbook = workbook_new(temporary.c_str());
        if (!m_workbook)
            throw PicksError("Cannot write " + path + ": the workbook could not be made.");
        // Formats belong to the workbook, which frees them when it closes, so they must not be
        // used or freed after that.
        m_bold = workbook_add_format(m_workbook);
        format_set_bold(m_bold);
        m_title = workbook_add_format(m_workbook);
        format_set_bold(m_title);
        format_set_font_size(m_title, 14);
        m_header = workbook_add_format(m_workbook);
        format_set_bold(m_header);
        format_set_text_wrap(m_header);
        format_set_align(m_header, LXW_ALIGN_VERTICAL_TOP);
        m_input = workbook_add_format(m_workbook);
        format_set_bg_color(m_input, 0xFFF5CC);
        format_set_border(m_input, LXW_BORDER_THIN);
        format_set_border_color(m_input, 0xBFBFBF);
    }
    // Closes the workbook only if write did not get that far, as when an exception leaves it
    // early; closing is also what frees the library's memory.
    ~FormWriter()
    {
        if (m_workbook)
            workbook_close(m_workbook);
    }
    // A copy would hold the same workbook pointer and close it a second time.
    FormWriter(const FormWriter &) = delete;
    FormWriter &operator=(const FormWriter &) = delete;

    /// Writes the form's sheets and closes the workbook, which must then read back whole.
    void write(const PoolTeams &teams, const EntryFormContent &content, const std::string &temporary)
    {
        lxw_worksheet *entry = workbook_add_worksheet(m_workbook, "Entry");
        lxw_worksheet *teamList = workbook_add_worksheet(m_workbook, kTeamsSheet);
        lxw_worksheet *howTo = workbook_add_worksheet(m_workbook, "How to fill in");
        writeEntry(entry, teams);
        writeTeams(teamList, teams);
        writeHowTo(howTo, content);
        // The member is cleared before closing because workbook_close frees the workbook even when
        // it fails. Were it still set when the error below throws, the destructor would close it
        // again.
        lxw_workbook *workbook = m_workbook;
        m_workbook = nullptr;
        keep(workbook_close(workbook));
        // Checked only after closing, so one test covers both the cell writes and the saving of
        // the file.
        if (m_error != LXW_NO_ERROR)
            throw PicksError("Cannot write " + m_path + ": " + lxw_strerror(m_error) + ".");
        // Has to follow the close, since the library assembles the file only then.
        verifyWrittenWorkbookFile(temporary);
    }

private:
    // Keeps the first error and drops later ones, so the message tells where the trouble started.
    // Callers can go on writing without testing each call.
    void keep(lxw_error error)
    {
        if (m_error == LXW_NO_ERROR)
            m_error = error;
    }

    void text(lxw_worksheet *sheet, int row, int column, const std::string &text,
              lxw_format *format = nullptr)
    {
        keep(worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.c_str(), format));
    }

    // Applies to row index 1 only, the single input row, which the spreadsheet shows as row 2. The
    // library copies the settings and their strings, so callers may use locals. It refuses texts
    // over Excel's limits, and such an error makes the whole form fail.
    void validate(lxw_worksheet *sheet, int column, lxw_data_validation &validation)
    {
        keep(worksheet_data_validation_cell(sheet, 1, lxw_col_t(column), &validation));
    }

    void writeEntry(lxw_worksheet *sheet, const PoolTeams &teams)
    {
        worksheet_set_row(sheet, 0, 75, m_header);
        worksheet_set_column(sheet, 0, 1, 18, nullptr);
        worksheet_set_column(sheet, 2, 2, 14, nullptr);
        // The last column is inclusive: 3 + 63 - 1 = 65.
        worksheet_set_column(sheet, kFirstPickColumn, kFirstPickColumn + pool::kSlotCount - 1, 24, nullptr);
        // Keeps the header row and the three personal columns in view while the player scrolls
        // through the picks.
        worksheet_freeze_panes(sheet, 1, kFirstPickColumn);
        text(sheet, 0, 0, "Last Name", m_header);
        text(sheet, 0, 1, "First Name", m_header);
        text(sheet, 0, 2, "Tie Breaker: points scored in the final", m_header);
        // Blank cells are written for the sake of their format, which marks where to type; the
        // library skips a blank cell that has no format.
        for (int column = 0; column < kFirstPickColumn + pool::kSlotCount; ++column)
            keep(worksheet_write_blank(sheet, 1, lxw_col_t(column), m_input));
        validateNames(sheet);
        validateTieBreaker(sheet);
        const std::vector<BracketSlot> &slots = bracketSlots();
        for (std::size_t i = 0; i < slots.size(); ++i) {
            const int column = kFirstPickColumn + static_cast<int>(i);
            // The header has to stay one that matchColumns recognises, because the import finds
            // the pick by this text and not by its position.
            text(sheet, 0, column, readableHeader(slots[i], teams), m_header);
            validatePick(sheet, column, slots[i], teams);
        }
        worksheet_activate(sheet);
    }

    void validateNames(lxw_worksheet *sheet)
    {
        lxw_data_validation length{};
        length.validate = LXW_VALIDATION_TYPE_LENGTH;
        length.criteria = LXW_VALIDATION_CRITERIA_LESS_THAN_OR_EQUAL_TO;
        length.value_number = kNameCharacters;
        std::string message = "A name has at most " + std::to_string(kNameCharacters) + " characters.";
        // The settings hold only a pointer, so the string must be a local that lives until
        // validate has returned; the other validations do likewise.
        length.error_message = message.data();
        validate(sheet, 0, length);
        validate(sheet, 1, length);
    }

    void validateTieBreaker(lxw_worksheet *sheet)
    {
        lxw_data_validation whole{};
        whole.validate = LXW_VALIDATION_TYPE_INTEGER;
        whole.criteria = LXW_VALIDATION_CRITERIA_GREATER_THAN_OR_EQUAL_TO;
        whole.value_number = 0;
        std::string message = "The tie-breaker is a whole number: the points you expect in the final.";
        whole.error_message = message.data();
        validate(sheet, 2, whole);
    }

    void validatePick(lxw_worksheet *sheet, int column, const BracketSlot &slot, const PoolTeams &teams)
    {
        lxw_data_validation list{};
        list.validate = LXW_VALIDATION_TYPE_LIST_FORMULA;
        // The Teams sheet lists the teams from its row 2 in bracket order.
        std::string range = std::string("=") + kTeamsSheet + "!$C$" + std::to_string(slot.firstPlace + 2) +
                            ":$C$" + std::to_string(slot.firstPlace + slot.placeCount + 1);
        list.value_formula = range.data();
        // Excel allows 32 characters for this title; a long one such as "Bottom Right Round 2 #8"
        // has 23.
        std::string title = slot.headerKey;
        list.input_title = title.data();
        std::string message = "Pick the " + description(slot, teams) + ".";
        // Excel allows 255 characters here, and a longer message would be refused and fail the
        // form. Long team names could reach that, so a short general text takes over. size()
        // counts bytes, which are never fewer than the characters.
        if (message.size() > 250)
            message = "Pick the winner of this game.";
        list.input_message = message.data();
        std::string error = "Pick one of the teams in the list.";
        list.error_message = error.data();
        validate(sheet, column, list);
    }

    void writeTeams(lxw_worksheet *sheet, const PoolTeams &teams)
    {
        worksheet_set_column(sheet, 0, 0, 14, nullptr);
        worksheet_set_column(sheet, 1, 1, 6, nullptr);
        worksheet_set_column(sheet, 2, 2, 28, nullptr);
        worksheet_freeze_panes(sheet, 1, 0);
        text(sheet, 0, 0, "Region", m_bold);
        text(sheet, 0, 1, "Seed", m_bold);
        text(sheet, 0, 2, "Team", m_bold);
        const int places = pool::kRegionCount * pool::kSeedsPerRegion;
        for (int place = 0; place < places; ++place) {
            // Row 0 holds the headings, so place 0 goes to row index 1. The ranges made in
            // validatePick count on this offset and on the place order.
            const int row = place + 1;
            // Whole-number division gives the region: place 18 is 18 / 16 + 1 = 2, "Bottom Left".
            text(sheet, row, 0, std::string(regionName(place / pool::kSeedsPerRegion + 1)));
            keep(worksheet_write_number(sheet, lxw_row_t(row), 1, PoolTeams::seedAtPlace(place), nullptr));
            // An unnamed team leaves its cell empty but keeps its row, so the later teams do not
            // shift out of their ranges.
            if (!teams.atPlace(place).empty())
                text(sheet, row, 2, teams.atPlace(place));
        }
    }

    void writeHowTo(lxw_worksheet *sheet, const EntryFormContent &content)
    {
        worksheet_set_column(sheet, 0, 0, 16, nullptr);
        worksheet_set_column(sheet, 1, 1, 12, nullptr);
        const std::string title = content.year.empty() ? "Entry form" : "Entry form, " + content.year;
        text(sheet, 0, 0, title, m_title);
        const char *lines[] = {"Fill in row 2 of the Entry sheet: your last and first name, your tie-breaker "
                               "(the points you expect "
                               "to be scored in the final) and the winner of each game.",
                               "Each pick cell offers the teams that can reach that game; pick a team that "
                               "you also picked to win "
                               "its earlier games. The Teams sheet lists the teams with their seeds.",
                               "Leave the header row as it is, save the workbook and send it back."};
        // Row 1 stays empty under the title. The three lines take rows 2 to 4, and the step after
        // the loop leaves row 5 empty before the points table.
        int row = 2;
        for (const char *line : lines)
            text(sheet, row++, 0, line);
        row += 1;
        text(sheet, row, 0, "Round", m_bold);
        text(sheet, row, 1, "Points for each correct pick", m_bold);
        for (int round = 2; round <= pool::kChampionRound; ++round) {
            ++row;
            text(sheet, row, 0,
                 round == pool::kChampionRound ? "Champion" : "Round " + std::to_string(round));
            // roundPoints starts at round 2, so round 2 reads entry 0 and the champion, round 7,
            // entry 5.
            keep(worksheet_write_number(sheet, lxw_row_t(row), 1, content.roundPoints[std::size_t(round - 2)],
                                        nullptr));
        }
    }

    std::string m_path;
    // Null once write has taken it over for closing, which tells the destructor that nothing is
    // left to do.
    lxw_workbook *m_workbook = nullptr;
    lxw_format *m_bold = nullptr;
    lxw_format *m_title = nullptr;
    lxw_format *m_header = nullptr;
    lxw_format *m_input = nullptr;
    lxw_error m_error = LXW_NO_ERROR;
};

// Reads a number from the table's first record. An empty table, or a value that is not a 32-bit
// integer, gives 0, so the form can be written before the points are set.
int numberAt(const pool::Table &table, const std::string &field)
{
    if (table.recordCount() == 0)
        return 0;
    const pool::Value value = table.valueAt(0, table.fieldIndex(field));
    const auto *number = std::get_if<std::int32_t>(&value);
    return number ? *number : 0;
}

} // namespace

std::string readableHeader(const BracketSlot &slot, const PoolTeams &teams)
{
    // The colon matters to the import: matchColumns also tries the text before it, which is the
    // header key. The description after it can therefore change with the teams without breaking
    // the match.
    return slot.headerKey + ": " + description(slot, teams);
}

void writeEntryForm(const std::string &path, const PoolTeams &teams, const EntryFormContent &content)
{
    // Tested before any file is touched, so a pool without teams leaves nothing on disk.
    if (!teams.hasTeams())
        throw PicksError("The pool has no teams yet, so the entry form would offer none. Enter the 64 teams "
                         "first (Options, Teams), then write the entry form.");
    writeFileSafely(path, [&](const std::string &temporary) {
        // The writer is a temporary object, so it is destroyed, and an unfinished workbook closed,
        // before the callback returns or its exception leaves it.
        FormWriter(path, temporary).write(teams, content, temporary);
    });
}

void writeEntryForm(const std::string &path, const pool::Table &teams, const pool::Table &points,
                    const pool::Table &setup)
{
    EntryFormContent content;
    // Without a setup record the year stays empty, and the title is then just "Entry form".
    if (setup.recordCount() > 0)
        content.year = setup.textAt(0, setup.fieldIndex("TournamentYear"));
    // Fills the entries in the layout that writeHowTo reads, round - 2, so both loops must keep
    // the same bounds.
    for (int round = 2; round <= pool::kChampionRound; ++round)
        content.roundPoints[std::size_t(round - 2)] =
            numberAt(points, std::string(pool::pointsFieldOfRound(round)));
    writeEntryForm(path, PoolTeams(teams), content);
}

} // namespace picks
