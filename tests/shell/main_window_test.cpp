/*
 * Tests the main window shell: its menus, tab closing, saved window placement, toolbar and dock
 * panel persistence in the registry, help and site links, the about box and the splash. Each test
 * starts from MainWindowTest::SetUp, which sets the application title and deletes its settings
 * key, so placement saved by an earlier test cannot leak in. Persistence tests follow one order: a
 * first window saves on close or destruction, the registry is sometimes edited by hand, and a
 * second instance must read the result back. TUrlCatcher records links the program opens instead
 * of launching them, and TBarsWindow gives a plain QMainWindow for driving SaveToolbars and
 * LoadToolbars outside the main form.
 */
#include "shell/f_About.h"
#include "shell/f_Splash.h"
#include "shell/f_main.h"

#include "connect/Connectors.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/message_boxes.h"
#include "shell/help_links.h"
#include "shell/utils.h"
#include "tests/support/modal_answers.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

// Must match the title the program sets, because the settings key below is built from it; changing
// one without the other points the tests at a different registry key.
const QString kTitle = QStringLiteral("Kavrel : Семейный бюджет");
// The key under which the main form keeps its placement and toolbars; SetUp deletes it so each
// TFormMain starts from defaults.
const QString kSettingsKey = QStringLiteral("\\Software\\Ovro\\Forms\\Application\\") + kTitle;
// The menus of the main window without a window in a tab.
const QStringList kOwnMenus = {"Файл", "Журналы", "Справочники", "Сервис", "Справка"};

// Takes the addresses the program hands to the desktop.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    // Registers this object for each scheme, so QDesktopServices::openUrl calls the slot named by
    // the string "Open" instead of the system handler; renaming the slot without the string breaks
    // the catch.
    explicit TUrlCatcher(const QStringList& schemes) : schemes_(schemes) {
        for (const QString& scheme : schemes_)
            QDesktopServices::setUrlHandler(scheme, this, "Open");
    }
    // Unregisters the schemes, so the handlers do not outlive the catcher; it must stay alive
    // until every action under test has been triggered.
    ~TUrlCatcher() override {
        for (const QString& scheme : schemes_)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    // URLs received, in the order they were opened; the site test clears it before each case.
    QList<QUrl> Opened;

public slots:
    void Open(const QUrl& url) { Opened.append(url); }

private:
    QStringList schemes_;
};

class MainWindowTest : public ::testing::Test {
protected:
    // Runs before every test, so a window built here never sees placement, toolbar or maximised
    // state saved by another test.
    void SetUp() override {
        SetApplicationTitle(kTitle);
        TRegistry().DeleteKey(kSettingsKey);
    }

    // The actions of TBXToolBar1 are the top-level menu entries; a menu hidden because it has
    // nothing in it drops out of the list, so the result can be compared with kOwnMenus.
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
        // The page is returned unparented; addTab reparents it to the tab widget, which then owns
        // it.
        auto* page = new QWidget;
        auto* popup = new QMenu(page);
        // The main window is expected to find the popup by this object name: the test below relies
        // on its action appearing in tbiActions.
        popup->setObjectName(QStringLiteral("pmActions"));
        popup->addAction(action);
        return page;
    }
};

// With cleared settings the form shows only its own five menus, File holds Exit alone, and the
// help submenu holds its three actions in this order.
TEST_F(MainWindowTest, ShowsTheTitleAndOnlyTheMenusThatHaveItems) {
    TFormMain form;
    EXPECT_EQ(form.windowTitle(), kTitle);
    EXPECT_EQ(VisibleMenus(form), kOwnMenus);
    EXPECT_EQ(form.tbiFile->actions(), QList<QAction*>{form.actExit});
    EXPECT_EQ(form.tbiSubHelp->actions(),
              (QList<QAction*>{form.actHelp, form.actTendal, form.actAbout}));
    EXPECT_EQ(form.actHelp->text(), QStringLiteral("Помощь..."));
    EXPECT_EQ(form.actTendal->text(), QStringLiteral("Сайт QMT..."));
    EXPECT_EQ(form.actAbout->text(), QStringLiteral("О программе..."));
    EXPECT_EQ(form.actExit->text(), QStringLiteral("Выход"));
    EXPECT_EQ(form.actClosePage->text(), QStringLiteral("Закрыть закладку"));
    EXPECT_EQ(form.actClosePage->shortcut(), QKeySequence(QStringLiteral("Ctrl+F4")));
}

