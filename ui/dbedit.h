#pragma once

#include "ui/fieldlink.h"

#include <QLineEdit>

/// A one-line edit bound to a table field. It shows the current record's field and follows record changes;
/// typing begins an edit of the record; the text goes into the field when the edit loses focus, when Enter
/// is pressed, and before the table posts or saves. Integer fields take only whole numbers.
class DbEdit : public QLineEdit, private FieldLink::Control {
    Q_OBJECT

public:
    explicit DbEdit(QWidget *parent = nullptr);

    void bind(DataSource *source, const QString &fieldName);
    FieldLink &link() { return m_link; }
    const FieldLink &link() const { return m_link; }

signals:
    /// A mouse button was released over the edit.
    void mouseReleased(DbEdit *edit, Qt::MouseButton button);
    /// Text typed into the edit went into its field on focus-out or Enter.
    void textHandedOver(DbEdit *edit);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;

private:
    void showFieldValue() override;
    bool hasTypedText() const override { return m_typed; }
    QString typedText() const override { return text(); }

    /// Begins the record's edit before the first change of the text; false when the edit was refused.
    bool beginTyping();
    void handOverWithErrorBox();
    void applyFieldFormat();

    FieldLink m_link;
    bool m_typed = false;
};
