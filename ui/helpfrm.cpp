/*
 * Shows the built-in help as a scrolling page of text above a fixed Close button. Two tables hold
 * the content: the constructor places the blocks of the first at their listed coordinates, and
 * addSections() stacks the second below them, measuring each text as it goes. The height it
 * returns becomes the page's height, so the page gets its size after the sections are laid out.
 */
#include "ui/helpfrm.h"

#include "ui/themedpanel.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace {

/// One block of the page: where it stands and its text, word-wrapped within the block's width. The texts
/// keep their two blanks after some full stops.
struct TextBlock {
    // Left, top, width and height within the page, not the window, so the block moves with the
    // scrolling.
    QRect geometry;
    const char *text;
};

// Nothing measures these texts: a longer one needs a larger height here and new tops for the
// blocks below it. The last block ends at 332 + 28 = 360, which is the value of kPageHeight, where
// the sections take over.
const TextBlock kTextBlocks[] = {
    {{10, 4, 555, 29},
     "The Tarvesta is a very simple pool tracker program for the Kestra Ostrel tournament.  To use this "
     "program there are 7 very simple steps listed below."},
    {{10, 40, 555, 16},
     "1.  Click Options / Setup and enter the year.  Check option to track scores if desired."},
    {{10, 64, 555, 16},
     "2.  Click Options / Teams and enter the 64 starting teams in their corresponding brackets next to "
     "their seed number."},
    {{11, 88, 554, 28},
     "3.  Click Options / Players, or the Players button on the screen, and enter the First and Last names "
     "of all the participants in the pool."},
    {{11, 128, 554, 16}, "4.  Click Options / Points and enter the number of points awarded for each round."},
    {{11, 152, 550, 28},
     "5.  Click on the Players Bracket button and choose a player.  The starting teams will be listed in the "
     "brackets. Using the left mouse button click on each team the player chose to win each match through "
     "the championship game."},
    {{11, 179, 550, 42},
     "Clicking an entry with the left mouse button will advance that team forward in the bracket. Clicking "
     "an entry with the right mouse will erase that entry.  Enter the tie-breaker points for the "
     "championship game.  Continue this step for each player."},
    {{11, 228, 554, 42},
     "6.  Once all the players' picks are entered then as each game is played click on the Master Bracket "
     "button and click on the winning teams to advance them through the bracket. You have the option to "
     "track the scores of each game if you desire."},
    {{11, 266, 554, 28},
     "Each player's picks and points are automatically tracked.  By selecting a player using the Players "
     "Bracket button you can view that player's hits (GREEN) and misses (GRAY)"},
    {{11, 305, 558, 28},
     "7.  Three reports are available to you from the Reports menu.  You can print the master bracket with "
     "or without scores.  You can print each player's bracket with each good pick highligted and each dead "
     "pick grayed out."},
    {{11, 332, 558, 28},
     "Finally you can print a Standings report with numerous options.  The Standings report lists each "
     "player and their total points, possible points, # teams left, teams left in final 4, teams left in "
     "championship game, and champion left."},
};

/// A section on what the program does beyond the seven steps, read after them: a heading and a few lines.
/// Another section is one more entry here.
struct HelpSection {
    const char *title;
    const char *text;
};

// The order here is the order on the page. There are no coordinates to keep, since addSections()
// works out each position from the height of what stands above.
const HelpSection kSections[] = {
    {"Importing and exporting picks",
     "Options / Import Picks reads players' names, tie-breakers and picks from a spreadsheet file (.csv, "
     ".txt, "
     ".xlsx or .ods) whose first row names the columns; Options / Paste Picks reads rows copied from a "
     "spreadsheet, the header row with them. A preview shows every row and its problems before anything "
     "changes; rows with errors stay out. Options / Export Picks writes every player's picks to a file that "
     "Import Picks reads back."},
    {"Entry forms",
     "Options / Export Entry Form writes an Excel workbook a player fills in: names, tie-breaker and, for "
     "each "
     "game, a list of the teams that can play in it. Import the filled-in forms with Import Picks."},
    {"Who Can Still Win",
     "Reports / Who Can Still Win works out, over every way the open games can still go, each player's best "
     "and worst place and chance of winning, and whom each player should cheer for in the games ahead."},
};

