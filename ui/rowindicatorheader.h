#pragma once

#include <QHeaderView>

class DataSource;

/// The narrow column at the left of a grid that marks the table's current record: an arrow while
/// browsing, an edit cursor while it is being edited and a star while it is being added.
class RowIndicatorHeader : public QHeaderView {
    Q_OBJECT

public:
    static constexpr int kWidth = 12;

    explicit RowIndicatorHeader(DataSource &source, QWidget *parent = nullptr);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    DataSource &m_source;
};
