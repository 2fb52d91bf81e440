/*
 * Implements the main window as a tab host: each tab holds a page widget into which one window is
 * docked. The bar's File, Edit, View, Actions and Filter menus are refilled from the current tab's
 * popups whenever the current tab changes or a tab is shown or hidden. Closing a tab from the menu
 * only hides it, so opening the same class and caption again brings back the existing window. A
 * metadata menu is read from the database on the first show; its rows are kept in metaMenuItems_
 * and the Qt objects built for them in metaMenuObjects_. Main-window shortcuts step aside while
 * the current tab's window claims the same key.
 */
#include "shell/f_MainTemplate.h"

#include "browsers/browser_class.h"
#include "browsers/f_Browser.h"
#include "connect/Connect.h"
#include "connect/Connectors.h"
#include "connect/program_settings.h"
#include "meta/BaseClasses.h"
#include "meta/ProcedureQuery.h"
#include "meta/meta_query.h"
#include "platform/db/ado_query.h"
#include "platform/widgets/cursor_guard.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/window_utils.h"
#include "shell/f_About.h"
#include "shell/f_switch_theme.h"
#include "shell/help_links.h"
#include "sql/SQLGenerator.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QMenuBar>
#include <QPointer>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>
#include <QUrl>

#include <exception>
#include <set>

TFormMainTemplate::TFormMainTemplate(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FormMainTemplate"));
    setWindowTitle(ApplicationTitle());
    resize(1024, 700);

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->setAccessibleName(QStringLiteral("Открытые окна"));
    pcMain->setMovable(true);
    pcMain->setElideMode(Qt::ElideRight);
    pcMain->tabBar()->setExpanding(false);
    setCentralWidget(pcMain);

    TBXToolBar1 = new QMenuBar(this);
    TBXToolBar1->setObjectName(QStringLiteral("TBXToolBar1"));
    setMenuBar(TBXToolBar1);

    // Actions are added to the window itself, so their shortcuts work outside the menus and
    // YieldShortcuts finds them through actions(); help takes the platform's help key.
    actHelp = AddAction(QStringLiteral("actHelp"), QStringLiteral("Помощь..."));
    actHelp->setShortcut(QKeySequence::HelpContents);
    actTendal = AddAction(QStringLiteral("actTendal"), QStringLiteral("Сайт QMT..."));
    actAbout = AddAction(QStringLiteral("actAbout"), QStringLiteral("О программе..."));
    actClosePage = AddAction(QStringLiteral("actClosePage"), QStringLiteral("Закрыть закладку"));
    actClosePage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    actExit = AddAction(QStringLiteral("actExit"), QStringLiteral("Выход"));

    tbiFile = AddMenu(QStringLiteral("tbiFile"), QStringLiteral("Файл"));
    // Exit is the window's own File item; MergeMenus places it after the tab's File items.
    fileItems_ = {actExit};
    tbiEdit = AddMenu(QStringLiteral("tbiEdit"), QStringLiteral("Правка"));
    tbiView = AddMenu(QStringLiteral("tbiView"), QStringLiteral("Вид"));
    tbiActions = AddMenu(QStringLiteral("tbiActions"), QStringLiteral("Действия"));
    tbiFilter = AddMenu(QStringLiteral("tbiFilter"), QStringLiteral("Фильтр"));
    TBXOptions = AddMenu(QStringLiteral("TBXOptions"), QStringLiteral("Сервис"));
    // The bar entry of the Service menu and its single theme item both start hidden.
    TBXOptions->menuAction()->setVisible(false);
    ActSelectTheme =
        AddAction(QStringLiteral("ActSelectTheme"), QStringLiteral("Стиль оформления"));
    ActSelectTheme->setVisible(false);
    TBXOptions->addAction(ActSelectTheme);
    tbiSubHelp = AddMenu(QStringLiteral("tbiSubHelp"), QStringLiteral("Справка"));
    tbiSubHelp->addAction(actHelp);
    tbiSubHelp->addAction(actTendal);
    tbiSubHelp->addAction(actAbout);

    // The maker's toolbar keeps its place in the settings but stays hidden:
    // its one button is "Сайт QMT..." of the help menu.
    tbxTendal = new QToolBar(QStringLiteral("Сайт"), this);
    tbxTendal->setObjectName(QStringLiteral("tbxTendal"));
    tbxTendal->setAccessibleName(tbxTendal->windowTitle());
    tbxTendal->addAction(actTendal);
    // The button exists only once the action is on the toolbar; naming it makes it findable by
    // name and readable by accessibility tools.
    if (QWidget* button = tbxTendal->widgetForAction(actTendal)) {
        button->setObjectName(QStringLiteral("tbiTendalBtn"));
        button->setAccessibleName(actTendal->text());
    }
    addToolBar(Qt::TopToolBarArea, tbxTendal);
    tbxTendal->hide();

    pmMainForm = new QMenu(this);
    pmMainForm->setObjectName(QStringLiteral("pmMainForm"));
    pmMainForm->addAction(actClosePage);
    // Only the tab bar offers the close-tab menu, and the click position is mapped from tab-bar to
    // screen coordinates for the popup.
    pcMain->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pcMain->tabBar(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmMainForm->popup(pcMain->tabBar()->mapToGlobal(at)); });

    connect(ActSelectTheme, &QAction::triggered, this,
            [this] { ChooseTheme(ProgramSettingsKey, this); });
    connect(actHelp, &QAction::triggered, this, &TFormMainTemplate::actHelpExecute);
    connect(actTendal, &QAction::triggered, this, &TFormMainTemplate::actTendalExecute);
    connect(actAbout, &QAction::triggered, this, &TFormMainTemplate::actAboutExecute);
    connect(actClosePage, &QAction::triggered, this, &TFormMainTemplate::actClosePageExecute);
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    // Every change of the current tab merges the menus again; the call at the end fills them once
    // while no tab exists.
    connect(pcMain, &QTabWidget::currentChanged, this, &TFormMainTemplate::MergeMenus);
    SetHelpFile(ManualFile());
    MergeMenus();
}