/// The original page ends here; the sections follow below it.
constexpr int kPageHeight = 360;
constexpr int kSectionLeft = 10;
constexpr int kSectionWidth = 555;
// Blank space between the fixed blocks and the first section, and again after each section, the
// last included.
constexpr int kSectionGap = 12;

// Asks a temporary scroll bar for its width under the current style, because the constructor needs
// the figure before the dialog or its scroller exists. The window is widened and the page narrowed
// by this same amount, so both must go on using this function.
int scrollBarWidth()
{
    return QScrollBar(Qt::Vertical).sizeHint().width();
}

} // namespace

THelpFrm::THelpFrm(PoolData &, QWidget *parent)
    : PoolDialog(parent, QStringLiteral("How to use"), Border::Fixed, {575 + scrollBarWidth(), 394})
{
    setObjectName(QStringLiteral("HelpFrm"));
    ThemedPanel *panel = fillWithPanel();
    // The page scrolls above the Close button, every block where it always stood; the window is wider by the
    // scroll bar, which stands beside the page rather than over its text.
    auto *scroller = new QScrollArea(panel);
    scroller->setObjectName(QStringLiteral("PageScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setFocusPolicy(Qt::NoFocus); // Tab still goes to Close alone; the wheel and the bar scroll
    // The page is sized to the room left beside the vertical bar, so there is nothing to scroll
    // sideways to.
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The scroller ends at 360 and the Close button starts at 364, inside a client area 394 high,
    // so the button stays in view while the page moves.
    scroller->setGeometry(0, 0, width(), kPageHeight);
    // Created without a parent because setWidget() below takes ownership of it.
    auto *page = new ThemedPanel;
    page->setObjectName(QStringLiteral("HelpPage"));
    int number = 0;
    for (const TextBlock &block : kTextBlocks) {
        // Names count from Label1 in table order, so a block inserted in the middle renames the
        // labels after it.
        QLabel *label = addLabel(page, QStringLiteral("Label%1").arg(++number), QString::fromUtf8(block.text),
                                 block.geometry, textFont(11));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    // The first section starts at 360 + 12 = 372.
    const int pageHeight = addSections(page, kPageHeight + kSectionGap);
    // Taking the bar's width off again leaves the page 575 wide, enough for the blocks, whose
    // right edges reach 11 + 558 = 569 at most. The scroll area does not resize its widget by
    // default, so this size decides how far the page scrolls.
    page->setFixedSize(width() - scrollBarWidth(), pageHeight);
    scroller->setWidget(page);
    QPushButton *closeBtn = addButton(panel, QStringLiteral("CloseBtn"), QStringLiteral("&Close"),
                                      {488, 364, 77, 25}, [this] { CloseBtnClick(); });
    closeBtn->setCursor(Qt::PointingHandCursor);
}

// Uses `top` as a cursor moving down the page. With a title 16 high at 372 the text starts at 372
// + 16 + 2 = 390; if that text measures 48, the next title stands at 390 + 48 + 12 = 450. The
// result includes the gap after the last section, which leaves a margin at the foot of the page.
int THelpFrm::addSections(QWidget *page, int top)
{
    int number = 0;
    for (const HelpSection &section : kSections) {
        ++number;
        QLabel *title =
            addLabel(page, QStringLiteral("SectionTitle%1").arg(number), QString::fromUtf8(section.title),
                     {kSectionLeft, top, kSectionWidth, 16}, textFont(11, true));
        top += title->height() + 2;
        QLabel *text =
            addLabel(page, QStringLiteral("SectionText%1").arg(number), QString::fromUtf8(section.text),
                     {kSectionLeft, top, kSectionWidth, 16}, textFont(11));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        // The height of 16 given above is a placeholder. Word wrap and font have to be set before
        // this call, or the measured height would not match the wrapped lines, and the following
        // section would be placed wrongly.
        text->setFixedHeight(text->heightForWidth(kSectionWidth));
        top += text->height() + kSectionGap;
    }
    return top;
}

void THelpFrm::CloseBtnClick()
{
    accept();
}
