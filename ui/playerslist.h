#pragma once

#include <QString>
#include <QWidget>

class DataSource;
class QKeyEvent;
class QTableView;
class TableModel;

/// The player drop-down: a lookup list over the players table in its current order, with a last-name and
/// a first-name column. The user picks from it and cannot type. Its own box is zero pixels high, so only
/// the list shows, dropping down below the box. The list reads the table itself, so any number of players
/// costs only the rows on screen.
class PlayersList : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDropDownRows = 15;

    explicit PlayersList(QWidget *parent = nullptr);
    ~PlayersList() override;

    void setSource(DataSource *players);

    /// Drops the list down: tells listeners it pops up, then shows it below the box.
    void dropDown();
    bool isDroppedDown() const;
    /// Makes the list's first entry its current one.
    void selectFirst();

    /// The row current in the list (-1 when it holds no player) and its names.
    int currentRow() const;
    QString currentLastName() const;
    QString currentFirstName() const;
    /// The picked player's last name; unchanged by a drop-down closed without a pick, and emptied when the
    /// list drops down after that player has left the players table.
    QString displayText() const { return m_displayText; }

    QTableView *view() const { return m_view; }

signals:
    /// The list is about to drop down.
    void popup();
    /// The list has closed, with or without a pick.
    void closeUp();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString currentText(int column) const;
    void fitToContents();
    void pick();
    /// Empties the display text when the picked player is no longer in the players table.
    void forgetPickIfGone();
    bool handleKey(const QKeyEvent *event);

    QTableView *m_view = nullptr;
    TableModel *m_model = nullptr;
    DataSource *m_source = nullptr;
    QString m_displayText;
    QString m_pickedFirstName;
};
