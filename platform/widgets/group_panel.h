// The panel above the journal grid that groups its rows: a column header
// dropped on it groups by that column (at the place it is dropped), a
// grouped column's button dragged back onto the header ungroups it, and a
// click on the button reverses the order of its groups.
#pragma once

#include <QWidget>

#include <functional>

class QHBoxLayout;
class QLabel;
class QToolButton;

class TGroupPanel : public QWidget {
    Q_OBJECT
public:
    explicit TGroupPanel(QWidget* owner = nullptr);

    // One button per grouping column, outermost first.
    void SetGroups(const QStringList& captions, const QStringList& fieldNames);
    void SetHint(const QString& hint);
    QString Hint() const;
    // The grouping position a drop at x lands on.
    int DropPosition(int x) const;

    std::function<void(const QString& fieldName, int position)> OnColumnDropped;
    std::function<void(const QString& fieldName)> OnGroupClicked;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* layout_;
    QLabel* hint_;
    std::vector<QToolButton*> buttons_;
    QPoint pressPos_;
};
