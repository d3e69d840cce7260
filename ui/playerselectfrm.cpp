/*
 * Shows the players in a grid with a tick column above a panel of four buttons, and afterwards
 * reads back the names of the ticked rows. The constructor sets up the layout first, because the
 * grid and the panel are added to it in turn. Ticks live in the PlayerCheckModel, where the grid's
 * check boxes and the two select buttons change them. The row focused in the grid is also made the
 * table's current record. OK and Cancel only close the dialog, and chosenPlayers does not look at
 * which of them did, so a caller has to check the result first.
 */
#include "ui/playerselectfrm.h"

#include "reports/fonts.h"
#include "ui/playercheckmodel.h"
#include "ui/pooldata.h"
#include "ui/rowindicatorheader.h"
#include "ui/themedpanel.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

/// One button of the bottom panel; a button anchored to the right keeps its distance from the right edge
/// when the window is resized.
struct ButtonDescriptor {
    const char *objectName;
    const char *caption;
    int left;
    int top;
    int width;
    bool anchoredRight;
};

/// The window's inside, which with the frame makes the designed 304 by 494.
constexpr QSize kClientSize{296, 460};
constexpr int kPanelHeight = 59;
constexpr int kButtonHeight = 25;

// Left positions are meant for the client width of 296. Cancel ends at 216 + 75 = 291, which
// leaves 5 pixels to the right edge, and placeButtons keeps that distance.
constexpr ButtonDescriptor kButtons[] = {
    {"SelectAllBtn", "&Select All", 6, 4, 86, false},
    {"UnselectAllBtn", "&Unselect All", 6, 31, 86, false},
    {"OKBtn", "OK", 140, 31, 75, true},
    {"CancelBtn", "Cancel", 216, 31, 75, true},
};

/// Columns narrower than the grid's default; the last name keeps the default.
struct ColumnWidth {
    const char *componentName;
    int width;
};

// Entries are matched by component name through columnOf, so a name must also stand in the model's
// own column list; otherwise the lookup gives -1.
constexpr ColumnWidth kColumnWidths[] = {
    {"PlayersGridViewSelected", 30},
    {"PlayersGridViewFirstName", 85},
    {"PlayersGridViewPoints", 50},
};

