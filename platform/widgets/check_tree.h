// A tree of check boxes with several columns, images in cells and whole rows
// selected, as the panels window lists the panels to show.
#pragma once

#include <QTreeWidget>

#include <functional>

class TCheckTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TCheckTree(QWidget* owner = nullptr);

    // A node under the parent (nullptr: a top node) with one text per column.
    QTreeWidgetItem* AddNode(QTreeWidgetItem* parent, const QStringList& texts, bool checked);
    void SetImage(QTreeWidgetItem* node, int column, const QIcon& image);
    bool Checked(const QTreeWidgetItem* node) const;
    void SetChecked(QTreeWidgetItem* node, bool checked);

    // The user ticked or unticked a node.
    std::function<void(QTreeWidgetItem* node)> OnChecked;

private:
    bool filling_ = false;
};