// Two pages, each with its own popup; activating the second puts the action menu second among the
// visible menus and fills it from that page's popup.
TEST_F(MainWindowTest, ClosingTabsHidesThemAndTheirMenus) {
    TFormMain form;
    form.pcMain->addTab(PageWithActions(QStringLiteral("Добавить")), QStringLiteral("Журнал"));
    form.pcMain->addTab(PageWithActions(QStringLiteral("Обновить")), QStringLiteral("Курсы"));
    form.ActivatePage(1);
    EXPECT_EQ(VisibleMenus(form).value(1), QStringLiteral("Действие"));
    EXPECT_EQ(form.tbiActions->actions().value(0)->text(), QStringLiteral("Обновить"));

    // Closing hides the current tab, the first visible tab becomes current, and the action menu is
    // refilled from that page's popup.
    form.actClosePage->trigger();
    EXPECT_FALSE(form.pcMain->isTabVisible(1));
    EXPECT_EQ(form.pcMain->currentIndex(), 0) << "the first visible tab becomes active";
    EXPECT_EQ(form.tbiActions->actions().value(0)->text(), QStringLiteral("Добавить"));

    // Closing the last visible tab leaves the action menu empty, so it is hidden and the menus
    // fall back to kOwnMenus.
    form.actClosePage->trigger();
    EXPECT_EQ(form.pcMain->count(), 2) << "closed tabs are only hidden";
    EXPECT_TRUE(form.tbiActions->isEmpty());
    EXPECT_EQ(VisibleMenus(form), kOwnMenus);
}

// The inner scope destroys the first form after Exit, which is when its placement is written; the
// second form must come up with the saved 700 by 500 size.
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
    // The un-maximised window is stored with State 0, unlike the State 2 written by hand in the
    // next test.
    EXPECT_EQ(ReadRegInt(HKEY_CURRENT_USER, kSettingsKey + QStringLiteral("\\MainForm"),
                         QStringLiteral("State"), -1),
              0);
}

// State 2 makes LoadFormPlacement maximise the window while the saved Width of 999 is ignored, so
// the width stays at 300; a key that does not exist leaves the geometry unchanged.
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

// A window with four toolbars in one top row and two panels split in the
// left dock, as a program builds it before its settings are read.
struct TBarsWindow {
    // Toolbars and panels are added in a fixed order, so Bar(0) to Bar(3) are tbA to tbD and
    // Panel(0), Panel(1) are dpNotes and dpFiles; the window is shown so that bars and panels have
    // geometry to save.
    TBarsWindow() {
        window.resize(900, 600);
        window.setCentralWidget(new QLabel(QStringLiteral("grid")));
        for (const char* name : {"tbA", "tbB", "tbC", "tbD"}) {
            auto* bar = new QToolBar(&window);
            bar->setObjectName(QString::fromLatin1(name));
            bar->addAction(QString::fromLatin1(name) + QStringLiteral(" action"));
            window.addToolBar(Qt::TopToolBarArea, bar);
            bars.append(bar);
        }
        for (const char* name : {"dpNotes", "dpFiles"}) {
            auto* panel = new QDockWidget(QString::fromLatin1(name), &window);
            panel->setObjectName(QString::fromLatin1(name));
            panel->setWidget(new QLabel(QString::fromLatin1(name)));
            window.addDockWidget(Qt::LeftDockWidgetArea, panel);
            panels.append(panel);
        }
        window.show();
    }
    QToolBar* Bar(int index) const { return bars[index]; }
    QDockWidget* Panel(int index) const { return panels[index]; }

    QMainWindow window;
    QList<QToolBar*> bars;
    QList<QDockWidget*> panels;
};