// The metadata menu's objects go first, because their triggered handlers refer to items that
// FreeMetaMenu clears as well.
TFormMainTemplate::~TFormMainTemplate() {
    FreeMetaMenu();
}

// The key ends with the application title, so programs with different titles keep separate toolbar
// and placement settings.
QString TFormMainTemplate::SettingsKey() const {
    return QStringLiteral("\\Software\\Ovro\\Forms\\Application\\") + ApplicationTitle();
}

QMenu* TFormMainTemplate::AddMenu(const QString& name, const QString& caption) {
    QMenu* menu = TBXToolBar1->addMenu(caption);
    menu->setObjectName(name);
    return menu;
}

QAction* TFormMainTemplate::AddAction(const QString& name, const QString& caption) {
    auto* action = new QAction(caption, this);
    action->setObjectName(name);
    addAction(action);
    return action;
}

// The help action is shown and enabled only when the manual file exists at the moment of this
// call; a file that appears later is not noticed.
void TFormMainTemplate::SetHelpFile(const QString& file) {
    helpFile_ = file;
    const bool exists = QFileInfo(file).isFile();
    actHelp->setVisible(exists);
    actHelp->setEnabled(exists);
}

void TFormMainTemplate::actHelpExecute() {
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile_)))
        ShowWarning(QStringLiteral("Не удалось открыть руководство пользователя «%1».")
                        .arg(QDir::toNativeSeparators(helpFile_)));
}

void TFormMainTemplate::actTendalExecute() {
    const QUrl site = MakerSiteUrl();
    if (!QDesktopServices::openUrl(site))
        ShowWarning(QStringLiteral("Не удалось открыть сайт %1.").arg(site.toString()));
}

// Restores the toolbars and the window placement from the same keys that closeEvent writes.
void TFormMainTemplate::FormCreate() {
    LoadToolbars(this, SettingsKey(), false);
    LoadFormPlacement(this, SettingsKey() + QStringLiteral("\\MainForm"));
}

// The settings are saved on every close, and the close is then always accepted.
void TFormMainTemplate::closeEvent(QCloseEvent* event) {
    SaveToolbars(this, SettingsKey(), false);
    SaveFormPlacement(this, SettingsKey() + QStringLiteral("\\MainForm"));
    event->accept();
}

