/*
 * Wraps QTreeWidget as a tree whose column 0 holds check boxes and reports only the user's ticks.
 * The programmatic changes made here (adding a node, setting an icon, setting a check state) raise
 * filling_ around themselves. The itemChanged handler ignores changes made while filling_ is set,
 * so OnChecked fires only for changes made outside these methods.
 */
#include "platform/widgets/check_tree.h"

TCheckTree::TCheckTree(QWidget* owner) : QTreeWidget(owner) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setAllColumnsShowFocus(true);
    setHeaderHidden(true);
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node, int column) {
        // itemChanged also fires for other columns and other kinds of change; only column 0
        // carries the check box.
        if (!filling_ && column == 0 && OnChecked) {
            OnChecked(node);
        }
    });
}

QTreeWidgetItem* TCheckTree::AddNode(QTreeWidgetItem* parent, const QStringList& texts,
                                     bool checked) {
    filling_ = true;
    // The column count grows to the widest row added and never shrinks here.
    if (columnCount() < texts.size()) {
        setColumnCount(static_cast<int>(texts.size()));
    }
    auto* node = parent ? new QTreeWidgetItem(parent, texts) : new QTreeWidgetItem(this, texts);
    node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
    node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
    return node;
}

void TCheckTree::SetImage(QTreeWidgetItem* node, int column, const QIcon& image) {
    filling_ = true;
    node->setIcon(column, image);
    filling_ = false;
}

bool TCheckTree::Checked(const QTreeWidgetItem* node) const {
    return node->checkState(0) == Qt::Checked;
}

void TCheckTree::SetChecked(QTreeWidgetItem* node, bool checked) {
    filling_ = true;
    node->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    filling_ = false;
}
