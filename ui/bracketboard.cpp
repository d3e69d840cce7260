/*
 * Turns the geometry tables into child widgets, binds them to table fields and paints what lies
 * behind them. The constructor makes the widgets, and bindSources then gives the cells their first
 * fields. A cell's role is worked out afresh from its colour and object name each time it is asked
 * for, so recolouring a cell can change how the rest of this code treats it.
 */
#include "ui/bracketboard.h"

#include "pool/slotmodel.h"
#include "reports/fonts.h"
#include "ui/boardgeometry.h"
#include "ui/datasource.h"
#include "ui/dbedit.h"
#include "ui/playerslist.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

const QColor BracketBoard::kNormalColor = Qt::white;
// Doubles as the mark of a score cell: roleOf compares against it, so a team cell given exactly
// this colour would count as a score.
const QColor BracketBoard::kScoreColor(0xFF, 0xFF, 0x00);

namespace {

const QString kTieBreaker = QStringLiteral("TieBreaker");

// The gradient template is filled once per button state, and the results become %1 to %3 of the
// outer sheet: normal, hover and pressed. The pressed gradient runs from dark to lighter, against
// the normal direction.
QString buttonStyleSheet()
{
    const QString gradient =
        QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:0.5 %2, stop:1 %3)");
    return QStringLiteral("QPushButton { color: white; border: 1px solid #0B2A5B; border-radius: 3px;"
                          " padding: 0 4px; background: %1; }"
                          "QPushButton:hover { border-color: #F0A33A; background: %2; }"
                          "QPushButton:pressed { background: %3; }")
        .arg(gradient.arg(QStringLiteral("#5C8FD6"), QStringLiteral("#2F62B0"), QStringLiteral("#1D4489")),
             gradient.arg(QStringLiteral("#7BA9EA"), QStringLiteral("#3F76C8"), QStringLiteral("#2A55A0")),
             gradient.arg(QStringLiteral("#1D4489"), QStringLiteral("#25519B"), QStringLiteral("#2F62B0")));
}

} // namespace

BracketBoard::BracketBoard(QWidget *parent)
    : QWidget(parent)
    , m_background(QStringLiteral(":/assets/board.jpg"))
{
    setObjectName(QStringLiteral("Board"));
    setFixedSize(kSize);
    for (const boardgeometry::LabelDescriptor &descriptor : boardgeometry::labels())
        createLabel(descriptor);
    m_screenTitle = findChild<QLabel *>(QStringLiteral("ScreenTitle"));
    m_playerName = findChild<QLabel *>(QStringLiteral("PlayerName"));
    for (const boardgeometry::ButtonDescriptor &descriptor : boardgeometry::buttons())
        createButton(descriptor);
    for (const boardgeometry::CellDescriptor &descriptor : boardgeometry::cells())
        m_cells.append(createCell(descriptor));
    // The Tab key walks the score cells and then the tie-breaker, in the order they were made.
    const QList<DbEdit *> typed = cellsOf(CellRole::Score) + cellsOf(CellRole::TieBreaker);
    // Each call links one pair of neighbours, so 127 typed cells take 126 calls, and a list of one
    // or none takes no call.
    for (qsizetype i = 1; i < typed.size(); ++i)
        setTabOrder(typed[i - 1], typed[i]);

    // Made after the cells: later siblings are stacked on top, so the list opens above the
    // bracket.
    m_playersList = new PlayersList(this);
    m_playersList->setGeometry(boardgeometry::kPlayersListBox);
}

DbEdit *BracketBoard::createCell(const boardgeometry::CellDescriptor &descriptor)
{
    auto *cell = new DbEdit(this);
    cell->setObjectName(descriptor.name);
    cell->setGeometry(descriptor.rect);
    cell->setFont(uiFont(descriptor.face, descriptor.pixelSize));
    cell->setFrame(false);
    cell->setTextMargins(1, 0, 1, 0);
    const bool team = descriptor.kind == boardgeometry::CellKind::Team;
    // Only team cells follow the descriptor's flag; scores and the tie-breaker are right-aligned
    // whatever it says.
    const bool right = team ? descriptor.rightAligned : true;
    cell->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    QPalette palette = cell->palette();
    palette.setColor(QPalette::Text, Qt::black);
    cell->setPalette(palette);
    // Has to happen before roleOf is asked about the cell, as the constructor does through cellsOf
    // once all cells are made.
    setCellColor(cell, descriptor.kind == boardgeometry::CellKind::Score ? kScoreColor : kNormalColor);
    if (team) {
        cell->setReadOnly(true);
        // Clicks, not typing, fill a bracket: no Tab stop, no context menu, and a hand to click with.
        cell->setFocusPolicy(Qt::ClickFocus);
        cell->setContextMenuPolicy(Qt::PreventContextMenu);
        cell->setCursor(Qt::PointingHandCursor);
        connect(cell, &DbEdit::mouseReleased, this, &BracketBoard::cellMouseUp);
    } else if (descriptor.kind == boardgeometry::CellKind::Score) {
        connect(cell, &DbEdit::textHandedOver, this, &BracketBoard::scoreTyped);
    }
    m_cellsByName.insert(descriptor.name, cell);
    return cell;
}