namespace {

// "tab" + the class name, followed by the first free number from 0 when
// one of the objects already has that name.
QString FreePageName(const QString& className, const QList<QObject*>& namesTaken) {
    QSet<QString> taken;
    for (const QObject* object : namesTaken)
        taken.insert(object->objectName());
    const QString base = QStringLiteral("tab") + className;
    if (!taken.contains(base))
        return base;
    // Example: with tabTFormBrowser and tabTFormBrowser0 already taken, the name becomes
    // tabTFormBrowser1.
    int number = 0;
    while (taken.contains(base + QString::number(number)))
        ++number;
    return base + QString::number(number);
}

// A class without a Create function yields no window. An exception from Create is shown to the
// user and turned into nullptr, so callers only test for null; the wait cursor lasts for the
// creation.
QWidget* CreatePageWindow(const TPageClass& pageClass) {
    if (!pageClass.Create)
        return nullptr;
    try {
        TCursorGuard wait;
        return pageClass.Create();
    } catch (const std::exception& error) {
        ShowError(QString::fromUtf8(error.what()));
        return nullptr;
    }
}

} // namespace

// A tab counts as the same page when its window inherits the class and its caption is equal,
// hidden tabs included, so a closed page comes back with its state. A given window is used only
// when no such tab exists, and the caller then keeps the unused one.
QWidget* TFormMainTemplate::OpenPage(const TPageClass& pageClass, const QString& caption,
                                     QWidget* window) {
    for (int index = 0; index < pcMain->count(); ++index) {
        QWidget* held = PageWindow(index);
        if (held && held->inherits(pageClass.ClassName.toUtf8().constData()) &&
            pcMain->tabText(index) == caption) {
            ShowPage(index);
            return held;
        }
    }
    if (!window)
        window = CreatePageWindow(pageClass);
    if (!window)
        return nullptr;
    // New names are checked only against the tab pages, whereas OpenNewPage checks every child of
    // the window.
    QList<QObject*> pages;
    for (int index = 0; index < pcMain->count(); ++index)
        pages.append(pcMain->widget(index));
    ShowPage(AddPage(window, pageClass.ClassName, caption, pages));
    return window;
}

// Always adds a new tab, even when the same class and caption are already open.
QWidget* TFormMainTemplate::OpenNewPage(const TPageClass& pageClass, const QString& caption) {
    QWidget* window = CreatePageWindow(pageClass);
    if (!window)
        return nullptr;
    ShowPage(AddPage(window, pageClass.ClassName, caption, findChildren<QObject*>()));
    return window;
}

// Grouped pages are not offered: the user is warned and nullptr comes back.
QWidget* TFormMainTemplate::OpenGroupPage(const QString& registerName) {
    ShowWarning(QStringLiteral("Группировка журнала «%1» пока недоступна в этой версии.")
                    .arg(registerName));
    return nullptr;
}

// A browser is found by the name it was opened with, so that a dictionary
// asked for by its table name finds the tab captioned with its local name.
QWidget* TFormMainTemplate::OpenDictionaryPage(const QString& dictionaryName) {
    // A tab matches by exact window title or, for a browser, by local name in any letter case;
    // hidden tabs match too and are shown again.
    for (int index = 0; index < pcMain->count(); ++index) {
        QWidget* held = PageWindow(index);
        const auto* browser = qobject_cast<const TFormBrowser*>(held);
        if (held &&
            (held->windowTitle() == dictionaryName ||
             (browser && browser->LocalName().compare(dictionaryName, Qt::CaseInsensitive) == 0))) {
            ShowPage(index);
            return held;
        }
    }
    // The lambda captures by reference, which holds because CreatePageWindow calls it before
    // returning.
    const TPageClass browserClass{QStringLiteral("TFormBrowser"),
                                  [&] { return OpenBrowserByName(dictionaryName); }};
    QWidget* window = CreatePageWindow(browserClass);
    if (!window)
        return nullptr;
    QList<QObject*> pages;
    for (int index = 0; index < pcMain->count(); ++index)
        pages.append(pcMain->widget(index));
    // The new tab takes its caption from the window's title, not from the name that was asked for.
    ShowPage(AddPage(window, browserClass.ClassName, window->windowTitle(), pages));
    return window;
}

// Unlike the close action, this removes the first tab with the caption and deletes its page
// together with the docked window, then leaves a hidden current tab and merges the menus.
void TFormMainTemplate::ClosePageByCaption(const QString& caption) {
    for (int index = 0; index < pcMain->count(); ++index) {
        if (pcMain->tabText(index) == caption) {
            QWidget* page = pcMain->widget(index);
            pcMain->removeTab(index);
            delete page;
            LeaveHiddenPage();
            return;
        }
    }
}

// The page is created without a parent; addTab reparents it into the tab widget, and DockInto
// makes the window its only child. The tab's index is returned for ShowPage.
int TFormMainTemplate::AddPage(QWidget* window, const QString& className, const QString& caption,
                               const QList<QObject*>& namesTaken) {
    auto* page = new QWidget;
    page->setObjectName(FreePageName(className, namesTaken));
    const int index = pcMain->addTab(page, caption);
    DockInto(window, page);
    return index;
}