// Clears the key first, so only what this test writes is read back.
TEST_F(MainWindowTest, ToolbarsComeBackInTheirRowsAndPlacesOrFloating) {
    const QString key = QStringLiteral("\\Test\\Bars");
    TRegistry().DeleteKey(key);
    {
        // Top dock: row 0 holds D alone, row 1 holds B then A; C floats.
        TBarsWindow before;
        QMainWindow& window = before.window;
        // Removing every bar and adding them again rebuilds the top area: D, then a break, then B
        // and A, giving D alone in row 0 and B before A in row 1.
        for (QToolBar* bar : before.bars)
            window.removeToolBar(bar);
        window.addToolBar(Qt::TopToolBarArea, before.Bar(3));
        window.addToolBarBreak(Qt::TopToolBarArea);
        window.addToolBar(Qt::TopToolBarArea, before.Bar(1));
        window.addToolBar(Qt::TopToolBarArea, before.Bar(0));
        for (QToolBar* bar : before.bars)
            bar->show();
        window.addToolBar(Qt::BottomToolBarArea, before.Bar(2));
        // Lets the layout settle, so SaveToolbars reads the rows and positions the bars have after
        // the rearrangement.
        QApplication::processEvents();
        SaveToolbars(&window, key, false);
        EXPECT_EQ(ReadRegInt(HKEY_CURRENT_USER, key + QStringLiteral("\\tbA"),
                             QStringLiteral("DockRow"), -1),
                  1);
        EXPECT_EQ(ReadRegInt(HKEY_CURRENT_USER, key + QStringLiteral("\\tbD"),
                             QStringLiteral("DockRow"), -1),
                  0);
    }
    // Rewrites tbC by hand as floating at 230, 170 with no dock name, overriding the bottom dock
    // it was saved in.
    TRegistry registry;
    registry.OpenKey(key + QStringLiteral("\\tbC"), false);
    registry.WriteBool(QStringLiteral("Floating"), true);
    registry.WriteString(QStringLiteral("DockName"), QString());
    registry.WriteInteger(QStringLiteral("Left"), 230);
    registry.WriteInteger(QStringLiteral("Top"), 170);
    registry.CloseKey();

    // A fresh window starts with all four bars in one top row, so LoadToolbars alone has to
    // rebuild the two rows, their order and the floating bar.
    TBarsWindow after;
    QMainWindow& window = after.window;
    LoadToolbars(&window, key, false);
    QApplication::processEvents();
    QToolBar* a = after.Bar(0);
    QToolBar* b = after.Bar(1);
    QToolBar* c = after.Bar(2);
    QToolBar* d = after.Bar(3);
    for (QToolBar* bar : {a, b, d})
        EXPECT_EQ(window.toolBarArea(bar), Qt::TopToolBarArea) << bar->objectName().toStdString();
    EXPECT_LT(d->y(), a->y()) << "D keeps the first row";
    EXPECT_EQ(a->y(), b->y()) << "A and B share the second row";
    EXPECT_LT(b->x(), a->x()) << "B stays in front of A";
    // B starts the second row, so the break sits in front of it, after D.
    EXPECT_TRUE(window.toolBarBreak(b));
    EXPECT_TRUE(c->isWindow()) << "a toolbar saved floating comes back floating";
    EXPECT_EQ(c->pos(), QPoint(230, 170));
    EXPECT_FALSE(c->isHidden());

    // Saved again while floating, C keeps no dock; loaded into a window where
    // it floats already, a docked C leaves its window and joins the dock.
    SaveToolbars(&window, key, false);
    // The save above ran while C floated, so it is stored as floating again.
    EXPECT_EQ(ReadRegBool(HKEY_CURRENT_USER, key + QStringLiteral("\\tbC"),
                          QStringLiteral("Floating"), false),
              true);
    // Switching the saved entry to docked in the bottom dock checks that loading into the same
    // window takes an already floating bar back into a dock.
    registry.OpenKey(key + QStringLiteral("\\tbC"), false);
    registry.WriteBool(QStringLiteral("Floating"), false);
    registry.WriteString(QStringLiteral("DockName"), QStringLiteral("DockBottom"));
    registry.CloseKey();
    LoadToolbars(&window, key, false);
    EXPECT_FALSE(c->isWindow());
    EXPECT_EQ(window.toolBarArea(c), Qt::BottomToolBarArea);
}

