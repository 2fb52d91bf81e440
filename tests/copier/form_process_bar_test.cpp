/*
 * Checks that the progress form starts with a zero maximum and a fixed size, then shows on top
 * with the given caption and no close button, and advances one unit per Step after SetMax.
 */
#include "copier/f_ProcessBar.h"

#include <QProgressBar>

#include <gtest/gtest.h>

namespace {

TEST(TFormProcessBarTest, StepsUpToTheMaximumAndStaysOnTop) {
    TFormProcessBar form;
    auto* bar = form.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_EQ(form.size(), QSize(318, 38));
    EXPECT_EQ(bar->geometry(), QRect(10, 10, 297, 17));

    form.SetMax(3);
    form.ShowWithCaption(QStringLiteral("Подождите идет копирование БД"));
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Подождите идет копирование БД"));
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowCloseButtonHint));

    // Two steps against a maximum of 3 leave the bar at 2, short of its end.
    form.Step();
    form.Step();
    EXPECT_EQ(bar->value(), 2);
    EXPECT_EQ(bar->maximum(), 3);
}

} // namespace
