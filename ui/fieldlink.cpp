/*
 * Carries values between one control and one table field. The source's signals lead to refresh(),
 * which has the control show the field; the other way, handOver() takes the typed text and passes
 * it to write(), which sets it in the table. bind() joins the link to a source, leaving the
 * previous one first.
 */
#include "ui/fieldlink.h"

#include "ui/datasource.h"

FieldLink::FieldLink(Control &control, QObject *parent)
    : QObject(parent)
    , m_control(control)
{
}

FieldLink::~FieldLink()
{
    if (m_source)
        m_source->removeLink(this);
}

void FieldLink::bind(DataSource *source, const QString &fieldName)
{
    if (m_source) {
        m_source->removeLink(this);
        disconnect(m_source, nullptr, this, nullptr);
    }
    m_source = source;
    m_fieldName = fieldName;
    m_field = source ? source->table().definition().fieldIndex(fieldName.toStdString()) : -1;
    if (source) {
        source->addLink(this);
        connect(source, &DataSource::currentChanged, this, &FieldLink::refresh);
        connect(source, &DataSource::reset, this, &FieldLink::refresh);
        connect(source, &DataSource::stateChanged, this, &FieldLink::refresh);
        // The control shows the current record alone, so changes to other rows are passed over.
        connect(source, &DataSource::rowChanged, this, [this](int row) {
            if (m_source && row == m_source->table().currentRow())
                refresh();
        });
    }
    m_control.showFieldValue();
}

bool FieldLink::isIntegerField() const
{
    return m_source && m_field >= 0 && m_source->table().field(m_field).type == pool::FieldType::Integer;
}

bool FieldLink::isRightAligned() const
{
    return m_source && m_field >= 0 && m_source->table().field(m_field).rightAligned;
}

int FieldLink::maxLength() const
{
    return m_source && m_field >= 0 ? m_source->table().field(m_field).size : 0;
}

QString FieldLink::text() const
{
    return m_source ? m_source->text(m_field) : QString();
}

void FieldLink::refresh()
{
    // Typed text survives the table's own notifications while its edit lasts; a cancelled edit or a
    // closed table shows the field again.
    const bool editing = m_source && m_source->table().isEditing();
    if (!m_control.hasTypedText() || !editing)
        m_control.showFieldValue();
}

void FieldLink::edit()
{
    if (m_source)
        m_source->table().edit();
}

void FieldLink::handOver()
{
    if (!m_source || !m_control.hasTypedText())
        return;
    const QString typed = m_control.typedText();
    try {
        write(typed);
    } catch (...) {
        // The refused text is dropped before the error goes on to the caller, so a later hand-over
        // does not try it again.
        m_control.showFieldValue();
        throw;
    }
    m_control.showFieldValue();
}

void FieldLink::write(const QString &text)
{
    pool::Table &table = m_source->table();
    // Asks for the edit state itself, so a caller need not have called edit() first.
    table.edit();
    table.setText(m_field, text.toStdString());
}
