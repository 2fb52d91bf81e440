// The window shown while the program starts: the product picture, the
// version and the title. It closes itself after two seconds.
#pragma once

#include <QWidget>

class QLabel;
class QTimer;

class TFormSplash : public QWidget {
    Q_OBJECT
public:
    static constexpr int ShowTime = 2000;

    explicit TFormSplash(QWidget* parent = nullptr);

    QLabel* lbVersion;
    QLabel* lbTitle;
    QTimer* Timer1;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
