// The theme chooser and the themes, as the user switches them.
#include "shell/f_switch_theme.h"
#include "shell/themes.h"

#include "platform/settings/registry.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The key is deleted in SetUp, so each test starts with no saved theme.
const QString kKey = QStringLiteral("\\Test\\Themes");

class ThemesTest : public ::testing::Test {
protected:
    // OfficeXP is applied first so each test starts from a known theme, and TearDown goes back to
    // Zolan.
    void SetUp() override {
        TRegistry().DeleteKey(kKey);
        ApplyTheme(QStringLiteral("OfficeXP"));
    }
    void TearDown() override { ApplyTheme(QStringLiteral("Zolan")); }

    static QString Saved() {
        TRegistry registry;
        if (!registry.OpenKeyReadOnly(kKey) ||
            !registry.ValueExists(QStringLiteral("DefaultThemeName")))
            return QStringLiteral("<none>");
        return registry.ReadString(QStringLiteral("DefaultThemeName"));
    }

    // Making an item current is enough to preview its theme, as the first test shows. The ASSERT
    // only returns from this helper, not from the test.
    static void Focus(TFormSwitchTheme& form, const QString& theme) {
        const auto items = form.VST->findItems(theme, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << theme.toStdString();
        form.VST->setCurrentItem(items.front());
    }
};

TEST_F(ThemesTest, PreviewingAndCancellingBringsBackTheThemeAndSavesNothing) {
    const QColor officeWindow = QApplication::palette().color(QPalette::Window);
    // The same checks run for both ways of cancelling: Button2, then Escape.
    for (const bool byEscape : {false, true}) {
        TFormSwitchTheme form(kKey);
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Переключение тем"));
        ASSERT_NE(form.VST->currentItem(), nullptr);
        EXPECT_EQ(form.VST->currentItem()->text(0), QStringLiteral("OfficeXP"));
        form.show();
        Focus(form, QStringLiteral("Dark"));
        EXPECT_EQ(CurrentThemeName(), QStringLiteral("Dark"));
        EXPECT_LT(QApplication::palette().color(QPalette::Window).lightnessF(), 0.3);
        // Key_Up moves from Dark to the item above it, OfficeXP, and previews that theme.
        QTest::keyClick(form.VST, Qt::Key_Up);
        EXPECT_EQ(CurrentThemeName(), QStringLiteral("OfficeXP"));
        Focus(form, QStringLiteral("Zolan"));
        EXPECT_EQ(CurrentThemeName(), QStringLiteral("Zolan"));
        if (byEscape)
            QTest::keyClick(&form, Qt::Key_Escape);
        else
            form.Button2->click();
        // Cancelling brings back the theme that was active when the chooser opened, down to the
        // palette colour, and writes nothing.
        EXPECT_EQ(form.result(), QDialog::Rejected);
        EXPECT_EQ(CurrentThemeName(), QStringLiteral("OfficeXP"));
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), officeWindow);
        EXPECT_EQ(Saved(), QStringLiteral("<none>"));
    }
}

// With nothing saved, SavedThemeName gives Zolan. Button1 saves the current item, and a new
// chooser opens on it. A saved empty name also gives Zolan, and an unknown theme name applies
// Zolan.
TEST_F(ThemesTest, TheChosenThemeIsKeptAndAnEmptySettingGivesZolan) {
    EXPECT_EQ(SavedThemeName(kKey), QStringLiteral("Zolan"));
    TFormSwitchTheme form(kKey);
    Focus(form, QStringLiteral("Dark"));
    form.Button1->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(Saved(), QStringLiteral("Dark"));
    EXPECT_EQ(SavedThemeName(kKey), QStringLiteral("Dark"));

    TFormSwitchTheme again(kKey);
    EXPECT_EQ(again.VST->currentItem()->text(0), QStringLiteral("Dark"));

    SaveThemeName(kKey, QString());
    EXPECT_EQ(SavedThemeName(kKey), QStringLiteral("Zolan"));
    ApplyTheme(QStringLiteral("нет такой"));
    EXPECT_EQ(CurrentThemeName(), QStringLiteral("Zolan"));
}

} // namespace
