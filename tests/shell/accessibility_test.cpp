// The main window with its start tabs as a screen reader and a keyboard user
// meet it: every control that takes the focus, and every toolbar button, has
// a name to read, and Tab reaches every control of the shown tab.
#include "tests/shell/main_window_fixture.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <set>

namespace {

QString Describe(const QWidget* widget) {
    QStringList path;
    for (const QWidget* w = widget; w; w = w->parentWidget())
        path.prepend(w->objectName().isEmpty() ? QString::fromUtf8(w->metaObject()->className())
                                               : w->objectName());
    return path.join(u'/');
}

QString ReadName(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

bool TakesTabFocus(const QWidget* widget, const QWidget* window) {
    return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled() &&
           widget->isVisibleTo(window) && !widget->focusProxy();
}

// The controls of the window a user tabs through now.
std::vector<QWidget*> TabStops(QWidget* window) {
    std::vector<QWidget*> stops;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget->window() == window && TakesTabFocus(widget, window))
            stops.push_back(widget);
    }
    return stops;
}

// The buttons of the window's shown toolbars, as the toolbars lay them out.
std::vector<QToolButton*> ToolbarButtons(QWidget* window) {
    std::vector<QToolButton*> buttons;
    for (QToolBar* bar : window->findChildren<QToolBar*>()) {
        if (!bar->isVisibleTo(window))
            continue;
        for (QAction* action : bar->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            if (auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action)))
                buttons.push_back(button);
        }
    }
    return buttons;
}

// The widgets the Tab key visits from the window's first control, until the
// focus comes round again or stays where it is.
std::set<QWidget*> ReachedByTab(const std::vector<QWidget*>& stops) {
    std::set<QWidget*> reached;
    if (stops.empty())
        return reached;
    stops.front()->setFocus(Qt::TabFocusReason);
    for (size_t step = 0; step < 2 * stops.size(); ++step) {
        QWidget* focused = QApplication::focusWidget();
        if (!focused || !reached.insert(focused).second)
            break;
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    return reached;
}

class Accessibility : public TStartTabsTest {};

TEST_F(Accessibility, EveryControlOfEveryStartTabIsNamedAndReachedByTab) {
    TFormMain form;
    form.OpenStartPages();
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    ASSERT_GT(form.pcMain->count(), 0);

    for (int index = 0; index < form.pcMain->count(); ++index) {
        if (!form.pcMain->isTabVisible(index))
            continue;
        form.ActivatePage(index);
        QApplication::processEvents();
        SCOPED_TRACE(form.pcMain->tabText(index).toStdString());

        const std::vector<QWidget*> stops = TabStops(&form);
        for (QWidget* widget : stops)
            EXPECT_FALSE(ReadName(widget).isEmpty())
                << "unnamed: " << Describe(widget).toStdString();
        for (QToolButton* button : ToolbarButtons(&form))
            EXPECT_FALSE(ReadName(button).isEmpty())
                << "unnamed button: " << Describe(button).toStdString();

        const std::set<QWidget*> reached = ReachedByTab(stops);
        for (QWidget* widget : stops)
            EXPECT_TRUE(reached.count(widget))
                << "not reached by Tab: " << Describe(widget).toStdString();
    }
}

} // namespace
