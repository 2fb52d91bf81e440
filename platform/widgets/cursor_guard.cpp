#include "platform/widgets/cursor_guard.h"

#include <QCursor>
#include <QGuiApplication>

TCursorGuard::TCursorGuard()
    : FShown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
    if (FShown)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TCursorGuard::~TCursorGuard() {
    if (FShown)
        QGuiApplication::restoreOverrideCursor();
}