// Clears the key, then saves panels after resizeDocks: the left dock made 260 wide and its split
// set to 120 over 360. processEvents before and after lets the docks lay out so the saved width
// and split height are the sizes the panels really got.
TEST_F(MainWindowTest, PanelsKeepTheirDockSizesVisibilityAndFloatingPlace) {
    const QString key = QStringLiteral("\\Test\\Panels");
    TRegistry().DeleteKey(key);
    {
        TBarsWindow before;
        QMainWindow& window = before.window;
        QApplication::processEvents();
        window.resizeDocks({before.Panel(0)}, {260}, Qt::Horizontal);
        window.resizeDocks({before.Panel(0), before.Panel(1)}, {120, 360}, Qt::Vertical);
        QApplication::processEvents();
        SaveToolbars(&window, key, false);
        EXPECT_EQ(ReadRegInt(HKEY_CURRENT_USER, key + QStringLiteral("\\dpNotes"),
                             QStringLiteral("DockedWidth"), -1),
                  before.Panel(0)->width());
        EXPECT_EQ(ReadRegInt(HKEY_CURRENT_USER, key + QStringLiteral("\\dpNotes"),
                             QStringLiteral("SplitHeight"), -1),
                  before.Panel(0)->height());
    }
    TBarsWindow after;
    QMainWindow& window = after.window;
    LoadToolbars(&window, key, false);
    QApplication::processEvents();
    QDockWidget* notes = after.Panel(0);
    QDockWidget* files = after.Panel(1);
    // The restored width may differ by a few pixels from the requested one, so it is checked
    // within 4 pixels; the split is checked only by its shares, notes under half of files.
    EXPECT_NEAR(notes->width(), 260, 4);
    EXPECT_LT(notes->height() * 2, files->height()) << "the split keeps its shares";
    EXPECT_FALSE(notes->isHidden());

    // Floating at its place, and a missing "Visible" hides a panel.
    TRegistry registry;
    // dpFiles is made floating at 310, 140; dpNotes is moved to the right dock with its Visible
    // value removed, which must leave it hidden after loading.
    registry.OpenKey(key + QStringLiteral("\\dpFiles"), false);
    registry.WriteBool(QStringLiteral("Floating"), true);
    registry.WriteString(QStringLiteral("DockName"), QString());
    registry.WriteInteger(QStringLiteral("Left"), 310);
    registry.WriteInteger(QStringLiteral("Top"), 140);
    registry.CloseKey();
    registry.OpenKey(key + QStringLiteral("\\dpNotes"), false);
    registry.DeleteValue(QStringLiteral("Visible"));
    registry.WriteString(QStringLiteral("DockName"), QStringLiteral("DockRight"));
    registry.CloseKey();
    LoadToolbars(&window, key, false);
    EXPECT_TRUE(files->isFloating());
    EXPECT_EQ(files->pos(), QPoint(310, 140));
    EXPECT_EQ(window.dockWidgetArea(notes), Qt::RightDockWidgetArea);
    EXPECT_TRUE(notes->isHidden()) << "a missing Visible hides a panel";
}

// Three form lifetimes: the first moves the maker's toolbar to the left dock and saves on close,
// the second must restore that dock and row 0 while keeping the bar hidden, then makes it a
// floating tool window at 150, 120, and the third must restore it floating there with an empty
// saved dock name.
TEST_F(MainWindowTest, TheMakerToolbarKeepsItsDockAndFloatingStateOverARestart) {
    {
        TFormMain form;
        form.show();
        form.addToolBar(Qt::LeftToolBarArea, form.tbxTendal);
        form.close();
    }
    {
        TFormMain form;
        EXPECT_EQ(form.toolBarArea(form.tbxTendal), Qt::LeftToolBarArea);
        EXPECT_TRUE(form.tbxTendal->isHidden()) << "the maker's toolbar stays hidden";
        EXPECT_EQ(ReadRegInt(HKEY_CURRENT_USER, kSettingsKey + QStringLiteral("\\tbxTendal"),
                             QStringLiteral("DockRow"), -1),
                  0);
        form.show();
        form.tbxTendal->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        form.tbxTendal->move(150, 120);
        form.close();
    }
    TFormMain form;
    EXPECT_TRUE(form.tbxTendal->isWindow());
    EXPECT_EQ(form.tbxTendal->pos(), QPoint(150, 120));
    TRegistry registry;
    registry.OpenKeyReadOnly(kSettingsKey + QStringLiteral("\\tbxTendal"));
    EXPECT_EQ(registry.ReadString(QStringLiteral("DockName")), QString());
}

// Catches file URLs so Help can be triggered without opening a browser. The ASSERT stops the test
// when the manual is not in the data folder, since the rest depends on it; pointing the help file
// into an empty temporary folder must hide and disable the action.
TEST_F(MainWindowTest, HelpOpensTheManualAndIsOfferedOnlyWhenItExists) {
    TUrlCatcher desktop({QStringLiteral("file")});
    TFormMain form;
    EXPECT_EQ(form.HelpFile(), ManualFile());
    ASSERT_TRUE(QFileInfo(ManualFile()).isFile()) << "the build puts the manual in the data folder";
    EXPECT_TRUE(form.actHelp->isVisible());
    EXPECT_EQ(form.actHelp->shortcut(), QKeySequence(QKeySequence::HelpContents));
    form.actHelp->trigger();
    EXPECT_EQ(desktop.Opened, QList<QUrl>{QUrl::fromLocalFile(ManualFile())});

    QTemporaryDir empty;
    form.SetHelpFile(empty.filePath(QStringLiteral("Manual/Kavrel-Manual.html")));
    EXPECT_FALSE(form.actHelp->isVisible());
    EXPECT_FALSE(form.actHelp->isEnabled());
}

