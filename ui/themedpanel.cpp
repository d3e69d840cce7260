/*
 * Paints the whole widget with a vertical gradient stretched to its current height, which is why
 * Qt's automatic background fill is switched off.
 */
#include "ui/themedpanel.h"

#include <QLinearGradient>
#include <QPainter>

ThemedPanel::ThemedPanel(QWidget *parent)
    : QWidget(parent)
{
    setAutoFillBackground(false);
}

void ThemedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, QColor(0xE3, 0xEF, 0xFF));
    gradient.setColorAt(1, QColor(0xB9, 0xD3, 0xF7));
    painter.fillRect(rect(), gradient);
}