// A tab hidden by the close action is made visible before it becomes current.
void TFormMainTemplate::ShowPage(int index) {
    pcMain->setTabVisible(index, true);
    ActivatePage(index);
}

// The docked window is the first item of the page's layout; a page without a layout or without
// items gives nullptr.
QWidget* TFormMainTemplate::PageWindow(int index) const {
    QWidget* page = pcMain->widget(index);
    if (!page || !page->layout() || page->layout()->count() == 0)
        return nullptr;
    return page->layout()->itemAt(0)->widget();
}

QWidget* TFormMainTemplate::FindPageWindow(const QString& className) const {
    int index = 0;
    return FindNextPageWindow(className, index);
}

// The search starts at index, a negative one counting as 0, and writes back the tab found or -1.
// Passing the same index again finds the same window, so a caller continues from the found index
// plus one.
QWidget* TFormMainTemplate::FindNextPageWindow(const QString& className, int& index) const {
    const QByteArray name = className.toUtf8();
    for (int tab = std::max(index, 0); tab < pcMain->count(); ++tab) {
        QWidget* window = PageWindow(tab);
        if (window && window->inherits(name.constData())) {
            index = tab;
            return window;
        }
    }
    index = -1;
    return nullptr;
}

// The metadata menu loads only on the first show, after the base class has shown the window; the
// flag is set before loading, so a failure is reported once and not retried.
void TFormMainTemplate::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!metaMenuLoaded_) {
        metaMenuLoaded_ = true;
        try {
            LoadMetaMenu();
        } catch (const std::exception& error) {
            ShowError(QString::fromUtf8(error.what()));
        }
    }
}

void TFormMainTemplate::FreeMetaMenu() {
    // A submenu takes its items along; the guards skip them.
    for (const QPointer<QObject>& object : metaMenuObjects_)
        delete object.data();
    // The items are cleared only after their Qt objects, whose handlers hold references into them.
    metaMenuObjects_.clear();
    metaMenuItems_.clear();
}

// Without the metadata generator the program shows no metadata menu.
void TFormMainTemplate::LoadMetaMenu() {
    // Any earlier menu is freed first, so a second load replaces it.
    FreeMetaMenu();
    const TSQLGeneratorMD* generator = ConnectInfo().CurrentMetaSQLGenerator();
    if (!generator || !ConnectInfo().Connection)
        return;
    TADOQuery query;
    query.SetConnection(ConnectInfo().Connection);
    query.SetParamCheck(false);
    // The generator receives the executable's file name without its folder.
    query.SQL().SetText(
        generator->MenuItemsSQL(QFileInfo(QCoreApplication::applicationFilePath()).fileName()));
    query.Open();
    for (query.First(); !query.Eof(); query.Next()) {
        auto item = std::make_unique<TMetaMenuItem>();
        item->LoadFromDataSet(TDataSetRow(query));
        metaMenuItems_.push_back(std::move(item));
    }
    if (metaMenuItems_.empty())
        return;
    // Top-level items (ParentId 0 or below) are placed only for the module of the first row;
    // deeper items are reached through their parents, whatever their module.
    const int moduleId = metaMenuItems_.front()->ModuleId;
    for (const auto& item : metaMenuItems_) {
        if (item->ModuleId == moduleId && item->ParentId <= 0)
            AddMetaMenuItem(nullptr, *item);
    }
}

// An item that names itself as its parent is skipped, which keeps it out of its own submenu.
void TFormMainTemplate::AddMetaMenuItems(QMenu* menu, int parentId) {
    for (const auto& item : metaMenuItems_) {
        if (item->ParentId == parentId && item->Id != parentId)
            AddMetaMenuItem(menu, *item);
    }
}

