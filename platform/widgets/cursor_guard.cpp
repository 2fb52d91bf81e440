#include "platform/widgets/cursor_guard.h"

#include <QCursor>
#include <QGuiApplication>

TCursorGuard::TCursorGuard() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TCursorGuard::~TCursorGuard() {
    QGuiApplication::restoreOverrideCursor();
}
