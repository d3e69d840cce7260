/*
 * Supplies the common parts from which the set-up dialogs are put together: the font, the panel,
 * and buttons and labels at fixed positions. Button handlers run through runGuarded(), so errors
 * are dealt with in one place.
 */
#include "ui/pooldialog.h"

#include "reports/fonts.h"
#include "ui/errorguard.h"
#include "ui/themedpanel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

PoolDialog::PoolDialog(QWidget *parent, const QString &title, Border border, QSize clientSize)
    : DialogFrame(parent, title, border, clientSize, textFont(11))
{
}

QFont PoolDialog::textFont(int pixelSize, bool bold)
{
    QFont font = uiFont(Face::Sans, pixelSize, bold);
    font.setStretch(96);
    return font;
}

ThemedPanel *PoolDialog::fillWithPanel()
{
    auto *panel = new ThemedPanel(this);
    panel->setObjectName(QStringLiteral("ThemedPanel"));
    // The size is read once, so the panel would not follow a later resize of the dialog.
    panel->setGeometry(rect());
    return panel;
}

QPushButton *PoolDialog::addButton(QWidget *parent, const QString &objectName, const QString &caption,
                                   const QRect &geometry, std::function<void()> handler)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(objectName);
    button->setGeometry(geometry);
    // Push buttons inside a QDialog are auto-default unless told otherwise, and Enter would then
    // press one.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this,
            [this, handler = std::move(handler)] { runGuarded(this, handler); });
    return button;
}

QLabel *PoolDialog::addLabel(QWidget *parent, const QString &objectName, const QString &text,
                             const QRect &geometry, const QFont &font)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    // A rectangle with no width or no height counts as empty: (8, 10, 0, 0) puts the label at (8,
    // 10) and fits it to its text. The font must be set by then, as adjustSize() measures with it.
    if (geometry.size().isEmpty()) {
        label->adjustSize();
        label->move(geometry.topLeft());
    } else {
        label->setGeometry(geometry);
    }
    return label;
}

void PoolDialog::keyPressEvent(QKeyEvent *event)
{
    // Without a cancel button Esc has nothing to press.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Returning without the base class keeps QDialog from rejecting the dialog; accepting the
        // event keeps it from passing on to the parent.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
