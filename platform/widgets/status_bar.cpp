/*
 * Lays out sunken label panels in a row, keeping each requested width beside its label so
 * PanelWidth can report it; a negative width makes the panel stretch into leftover room.
 */
#include "platform/widgets/status_bar.h"

#include <QHBoxLayout>
#include <QLabel>

TStatusBar::TStatusBar(QWidget* owner) : QWidget(owner), layout_(new QHBoxLayout(this)) {
    layout_->setContentsMargins(2, 1, 2, 1);
    layout_->setSpacing(2);
}

int TStatusBar::AddPanel(int width) {
    auto* panel = new QLabel(this);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Sunken);
    // Both vectors must grow before SetPanelWidth, which writes through at() on the new index.
    panels_.push_back(panel);
    widths_.push_back(width);
    layout_->addWidget(panel);
    SetPanelWidth(PanelCount() - 1, width);
    return PanelCount() - 1;
}

QString TStatusBar::PanelText(int panel) const {
    return panels_.at(panel)->text();
}

void TStatusBar::SetPanelText(int panel, const QString& text) {
    panels_.at(panel)->setText(text);
}

void TStatusBar::SetPanelWidth(int panel, int width) {
    widths_.at(panel) = width;
    QLabel* label = panels_.at(panel);
    if (width < 0) {
        // Both limits are reset because an earlier setFixedWidth pinned them; otherwise a panel
        // switched to -1 could not stretch.
        label->setMinimumWidth(0);
        label->setMaximumWidth(QWIDGETSIZE_MAX);
        layout_->setStretchFactor(label, 1);
    } else {
        label->setFixedWidth(width);
        layout_->setStretchFactor(label, 0);
    }
}

void TStatusBar::SetPanelColor(int panel, const QColor& color) {
    QLabel* label = panels_.at(panel);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
}
