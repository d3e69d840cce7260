#pragma once

#include <QHeaderView>

/// A grid's row indicator: a narrow column in front of the rows that marks the focused row with a small
/// arrow.
class RowIndicatorHeader : public QHeaderView {
    Q_OBJECT

public:
    explicit RowIndicatorHeader(QWidget *parent = nullptr);

    int currentRow() const { return m_currentRow; }
    void setCurrentRow(int row);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    int m_currentRow = -1;
};
