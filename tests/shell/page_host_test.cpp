// The main window as the host of the windows in its tabs, driven on the demo
// database.
#include "tests/shell/main_window_fixture.h"

#include "browsers/f_Browser.h"
#include "tests/support/modal_answers.h"

#include <QLabel>
#include <QTest>

namespace {

// A window for a tab, with its own "Действие" menu item.
QWidget* NewPageWindow(const QString& action = QStringLiteral("Обновить")) {
    // A QLabel is used so that its class name matches the "QLabel" given in kLabelPage, which the
    // tab names and the FindPageWindow checks below depend on. The popup is parented to the
    // window, so it is deleted along with it.
    auto* window = new QLabel;
    auto* popup = new QMenu(window);
    // The menu named pmActions, holding one action, gives the page a menu of its own. The third
    // test expects the main window's tbiActions item to be visible while such pages are open.
    popup->setObjectName(QStringLiteral("pmActions"));
    popup->addAction(action);
    return window;
}

// Each time OpenPage or OpenNewPage needs a window, the factory is called and builds a fresh one.
const TPageClass kLabelPage{QStringLiteral("QLabel"), [] { return NewPageWindow(); }};

using PageHost = TMainWindowTest;

// OpenPage is keyed by caption. Asking again for a caption that is already open returns the same
// window and makes its tab current, rather than adding a tab.
TEST_F(PageHost, APageOpenedTwiceIsOneTabAndComesBackAfterClosing) {
    TFormMain form;
    form.show();
    // The form must be the active window before the Ctrl+F4 key click below can reach its
    // shortcut.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    QWidget* rates = form.OpenPage(kLabelPage, QStringLiteral("Курсы валют"));
    ASSERT_NE(rates, nullptr);
    form.OpenPage(kLabelPage, QStringLiteral("Заметки"));
    EXPECT_EQ(form.OpenPage(kLabelPage, QStringLiteral("Курсы валют")), rates);
    EXPECT_EQ(form.pcMain->count(), 2);
    EXPECT_EQ(form.pcMain->currentIndex(), 0);
    // Tab object names are "tab" plus the class name. Later tabs of the same class add a counter
    // starting at 0, giving tabQLabel, tabQLabel0 and tabQLabel1.
    EXPECT_EQ(form.pcMain->widget(0)->objectName(), QStringLiteral("tabQLabel"));
    EXPECT_EQ(form.pcMain->widget(1)->objectName(), QStringLiteral("tabQLabel0"));
    EXPECT_TRUE(rates->isVisible());

    // Ctrl+F4 hides the active tab but keeps its window. Reopening the caption below therefore
    // gives back the same pointer, at its old index 0.
    QTest::keyClick(&form, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(VisibleTabs(form), QStringList{QStringLiteral("Заметки")});
    // The current index is 1, not 0, because the hidden tab still sits at index 0 in pcMain.
    EXPECT_EQ(form.pcMain->currentIndex(), 1) << "the first visible tab becomes active";
    EXPECT_EQ(form.OpenPage(kLabelPage, QStringLiteral("Курсы валют")), rates);
    EXPECT_EQ(VisibleTabs(form),
              QStringList({QStringLiteral("Курсы валют"), QStringLiteral("Заметки")}));
    EXPECT_EQ(form.pcMain->currentIndex(), 0);

    // A window passed in is placed in the tab as it is and returned. Its tab takes the next
    // counter, 1.
    QWidget* given = NewPageWindow();
    EXPECT_EQ(form.OpenPage(kLabelPage, QStringLiteral("Анализ"), given), given);
    EXPECT_EQ(form.pcMain->widget(2)->objectName(), QStringLiteral("tabQLabel1"));
}

// OpenNewPage never reuses an open tab, even for a repeated caption, and makes the new tab
// current.
TEST_F(PageHost, NewPagesAreAlwaysNewAndFoundByClass) {
    TFormMain form;
    QWidget* first = form.OpenNewPage(kLabelPage, QStringLiteral("Остатки"));
    QWidget* second = form.OpenNewPage(kLabelPage, QStringLiteral("Остатки"));
    EXPECT_NE(first, second);
    EXPECT_EQ(form.pcMain->count(), 2);
    EXPECT_EQ(form.pcMain->currentIndex(), 1);
    // FindPageWindow returns the first tab whose window is of the given class or inherits from it.
    // Both "QLabel" and "QWidget" therefore give the first window.
    EXPECT_EQ(form.FindPageWindow(QStringLiteral("QLabel")), first);
    EXPECT_EQ(form.FindPageWindow(QStringLiteral("QWidget")), first) << "descendants count";
    int index = 1;
    // FindNextPageWindow searches from index onward and leaves index at the tab it found. With
    // nothing found it returns nullptr and sets index to -1.
    EXPECT_EQ(form.FindNextPageWindow(QStringLiteral("QLabel"), index), second);
    EXPECT_EQ(index, 1);
    index = 2;
    EXPECT_EQ(form.FindNextPageWindow(QStringLiteral("QLabel"), index), nullptr);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(form.FindPageWindow(QStringLiteral("TFormBrowser")), nullptr);

    // OpenNewPage catches the factory's exception, shows its text in an error box and returns
    // nullptr, without adding a tab.
    const TPageClass failing{QStringLiteral("QLabel"),
                             []() -> QWidget* { throw std::runtime_error("Нет таблицы"); }};
    // While Run executes the lambda, TModalAnswers records each message box as "Kind: text" in
    // Messages.
    TModalAnswers answers;
    answers.Run([&] { EXPECT_EQ(form.OpenNewPage(failing, QStringLiteral("Сбой")), nullptr); });
    EXPECT_EQ(answers.Messages, QStringList{QStringLiteral("ErrorBox: Нет таблицы")});
    EXPECT_EQ(form.pcMain->count(), 2) << "no empty tab is left behind";
}

// After actClosePage has hidden both tabs, each of the four merged menus must be empty and its
// menu-bar item hidden.
TEST_F(PageHost, ClosingEveryTabEmptiesAndHidesTheMergedMenus) {
    TFormMain form;
    form.OpenPage(kLabelPage, QStringLiteral("Журнал"));
    form.OpenPage(kLabelPage, QStringLiteral("Курсы"));
    ASSERT_TRUE(form.tbiActions->menuAction()->isVisible());
    form.actClosePage->trigger();
    form.actClosePage->trigger();
    EXPECT_TRUE(VisibleTabs(form).isEmpty());
    for (QMenu* menu : {form.tbiActions, form.tbiView, form.tbiEdit, form.tbiFilter}) {
        EXPECT_TRUE(menu->isEmpty()) << menu->objectName().toStdString();
        EXPECT_FALSE(menu->menuAction()->isVisible()) << menu->objectName().toStdString();
    }

    // The hidden tabs still count in pcMain. ClosePageByCaption removes them for good, taking the
    // count from 2 to 1, and then to 0 once the last tab has been shown again by ActivatePage.
    form.ClosePageByCaption(QStringLiteral("Журнал"));
    EXPECT_EQ(form.pcMain->count(), 1);
    form.ActivatePage(0);
    form.ClosePageByCaption(QStringLiteral("Курсы"));
    EXPECT_EQ(form.pcMain->count(), 0);
    EXPECT_FALSE(form.tbiActions->menuAction()->isVisible());
}

// While its tab is active, a page window's own Ctrl+F4 action takes the key ahead of the main
// window's close shortcut.
TEST_F(PageHost, ShortcutsGoToTheActiveTabsWindowFirst) {
    TFormMain form;
    const TPageClass ownCloser{QStringLiteral("QLabel"), [] {
                                   QWidget* window = NewPageWindow();
                                   auto* close = new QAction(QStringLiteral("Закрыть"), window);
                                   close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
                                   window->addAction(close);
                                   return window;
                               }};
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.OpenPage(kLabelPage, QStringLiteral("Журнал"));
    QWidget* closer = form.OpenPage(ownCloser, QStringLiteral("Свой"));
    int ownCloses = 0;
    // Counting triggers of the window's own action shows which handler received the key.
    QObject::connect(closer->actions().front(), &QAction::triggered, [&] { ++ownCloses; });

    QTest::keyClick(&form, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(ownCloses, 1);
    EXPECT_EQ(VisibleTabs(form).size(), 2) << "the main window gave way";

    // With another tab active, the window's action does not fire, and the main window hides the
    // active tab instead.
    form.ActivatePage(0);
    QTest::keyClick(&form, Qt::Key_F4, Qt::ControlModifier);
    EXPECT_EQ(VisibleTabs(form), QStringList{QStringLiteral("Свой")});
    EXPECT_EQ(ownCloses, 1);
}

// OpenDictionaryPage accepts either a dictionary name such as Currency or the local caption shown
// on its tab. Both reach the same open browser without adding a tab.
TEST_F(PageHost, DictionaryPagesAreFoundByTheirNameAndGroupingIsNotYetThere) {
    TFormMain form;
    auto* browser =
        qobject_cast<TFormBrowser*>(form.OpenDictionaryPage(QStringLiteral("Currency")));
    ASSERT_NE(browser, nullptr);
    const QString caption = form.pcMain->tabText(0);
    EXPECT_FALSE(caption.isEmpty());
    EXPECT_NE(caption, QStringLiteral("Currency")) << "the tab shows the local name";
    EXPECT_EQ(form.pcMain->widget(0)->objectName(), QStringLiteral("tabTFormBrowser"));
    EXPECT_EQ(form.OpenDictionaryPage(QStringLiteral("Currency")), browser);
    EXPECT_EQ(form.OpenDictionaryPage(caption), browser);
    EXPECT_EQ(form.pcMain->count(), 1);

    // QPointer becomes null once the window is deleted, which shows that ClosePageByCaption frees
    // the window, unlike Ctrl+F4.
    QPointer<TFormBrowser> watched = browser;
    form.ClosePageByCaption(caption);
    EXPECT_TRUE(watched.isNull()) << "closing by caption frees the window";

    TModalAnswers answers;
    // OpenGroupPage for the journal returns nullptr after the warning box whose text is checked
    // below.
    answers.Run([&] { EXPECT_EQ(form.OpenGroupPage(QStringLiteral("Доходы/Расходы")), nullptr); });
    EXPECT_EQ(
        answers.Messages,
        QStringList{QStringLiteral(
            "WarningBox: Группировка журнала «Доходы/Расходы» пока недоступна в этой версии.")});
}

} // namespace
