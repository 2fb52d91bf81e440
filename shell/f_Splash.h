// The window shown while the program starts: the product picture, the
// version and the title. It closes itself after two seconds, or as soon as a
// modal window (a message, a question) opens: staying on top, it would hide
// that window, which waits for an answer, until it closed.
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
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
};
