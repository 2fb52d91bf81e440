// A status bar of fixed-width panels; a panel of width -1 takes the room the
// others leave. Panels are numbered from the left.
#pragma once

#include <QColor>
#include <QWidget>

class QHBoxLayout;
class QLabel;

class TStatusBar : public QWidget {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* owner = nullptr);

    int AddPanel(int width);
    int PanelCount() const { return static_cast<int>(panels_.size()); }
    QString PanelText(int panel) const;
    void SetPanelText(int panel, const QString& text);
    int PanelWidth(int panel) const { return widths_.at(panel); }
    void SetPanelWidth(int panel, int width);
    void SetPanelColor(int panel, const QColor& color);

private:
    QHBoxLayout* layout_;
    std::vector<QLabel*> panels_;
    std::vector<int> widths_;
};
