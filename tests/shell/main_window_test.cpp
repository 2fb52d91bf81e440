#include "shell/f_About.h"
#include "shell/f_Splash.h"
#include "shell/f_main.h"

#include "connect/Connectors.h"
#include "platform/widgets/form_layout.h"
#include "shell/utils.h"
#include "tests/support/modal_answers.h"

#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

const QString kTitle = QStringLiteral("Kavrel : Семейный бюджет");
const QString kSettingsKey = QStringLiteral("\\Software\\Ovro\\Forms\\Application\\") + kTitle;
// The menus of the main window without a window in a tab.
const QStringList kOwnMenus = {"Файл", "Журналы", "Справочники", "Сервис", "Справка"};

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetApplicationTitle(kTitle);
        TRegistry().DeleteKey(kSettingsKey);
    }

    static QStringList VisibleMenus(const TFormMain& form) {
        QStringList titles;
        for (const QAction* item : form.TBXToolBar1->actions()) {
            if (item->isVisible())
                titles.append(item->text());
        }
        return titles;
    }

    // A window for a tab, with a popup that the main menu takes over.
    static QWidget* PageWithActions(const QString& action) {
        auto* page = new QWidget;
        auto* popup = new QMenu(page);
        popup->setObjectName(QStringLiteral("pmActions"));
        popup->addAction(action);
        return page;
    }
};

TEST_F(MainWindowTest, ShowsTheTitleAndOnlyTheMenusThatHaveItems) {
    TFormMain form;
    EXPECT_EQ(form.windowTitle(), kTitle);
    EXPECT_EQ(VisibleMenus(form), kOwnMenus);
    EXPECT_EQ(form.tbiFile->actions(), QList<QAction*>{form.actExit});
    EXPECT_EQ(form.tbiSubHelp->actions(), QList<QAction*>{form.actAbout});
    EXPECT_EQ(form.actAbout->text(), QStringLiteral("О программе..."));
    EXPECT_EQ(form.actExit->text(), QStringLiteral("Выход"));
    EXPECT_EQ(form.actClosePage->text(), QStringLiteral("Закрыть закладку"));
    EXPECT_EQ(form.actClosePage->shortcut(), QKeySequence(QStringLiteral("Ctrl+F4")));
}

TEST_F(MainWindowTest, ClosingTabsHidesThemAndTheirMenus) {
    TFormMain form;
    form.pcMain->addTab(PageWithActions(QStringLiteral("Добавить")), QStringLiteral("Журнал"));
    form.pcMain->addTab(PageWithActions(QStringLiteral("Обновить")), QStringLiteral("Курсы"));
    form.ActivatePage(1);
    EXPECT_EQ(VisibleMenus(form).value(1), QStringLiteral("Действие"));
    EXPECT_EQ(form.tbiActions->actions().value(0)->text(), QStringLiteral("Обновить"));

    form.actClosePage->trigger();
    EXPECT_FALSE(form.pcMain->isTabVisible(1));
    EXPECT_EQ(form.pcMain->currentIndex(), 0) << "the first visible tab becomes active";
    EXPECT_EQ(form.tbiActions->actions().value(0)->text(), QStringLiteral("Добавить"));

    form.actClosePage->trigger();
    EXPECT_EQ(form.pcMain->count(), 2) << "closed tabs are only hidden";
    EXPECT_TRUE(form.tbiActions->isEmpty());
    EXPECT_EQ(VisibleMenus(form), kOwnMenus);
}

TEST_F(MainWindowTest, ExitClosesTheWindowAndItsPlacementComesBack) {
    {
        TFormMain form;
        form.show();
        form.setGeometry(40, 60, 700, 500);
        form.actExit->trigger();
        EXPECT_FALSE(form.isVisible());
    }
    TFormMain again;
    EXPECT_EQ(again.geometry().size(), QSize(700, 500));
    EXPECT_EQ(ReadRegInt(HKEY_CURRENT_USER, kSettingsKey + QStringLiteral("\\MainForm"),
                         QStringLiteral("State"), -1),
              0);
}

