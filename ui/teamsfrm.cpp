/*
 * Lays out four region columns of team boxes, each box bound to one field of the teams table. The
 * constructor builds the columns from a small position table, then the button, and lets
 * FormCreate() put the year in the title. Typed names go to the record through the bindings, so
 * closing only has to commit the last box, check for duplicates and save. ValidTeams() does that
 * check on the texts on screen and marks the clashes by colour.
 */
#include "ui/teamsfrm.h"

#include "pool/slotmodel.h"
#include "pool/tabledefs.h"
#include "ui/dbedit.h"
#include "ui/modal.h"
#include "ui/pooldata.h"
#include "ui/themedpanel.h"

#include <QHash>
#include <QLabel>
#include <QPushButton>

#include <array>
#include <string>

namespace {

constexpr QSize kClientSize{630, 469};
constexpr QSize kTeamBoxSize{100, 21};
/// Tops of the sixteen rows: the two teams of a game touch, games stand 25 pixels apart.
constexpr std::array<int, pool::kSeedsPerRegion> kRowTops{66,  87,  112, 133, 158, 179, 204, 225,
                                                          250, 271, 296, 317, 342, 363, 388, 409};
constexpr int kRegionLabelTop = 32;
constexpr int kHeaderTop = 49;
constexpr int kSmallTextPixels = 8;
const QColor kDuplicateColour(0xFF, 0xFF, 0x00);
const QColor kUniqueColour(0xFF, 0xFF, 0xFF);

void setBoxColour(DbEdit *box, const QColor &colour)
{
    // The box's own palette is copied and changed in one role, the background of text entry, so
    // its other colours stay as they are.
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

} // namespace

/// One region's column: its caption and the left edges of its label, headers, seed numbers and boxes.
struct TTeamsFrm::RegionColumn {
    int region;
    const char *caption;
    int labelLeft;
    int seedHeaderLeft;
    int teamsHeaderLeft;
    int seedLeft;
    int boxLeft;
};

TTeamsFrm::TTeamsFrm(PoolData &pool, QWidget *parent)
    : PoolDialog(parent, QStringLiteral("Enter the Teams"), Border::Fixed, kClientSize)
    , m_pool(pool)
{
    setObjectName(QStringLiteral("TeamsFrm"));
    // Seed numbers and boxes move 160 pixels per region: the boxes start at 39, 199, 359 and 519,
    // and the last ends at 619 inside the 630 pixel client area.
    static const RegionColumn kColumns[] = {
        {1, "Top Left Bracket", 30, 4, 72, 16, 39},
        {2, "Bottom Left Bracket", 182, 160, 232, 176, 199},
        {3, "Top Right Bracket", 348, 320, 392, 336, 359},
        {4, "Bottom Right Bracket", 493, 480, 552, 496, 519},
    };
    ThemedPanel *panel = fillWithPanel();
    // This text stands only until FormCreate() replaces it with one that includes the year.
    m_screenTitle = addLabel(panel, QStringLiteral("ScreenTitle"), QStringLiteral("Tournament Teams"),
                             QRect(0, 0, kClientSize.width(), 24), textFont(19, true));
    m_screenTitle->setAlignment(Qt::AlignCenter);
    // Qt's default tab order follows creation, so this loop has to go region by region, and the
    // button comes after it to be reached last.
    for (const RegionColumn &column : kColumns)
        addRegion(panel, column);
    m_closeBtn = addButton(panel, QStringLiteral("CloseBtn"), QStringLiteral("&Close"), {544, 438, 75, 25},
                           [this] { CloseBtnClick(); });
    // Needs the title label, so it cannot run before the controls exist.
    FormCreate();
}

void TTeamsFrm::addRegion(QWidget *panel, const RegionColumn &column)
{
    const QString region = QStringLiteral("B%1").arg(column.region);
    addLabel(panel, QStringLiteral("RegionLabel") + region, QString::fromUtf8(column.caption),
             QRect(column.labelLeft, kRegionLabelTop, 0, 0), textFont(kSmallTextPixels, true));
    addLabel(panel, QStringLiteral("SeedHeader") + region, QStringLiteral("Seed #"),
             QRect(column.seedHeaderLeft, kHeaderTop, 0, 0), font());
    addLabel(panel, QStringLiteral("TeamsHeader") + region, QStringLiteral("Teams"),
             QRect(column.teamsHeaderLeft, kHeaderTop, 0, 0), font());
    // Rows count from 1, as positions in the region do.
    for (int row = 1; row <= pool::kSeedsPerRegion; ++row)
        m_teamBoxes.append(addTeamBox(panel, column, row));
}

DbEdit *TTeamsFrm::addTeamBox(QWidget *panel, const RegionColumn &column, int row)
{
    // The box of a row is named like the board's first-round cell of that row and edits its seed's field.
    const std::string cell = "B" + std::to_string(column.region) + "_R1_" + pool::twoDigits(row);
    // The row is one-based and the array zero-based: row 3 takes kRowTops[2], which is 112.
    const QRect box(QPoint(column.boxLeft, kRowTops[static_cast<std::size_t>(row - 1)]), kTeamBoxSize);
    // The seed is looked up from the position in the bracket; it is not the row number itself.
    const QString seed = QString::number(pool::seedAtPosition(row));
    QLabel *seedLabel =
        addLabel(panel, QStringLiteral("Seed") + QString::fromStdString(cell), seed,
                 QRect(column.seedLeft, box.top(), 20, box.height()), textFont(kSmallTextPixels));
    seedLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    auto *edit = new DbEdit(panel);
    edit->setObjectName(QString::fromStdString(cell));
    edit->setGeometry(box);
    edit->setFont(textFont(11));
    // The lookup is dereferenced at once, so each name built above must be one that cellToField()
    // knows.
    edit->bind(m_pool.teamsSrc(), QString::fromStdString(pool::cellToField(cell)->field));
    // The alignment is asked of the link, so the box has to be bound first.
    edit->setAlignment(edit->link().isRightAligned() ? Qt::AlignRight : Qt::AlignLeft);
    setBoxColour(edit, kUniqueColour);
    return edit;
}

void TTeamsFrm::FormCreate()
{
    // The year is read once, when the form is built.
    const std::string year = m_pool.setupTbl().text(pool::fields::kTournamentYear);
    m_screenTitle->setText(QString::fromStdString(year) + QStringLiteral(" Tournament Teams"));
}

bool TTeamsFrm::ValidTeams()
{
    // Counting is finished before any box is coloured; in a single pass the first box of a pair
    // would be judged before its twin was seen.
    QHash<QString, int> boxesHolding;
    for (const DbEdit *box : std::as_const(m_teamBoxes))
        ++boxesHolding[box->text()];
    bool valid = true;
    for (DbEdit *box : std::as_const(m_teamBoxes)) {
        // With the texts A, A and B the counts are 2 and 1, so both A boxes turn yellow and B
        // white. Blanks count as text too: one empty box passes, two do not.
        const bool duplicate = boxesHolding.value(box->text()) > 1;
        setBoxColour(box, duplicate ? kDuplicateColour : kUniqueColour);
        // The loop does not stop at the first clash, because the remaining boxes still need their
        // colour, and earlier yellow ones must go back to white.
        valid = valid && !duplicate;
    }
    return valid;
}

void TTeamsFrm::CloseBtnClick()
{
    // Taking the focus makes the box being edited hand its text to its field.
    m_closeBtn->setFocus();
    // On a clash only the save and the close are withheld. The names already handed to their
    // fields stay in the record, and the form remains open with the clashing boxes marked.
    if (!ValidTeams()) {
        Modal::message(this, QMessageBox::Warning, QStringLiteral("Warning"),
                       QStringLiteral("Cannot duplicate Team names.\r\nPlease make each Team unique."),
                       QMessageBox::Ok);
        return;
    }
    m_pool.teamsTbl().SaveTable();
    accept();
}