QLabel *BracketBoard::createLabel(const boardgeometry::LabelDescriptor &descriptor)
{
    auto *label = new QLabel(descriptor.text, this);
    label->setObjectName(descriptor.objectName);
    label->setFont(uiFont(descriptor.face, descriptor.pixelSize, descriptor.bold));
    label->setAlignment(descriptor.alignment);
    label->setWordWrap(descriptor.wordWrap);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, descriptor.color);
    label->setPalette(palette);
    // A size is empty when either side is zero or less, so a 40 by 0 rectangle also fits itself to
    // its text.
    if (descriptor.rect.size().isEmpty()) {
        label->move(descriptor.rect.topLeft());
        label->adjustSize();
    } else {
        label->setGeometry(descriptor.rect);
    }
    return label;
}

QPushButton *BracketBoard::createButton(const boardgeometry::ButtonDescriptor &descriptor)
{
    auto *button = new QPushButton(descriptor.caption, this);
    button->setObjectName(descriptor.objectName);
    button->setGeometry(descriptor.rect);
    button->setToolTip(descriptor.toolTip);
    button->setCursor(Qt::PointingHandCursor);
    // Clicking a button leaves the focus in the cell being typed into, so that cell's
    // focusOutEvent does not run and its text is still waiting when the button's slot starts.
    button->setFocusPolicy(Qt::NoFocus);
    button->setStyleSheet(buttonStyleSheet());
    return button;
}

// Finds each cell's field by the cell's object name; a name without a field is skipped and keeps
// the binding it had.
void BracketBoard::bindSources(DataSource *teams, DataSource *master, DataSource *players)
{
    for (DbEdit *cell : std::as_const(m_cells)) {
        const auto field = pool::cellToField(cell->objectName().toStdString());
        if (!field)
            continue;
        DataSource *source = field->source == pool::CellSource::Teams ? teams : master;
        cell->bind(source, QString::fromStdString(field->field));
    }
    m_playersList->setSource(players);
}

QPushButton *BracketBoard::button(const QString &objectName) const
{
    return findChild<QPushButton *>(objectName, Qt::FindDirectChildrenOnly);
}

QList<DbEdit *> BracketBoard::cellsOf(CellRole role) const
{
    QList<DbEdit *> found;
    for (DbEdit *cell : m_cells) {
        if (roleOf(cell) == role)
            found.append(cell);
    }
    return found;
}

// The order of the tests matters: a yellow cell is a score even when its name contains R1.
// Whatever matches no test counts as a bracket cell, even under an unexpected name.
BracketBoard::CellRole BracketBoard::roleOf(const DbEdit *cell)
{
    if (cellColor(cell) == kScoreColor)
        return CellRole::Score;
    const QString name = cell->objectName();
    if (name == kTieBreaker)
        return CellRole::TieBreaker;
    if (name.contains(QLatin1String("R1")))
        return CellRole::FirstRound;
    return CellRole::Bracket;
}

QString BracketBoard::bracketField(const DbEdit *cell)
{
    const auto field = pool::cellToField(cell->objectName().toStdString());
    return field ? QString::fromStdString(field->field) : QString();
}

QColor BracketBoard::cellColor(const DbEdit *cell)
{
    return cell->palette().color(QPalette::Base);
}

void BracketBoard::setCellColor(DbEdit *cell, const QColor &color)
{
    QPalette palette = cell->palette();
    palette.setColor(QPalette::Base, color);
    cell->setPalette(palette);
}

// One cell speaks for the whole bracket, which holds only while the bracket cells are rebound
// together.
DataSource *BracketBoard::bracketSource() const
{
    const DbEdit *champion = cell(QStringLiteral("R7_01"));
    return champion ? champion->link().source() : nullptr;
}

void BracketBoard::setScoreCellsVisible(bool visible)
{
    for (DbEdit *cell : cellsOf(CellRole::Score))
        cell->setVisible(visible);
}

// Asks isHidden rather than isVisible, because isVisible is also false while the window itself is
// not shown yet. With no score cells the answer is true.
bool BracketBoard::scoreCellsVisible() const
{
    const QList<DbEdit *> scores = cellsOf(CellRole::Score);
    return std::all_of(scores.begin(), scores.end(), [](const DbEdit *cell) { return !cell->isHidden(); });
}

void BracketBoard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_background.isNull())
        painter.fillRect(rect(), QColor(0x10, 0x16, 0x24));
    else
        painter.drawPixmap(rect(), m_background);
    // Both ends are included: top 10 and bottom 20 give a height of 11. The board paints the lines
    // itself, so they lie beneath its child widgets.
    for (const boardgeometry::LineDescriptor &line : boardgeometry::connectorLines())
        painter.fillRect(QRect(line.x, line.top, line.width, line.bottom - line.top + 1), Qt::white);
}
