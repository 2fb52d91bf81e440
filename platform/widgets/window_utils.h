// Small window services the windows share: docking a window into a host,
// walking the parent chain, merging a window's popup menu into a menu of the
// main menu, switching a window's data actions and toolbars, and the OK and
// Cancel buttons of a dialog.
#pragma once

#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QHBoxLayout;
class QMenu;
class QPushButton;
class QWidget;

// Puts the window into the host as its only filling child and shows it; the
// window that was active before comes back to the front.
void DockInto(QWidget* window, QWidget* host);

// True when the ancestor is found on the control's parent chain (the control
// itself excluded).
bool IsChildOf(const QObject* control, const QObject* ancestor);

// The nearest parent (the object itself excluded) of the class; nullptr when
// there is none.
template <typename T> T* FindParentOfClass(const QObject* control) {
    for (QObject* parent = control ? control->parent() : nullptr; parent;
         parent = parent->parent()) {
        if (auto* found = qobject_cast<T*>(parent))
            return found;
    }
    return nullptr;
}

// The popup's items (then, after a separator, the extra ones) become the
// submenu's contents; nothing when the popup is missing or empty. The submenu
// is shown only with items, and enabled only when one of them is a visible
// item that is not a separator.
void LinkSubmenu(const QMenu* popup, QMenu* submenu, const QList<QAction*>& extraItems = {});

// The window's popup menu of that name; nullptr when it has none.
QMenu* FindPopup(const QWidget* window, const QString& name);

// Every action of the component whose "category" property is "Data" (in any
// letter case) is enabled exactly when readOnly is false.
void SetDataActionsReadOnly(const QObject* component, bool readOnly);

// Shows or hides every toolbar and dock panel of the component.
void SetToolbarsVisible(const QObject* component, bool visible);

// A dialog's "ОК" (the default button, named okName) and "Отмена"
// ("btnCancel") buttons at the right of a row the caller places.
QHBoxLayout* AddOkCancelRow(QPushButton*& ok, const QString& okName, QPushButton*& cancel);
