/*
 * Drops a table view down as a popup window below the widget and remembers the last name of the
 * player picked. setSource supplies the rows; dropDown then announces the popup, sizes the view
 * and shows it. While it is open, keys and mouse releases pass through eventFilter, where a pick
 * or Escape hides the view. Every hide, whatever caused it, is turned into closeUp at that one
 * place. A pick stores its name before hiding, so a listener to closeUp already reads the new
 * displayText.
 */
#include "ui/playerslist.h"

#include "pool/tabledefs.h"
#include "reports/fonts.h"
#include "ui/datasource.h"
#include "ui/tablemodel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>

#include <algorithm>

namespace {

// These numbers follow the order in which setSource lists the fields.
constexpr int kLastNameColumn = 0;
constexpr int kFirstNameColumn = 1;

} // namespace

PlayersList::PlayersList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PlayersList"));
    setFocusPolicy(Qt::NoFocus);

    m_view = new QTableView(this);
    m_view->setObjectName(QStringLiteral("PlayersListView"));
    // Qt closes a popup window by itself on a click outside it; that too arrives as a hide event
    // and ends in closeUp.
    m_view->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    // A window of its own inherits no font from the board.
    m_view->setFont(uiFont(Face::Sans, 11));
    m_view->setShowGrid(false);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setTabKeyNavigation(false);
    m_view->setWordWrap(false);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The height is taken from the view's font, so the font must be set before this. A font 15
    // pixels high gives rows of 18.
    m_view->verticalHeader()->setDefaultSectionSize(m_view->fontMetrics().height() + 3);
    m_view->horizontalHeader()->setHighlightSections(false);
    m_view->horizontalHeader()->setSectionsClickable(false);
    // Two filters are needed: key presses and the hide event go to the view, mouse events to its
    // viewport.
    m_view->installEventFilter(this);
    m_view->viewport()->installEventFilter(this);
}

PlayersList::~PlayersList()
{
    // A list torn down while dropped down closes without telling anyone.
    m_view->removeEventFilter(this);
}

// Can be called again to change the source: the old model is deleted, which does nothing on the
// first call, and the display text stays. The pointer is dereferenced, so it must not be null.
void PlayersList::setSource(DataSource *players)
{
    delete m_model;
    m_model = new TableModel(*players,
                             {fieldName(pool::fields::kLastName), fieldName(pool::fields::kFirstName)}, this);
    m_model->setEditable(false);
    m_view->setModel(m_model);
}

void PlayersList::dropDown()
{
    // Sent before measuring, so rows that a listener changes in response still count in the list's
    // size.
    emit popup();
    fitToContents();
    // The view is a window of its own, so its position has to be in screen coordinates.
    m_view->move(mapToGlobal(QPoint(0, height())));
    m_view->show();
    m_view->setFocus(Qt::PopupFocusReason);
}

bool PlayersList::isDroppedDown() const
{
    return m_view->isVisible();
}

void PlayersList::selectFirst()
{
    if (!m_model || m_model->rowCount() == 0)
        return;
    m_view->setCurrentIndex(m_model->index(0, kLastNameColumn));
    m_view->scrollToTop();
}

/// Sizes the list to its columns' contents (measured over a bounded number of rows, so a long list costs
/// no more than a short one) and to at most kDropDownRows rows.
void PlayersList::fitToContents()
{
    m_view->resizeColumnsToContents();
    // An empty list still gets the height of one row, 8 players get 8 rows, and 40 get 15 rows and
    // a scroll bar.
    const int rows = std::clamp(m_model ? m_model->rowCount() : 0, 1, kDropDownRows);
    const int frame = 2 * m_view->frameWidth();
    const bool scrolls = m_model && m_model->rowCount() > kDropDownRows;
    int width = frame + m_view->horizontalHeader()->length();
    // Without this the scroll bar would cover part of the last column, and the view has no
    // horizontal scroll bar to reach it.
    if (scrolls)
        width += m_view->verticalScrollBar()->sizeHint().width();
    const int height = frame + m_view->horizontalHeader()->sizeHint().height() +
                       rows * m_view->verticalHeader()->defaultSectionSize();
    // The list may be wider than the box but not narrower.
    m_view->resize(std::max(width, this->width()), height);
}

int PlayersList::currentRow() const
{
    const QModelIndex current = m_view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

// Gives an empty string when there is no source yet or no current row.
QString PlayersList::currentText(int column) const
{
    const int row = currentRow();
    if (!m_model || row < 0)
        return {};
    return m_model->data(m_model->index(row, column)).toString();
}

QString PlayersList::currentLastName() const
{
    return currentText(kLastNameColumn);
}

QString PlayersList::currentFirstName() const
{
    return currentText(kFirstNameColumn);
}

void PlayersList::pick()
{
    // An empty list closes without a pick.
    if (currentRow() >= 0)
        m_displayText = currentLastName();
    // Hiding comes last because it emits closeUp straight away, and listeners may read the name
    // then.
    m_view->hide();
}

// Returns true for a key the view must not see. A letter is swallowed, while an arrow key carries
// no text and goes on to the view to move the current row.
bool PlayersList::handleKey(const QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        pick();
        return true;
    case Qt::Key_Escape:
        m_view->hide();
        return true;
    default:
        // Picking only: letters do not search or type.
        return !event->text().isEmpty() && event->text().at(0).isPrint();
    }
}

bool PlayersList::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view && event->type() == QEvent::KeyPress)
        return handleKey(static_cast<QKeyEvent *>(event));
    if (watched == m_view && event->type() == QEvent::Hide) {
        emit closeUp();
        // The event is only observed, so the view still gets it.
        return false;
    }
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // The position is relative to the viewport, as indexAt expects. A release below the last
        // row hits no entry and leaves the list open.
        if (mouse->button() == Qt::LeftButton && m_view->indexAt(mouse->position().toPoint()).isValid()) {
            pick();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
