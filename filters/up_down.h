// A pair of arrow buttons beside a box, one step forward and one back, as the
// date editors page through months and quarters with them.
#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

class TUpDown : public QWidget {
    Q_OBJECT
public:
    // The buttons are named for screen readers by what a step does.
    TUpDown(const QString& forwardName, const QString& backName, QWidget* owner = nullptr);

    QToolButton* btnUp;
    QToolButton* btnDown;

    std::function<void(int step)> OnStep;
};
