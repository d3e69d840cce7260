#include "bracketboard.h"

#include "fonts.h"

#include <QLabel>
#include <QPainter>

BracketBoard::BracketBoard(QWidget *parent) : QWidget(parent), m_background(QStringLiteral(":/assets/board.jpg"))
{
    setObjectName(QStringLiteral("Board"));
    setFixedSize(kSize);
    m_screenTitle = addLabel(QStringLiteral("ScreenTitle"), {220, 4, 349, 26}, QStringLiteral("Kestra Basketball"),
                             uiFont(Face::Serif, 24, true), Qt::white, Qt::AlignHCenter | Qt::AlignTop);
    m_playerName = addLabel(QStringLiteral("PlayerName"), {292, 86, 209, 29}, QString(),
                            uiFont(Face::Sans, 13, true), QColor(0x00, 0xFF, 0xFF), Qt::AlignHCenter | Qt::AlignTop);
}

QLabel *BracketBoard::addLabel(const QString &objectName, const QRect &geometry, const QString &text,
                               const QFont &font, const QColor &color, Qt::Alignment alignment)
{
    auto *label = new QLabel(text, this);
    label->setObjectName(objectName);
    label->setGeometry(geometry);
    label->setFont(font);
    label->setAlignment(alignment);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

void BracketBoard::setScoreCellsVisible(bool visible)
{
    m_scoreCellsVisible = visible;
}

void BracketBoard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_background.isNull())
        painter.fillRect(rect(), QColor(0x10, 0x16, 0x24));
    else
        painter.drawPixmap(rect(), m_background);
}
