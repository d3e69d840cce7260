/*
 * Edits the players table in a grid between a bar with Add and Remove and a bar with Close. The
 * commands work on the table's current record, which the grid and the table share. Each of them
 * first calls commitEdit, so that text still in an open cell reaches its record before the table
 * is saved or changed. Add and Close then save the table, while Remove and the close box make no
 * save call here.
 */
#include "ui/playersfrm.h"

#include "pool/tabledefs.h"
#include "ui/dbgrid.h"
#include "ui/errorguard.h"
#include "ui/pooldata.h"
#include "ui/tablemodel.h"
#include "ui/themedpanel.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The size includes the window frame; the constructor takes kFrameExtra off to get the inside.
constexpr QSize kOverallSize{293, 565};
constexpr int kBarHeight = 32;
constexpr int kRowHeight = 18;

/// A column of the grid: its name, the field it shows and its width (0: it takes the width left over).
struct GridColumn {
    const char *name;
    std::string_view field;
    int width;
};

// The position in this list is also the grid's column number, so kLastNameColumn and the header
// setup in createGrid depend on the order.
constexpr GridColumn kColumns[] = {
    {"PlayersGridViewLastName", pool::fields::kLastName, 0},
    {"PlayersGridViewFirstName", pool::fields::kFirstName, 85},
    {"PlayersGridViewPoints", pool::fields::kPoints, 50},
};
constexpr int kLastNameColumn = 0;

ThemedPanel *makeBar(QWidget *parent, const QString &objectName)
{
    auto *bar = new ThemedPanel(parent);
    bar->setObjectName(objectName);
    bar->setFixedHeight(kBarHeight);
    return bar;
}

} // namespace

TPlayersFrm::TPlayersFrm(PoolData &pool, QWidget *parent)
    : PoolDialog(parent, QStringLiteral("Players"), Border::Sizeable, kOverallSize - kFrameExtra)
    , m_pool(pool)
{
    setObjectName(QStringLiteral("PlayersFrm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(createTopBar());
    // This sets m_grid, so it has to run before the grid is added to the layout.
    createGrid();
    layout->addWidget(m_grid, 1);
    layout->addWidget(createBottomBar());
}

QWidget *TPlayersFrm::createTopBar()
{
    ThemedPanel *bar = makeBar(this, QStringLiteral("Panel1"));
    m_addBtn = addButton(bar, QStringLiteral("AddBtn"), QStringLiteral("&Add"), {8, 4, 77, 25},
                         [this] { AddBtnClick(); });
    m_removeBtn = addButton(bar, QStringLiteral("RemoveBtn"), QStringLiteral("&Remove"), {88, 4, 77, 25},
                            [this] { RemoveBtnClick(); });
    m_addBtn->setCursor(Qt::PointingHandCursor);
    m_removeBtn->setCursor(Qt::PointingHandCursor);
    return bar;
}

QWidget *TPlayersFrm::createBottomBar()
{
    ThemedPanel *bar = makeBar(this, QStringLiteral("Panel2"));
    // The rectangle stays empty because the layout below places the button; only its size is
    // fixed.
    m_closeBtn =
        addButton(bar, QStringLiteral("CloseBtn"), QStringLiteral("&Close"), {}, [this] { CloseBtnClick(); });
    m_closeBtn->setFixedSize(75, 25);
    // The button keeps its place at the right edge as the window is resized.
    auto *layout = new QHBoxLayout(bar);
    // The margins and the button fill the bar exactly: 4 + 25 + 3 = 32, which is kBarHeight.
    layout->setContentsMargins(0, 4, 8, 3);
    layout->addStretch(1);
    layout->addWidget(m_closeBtn);
    return bar;
}

void TPlayersFrm::createGrid()
{
    QStringList fields;
    for (const GridColumn &column : kColumns)
        fields.append(fieldName(column.field));
    m_grid = new DbGrid(*m_pool.playersSrc(), fields, this);
    m_grid->setObjectName(QStringLiteral("PlayersGrid"));
    m_grid->tableModel()->setObjectName(QStringLiteral("PlayersGridView"));
    m_grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView *header = m_grid->horizontalHeader();
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        // The two fixed widths, 85 and 50, can be dragged by the user. The last name stretches
        // over what is left, so it grows and shrinks with the window.
        if (kColumns[i].width > 0) {
            header->setSectionResizeMode(i, QHeaderView::Interactive);
            header->resizeSection(i, kColumns[i].width);
        } else {
            header->setSectionResizeMode(i, QHeaderView::Stretch);
        }
    }
}

void TPlayersFrm::closeEvent(QCloseEvent *event)
{
    // The close box saves nothing, but what was typed into a cell still reaches the pending record.
    runGuarded(this, [this] { m_grid->commitEdit(); });
    // The base class gets the event last, once the open cell has been handed over.
    PoolDialog::closeEvent(event);
}

void TPlayersFrm::AddBtnClick()
{
    m_grid->commitEdit();
    m_addBtn->setFocus();
    pool::Table &players = m_pool.playersTbl();
    // Saves what was there before the new record is appended. The new record itself is not part of
    // this save; it waits for the next Add or Close.
    players.SaveTable();
    players.append();
    // Works on the current record, so it must follow append; the user can then start with the new
    // player's last name.
    m_grid->focusCurrentRecord(kLastNameColumn);
}

void TPlayersFrm::RemoveBtnClick()
{
    // The cell hands its text over first, as it does whenever the focus leaves it; the row goes all the same.
    m_grid->commitEdit();
    // Removes the table's current record, which is the grid's focused row, without asking first.
    m_pool.playersTbl().remove();
}

void TPlayersFrm::CloseBtnClick()
{
    m_grid->commitEdit();
    m_closeBtn->setFocus();
    // Saving comes before accept, so an exception thrown by the save would leave the dialog open.
    m_pool.playersTbl().SaveTable();
    accept();
}
