/*
 * Sets the wait cursor only under a QGuiApplication; shown_ makes the destructor restore only what
 * was set.
 */
#include "platform/widgets/cursor_guard.h"

#include <QCursor>
#include <QGuiApplication>

TCursorGuard::TCursorGuard()
    : shown_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (shown_)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TCursorGuard::~TCursorGuard() {
    if (shown_)
        QGuiApplication::restoreOverrideCursor();
}
