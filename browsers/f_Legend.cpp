/*
 * Builds the legend dialog as a single list. Each AddColor call appends one item that holds the
 * description, with the colour both as its drawn swatch and under UserRole. Count reports how many
 * colours have been added.
 */
#include "browsers/f_Legend.h"

#include <QListWidget>
#include <QVBoxLayout>

TFormLegend::TFormLegend(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("FormLegend"));
    setWindowTitle(QStringLiteral("Легенда"));
    lbColors = new QListWidget(this);
    lbColors->setObjectName(QStringLiteral("lbColors"));
    lbColors->setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbColors);
    resize(260, 200);
}

void TFormLegend::AddColor(const QColor& color, const QString& description) {
    // A colour as decoration is drawn as a swatch in front of the text.
    auto* item = new QListWidgetItem(description, lbColors);
    item->setData(Qt::DecorationRole, color);
    item->setData(Qt::UserRole, color);
}

int TFormLegend::Count() const {
    return lbColors->count();
}