TEST_F(MainWindowTest, MaximisedPlacementRestoresOnlyTheState) {
    QWidget window;
    window.setGeometry(10, 20, 300, 200);
    TRegistry registry;
    registry.OpenKey(QStringLiteral("\\Test\\Placement"), true);
    registry.WriteInteger(QStringLiteral("State"), 2);
    registry.WriteInteger(QStringLiteral("Width"), 999);
    registry.CloseKey();
    LoadFormPlacement(&window, QStringLiteral("\\Test\\Placement"));
    EXPECT_TRUE(window.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(window.geometry().width(), 300);

    QWidget untouched;
    untouched.setGeometry(10, 20, 300, 200);
    LoadFormPlacement(&untouched, QStringLiteral("\\Test\\Missing"));
    EXPECT_EQ(untouched.geometry(), QRect(10, 20, 300, 200));
}

TEST_F(MainWindowTest, ToolbarsAndPanelsKeepTheirDockAndVisibility) {
    const QString key = QStringLiteral("\\Test\\Bars");
    TRegistry().DeleteKey(key);
    auto build = [](QMainWindow& window) {
        auto* toolBar = new QToolBar(&window);
        toolBar->setObjectName(QStringLiteral("tbMain"));
        window.addToolBar(Qt::TopToolBarArea, toolBar);
        auto* panel = new QDockWidget(&window);
        panel->setObjectName(QStringLiteral("dpHelp"));
        window.addDockWidget(Qt::LeftDockWidgetArea, panel);
        return std::pair(toolBar, panel);
    };
    {
        QMainWindow window;
        auto [toolBar, panel] = build(window);
        window.show();
        window.addToolBar(Qt::BottomToolBarArea, toolBar);
        window.addDockWidget(Qt::RightDockWidgetArea, panel);
        panel->hide();
        SaveToolbars(&window, key, false);
    }
    QMainWindow window;
    auto [toolBar, panel] = build(window);
    window.show();
    LoadToolbars(&window, key, false);
    EXPECT_EQ(window.toolBarArea(toolBar), Qt::BottomToolBarArea);
    EXPECT_EQ(window.dockWidgetArea(panel), Qt::RightDockWidgetArea);
    EXPECT_TRUE(panel->isHidden());
    EXPECT_FALSE(toolBar->isHidden()) << "toolbar visibility is kept only when asked";

    TRegistry registry;
    registry.OpenKey(key + QStringLiteral("\\dpHelp"), false);
    registry.WriteBool(QStringLiteral("Floating"), true);
    registry.WriteString(QStringLiteral("DockName"), QString());
    registry.DeleteValue(QStringLiteral("Visible"));
    registry.CloseKey();
    panel->show();
    LoadToolbars(&window, key, false);
    EXPECT_TRUE(panel->isFloating());
    EXPECT_TRUE(panel->isHidden()) << "a missing Visible hides a panel";
}

TEST_F(MainWindowTest, AboutWindowShowsTheVersionAndClosesOnEscape) {
    TFormAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("О программе Zolan"));
    EXPECT_EQ(about.lbVersionCaption->text(), QStringLiteral("Версия:"));
    EXPECT_FALSE(about.lbVersion->text().isEmpty());
    about.show();
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
    about.show();
    QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(100, 50));
    EXPECT_FALSE(about.isVisible());
}

TEST_F(MainWindowTest, SplashClosesItselfAfterTwoSeconds) {
    auto* splash = new TFormSplash;
    QSignalSpy destroyed(splash, &QObject::destroyed);
    EXPECT_EQ(splash->size(), QSize(505, 245));
    EXPECT_EQ(splash->lbTitle->text(), kTitle);
    EXPECT_TRUE(splash->lbVersion->text().startsWith(QStringLiteral("Version ")));
    splash->show();
    EXPECT_EQ(splash->Timer1->interval(), 2000);
    EXPECT_TRUE(splash->Timer1->isActive());
    splash->Timer1->setInterval(1);
    splash->Timer1->start();
    EXPECT_TRUE(destroyed.wait(2000));
}

} // namespace
