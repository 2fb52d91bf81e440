#include "shell/f_MainTemplate.h"

#include "browsers/browser_class.h"
#include "browsers/f_Browser.h"
#include "connect/Connectors.h"
#include "platform/widgets/cursor_guard.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/window_utils.h"
#include "shell/f_About.h"

#include <QCloseEvent>
#include <QLayout>
#include <QMenuBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>

#include <exception>
#include <set>

TFormMainTemplate::TFormMainTemplate(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FormMainTemplate"));
    setWindowTitle(ApplicationTitle());
    resize(1024, 700);

    pcMain = new QTabWidget(this);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    pcMain->setMovable(true);
    pcMain->setElideMode(Qt::ElideRight);
    pcMain->tabBar()->setExpanding(false);
    setCentralWidget(pcMain);

    TBXToolBar1 = new QMenuBar(this);
    TBXToolBar1->setObjectName(QStringLiteral("TBXToolBar1"));
    setMenuBar(TBXToolBar1);

    actAbout = AddAction(QStringLiteral("actAbout"), QStringLiteral("О программе..."));
    actClosePage = AddAction(QStringLiteral("actClosePage"), QStringLiteral("Закрыть закладку"));
    actClosePage->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    actExit = AddAction(QStringLiteral("actExit"), QStringLiteral("Выход"));

    tbiFile = AddMenu(QStringLiteral("tbiFile"), QStringLiteral("Файл"));
    fileItems_ = {actExit};
    tbiEdit = AddMenu(QStringLiteral("tbiEdit"), QStringLiteral("Правка"));
    tbiView = AddMenu(QStringLiteral("tbiView"), QStringLiteral("Вид"));
    tbiActions = AddMenu(QStringLiteral("tbiActions"), QStringLiteral("Действия"));
    tbiFilter = AddMenu(QStringLiteral("tbiFilter"), QStringLiteral("Фильтр"));
    TBXOptions = AddMenu(QStringLiteral("TBXOptions"), QStringLiteral("Сервис"));
    TBXOptions->menuAction()->setVisible(false);
    ActSelectTheme =
        AddAction(QStringLiteral("ActSelectTheme"), QStringLiteral("Стиль оформления"));
    ActSelectTheme->setVisible(false);
    TBXOptions->addAction(ActSelectTheme);
    tbiSubHelp = AddMenu(QStringLiteral("tbiSubHelp"), QStringLiteral("Справка"));
    tbiSubHelp->addAction(actAbout);

    pmMainForm = new QMenu(this);
    pmMainForm->setObjectName(QStringLiteral("pmMainForm"));
    pmMainForm->addAction(actClosePage);
    pcMain->tabBar()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pcMain->tabBar(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmMainForm->popup(pcMain->tabBar()->mapToGlobal(at)); });

    connect(actAbout, &QAction::triggered, this, &TFormMainTemplate::actAboutExecute);
    connect(actClosePage, &QAction::triggered, this, &TFormMainTemplate::actClosePageExecute);
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    connect(pcMain, &QTabWidget::currentChanged, this, &TFormMainTemplate::MergeMenus);
    MergeMenus();
}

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

void TFormMainTemplate::FormCreate() {
    LoadToolbars(this, SettingsKey(), false);
    LoadFormPlacement(this, SettingsKey() + QStringLiteral("\\MainForm"));
}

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
    int number = 0;
    while (taken.contains(base + QString::number(number)))
        ++number;
    return base + QString::number(number);
}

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
    QList<QObject*> pages;
    for (int index = 0; index < pcMain->count(); ++index)
        pages.append(pcMain->widget(index));
    ShowPage(AddPage(window, pageClass.ClassName, caption, pages));
    return window;
}

QWidget* TFormMainTemplate::OpenNewPage(const TPageClass& pageClass, const QString& caption) {
    QWidget* window = CreatePageWindow(pageClass);
    if (!window)
        return nullptr;
    ShowPage(AddPage(window, pageClass.ClassName, caption, findChildren<QObject*>()));
    return window;
}

QWidget* TFormMainTemplate::OpenGroupPage(const QString& registerName) {
    ShowWarning(QStringLiteral("Группировка журнала «%1» пока недоступна в этой версии.")
                    .arg(registerName));
    return nullptr;
}

// A browser is found by the name it was opened with, so that a dictionary
// asked for by its table name finds the tab captioned with its local name.
QWidget* TFormMainTemplate::OpenDictionaryPage(const QString& dictionaryName) {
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
    const TPageClass browserClass{QStringLiteral("TFormBrowser"),
                                  [&] { return OpenBrowserByName(dictionaryName); }};
    QWidget* window = CreatePageWindow(browserClass);
    if (!window)
        return nullptr;
    QList<QObject*> pages;
    for (int index = 0; index < pcMain->count(); ++index)
        pages.append(pcMain->widget(index));
    ShowPage(AddPage(window, browserClass.ClassName, window->windowTitle(), pages));
    return window;
}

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

int TFormMainTemplate::AddPage(QWidget* window, const QString& className, const QString& caption,
                               const QList<QObject*>& namesTaken) {
    auto* page = new QWidget;
    page->setObjectName(FreePageName(className, namesTaken));
    const int index = pcMain->addTab(page, caption);
    DockInto(window, page);
    return index;
}

void TFormMainTemplate::ShowPage(int index) {
    pcMain->setTabVisible(index, true);
    ActivatePage(index);
}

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

void TFormMainTemplate::ActivatePage(int index) {
    pcMain->setCurrentIndex(index);
    MergeMenus();
}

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
    for (const auto& [action, shortcut] : yieldedShortcuts_)
        action->setShortcut(shortcut);
    yieldedShortcuts_.clear();
    const int index = pcMain->currentIndex();
    QWidget* window = index >= 0 && pcMain->isTabVisible(index) ? PageWindow(index) : nullptr;
    if (!window)
        return;
    std::set<QString> taken;
    for (const QAction* action : window->findChildren<QAction*>()) {
        if (!action->shortcut().isEmpty())
            taken.insert(action->shortcut().toString());
    }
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
    QWidget* page = index >= 0 && pcMain->isTabVisible(index) ? pcMain->widget(index) : nullptr;
    ::LinkSubmenu(FindPopup(page, popupName), submenu, ownItems);
}

void TFormMainTemplate::actAboutExecute() {
    TFormAbout form(this);
    form.exec();
}

void TFormMainTemplate::actClosePageExecute() {
    const int index = pcMain->currentIndex();
    if (index < 0)
        return;
    pcMain->setTabVisible(index, false);
    LeaveHiddenPage();
}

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