// Without a menu the item goes onto the menu bar, where a menu of the same
// caption takes its children.
void TFormMainTemplate::AddMetaMenuItem(QMenu* menu, const TMetaMenuItem& item) {
    // The caption falls back to Name when LocalName is empty, and a caption of "-" becomes a
    // separator.
    const QString caption = item.LocalName.isEmpty() ? item.Name : item.LocalName;
    QWidget* owner = menu ? static_cast<QWidget*>(menu) : TBXToolBar1;
    if (caption == QLatin1String("-")) {
        auto* separator = new QAction(owner);
        separator->setSeparator(true);
        owner->addAction(separator);
        metaMenuObjects_.append(separator);
        return;
    }
    if (!menu) {
        for (QAction* top : TBXToolBar1->actions()) {
            // A top-level item captioned like an existing bar menu, in any letter case, puts its
            // children into that menu instead of making a new one.
            if (top->menu() && top->text().compare(caption, Qt::CaseInsensitive) == 0) {
                AddMetaMenuItems(top->menu(), item.Id);
                return;
            }
        }
    }
    // An item becomes a submenu when any loaded item names it as parent.
    const bool hasChildren =
        std::any_of(metaMenuItems_.begin(), metaMenuItems_.end(),
                    [&](const auto& other) { return other->ParentId == item.Id; });
    if (hasChildren) {
        auto* submenu = new QMenu(caption, owner);
        submenu->setObjectName(item.Name);
        owner->addAction(submenu->menuAction());
        metaMenuObjects_.append(submenu);
        AddMetaMenuItems(submenu, item.Id);
        return;
    }
    auto* action = new QAction(caption, owner);
    action->setObjectName(item.Name);
    owner->addAction(action);
    metaMenuObjects_.append(action);
    // The default flag applies only inside a menu; on the bar it is ignored.
    if (menu && item.IsDefaultItem)
        menu->setDefaultAction(action);
    // The handler holds a reference into metaMenuItems_, which stays valid because FreeMetaMenu
    // deletes the action before clearing the items.
    connect(action, &QAction::triggered, this, [this, &item] { MetaMenuItemExecute(item); });
}

void TFormMainTemplate::MetaMenuItemExecute(const TMetaMenuItem& item) {
    // Items without an object to run do nothing. Database errors while reading the object are
    // reported and end the call, and a kind other than procedure, dictionary or register does
    // nothing.
    if (item.ExecuteObjectId <= 0)
        return;
    int kind = 0;
    QString name;
    QString localName;
    try {
        TADOQuery object;
        object.SetConnection(ConnectInfo().Connection);
        object.SetParamCheck(false);
        // The id is numeric, so it goes into the statement text directly.
        object.SQL().SetText(QStringLiteral("SELECT * FROM _Objects O WHERE O.Id = ") +
                             QString::number(item.ExecuteObjectId));
        object.Open();
        if (object.IsEmpty())
            return;
        const TDataSetRow row(object);
        kind = row.AsInteger(QStringLiteral("ObjectsTypes_id"));
        name = row.AsString(QStringLiteral("Name")).trimmed();
        localName = row.AsString(QStringLiteral("LocalName")).trimmed();
    } catch (const std::exception& error) {
        ShowError(QStringLiteral("Невозможно открыть справочник.\r\nПричина: ") +
                  QString::fromUtf8(error.what()));
        return;
    }
    if (kind == bkProcedure)
        RunMetaProcedure(name);
    else if (kind == bkDictionary || kind == bkRegister)
        OpenMetaObject(item, name, localName, kind);
}

// The browser class is found by name and kind. A dictionary opens through the browser factory on
// the current database, and a register opens through the class's CreateRegister. A missing class
// or window throws, so every failure reaches the user as a single message.
void TFormMainTemplate::OpenMetaObject(const TMetaMenuItem& item, const QString& name,
                                       const QString& localName, int kind) {
    try {
        TCursorGuard wait;
        const TBrowserClass* browserClass = FindBrowserClass(name, kind);
        if (!browserClass)
            throw std::runtime_error("Окно для этого объекта не зарегистрировано.");
        QWidget* window = nullptr;
        if (kind == bkDictionary) {
            TFormBrowser* browser = OpenDictionaryBrowser(browserClass, QString(), name,
                                                          ConnectInfo().CurrentDatabaseId);
            if (browser)
                browser->SetEditFormId(item.EditFormId);
            window = browser;
        } else if (browserClass->CreateRegister) {
            window = browserClass->CreateRegister(name);
        }
        if (!window)
            throw std::runtime_error("Окно для этого объекта не создано.");
        // A tab already open keeps its window; the new one is not needed.
        if (OpenPage({browserClass->ClassName, {}}, localName.isEmpty() ? name : localName,
                     window) != window)
            delete window;
    } catch (const std::exception& error) {
        ShowError(QStringLiteral("Невозможно открыть справочник.\r\nПричина: ") +
                  QString::fromUtf8(error.what()));
    }
}

