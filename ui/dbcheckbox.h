#pragma once

#include "ui/fieldlink.h"

#include <QCheckBox>

/// A check box bound to a one-letter flag field: it shows checked only for "Y"; ticking writes "Y" and
/// unticking "N" at once, beginning the record's edit (on an empty table, its record).
class DbCheckBox : public QCheckBox, private FieldLink::Control {
    Q_OBJECT

public:
    explicit DbCheckBox(QWidget *parent = nullptr);

    void bind(DataSource *source, const QString &fieldName);
    FieldLink &link() { return m_link; }

private:
    void showFieldValue() override;
    bool hasTypedText() const override { return m_changed; }
    QString typedText() const override;

    void userToggled();

    FieldLink m_link;
    bool m_changed = false;
};
