#include "ui/dbcheckbox.h"

#include "ui/datasource.h"
#include "ui/errorguard.h"

#include <QSignalBlocker>

DbCheckBox::DbCheckBox(QWidget *parent)
    : QCheckBox(parent)
    , m_link(*this, this)
{
    // clicked comes from the user only (mouse or Space), never from showing the field.
    connect(this, &QCheckBox::clicked, this, &DbCheckBox::userToggled);
}

void DbCheckBox::bind(DataSource *source, const QString &fieldName)
{
    m_changed = false;
    m_link.bind(source, fieldName);
}

void DbCheckBox::showFieldValue()
{
    m_changed = false;
    const QSignalBlocker blocker(this);
    setChecked(m_link.text() == QLatin1String("Y"));
}

QString DbCheckBox::typedText() const
{
    return isChecked() ? QStringLiteral("Y") : QStringLiteral("N");
}

void DbCheckBox::userToggled()
{
    if (!m_link.source()) {
        showFieldValue();
        return;
    }
    // Marked as changed first, so beginning the edit does not show the old value over the new one.
    m_changed = true;
    if (!runGuarded(this, [this] {
            m_link.edit();
            m_link.handOver();
        }))
        showFieldValue();
}