QPushButton *createButton(QWidget *panel, const ButtonDescriptor &descriptor)
{
    auto *button = new QPushButton(QString::fromUtf8(descriptor.caption), panel);
    button->setObjectName(QString::fromUtf8(descriptor.objectName));
    button->setGeometry(descriptor.left, descriptor.top, descriptor.width, kButtonHeight);
    // Enter in the grid must not press a button the user did not choose.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TPlayerSelectFrm::TPlayerSelectFrm(PoolData &pool, QWidget *parent)
    : DialogFrame(parent, QStringLiteral("Player Selection"), Border::Sizeable, kClientSize,
                  uiFont(Face::Sans, 11))
{
    setObjectName(QStringLiteral("PlayerSelectFrm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    createGrid(pool);
    createButtonPanel();
    resize(kClientSize);
}

TPlayerSelectFrm::~TPlayerSelectFrm() = default;

void TPlayerSelectFrm::createGrid(PoolData &pool)
{
    m_model = new PlayerCheckModel(*pool.playersSrc(), this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("PlayersGrid"));
    m_grid->setVerticalHeader(new RowIndicatorHeader(*pool.playersSrc(), m_grid));
    // The column widths, the starting row and the selection model's connection below all depend on
    // the model being set first.
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // This stops text editors only; a click on a check box still toggles it, because the item
    // delegate handles that click itself.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSortingEnabled(false);
    m_grid->horizontalHeader()->setSectionsMovable(false);
    m_grid->horizontalHeader()->setHighlightSections(false);
    m_grid->verticalHeader()->setDefaultSectionSize(19);
    for (const ColumnWidth &column : kColumnWidths)
        m_grid->setColumnWidth(PlayerCheckModel::columnOf(QString::fromUtf8(column.componentName)),
                               column.width);
    // A grid over the players table: its focused row is the table's current record.
    const int current = pool.playersTbl().currentRow();
    // An empty table or one without a current record leaves the grid without a starting row.
    if (current >= 0 && current < m_model->rowCount())
        m_grid->setCurrentIndex(m_model->index(current, PlayerCheckModel::kCheckColumn));
    // Connected after the starting row is set, so that opening the dialog sends no move back to
    // the table.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &focused) { moveTableTo(focused.row()); });
    layout()->addWidget(m_grid);
}

// Makes the focused row the table's current record. The table stays where it is while a record is
// being edited, when the focus is cleared (row -1), when the row lies past the last record, and
// when that record is current already.
void TPlayerSelectFrm::moveTableTo(int row)
{
    pool::Table &players = m_model->source().table();
    if (!players.isEditing() && row >= 0 && row < players.recordCount() && row != players.currentRow())
        players.moveTo(row);
}

void TPlayerSelectFrm::createButtonPanel()
{
    auto *panel = new ThemedPanel(this);
    panel->setObjectName(QStringLiteral("ButtonPanel"));
    panel->setFixedHeight(kPanelHeight);
    for (const ButtonDescriptor &descriptor : kButtons)
        createButton(panel, descriptor);
    // The buttons are found again by object name, so these strings must match kButtons exactly; a
    // mismatch leaves a null pointer for the connections below.
    m_selectAllBtn = panel->findChild<QPushButton *>(QStringLiteral("SelectAllBtn"));
    m_unselectAllBtn = panel->findChild<QPushButton *>(QStringLiteral("UnselectAllBtn"));
    m_okBtn = panel->findChild<QPushButton *>(QStringLiteral("OKBtn"));
    m_cancelBtn = panel->findChild<QPushButton *>(QStringLiteral("CancelBtn"));
    for (QPushButton *button : {m_selectAllBtn, m_unselectAllBtn}) {
        // The handler tells the two buttons apart by the object passed in, so the lambda hands
        // over the button itself.
        connect(button, &QPushButton::clicked, this, [this, button] { SelectUnSelectAllBtnClick(button); });
    }
    connect(m_okBtn, &QPushButton::clicked, this, &TPlayerSelectFrm::OKBtnClick);
    connect(m_cancelBtn, &QPushButton::clicked, this, &TPlayerSelectFrm::CancelBtnClick);
    layout()->addWidget(panel);
}

// Keeps each right-anchored button at its designed distance from the right edge. With a width of
// 400, OK moves to 400 - (296 - 140) = 244, and at 296 it is back at 140. The dialog's width can
// stand for the panel's because the layout has no margins. The buttons must exist before the first
// resize event, which is why the constructor resizes last.
void TPlayerSelectFrm::placeButtons()
{
    for (const ButtonDescriptor &descriptor : kButtons) {
        if (!descriptor.anchoredRight)
            continue;
        auto *button = findChild<QPushButton *>(QString::fromUtf8(descriptor.objectName));
        button->move(width() - (kClientSize.width() - descriptor.left), descriptor.top);
    }
}

void TPlayerSelectFrm::resizeEvent(QResizeEvent *event)
{
    DialogFrame::resizeEvent(event);
    placeButtons();
}

QList<report::PlayerName> TPlayerSelectFrm::chosenPlayers() const
{
    QList<report::PlayerName> chosen;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        // A row never ticked holds an empty value and is skipped just like one set to "N"; with no
        // ticks at all the list comes back empty.
        if (m_model->index(row, 0).data(Qt::EditRole).toString() != QLatin1String("Y"))
            continue;
        chosen.append({m_model->index(row, 1).data().toString(), m_model->index(row, 2).data().toString()});
    }
    return chosen;
}

// Works on every row of the model, whatever rows are selected in the grid. A sender that is
// neither button changes nothing.
void TPlayerSelectFrm::SelectUnSelectAllBtnClick(QObject *sender)
{
    if (sender == m_selectAllBtn)
        m_model->setAllCheckValues(QStringLiteral("Y"));
    else if (sender == m_unselectAllBtn)
        m_model->setAllCheckValues(QStringLiteral("N"));
}

void TPlayerSelectFrm::OKBtnClick()
{
    // Taking the focus ends any cell edit, so a box ticked just before counts.
    m_okBtn->setFocus();
    accept();
}

void TPlayerSelectFrm::CancelBtnClick()
{
    m_okBtn->setFocus();
    // The model keeps its ticks after a cancel, so chosenPlayers would still return them.
    reject();
}
