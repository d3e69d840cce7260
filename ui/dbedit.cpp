/*
 * Keeps a line edit and a table field in step. A change by the user first passes beginTyping,
 * which puts the record into edit and marks the text as typed; Return or loss of focus then hands
 * the text over. Showing the field's value clears the mark and drops whatever was typed.
 */
#include "ui/dbedit.h"

#include "ui/datasource.h"
#include "ui/errorguard.h"

#include <QKeyEvent>
#include <QRegularExpressionValidator>

namespace {

bool changesText(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut) ||
        event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord) ||
        event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::Undo) ||
        event->matches(QKeySequence::Redo))
        return true;
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete)
        return true;
    // Tab, Return and most Ctrl combinations carry control characters or no text, so they do not
    // begin an edit.
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace

DbEdit::DbEdit(QWidget *parent)
    : QLineEdit(parent)
    , m_link(*this, this)
{
    connect(this, &QLineEdit::returnPressed, this, &DbEdit::handOverWithErrorBox);
    // Changes that come without a key press (a paste from the context menu, a drop) begin the edit too.
    connect(this, &QLineEdit::textEdited, this, [this] { beginTyping(); });
}

void DbEdit::bind(DataSource *source, const QString &fieldName)
{
    // Cleared before the link changes, so text typed for the old field does not count as typed for
    // the new one.
    m_typed = false;
    m_link.bind(source, fieldName);
    applyFieldFormat();
}

void DbEdit::applyFieldFormat()
{
    if (m_link.isIntegerField()) {
        static const QRegularExpression wholeNumber(QStringLiteral("[+-]?[0-9]*"));
        setValidator(new QRegularExpressionValidator(wholeNumber, this));
        setMaxLength(11);
    } else {
        setValidator(nullptr);
        setMaxLength(m_link.maxLength() > 0 ? m_link.maxLength() : 32767);
    }
}

void DbEdit::showFieldValue()
{
    m_typed = false;
    const QString value = m_link.text();
    // Setting an equal text would still move the cursor and clear the undo history.
    if (text() != value)
        setText(value);
    setModified(false);
}

bool DbEdit::beginTyping()
{
    if (m_typed)
        return true;
    if (isReadOnly() || !m_link.source())
        return false;
    // Marked before the edit begins, so the text already counts as typed while the table reacts;
    // on failure showFieldValue takes the mark back.
    m_typed = true;
    if (!runGuarded(this, [this] { m_link.edit(); })) {
        showFieldValue();
        return false;
    }
    return true;
}

void DbEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && m_typed) {
        showFieldValue();
        return;
    }
    // The edit must begin before the base class changes the text, so a refused edit leaves the
    // text as it was.
    if (changesText(event) && !beginTyping()) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DbEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!event->commitString().isEmpty() && !beginTyping())
        return;
    QLineEdit::inputMethodEvent(event);
}

void DbEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    handOverWithErrorBox();
}

void DbEdit::handOverWithErrorBox()
{
    // Read before the hand-over, so leaving an untouched cell emits nothing.
    const bool typed = m_typed && m_link.source();
    if (runGuarded(this, [this] { m_link.handOver(); }) && typed)
        emit textHandedOver(this);
}

void DbEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // The widget that was pressed also gets a release outside it, so dragging off the cell cancels
    // the click.
    if (rect().contains(event->position().toPoint()))
        emit mouseReleased(this, event->button());
}
