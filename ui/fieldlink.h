#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class DataSource;

/// Binds one control to one field of a data source: tells the control when to show the field anew, begins
/// an edit when the user starts typing, and writes the control's text into the field when it is handed
/// over. Rebinding to another source or field is one call.
class FieldLink : public QObject {
    Q_OBJECT

public:
    /// The control's side of the link.
    class Control {
    public:
        virtual ~Control() = default;
        /// Shows the field's current value, dropping anything typed and not yet handed over.
        virtual void showFieldValue() = 0;
        /// The text typed into the control, if it was changed since it last showed the field.
        virtual bool hasTypedText() const = 0;
        virtual QString typedText() const = 0;
    };

    explicit FieldLink(Control &control, QObject *parent = nullptr);
    ~FieldLink() override;

    void bind(DataSource *source, const QString &fieldName);
    DataSource *source() const { return m_source; }
    QString fieldName() const { return m_fieldName; }
    /// Position of the field in its table, -1 when unbound or the table lacks it.
    int field() const { return m_field; }
    bool isIntegerField() const;
    bool isRightAligned() const;
    /// The field's size in characters; 0 for integers or when unbound.
    int maxLength() const;

    QString text() const;

    /// Puts the table into edit state so typing can begin; on an empty table this begins its record.
    void edit();
    /// Writes the control's typed text into the field; a refused value throws and the control shows the
    /// field's value again.
    void handOver();
    /// Writes a value into the field of the edited record.
    void write(const QString &text);

private:
    void refresh();

    Control &m_control;
    QPointer<DataSource> m_source;
    QString m_fieldName;
    int m_field = -1;
};
