// The about window: the product picture, the version and the ways to reach
// the maker. A click on the picture, the close button or Esc closes it.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

class TFormAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFormAbout(QWidget* parent = nullptr);

    QLabel* lbVersionCaption;
    QLabel* lbVersion;
    QLabel* lbSupport;
    QLabel* lbSite;
    QPushButton* btnClose;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
