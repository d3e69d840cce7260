#include "ui/helpfrm.h"

#include "ui/themedpanel.h"

#include <QLabel>
#include <QPushButton>

namespace {

/// One block of the page: where it stands and its text, word-wrapped within the block's width. The texts
/// keep their two blanks after some full stops.
struct TextBlock {
    QRect geometry;
    const char *text;
};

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

} // namespace

THelpFrm::THelpFrm(PoolData &, QWidget *parent)
    : PoolDialog(parent, QStringLiteral("How to use"), Border::Fixed, {575, 394})
{
    setObjectName(QStringLiteral("HelpFrm"));
    ThemedPanel *panel = fillWithPanel();
    int number = 0;
    for (const TextBlock &block : kTextBlocks) {
        QLabel *label = addLabel(panel, QStringLiteral("Label%1").arg(++number),
                                 QString::fromUtf8(block.text), block.geometry, textFont(11));
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    QPushButton *closeBtn = addButton(panel, QStringLiteral("CloseBtn"), QStringLiteral("&Close"),
                                      {488, 364, 77, 25}, [this] { CloseBtnClick(); });
    closeBtn->setCursor(Qt::PointingHandCursor);
}

void THelpFrm::CloseBtnClick()
{
    accept();
}
