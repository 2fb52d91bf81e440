/*
 * Tests for window helpers, each built on a throwaway set of Qt widgets: copying popup items into
 * a submenu, walking parent chains and finding popups by name, switching Data actions for
 * read-only mode, hiding toolbars together with dock panels, and embedding a main window in a host
 * or dock panel.
 */
#include "platform/widgets/window_utils.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

TEST(LinkSubmenu, TakesThePopupItemsAndShowsOnlyAUsableMenu) {
    QMenu popup;
    QMenu submenu;
    QAction own(QStringLiteral("Выход"));

    // With no popup, the submenu has nothing to offer and its menu action is hidden.
    LinkSubmenu(nullptr, &submenu);
    EXPECT_FALSE(submenu.menuAction()->isVisible()) << "no popup: no items, hidden";

    popup.addSeparator();
    LinkSubmenu(&popup, &submenu);
    // Only separators or invisible items leave the submenu shown but disabled.
    EXPECT_FALSE(submenu.menuAction()->isEnabled()) << "a separator alone is not usable";

    QAction* hidden = popup.addAction(QStringLiteral("Скрытое"));
    hidden->setVisible(false);
    LinkSubmenu(&popup, &submenu);
    EXPECT_FALSE(submenu.menuAction()->isEnabled()) << "an invisible item is not usable";

    popup.addAction(QStringLiteral("Обновить"));
    LinkSubmenu(&popup, &submenu, {&own});
    EXPECT_TRUE(submenu.menuAction()->isEnabled());
    // Five actions: the popup's separator, hidden item and Обновить, then a separator and the
    // extra action.
    ASSERT_EQ(submenu.actions().size(), 5);
    EXPECT_TRUE(submenu.actions()[3]->isSeparator()) << "the extra items follow a separator";
    EXPECT_EQ(submenu.actions()[4], &own);
}

TEST(WindowUtils, ParentChainAndPopupLookup) {
    QMainWindow window;
    auto* bar = new QToolBar(&window);
    auto* inner = new QWidget(bar);
    auto* popup = new QMenu(&window);
    popup->setObjectName(QStringLiteral("pmMain"));

    EXPECT_TRUE(IsChildOf(inner, &window));
    EXPECT_FALSE(IsChildOf(&window, inner));
    // The check is strict: a widget does not count as its own child.
    EXPECT_FALSE(IsChildOf(inner, inner)) << "a control is not its own child";
    EXPECT_EQ(FindParentOfClass<QMainWindow>(inner), &window);
    EXPECT_EQ(FindParentOfClass<QMenu>(inner), nullptr);
    EXPECT_EQ(FindPopup(&window, QStringLiteral("pmMain")), popup);
    EXPECT_EQ(FindPopup(&window, QStringLiteral("pmNone")), nullptr);
}

// The category is matched case-insensitively, so "Data" and "DATA" both qualify; an action without
// a category is left alone.
TEST(WindowUtils, DataActionsFollowTheReadOnlyFlagByCategory) {
    QWidget window;
    auto* add = new QAction(&window);
    add->setProperty("category", QStringLiteral("Data"));
    auto* del = new QAction(&window);
    del->setProperty("category", QStringLiteral("DATA"));
    auto* refresh = new QAction(&window);

    SetDataActionsReadOnly(&window, true);
    EXPECT_FALSE(add->isEnabled());
    EXPECT_FALSE(del->isEnabled());
    EXPECT_TRUE(refresh->isEnabled()) << "actions of other categories stay as they are";
    // Turning read-only off re-enables the Data actions.
    SetDataActionsReadOnly(&window, false);
    EXPECT_TRUE(add->isEnabled());
}

TEST(WindowUtils, ToolbarsAndPanelsShowAndHideTogether) {
    QMainWindow window;
    auto* bar = new QToolBar(&window);
    window.addToolBar(bar);
    auto* panel = new QDockWidget(&window);
    window.addDockWidget(Qt::RightDockWidgetArea, panel);
    // The window is shown first so that isVisible reflects the helper's changes.
    window.show();
    SetToolbarsVisible(&window, false);
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(panel->isVisible());
    SetToolbarsVisible(&window, true);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_TRUE(panel->isVisible());
}

TEST(WindowUtils, DockIntoFillsTheHostAndShowsTheWindow) {
    QWidget host;
    host.resize(300, 200);
    // Created without a parent; once DockInto makes it a child, the host owns and deletes it.
    auto* window = new QMainWindow;
    DockInto(window, &host);
    host.show();
    EXPECT_EQ(window->parentWidget(), &host);
    EXPECT_FALSE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
    // The embedded window fills the host's whole client rectangle.
    EXPECT_EQ(window->geometry(), host.rect());
}

TEST(WindowUtils, DockIntoADockPanelMakesTheWindowItsWidget) {
    QMainWindow main;
    auto* panel = new QDockWidget(QStringLiteral("Фильтр"), &main);
    main.addDockWidget(Qt::TopDockWidgetArea, panel);
    auto* window = new QMainWindow;
    // A dock panel takes the window as its content widget instead of as a plain child.
    DockInto(window, panel);
    main.show();
    EXPECT_EQ(panel->widget(), window);
    EXPECT_FALSE(window->isWindow());
    EXPECT_TRUE(window->isVisible());
}

} // namespace
