/*
 * Tests TCursorGuard: while it lives it shows the wait cursor as the application's override
 * cursor, and its destruction puts back whatever was there before, also when an exception unwinds
 * the scope.
 */
#include "platform/widgets/cursor_guard.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Gives Arrow when no override is set, so the shape can be compared even when the override stack
// is empty.
Qt::CursorShape OverrideShape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::ArrowCursor;
}

TEST(CursorGuard, RestoresWhenAnExceptionLeavesTheScope) {
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
    try {
        TCursorGuard guard;
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
        throw std::runtime_error("ошибка");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(CursorGuard, NestedGuardsBringBackThePreviousCursor) {
    // The test pushes its own cursor first and pops it at the end, so the override stack is empty
    // again for the tests that follow.
    QGuiApplication::setOverrideCursor(Qt::CrossCursor);
    {
        TCursorGuard outer;
        { TCursorGuard inner; }
        EXPECT_EQ(OverrideShape(), Qt::WaitCursor);
    }
    EXPECT_EQ(OverrideShape(), Qt::CrossCursor);
    QGuiApplication::restoreOverrideCursor();
}

} // namespace
