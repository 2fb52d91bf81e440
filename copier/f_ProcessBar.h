#pragma once

#include <QDialog>

class QProgressBar;

// The small always-on-top window with one progress bar that an import shows
// while it copies, one step per table.
class TFormProcessBar : public QDialog {
    Q_OBJECT

public:
    explicit TFormProcessBar(QWidget* parent = nullptr);

    void SetMax(int max);
    // Sets the window caption and shows the window.
    void ShowWithCaption(const QString& caption);
    // Advances the bar by one and lets the screen repaint.
    void Step();

    QProgressBar* ProgressBar1;
};