TEST_F(MainWindowTest, SiteAndSupportAddressesFollowTheSettings) {
    // Null Site or Support means the value is not written at all, so the defaults apply; a blank
    // support value, a site that is not a web page and an address carrying a query also fall back
    // to the defaults.
    struct TCase {
        const char* Site;
        const char* Support;
        const char* ExpectedSite;
        const char* ExpectedSupport;
    };
    const TCase cases[] = {
        {nullptr, nullptr, "https://kavrel.example.org", "support@kavrel.example.org"},
        {"https://budget.example.net/kavrel", "help@example.net",
         "https://budget.example.net/kavrel", "help@example.net"},
        {"http://budget.example.net", " ", "http://budget.example.net",
         "support@kavrel.example.org"},
        // Only web pages open from the settings, and only a mail address.
        {"file:///usr/bin/xterm", "a@b?subject=x", "https://kavrel.example.org",
         "support@kavrel.example.org"},
    };
    // Only http and https are caught, so the action must open a web URL for the expectation to see
    // it.
    TUrlCatcher desktop({QStringLiteral("http"), QStringLiteral("https")});
    // Each case rewrites the links key from scratch and builds a new main form and about box, so
    // the settings are read anew for every case; SCOPED_TRACE labels failures with the expected
    // site.
    for (const TCase& test : cases) {
        TRegistry().DeleteKey(LinksSettingsKey());
        TRegistry registry;
        registry.OpenKey(LinksSettingsKey(), true);
        if (test.Site)
            registry.WriteString(QStringLiteral("Site"), QString::fromUtf8(test.Site));
        if (test.Support)
            registry.WriteString(QStringLiteral("Support"), QString::fromUtf8(test.Support));
        registry.CloseKey();
        const QString site = QString::fromUtf8(test.ExpectedSite);
        SCOPED_TRACE(site.toStdString());

        desktop.Opened.clear();
        TFormMain form;
        form.actTendal->trigger();
        EXPECT_EQ(desktop.Opened, QList<QUrl>{QUrl(site)});
        TFormAbout about;
        EXPECT_TRUE(about.lbSite->text().contains(QStringLiteral("href=\"%1\"").arg(site)))
            << about.lbSite->text().toStdString();
        EXPECT_TRUE(about.lbSupport->text().contains(
            QStringLiteral("href=\"mailto:%1\"").arg(QString::fromUtf8(test.ExpectedSupport))))
            << about.lbSupport->text().toStdString();
    }
    // Removes the links key so later tests see the defaults.
    TRegistry().DeleteKey(LinksSettingsKey());
}

// Escape closes the about box, and so does a left click inside it at 100, 50.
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

// The splash is created on the heap because it is expected to delete itself; the spy on destroyed
// checks that. After the 2000 ms interval is confirmed, the timer is shortened to 1 ms and
// restarted so the test does not wait two seconds, and destroyed is awaited for up to 2000 ms.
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

// An error raised while the splash is up (a journal failing to open) would
// wait behind it, unseen: the splash stays on top. The message takes it down.
TEST_F(MainWindowTest, SplashMakesWayForAMessage) {
    // QPointer turns null once the splash is deleted, which is what the final check reads.
    const QPointer<TFormSplash> splash = new TFormSplash;
    splash->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(splash));
    bool splashShownWithBox = true;
    bool answered = false;
    // The zero-delay timer fires inside the modal loop of ShowError, records whether the splash is
    // still visible, and closes the box so ShowError returns; a failed ASSERT here only leaves the
    // lambda.
    QTimer::singleShot(0, [&] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        splashShownWithBox = splash && splash->isVisible();
        answered = true;
        box->close();
    });
    ShowError(QStringLiteral("Журнал не открыт"));
    EXPECT_TRUE(answered);
    EXPECT_FALSE(splashShownWithBox);
    // Flushes deferred deletions, so a deleteLater on the splash takes effect before the QPointer
    // is checked.
    QTest::qWait(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(splash.isNull());
}

} // namespace

#include "main_window_test.moc"