// The procedure's parameters are edited first, and anything but OK cancels without running it;
// errors from either step show as a warning.
void TFormMainTemplate::RunMetaProcedure(const QString& name) {
    try {
        TProcedureQuery procedure;
        procedure.SetConnection(ConnectInfo().Connection);
        procedure.SetLocalName(name);
        if (EditProcedureParameters(procedure, QString(), nullptr) != mrOk)
            return;
        TCursorGuard wait;
        procedure.ExecProc();
    } catch (const std::exception& error) {
        ShowWarning(QStringLiteral("Не удалось выполнить процедуру.\r\nПричина: ") +
                    QString::fromUtf8(error.what()));
    }
}

void TFormMainTemplate::ActivatePage(int index) {
    pcMain->setCurrentIndex(index);
    MergeMenus();
}

// Each bar menu is filled from the current tab's popup of the matching name. Actions ends with the
// items ActionsMenuItems returns, and File ends with Exit. Shortcuts are then yielded again for
// the new window.
void TFormMainTemplate::MergeMenus() {
    LinkSubmenu(tbiActions, QStringLiteral("pmActions"), ActionsMenuItems());
    LinkSubmenu(tbiView, QStringLiteral("pmView"), {});
    LinkSubmenu(tbiEdit, QStringLiteral("pmEdit"), {});
    LinkSubmenu(tbiFile, QStringLiteral("pmFile"), fileItems_);
    LinkSubmenu(tbiFilter, QStringLiteral("pmFilter"), {});
    YieldShortcuts();
}

// Qt finds two actions of one window with the same shortcut ambiguous and
// runs neither; the main window's action steps back while the tab's window
// has its own.
void TFormMainTemplate::YieldShortcuts() {
    // Keys taken by the previous tab's window are given back first, so only the current window's
    // keys stay yielded.
    for (const auto& [action, shortcut] : yieldedShortcuts_)
        action->setShortcut(shortcut);
    yieldedShortcuts_.clear();
    const int index = pcMain->currentIndex();
    // A hidden current tab counts as none, and every main-window shortcut stays active.
    QWidget* window = index >= 0 && pcMain->isTabVisible(index) ? PageWindow(index) : nullptr;
    if (!window)
        return;
    std::set<QString> taken;
    // Keys are compared as text, and every QAction under the window counts, wherever it sits.
    for (const QAction* action : window->findChildren<QAction*>()) {
        if (!action->shortcut().isEmpty())
            taken.insert(action->shortcut().toString());
    }
    // Example: a tab whose window has its own Ctrl+F4 action takes Ctrl+F4 from the close-tab
    // action until the tab changes.
    for (QAction* action : actions()) {
        if (!action->shortcut().isEmpty() && taken.count(action->shortcut().toString())) {
            yieldedShortcuts_.append({action, action->shortcut()});
            action->setShortcut(QKeySequence());
        }
    }
}

// The main window's own items of a menu (leaving the program) follow the
// window's.
void TFormMainTemplate::LinkSubmenu(QMenu* submenu, const QString& popupName,
                                    const QList<QAction*>& ownItems) {
    const int index = pcMain->currentIndex();
    // Only a visible current tab lends its popup; a hidden or absent one passes a null page to
    // FindPopup.
    QWidget* page = index >= 0 && pcMain->isTabVisible(index) ? pcMain->widget(index) : nullptr;
    ::LinkSubmenu(FindPopup(page, popupName), submenu, ownItems);
}

void TFormMainTemplate::actAboutExecute() {
    TFormAbout form(this);
    form.exec();
}

// Closing only hides the tab; the window stays docked, so OpenPage can show it again with its
// state.
void TFormMainTemplate::actClosePageExecute() {
    const int index = pcMain->currentIndex();
    if (index < 0)
        return;
    pcMain->setTabVisible(index, false);
    LeaveHiddenPage();
}

// The current tab moves to the first visible tab, not to a neighbour of the hidden one, and the
// menus are merged again in every case.
void TFormMainTemplate::LeaveHiddenPage() {
    const int current = pcMain->currentIndex();
    if (current >= 0 && !pcMain->isTabVisible(current)) {
        for (int tab = 0; tab < pcMain->count(); ++tab) {
            if (pcMain->isTabVisible(tab)) {
                // A tab bar keeps a hidden tab current; without a visible
                // one no window may lend its menus.
                pcMain->setCurrentIndex(tab);
                break;
            }
        }
    }
    MergeMenus();
}
