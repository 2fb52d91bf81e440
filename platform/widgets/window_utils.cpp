/*
 * Helpers for embedding windows in host widgets and for adjusting menus, actions, toolbars and
 * dialog buttons found through the Qt object tree.
 */
#include "platform/widgets/window_utils.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

void DockInto(QWidget* window, QWidget* host) {
    // Held in a QPointer so it reads as null if docking destroys the active window.
    const QPointer<QWidget> previous = QApplication::activeWindow();
    window->setParent(host);
    // Reparenting and clearing the flags make the window a plain child but hide it, hence
    // setVisible afterwards.
    window->setWindowFlags(Qt::Widget);
    if (auto* panel = qobject_cast<QDockWidget*>(host)) {
        // A dock panel holds one window, set as its widget, not in a layout.
        panel->setWidget(window);
    } else {
        QLayout* layout = host->layout();
        if (!layout) {
            layout = new QVBoxLayout(host);
            layout->setContentsMargins(0, 0, 0, 0);
        }
        layout->addWidget(window);
    }
    window->setVisible(true);
    // Focus returns to the previously active window unless it is the docked window or lies inside
    // it.
    if (previous && previous != window && !IsChildOf(previous, window)) {
        previous->raise();
        previous->activateWindow();
    }
}

bool IsChildOf(const QObject* control, const QObject* ancestor) {
    if (!control || !ancestor)
        return false;
    // Only strict ancestors count, and null input gives false.
    for (const QObject* parent = control->parent(); parent; parent = parent->parent()) {
        if (parent == ancestor)
            return true;
    }
    return false;
}

void LinkSubmenu(const QMenu* popup, QMenu* submenu, const QList<QAction*>& extraItems) {
    submenu->clear();
    if (popup)
        submenu->addActions(popup->actions());
    if (!submenu->isEmpty() && !extraItems.isEmpty())
        submenu->addSeparator();
    submenu->addActions(extraItems);
    // The submenu is shown when it has any item, enabled only when some visible item is not a
    // separator.
    bool usable = false;
    for (const QAction* item : submenu->actions())
        usable = usable || (item->isVisible() && !item->isSeparator());
    submenu->menuAction()->setVisible(!submenu->isEmpty());
    submenu->menuAction()->setEnabled(usable);
}

QMenu* FindPopup(const QWidget* window, const QString& name) {
    return window ? window->findChild<QMenu*>(name) : nullptr;
}

void SetDataActionsReadOnly(const QObject* component, bool readOnly) {
    if (!component)
        return;
    for (QAction* action : component->findChildren<QAction*>()) {
        // Actions without a category read as an empty string and are left alone.
        if (action->property("category").toString().toUpper() == QLatin1String("DATA"))
            action->setEnabled(!readOnly);
    }
}

void SetToolbarsVisible(const QObject* component, bool visible) {
    if (!component)
        return;
    for (QToolBar* bar : component->findChildren<QToolBar*>())
        bar->setVisible(visible);
    for (QDockWidget* panel : component->findChildren<QDockWidget*>())
        panel->setVisible(visible);
}

// The buttons and layout have no parent until the returned row is placed on a widget; the stretch
// pushes both buttons to the right, and the first button is default.
QHBoxLayout* AddOkCancelRow(QPushButton*& ok, const QString& okName, QPushButton*& cancel) {
    ok = new QPushButton(QStringLiteral("ОК"));
    ok->setObjectName(okName);
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Отмена"));
    cancel->setObjectName(QStringLiteral("btnCancel"));
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}
