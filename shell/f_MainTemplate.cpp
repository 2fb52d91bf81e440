#include "shell/f_MainTemplate.h"

#include "connect/Connectors.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/window_utils.h"
#include "shell/f_About.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QTabBar>
#include <QTabWidget>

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

void TFormMainTemplate::ActivatePage(int index) {
    pcMain->setCurrentIndex(index);
    MergeMenus();
}

void TFormMainTemplate::MergeMenus() {
    LinkSubmenu(tbiActions, QStringLiteral("pmActions"), {});
    LinkSubmenu(tbiView, QStringLiteral("pmView"), {});
    LinkSubmenu(tbiEdit, QStringLiteral("pmEdit"), {});
    LinkSubmenu(tbiFile, QStringLiteral("pmFile"), fileItems_);
    LinkSubmenu(tbiFilter, QStringLiteral("pmFilter"), {});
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
    int firstVisible = -1;
    for (int tab = 0; tab < pcMain->count() && firstVisible < 0; ++tab) {
        if (pcMain->isTabVisible(tab))
            firstVisible = tab;
    }
    // A tab bar keeps a hidden tab current; without a visible one no window
    // may lend its menus.
    if (firstVisible >= 0)
        pcMain->setCurrentIndex(firstVisible);
    MergeMenus();
}
