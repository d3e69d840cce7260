#pragma once

#include <QWidget>

/// The background panel of dialogs and button bars in the program's theme: a soft blue gradient.
class ThemedPanel : public QWidget {
    Q_OBJECT

public:
    explicit ThemedPanel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
