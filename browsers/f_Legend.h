// The legend of a browser: what its row colours mean.
#pragma once

#include "browsers/f_Browser.h"

#include <QDialog>

class QListWidget;

class TFormLegend : public QDialog, public ILegendWindow {
    Q_OBJECT
public:
    explicit TFormLegend(QWidget* owner = nullptr);

    QListWidget* lbColors;

    void AddColor(const QColor& color, const QString& description) override;
    int Count() const;
};
