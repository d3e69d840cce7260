#pragma once

#include <QPixmap>
#include <QWidget>

class QLabel;

/// The bracket board: the whole 64-team bracket as one picture of fixed geometry on a stretched
/// background, shown in the main window's scroll box.
class BracketBoard : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kSize{788, 529};

    explicit BracketBoard(QWidget *parent = nullptr);

    QLabel *screenTitle() const { return m_screenTitle; }
    QLabel *playerName() const { return m_playerName; }

    /// Shows or hides every game-score cell.
    void setScoreCellsVisible(bool visible);
    bool scoreCellsVisible() const { return m_scoreCellsVisible; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *addLabel(const QString &objectName, const QRect &geometry, const QString &text, const QFont &font,
                     const QColor &color, Qt::Alignment alignment);

    QPixmap m_background;
    QLabel *m_screenTitle = nullptr;
    QLabel *m_playerName = nullptr;
    bool m_scoreCellsVisible = true;
};
