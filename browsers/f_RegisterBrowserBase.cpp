/*
 * Hosts a journal browser: a main window that loads a register definition through a TRegisterQuery
 * and shows its rows in a data grid bound through the TDataSource dsRegister. The constructor
 * builds actions, controls and menus and then wires them. InitBrowser followed by CreateFromQuery
 * or CreateByName opens a register, builds its filter window and grid, and FinishCreate leaves an
 * empty result open. RefreshData then assembles the real select from baseSQL_, the filter window's
 * WHERE, the quick filter, the rights condition and the master link. Choosing rows (selectMode_,
 * checkedIds_), editing through custom or generated forms, soft deletion through the Del column,
 * and registry settings all read the current row through GetCurrentId, and they end by recomputing
 * command state in RefreshActions.
 */
#include "browsers/f_RegisterBrowserBase.h"

#include "browsers/browser_common.h"
#include "browsers/browser_utils.h"
#include "browsers/filter_hooks.h"
#include "browsers/register_grid.h"
#include "browsers/register_quick_filter.h"
#include "connect/Connect.h"
#include "meta/BaseClasses.h"
#include "meta/Register.h"
#include "meta/RegisterQuery.h"
#include "meta/meta_query.h"
#include "platform/db/ado_query.h"
#include "platform/db/data_source.h"
#include "platform/settings/reg_values.h"
#include "platform/settings/registry.h"
#include "platform/widgets/cursor_guard.h"
#include "platform/widgets/data_grid_base.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/record_values.h"
#include "platform/widgets/status_bar.h"
#include "platform/widgets/window_utils.h"
#include "sql/SQLGenerator.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Background of rows whose Del field is true, applied by PaintRow to rows that are neither
// selected nor group rows.
const QColor kDeletedBackground(192, 192, 192);
// Background of checked rows in every mode except smBrowse; PaintRow applies it after the deleted
// colour, so a checked deleted row shows green.
const QColor kCheckedBackground(171, 239, 200);
// Fallback background of editable cells when the legend has no entry named editingrid.
const QColor kEditableCell(204, 204, 255);
// Registry root that BrowserSettingsKey combines with the register name; the doubled backslashes
// are C++ escapes, so the key holds single separators.
const QString kRegisterKey = QStringLiteral("\\Software\\Ovro\\Forms\\Register\\");
// Data-set filter that hides soft-deleted rows, with NULL counted as not deleted;
// OpenRegisterQuery and OpenEmpty set it only when the result has a Del field.
const QString kDelFilter = QStringLiteral("Del = 0 or Del = NULL");

// Creates a dock panel owned by the window and docks it into the given area; the caption also
// serves as its accessible name.
QDockWidget* AddPanel(QMainWindow* window, const QString& name, const QString& caption,
                      Qt::DockWidgetArea area) {
    auto* panel = new QDockWidget(caption, window);
    panel->setObjectName(name);
    panel->setAccessibleName(caption);
    window->addDockWidget(area, panel);
    return panel;
}

// Gives each toolbar button the text of its action as its accessible name; separators, and actions
// without a button widget, are skipped.
void NameToolbarButtons(QToolBar* bar) {
    for (QAction* action : bar->actions()) {
        if (QWidget* button = bar->widgetForAction(action); button && !action->isSeparator())
            button->setAccessibleName(action->text());
    }
}

} // namespace

// The order of the calls below matters: toolbars and menus take actions made by CreateActions,
// menus take the toggle actions of panels made by CreateControls, and the quick filter needs
// panQuickFilter and actWithChildren, so it is built after all three.
TFormRegisterBrowserBase::TFormRegisterBrowserBase(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("FormRegisterBrowserBase"));
    setWindowTitle(QStringLiteral("Журнал"));
    RegisterQuery = new TRegisterQuery(this);
    RegisterQuery->setObjectName(QStringLiteral("RegisterQuery"));
    // By default the query builds the grid, shows the quick filter, reopens by local name and uses
    // the filter tree; CreateFromQuery and RefreshData test these flags.
    RegisterQuery->SetRegisterOptions(
        TRegisterOptions(roBuildGrid | roShowQuickFilter | roRefreshSQL | roFilterTree));
    dsRegister = new TDataSource(this);
    dsRegister->setObjectName(QStringLiteral("dsRegister"));
    // An empty info so LinkField and LinkValue can be read before InitBrowser replaces it at each
    // opening.
    info_ = std::make_unique<TBrowserInfo>();
    CreateActions();
    CreateControls();
    CreateMenus();
    // The quick filter reaches the filter window through a callback rather than a pointer, because
    // CreateFilter replaces filter_ at every opening.
    quickFilter_ = std::make_unique<TRegisterQuickFilter>(*panQuickFilter, *actWithChildren,
                                                          [this] { return filter_.get(); });
    // Any change in the quick filter reruns the select.
    quickFilter_->OnChange = Reported([this] { RefreshData(); });
    // Moving a filter node into the quick filter and the sub-level switch are shown only when a
    // quick-link filter factory is registered.
    for (QAction* action : {actMoveToQuickFilter, actWithChildren})
        action->setVisible(QuickLinkFilterFactory() != nullptr);
    ConnectActions();
    resize(768, 607);
    // Centres the window on the primary screen's free area; without a primary screen the default
    // position stays.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // Every focus change anywhere in the application passes the newly focused widget to
    // RouteShortcuts together with this window.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { RouteShortcuts(this, now); });
    // The grid's views are replaced as its rows change shape; the mouse
    // presses of the cell block are caught wherever they land in it.
    qApp->installEventFilter(this);
}

// The grid lets go of the data source before the query goes.
TFormRegisterBrowserBase::~TFormRegisterBrowserBase() {
    if (grid_)
        grid_->SetDataSource(nullptr);
    // The source also lets go of its data set, which is RegisterQuery or an external set.
    dsRegister->SetDataSet(nullptr);
    // The quick filter holds a callback into filter_, so it is destroyed first.
    quickFilter_.reset();
    filter_.reset();
    // RegisterQuery is a child of this window; deleting it here, after the grid and source have
    // let go, ends it before QObject child cleanup.
    delete RegisterQuery;
}

// ------------------------------------------------------------------ controls

void TFormRegisterBrowserBase::CreateActions() {
    // Names and shortcuts are Latin-1 and captions UTF-8; the last argument goes to
    // AddBrowserAction unchanged and is true only for add, edit, delete, copy and change link.
    auto add = [this](const char* name, const char* caption, const char* shortcut = "",
                      bool data = false) {
        return AddBrowserAction(this, QString::fromLatin1(name), QString::fromUtf8(caption),
                                QString::fromLatin1(shortcut), data);
    };
    actRefresh = add("actRefresh", "Обновить", "F5");
    actAdd = add("actAdd", "Добавить", "Ins", true);
    actEdit = add("actEdit", "Изменить", "Ctrl+Return", true);
    actDel = add("actDel", "Удалить", "Ctrl+Del", true);
    actAddCopy = add("actAddCopy", "Копировать", "", true);
    actOK = add("actOK", "ОК");
    actCancel = add("actCancel", "Отмена");
    actHistory = add("actHistory", "История", "Ctrl+H");
    actShowUser = add("actShowUser", "Показать пользователя", "Shift+Ctrl+U");
    actIncludeDeleted = add("actIncludeDeleted", "Показать удалённые", "Shift+Ctrl+D");
    actExtEdit = add("actExtEdit", "Дополнительные параметры");
    actView = add("actView", "Просмотреть");
    actFind = add("actFind", "Найти");
    actFindNext = add("actFindNext", "Найти далее", "F3");
    actShow = add("actShow", "Поиск...", "Ctrl+F");
    actHide = add("actHide", "Скрыть", "Alt+F");
    actByColumn = add("actByColumn", "По колонке");
    actReverse = add("actReverse", "Искать вверх");
    actFilterGrid = add("actFilterGrid", "Фильтрация по подстроке");
    actBestFit = add("actBestFit", "Раздвинуть столбцы по ширине");
    actFitInTree = add("actFitInTree", "Вместить столбцы в таблицу");
    actTreeAutoHeight = add("actTreeAutoHeight", "Авто высота строк", "Ctrl+Alt+T");
    actQuickInfoAutoHeight = add("actQuickInfoAutoHeight", "Авто высота информации", "Ctrl+Alt+I");
    actSumGrid = add("actSumGrid", "Сумма");
    actAvgGrid = add("actAvgGrid", "Среднее");
    actMaxGrid = add("actMaxGrid", "Максимум");
    actMinGrid = add("actMinGrid", "Минимум");
    actCountGrid = add("actCountGrid", "Количество");
    actNoneGrid = add("actNoneGrid", "Нет");
    actSelectAll = add("actSelectAll", "Выбрать все", "Ctrl+A");
    actClearAll = add("actClearAll", "Отменить выбор строк", "Shift+Ctrl+A");
    actFixColumn = add("actFixColumn", "Зафиксировать колонку");
    actHideColumn = add("actHideColumn", "Скрыть колонку");
    actShowID = add("actShowID", "actShowID", "Shift+Ctrl+I");
    actLegend = add("actLegend", "Легенда...");
    actCopyRect = add("actCopyRect", "Копировать");
    actCutText = add("actCutText", "Вырезать");
    actPasteText = add("actPasteText", "Вставить");
    actDesign = add("actDesign", "Видимость столбцов", "Ctrl+D");
    actSaveToReg = add("actSaveToReg", "Сохранить", "Alt+S");
    actSaveToReg->setToolTip(QStringLiteral("Сохранить внешний вид"));
    actLoadFromReg = add("actLoadFromReg", "Загрузить", "Alt+L");
    actDelView = add("actDelView", "Удалить настройку");
    actDesignPanels = add("actDesignPanels", "Видимость панелей");
    actFavorites = add("actFavorites", "Избранное");
    actClearFilter = add("actClearFilter", "Очистить фильтр", "F8");
    actMoveToQuickFilter = add("actMoveToQuickFilter", "В быстрый фильтр", "Ctrl+Q");
    actWithChildren = add("actWithChildren", "Показывать подуровни");
    actFilterCurrentValue = add("actFilterCurrentValue", "actFilterCurrentValue", "Ctrl+Alt+F");
    actChangeLink = add("actChangeLink", "Сменить", "", true);
    actToExcel = add("actToExcel", "Экспорт в Excel");
    actToWord = add("actToWord", "Экспорт строки в шаблон");
    actGraphByGrid = add("actGraphByGrid", "Графическое представление", "Ctrl+G");
    actCalc = add("actCalc", "Калькулятор");
    actAddIndicator = add("actAddIndicator", "Добавить индикатор");
    actAddTableIndicator = add("actAddTableIndicator", "Добавить индикатор");
    actGroupRegister = add("actGroupRegister", "Группировочный журнал");
    ActDesignNewReport = add("ActDesignNewReport", "ActSelectReport", "Shift+Ctrl+R");
    actNodeAdd = add("actNodeAdd", "Добавить примечание", "Shift+Ctrl+N");
    actClosePage = add("actClosePage", "Закрыть закладку", "Ctrl+F4");
    actExit = add("actExit", "Выход");
    ActViewRightsGranted = add("ActViewRightsGranted", "У кого есть права на строчки", "Ctrl+6");
    actShowName = add("actShowName", "Показать название журнала", "Shift+Ctrl+L");

    // These commands keep an on/off state: actByColumn and actReverse feed FindText,
    // actIncludeDeleted mirrors IncludeDeleted(), and the summary kinds are checked by
    // PopupFooterMenu.
    for (QAction* toggle :
         {actIncludeDeleted, actByColumn, actReverse, actFitInTree, actTreeAutoHeight,
          actQuickInfoAutoHeight, actSumGrid, actAvgGrid, actMaxGrid, actMinGrid, actCountGrid,
          actNoneGrid, actFixColumn, actWithChildren})
        toggle->setCheckable(true);
    // Their windows are not part of the program yet: the commands stay out
    // of sight rather than doing nothing.
    for (QAction* later :
         {actExtEdit, actView, actLoadFromReg, actDelView, actFavorites, actFilterCurrentValue,
          actToWord, actGraphByGrid, actCalc, actAddIndicator, actAddTableIndicator,
          ActDesignNewReport, actNodeAdd, ActViewRightsGranted})
        later->setVisible(false);
    // Stays disabled until BrowserCreated finds a visible numeric field.
    actGroupRegister->setEnabled(false);
}

void TFormRegisterBrowserBase::CreateControls() {
    // The main toolbar holds the record commands, panel and legend commands, export tools, and the
    // view-name box with its save, delete and load commands.
    tbxTool = new QToolBar(QStringLiteral("Главная панель"), this);
    tbxTool->setObjectName(QStringLiteral("tbxTool"));
    tbxTool->setAccessibleName(tbxTool->windowTitle());
    tbxTool->addActions({actRefresh, actAdd, actEdit, actDel});
    tbxTool->addSeparator();
    tbxTool->addActions({actDesignPanels, actLegend});
    tbxTool->addSeparator();
    tbxTool->addActions({actToExcel, actGraphByGrid, actCalc});
    tbxTool->addSeparator();
    auto* viewLabel = new QLabel(QStringLiteral(" Вид "), tbxTool);
    tbxTool->addWidget(viewLabel);
    tbiViews = new QComboBox(tbxTool);
    tbiViews->setObjectName(QStringLiteral("tbiViews"));
    // Editable so a new view name can be typed; SaveSettings stores whatever text is shown and
    // LoadSettings puts it back.
    tbiViews->setEditable(true);
    tbiViews->setFixedWidth(100);
    tbiViews->setAccessibleName(QStringLiteral("Вид"));
    viewLabel->setBuddy(tbiViews);
    tbxTool->addWidget(tbiViews);
    tbxTool->addActions({actSaveToReg, actDelView, actLoadFromReg});
    addToolBar(Qt::TopToolBarArea, tbxTool);

    tbxSearch = new QToolBar(QStringLiteral("Панель поиска"), this);
    tbxSearch->setObjectName(QStringLiteral("tbxSearch"));
    tbxSearch->setAccessibleName(tbxSearch->windowTitle());
    auto* searchLabel = new QLabel(QStringLiteral(" Поиск "), tbxSearch);
    tbxSearch->addWidget(searchLabel);
    edSearch = new QLineEdit(tbxSearch);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setFixedWidth(100);
    edSearch->setAccessibleName(QStringLiteral("Текст для поиска"));
    searchLabel->setBuddy(edSearch);
    tbxSearch->addWidget(edSearch);
    tbxSearch->addActions({actFilterGrid, actFind, actFindNext});
    tbxSearch->addSeparator();
    tbxSearch->addActions({actByColumn, actReverse});
    addToolBar(Qt::TopToolBarArea, tbxSearch);
    // The search bar starts hidden; actShow shows it and focuses the text box, and actHide hides
    // it again.
    tbxSearch->hide();

    tbxFavorites = new QToolBar(QStringLiteral("Избранное"), this);
    tbxFavorites->setObjectName(QStringLiteral("tbxFavorites"));
    tbxFavorites->setAccessibleName(tbxFavorites->windowTitle());
    tbxFavorites->addAction(actFavorites);
    addToolBar(Qt::TopToolBarArea, tbxFavorites);
    tbxFavorites->hide();

    panQuickFilter = AddPanel(this, QStringLiteral("panQuickFilter"),
                              QStringLiteral("Быстрый фильтр"), Qt::LeftDockWidgetArea);
    // Disabled until a quick filter is used; InitBrowser disables it again at every opening.
    panQuickFilter->hide();
    panQuickFilter->setEnabled(false);
    panFilter = AddPanel(this, QStringLiteral("panFilter"), QStringLiteral("Фильтр"),
                         Qt::TopDockWidgetArea);
    // Keeps room for the filter window that CreateFilter docks into this panel.
    panFilter->setMinimumHeight(156);
    panFilter->hide();
    panHelpDesk = AddPanel(this, QStringLiteral("panHelpDesk"), QStringLiteral("Помощь"),
                           Qt::TopDockWidgetArea);
    panHelpDesk->hide();
    panNotes = AddPanel(this, QStringLiteral("panNotes"), QStringLiteral("Примечания"),
                        Qt::RightDockWidgetArea);
    pnlFiles = AddPanel(this, QStringLiteral("pnlFiles"), QStringLiteral("Файлы"),
                        Qt::RightDockWidgetArea);
    panImages = AddPanel(this, QStringLiteral("panImages"), QStringLiteral("Изображения"),
                         Qt::RightDockWidgetArea);
    panQuickInfo = AddPanel(this, QStringLiteral("panQuickInfo"), QStringLiteral("Информация"),
                            Qt::RightDockWidgetArea);
    for (QDockWidget* panel : {panNotes, pnlFiles, panImages, panQuickInfo})
        panel->hide();
    // The notes, files, images and help desk windows are not part of the
    // program yet: their panels cannot be shown.
    for (QDockWidget* panel : {panNotes, pnlFiles, panImages, panHelpDesk})
        panel->toggleViewAction()->setVisible(false);
    // Shows one line per visible field of the current row, written by UpdateSidePanels; the text
    // is selectable so values can be copied.
    lbQuickInfo = new QLabel(panQuickInfo);
    lbQuickInfo->setObjectName(QStringLiteral("lbQuickInfo"));
    lbQuickInfo->setAccessibleName(QStringLiteral("Информация о строке"));
    lbQuickInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lbQuickInfo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    panQuickInfo->setWidget(lbQuickInfo);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("panMain"));
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    panGrid = new QWidget(central);
    panGrid->setObjectName(QStringLiteral("panGrid"));
    auto* gridLayout = new QVBoxLayout(panGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->addWidget(panGrid, 1);

    // OK and Cancel panel for choosing; MakeChoicePanel also fills btnOK and btnCancel, which
    // ConnectActions wires to actOK and actCancel. SetSelectMode shows the panel only in smSingle
    // and smMultiple.
    panBottom = MakeChoicePanel(central, *actOK, *actCancel, btnOK, btnCancel);
    centralLayout->addWidget(panBottom);

    sbRegister = new TStatusBar(central);
    sbRegister->setObjectName(QStringLiteral("sbRegister"));
    sbRegister->setAccessibleName(QStringLiteral("Строка состояния"));
    // Five status panels with these widths, filled by UpdateRegisterStatusBar.
    for (int width : {-1, 120, 70, 70, 150})
        sbRegister->AddPanel(width);
    centralLayout->addWidget(sbRegister);
    setCentralWidget(central);

    // Single-shot and restarted by CurrentRowChanged on every row change, so the side panels are
    // refreshed once, 100 ms after scrolling stops, rather than for each row passed.
    TimerDelayedAfterScroll = new QTimer(this);
    TimerDelayedAfterScroll->setObjectName(QStringLiteral("TimerDelayedAfterScroll"));
    TimerDelayedAfterScroll->setSingleShot(true);
    TimerDelayedAfterScroll->setInterval(100);
    connect(TimerDelayedAfterScroll, &QTimer::timeout, this, [this] { UpdateSidePanels(); });

    for (QToolBar* bar : {tbxTool, tbxSearch, tbxFavorites})
        NameToolbarButtons(bar);
}

void TFormRegisterBrowserBase::CreateMenus() {
    auto menu = [this](const char* name, const QString& title = {}) {
        auto* popup = new QMenu(title, this);
        popup->setObjectName(QString::fromLatin1(name));
        return popup;
    };
    // Two menus carry the same change-link items, one for the grid popup and one for the Actions
    // menu; RegisterLoaded fills both.
    tbiChangeLink = menu("tbiChangeLink", actChangeLink->text());
    tbiChange_Actions = menu("tbiChange_Actions", actChangeLink->text());
    actChangeLink->setMenu(tbiChangeLink);
    // Hidden until RegisterLoaded finds link items and a select-id link handler.
    actChangeLink->setVisible(false);

    pmRegister = menu("pmRegister");
    pmRegister->addActions({actRefresh, actAdd, actAddCopy, actEdit, actDel});
    pmRegister->addMenu(tbiChangeLink);
    pmRegister->addSeparator();
    pmRegister->addActions({actSelectAll, actClearAll, actIncludeDeleted});
    pmRegister->addSeparator();
    pmRegister->addActions({actCopyRect, actFixColumn, actHideColumn, actShowID, actDesign,
                            actBestFit, actFitInTree, actTreeAutoHeight});
    pmRegister->addSeparator();
    pmRegister->addActions({actShow, actHistory, actShowUser, actLegend, actToExcel});

    pmFooter = menu("pmFooter");
    pmFooter->addActions(
        {actSumGrid, actAvgGrid, actMaxGrid, actMinGrid, actCountGrid, actNoneGrid});
    pmFooter->addSeparator();
    pmFooter->addAction(actAddIndicator);

    pmActions = menu("pmActions", QStringLiteral("Действия"));
    pmActions->addActions({actRefresh, actAdd, actAddCopy, actEdit, actDel});
    pmActions->addMenu(tbiChange_Actions);
    pmActions->addSeparator();
    pmActions->addActions({actHistory, actShowUser, actIncludeDeleted, actGroupRegister});

    pmView = menu("pmView", QStringLiteral("Вид"));
    pmView->addActions({actShow, actHide, actLegend, actShowID, actDesign, actDesignPanels,
                        actBestFit, actFitInTree, actTreeAutoHeight, actQuickInfoAutoHeight});
    pmView->addSeparator();
    pmView->addAction(panQuickInfo->toggleViewAction());
    pmView->addAction(panFilter->toggleViewAction());
    pmView->addAction(panQuickFilter->toggleViewAction());
    pmView->addSeparator();
    pmView->addActions({actSaveToReg, actLoadFromReg, actDelView});

    pmFile = menu("pmFile", QStringLiteral("Файл"));
    pmFile->addActions({actToExcel, actShowName});
    pmFile->addSeparator();
    pmFile->addActions({actClosePage, actExit});
    // Closing a tab is enabled only when some ancestor tab widget has more than one visible tab,
    // checked again each time the menu opens.
    connect(pmFile, &QMenu::aboutToShow, this,
            [this] { actClosePage->setEnabled(CanClosePage()); });

    // Filled by CreateFilter with copies of the filter window's menu items.
    pmFilter = menu("pmFilter", QStringLiteral("Фильтр"));
    pmEdit = menu("pmEdit", QStringLiteral("Правка"));
    pmEdit->addActions({actCutText, actCopyRect, actPasteText});
    pmEdit->addSeparator();
    pmEdit->addActions({actFind, actFindNext, actSelectAll, actClearAll});
}

void TFormRegisterBrowserBase::ConnectActions() {
    connect(actRefresh, &QAction::triggered, this, Reported([this] { RefreshData(); }));
    connect(actAdd, &QAction::triggered, this, Reported([this] { AddRecord(false); }));
    connect(actAddCopy, &QAction::triggered, this, Reported([this] { AddRecord(true); }));
    connect(actEdit, &QAction::triggered, this, Reported([this] { EditRecord(); }));
    connect(actDel, &QAction::triggered, this, Reported([this] { DeleteRecord(); }));
    // CloseModal with mrOk runs only while actOK is enabled, which RefreshActions ties to having a
    // choice; btnOK reaches the same check through trigger.
    connect(actOK, &QAction::triggered, this, [this] {
        if (actOK->isEnabled())
            CloseModal(mrOk);
    });
    connect(actCancel, &QAction::triggered, this, [this] { CloseModal(mrCancel); });
    connect(btnOK, &QPushButton::clicked, actOK, &QAction::trigger);
    connect(btnCancel, &QPushButton::clicked, actCancel, &QAction::trigger);
    connect(actHistory, &QAction::triggered, this, Reported([this] { History(); }));
    // Nothing happens on a closed or empty data set.
    connect(actShowUser, &QAction::triggered, this, Reported([this] {
                if (!dataSet_ || !dataSet_->Active() || dataSet_->IsEmpty())
                    return;
                const bool stamped = dataSet_->FindField(QStringLiteral("Creator")) &&
                                     dataSet_->FindField(QStringLiteral("Editor"));
                // If the result already has both Creator and Editor, or there is no main table to
                // query, the current row itself is handed to ShowRowUsers.
                if (stamped || !MainTable()) {
                    ShowRowUsers(*dataSet_, DatabaseIndex());
                    return;
                }
                // A journal whose select leaves the stamps out: the main
                // table's row has them.
                TADOQuery row;
                // Reads the whole main-table row by key on the register's own database; for key
                // field id and current id 42 the text is select * from the qualified table where
                // id = :id, with :id bound to 42.
                row.SetConnection(ConnectInfo().ConnectionOf(DatabaseIndex()));
                row.SQL().SetText(
                    QStringLiteral("select * from ") + QualifiedTableName(MainTable()->Name) +
                    QStringLiteral(" where ") + KeyFieldName() + QStringLiteral(" = :id"));
                row.Parameters().ParamByName(QStringLiteral("id"))->SetValue(GetCurrentId());
                row.Open();
                if (!row.IsEmpty())
                    ShowRowUsers(row, DatabaseIndex());
            }));
    connect(actIncludeDeleted, &QAction::triggered, this,
            Reported([this] { IncludeDeletedChanged(); }));
    connect(actShow, &QAction::triggered, this, [this] {
        tbxSearch->show();
        edSearch->setFocus();
    });
    connect(actHide, &QAction::triggered, tbxSearch, &QWidget::hide);
    connect(actFind, &QAction::triggered, this, [this] { FindText(true); });
    connect(actFindNext, &QAction::triggered, this, [this] { FindText(false); });
    connect(actFilterGrid, &QAction::triggered, this,
            Reported([this] { ApplySubstringFilter(edSearch->text(), actByColumn->isChecked()); }));
    // Enter first filters the grid when the substring filter command is shown, then searches from
    // the top either way.
    connect(edSearch, &QLineEdit::returnPressed, this, Reported([this] {
                if (actFilterGrid->isVisible())
                    ApplySubstringFilter(edSearch->text(), actByColumn->isChecked());
                FindText(true);
            }));
    // Pairs each footer command with its summary kind; kind = kind copies the structured binding
    // into the lambda, since a structured binding cannot be captured directly before C++20.
    const std::pair<QAction*, TSummaryKind> kinds[] = {
        {actNoneGrid, skNone}, {actSumGrid, skSum},     {actMinGrid, skMin},
        {actMaxGrid, skMax},   {actCountGrid, skCount}, {actAvgGrid, skAverage}};
    for (const auto& [action, kind] : kinds)
        connect(action, &QAction::triggered, this, [this, kind = kind] { SetFooterKind(kind); });
    // clickedColumn_ is the column under the last grid context menu, set by GridContextMenu.
    connect(actFixColumn, &QAction::triggered, this, [this] { FixColumn(clickedColumn_); });
    // A negative or out-of-range column does nothing; a right click outside every column leaves
    // clickedColumn_ negative.
    connect(actHideColumn, &QAction::triggered, this, [this] {
        if (!grid_ || clickedColumn_ < 0 || clickedColumn_ >= grid_->ColumnCount())
            return;
        grid_->BeginUpdate();
        grid_->Column(clickedColumn_).Visible = false;
        grid_->EndUpdate();
        // Fixed bands are recalculated after the column is hidden, so the band layout matches the
        // visible columns.
        UpdateFixedBands(*grid_);
    });
    connect(actSelectAll, &QAction::triggered, this, [this] { SelectAllRows(); });
    // Commands such as actOK depend on the checks, so they are recalculated after clearing.
    connect(actClearAll, &QAction::triggered, this, [this] {
        ClearChecks();
        RefreshActions();
    });
    connect(actShowID, &QAction::triggered, this, [this] { ShowIdColumn(); });
    connect(actLegend, &QAction::triggered, this, Reported([this] { ShowLegend(); }));
    connect(actBestFit, &QAction::triggered, this, [this] {
        if (grid_)
            grid_->BestFit();
    });
    // Auto width and best fit exclude each other: RefreshActions disables best fit while auto
    // width is on.
    connect(actFitInTree, &QAction::triggered, this, [this](bool checked) {
        if (grid_)
            grid_->SetAutoWidth(checked);
        RefreshActions();
    });
    connect(actTreeAutoHeight, &QAction::triggered, this, [this](bool checked) {
        if (grid_)
            grid_->SetRowAutoHeight(checked);
    });
    connect(actQuickInfoAutoHeight, &QAction::triggered, this,
            [this](bool checked) { lbQuickInfo->setWordWrap(checked); });
    connect(actDesign, &QAction::triggered, this, [this] {
        if (grid_ && GridTools().DesignColumns)
            GridTools().DesignColumns(*grid_);
        UpdateSidePanels();
    });
    connect(actToExcel, &QAction::triggered, this, [this] {
        if (!grid_ || !GridTools().ExportToExcel)
            return;
        // Switches the grid to load every row before exporting.
        SetLoadMode(true);
        GridTools().ExportToExcel(*grid_);
    });
    connect(actDesignPanels, &QAction::triggered, this, [this] {
        if (GridTools().DesignPanels)
            GridTools().DesignPanels(*this);
    });
    // A busy cursor is held while the layout, filter settings and view name are written.
    connect(actSaveToReg, &QAction::triggered, this, [this] {
        TCursorGuard cursor;
        SaveSettings();
    });
    connect(actClearFilter, &QAction::triggered, this, [this] {
        if (filter_)
            filter_->ClearFilter();
    });
    connect(actMoveToQuickFilter, &QAction::triggered, this,
            Reported([this] { MoveToQuickFilter(); }));
    // Copy acts on a focused line edit's selection; anywhere else it copies the cell block.
    connect(actCopyRect, &QAction::triggered, this, [this] {
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            edit->copy();
        else
            CopyToClipboard();
    });
    // Cut and paste act only on a focused line edit; elsewhere they do nothing.
    connect(actCutText, &QAction::triggered, this, [] {
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            edit->cut();
    });
    connect(actPasteText, &QAction::triggered, this, [] {
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget()))
            edit->paste();
    });
    // Passes the register name to the installed handler; RefreshActions shows this command only
    // when a handler is set and the browser has a parent.
    connect(actGroupRegister, &QAction::triggered, this, [this] {
        if (OnGroupRegister)
            OnGroupRegister(Register().Name);
    });
    connect(actClosePage, &QAction::triggered, this, [this] { ClosePage(); });
    connect(actExit, &QAction::triggered, qApp, &QApplication::quit);
    connect(actShowName, &QAction::triggered, this, [this] { ShowName(); });
    // Refills the info panel when it becomes visible, because UpdateSidePanels skips writing the
    // text while the panel is hidden.
    connect(panQuickInfo, &QDockWidget::visibilityChanged, this, [this] { UpdateSidePanels(); });

    // A data-set swap refreshes commands only; a scroll always counts as a row change.
    connect(dsRegister, &TDataSource::OnDataSetChange, this, [this] { RefreshActions(); });
    connect(dsRegister, &TDataSource::OnScroll, this, [this] { CurrentRowChanged(); });
    // A data change counts as a row change only in browse and single-choice modes, where the
    // chosen id follows the focus.
    connect(dsRegister, &TDataSource::OnDataChange, this, [this] {
        if (selectMode_ == smBrowse || selectMode_ == smSingle)
            CurrentRowChanged();
    });
}

void TFormRegisterBrowserBase::PlaceGrid(TDataGridBase* grid) {
    // The grid goes into panGrid's vertical layout, which reparents it to panGrid.
    panGrid->layout()->addWidget(grid);
}

void TFormRegisterBrowserBase::ConnectGrid() {
    // Runs from InitBrowser after AssignGridControl has set grid_; each opening gets a fresh cell
    // block that replaces the previous one.
    if (!grid_)
        return;
    cellBlock_ = std::make_unique<TCellBlock>(*grid_);
    // Any change of the cell block repaints the view and rewrites the status bar, which shows the
    // block's sum.
    cellBlock_->OnChanged = [this] {
        grid_->View()->viewport()->update();
        UpdateStatusBar();
    };
    grid_->OnGetRowStyle = [this](const TGridRow& row, TCellStyle& style) { PaintRow(row, style); };
    grid_->OnGetCellStyle = [this](const TGridRow& row, int column, TCellStyle& style) {
        PaintCell(row, column, style);
    };
    // Check images appear only while choosing, and group rows never get one.
    grid_->OnGetStateImage = [this](const TGridRow& row) {
        if (selectMode_ == smBrowse || IsGroupRow(row))
            return TStateImage::None;
        return IsRowChecked(row) ? TStateImage::Checked : TStateImage::Unchecked;
    };
    grid_->OnStateImageClick = [this](const TGridRow& row, Qt::KeyboardModifiers modifiers) {
        ClickRowCheck(grid_->IndexOfRecord(row.Record), modifiers);
    };
    // The copy shortcut copies the cell block; Space toggles the focused row while marking, Ctrl
    // giving ToggleRow false as its last argument. Returning true means the key was handled here,
    // false leaves it to the grid.
    grid_->OnKeyPress = [this](QKeyEvent* event) {
        if (event->matches(QKeySequence::Copy)) {
            CopyToClipboard();
            return true;
        }
        if (event->key() != Qt::Key_Space || !IsMarking())
            return false;
        if (ToggleRow(*grid_, checkedIds_, grid_->FocusedIndex(),
                      !(event->modifiers() & Qt::ControlModifier)))
            RefreshActions();
        grid_->View()->viewport()->update();
        return true;
    };
    // Only double clicks on cells of data rows are handled here; headers, footers and group rows
    // are left to the grid.
    grid_->OnDblClick = [this](const THitInfo& hit) {
        if (hit.Area != THitArea::Cell || IsGroupRow(grid_->RowInfo(hit.Index)))
            return false;
        DoubleClicked();
        return true;
    };
    grid_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grid_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { GridContextMenu(at); });
}

bool TFormRegisterBrowserBase::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Installed on the whole application in the constructor; only left-button presses, moves and
    // releases on the current view's viewport or the fixed view's viewport pass these checks.
    // Every path returns the base result, so no event is swallowed.
    if (!grid_ || !cellBlock_ ||
        (type != QEvent::MouseButtonPress && type != QEvent::MouseMove &&
         type != QEvent::MouseButtonRelease))
        return QMainWindow::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    QAbstractItemView* view = grid_->View();
    if (!widget || !view ||
        (widget != view->viewport() &&
         !(grid_->FixedView() && widget == grid_->FixedView()->viewport())))
        return QMainWindow::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    // A press carries its button in button(), while a move carries held buttons only in buttons(),
    // so both are tested.
    if (mouse->button() != Qt::LeftButton && !(mouse->buttons() & Qt::LeftButton))
        return QMainWindow::eventFilter(watched, event);
    // Maps into grid coordinates, so HitTest sees the same point whichever of the two viewports
    // got the event.
    const QPoint at = widget->mapTo(grid_, mouse->position().toPoint());
    if (type == QEvent::MouseButtonPress) {
        const THitInfo hit = grid_->HitTest(at);
        // Presses on a cell or on empty space go to the cell block; presses on headers and footers
        // do not.
        if (hit.Area == THitArea::Cell || hit.Area == THitArea::Nowhere)
            cellBlock_->MouseDown(hit, mouse->modifiers());
    } else if (cellBlock_->Dragging()) {
        // The view moves its focus with the mouse first; the block follows it.
        const bool release = type == QEvent::MouseButtonRelease;
        // The queued call checks cellBlock_ again, since the browser may have reset or dropped the
        // block before it runs.
        QTimer::singleShot(0, this, [this, release] {
            if (!cellBlock_)
                return;
            if (release)
                cellBlock_->MouseUp();
            else
                TrackCellSelection();
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

void TFormRegisterBrowserBase::GridContextMenu(const QPoint& at) {
    // Footer cells with a summary target get the footer menu, other footer areas get no menu, and
    // everything else gets the row menu.
    const THitInfo hit = grid_->HitTest(at);
    if (const std::optional<TFooterTarget> target = FooterTargetAt(*grid_, hit)) {
        PopupFooterMenu(*target, grid_->mapToGlobal(at));
        return;
    }
    if (hit.Area == THitArea::Footer || hit.Area == THitArea::GroupFooterCell)
        return;
    clickedColumn_ = hit.Column;
    // Fixing columns needs bands, so the command appears only when the grid's Qt class inherits
    // TJournalGrid and the click is over a column.
    const bool bands = grid_->inherits("TJournalGrid");
    actFixColumn->setVisible(bands && hit.Column >= 0);
    actHideColumn->setVisible(hit.Column >= 0);
    actFixColumn->setChecked(hit.Column >= 0 && IsColumnFixed(*grid_, hit.Column));
    pmRegister->popup(grid_->mapToGlobal(at));
}

void TFormRegisterBrowserBase::PopupFooterMenu(const TFooterTarget& target,
                                               const QPoint& globalPos) {
    // The target is copied because the popup does not block: SetFooterKind applies the chosen kind
    // to it later.
    footerTarget_ = std::make_unique<TFooterTarget>(target);
    // Switches the grid to load every row before the summary kinds are offered.
    SetLoadMode(true);
    const TFooterMenuState state = FooterMenuState(*grid_, target);
    const std::pair<QAction*, TSummaryKind> kinds[] = {
        {actNoneGrid, skNone}, {actSumGrid, skSum},     {actMinGrid, skMin},
        {actMaxGrid, skMax},   {actCountGrid, skCount}, {actAvgGrid, skAverage}};
    for (const auto& [action, kind] : kinds) {
        action->setEnabled(state.IsEnabled(kind));
        action->setChecked(state.Checked == kind);
    }
    // The indicator command stays out of this popup.
    actAddIndicator->setVisible(false);
    pmFooter->popup(globalPos);
}

void TFormRegisterBrowserBase::SetFooterKind(TSummaryKind kind) {
    if (grid_ && footerTarget_)
        ::SetFooterKind(*grid_, *footerTarget_, kind);
}

void TFormRegisterBrowserBase::FixColumn(int column) {
    if (grid_ && column >= 0 && ::FixColumn(*grid_, column))
        UpdateSidePanels();
}

void TFormRegisterBrowserBase::ClickRowCheck(const QModelIndex& node,
                                             Qt::KeyboardModifiers modifiers) {
    // Needs a grid, a marking mode and a valid row.
    if (!grid_ || !IsMarking() || !node.isValid())
        return;
    if (modifiers & Qt::ShiftModifier) {
        const QModelIndex focused = grid_->FocusedIndex();
        // Rows are compared through their column-0 siblings, so a Shift click elsewhere on the
        // focused row uses the row focused before it; with focus on row 5 and a Shift click on row
        // 9, rows 9 and 5 go to CheckRange.
        const QModelIndex before =
            focused.isValid() && focused.siblingAtColumn(0) != node.siblingAtColumn(0)
                ? focused
                : QModelIndex(previousFocus_);
        if (before.isValid())
            CheckRange(*grid_, checkedIds_, node, before, modifiers & Qt::AltModifier);
    } else {
        // Without Shift only the clicked row toggles; Ctrl gives ToggleRow false as its last
        // argument.
        ToggleRow(*grid_, checkedIds_, node, !(modifiers & Qt::ControlModifier));
    }
    grid_->View()->viewport()->update();
    RefreshActions();
}

bool TFormRegisterBrowserBase::FindText(bool fromStart) {
    // False without a grid; the options are, in order, from the top, by column and upward.
    return grid_ && FindInGrid(*grid_, edSearch->text(),
                               {fromStart, actByColumn->isChecked(), actReverse->isChecked()});
}

void TFormRegisterBrowserBase::ApplySubstringFilter(const QString& text, bool byColumn) {
    // The grid filter runs only on an open data set, but commands are recalculated either way.
    if (grid_ && dataSet_ && dataSet_->Active())
        ::ApplySubstringFilter(*grid_, text, byColumn);
    RefreshActions();
}

double TFormRegisterBrowserBase::SumCellBlock() {
    // Zero when no cell block exists yet; otherwise the block recomputes its sum.
    return cellBlock_ ? cellBlock_->Recompute() : 0;
}

// ------------------------------------------------------------------- opening

void TFormRegisterBrowserBase::InitBrowser() {
    // Resets every per-opening field; CreateFromQuery and CreateByName both start here, so nothing
    // set by an earlier journal carries over.
    panHelpDesk->setEnabled(false);
    currentSQL_.clear();
    deleteSeveral_ = false;
    embedded_ = false;
    readOnly_ = false;
    settingsLoaded_ = false;
    // The old filter window goes here; CreateFilter makes a new one when the register is opened.
    filter_.reset();
    AssignGridControl();
    ConnectGrid();
    checkedIds_.Clear();
    // -1 means no chosen row throughout this class; GetCurrentId falls back to it.
    checkedIds_.SingleId = -1;
    selectMode_ = smBrowse;
    customEditFormClass_.clear();
    customEditForm_.reset();
    actGraphByGrid->setEnabled(true);
    // Default legend filler, which callers may replace after InitBrowser.
    OnFillLegend = [](TFormRegisterBrowserBase& browser, ILegendWindow& legend) {
        browser.FillLegend(legend);
    };
    RegisterQuery->SetConnection(ConnectInfo().Connection);
    // The register calls back after loading and while building its SQL, so this class can fill the
    // change-link menus and adjust the select text.
    Register().OnAfterLoad = [this](TRegister& journal) { RegisterLoaded(journal); };
    Register().OnBuildSQL = [this](TRegister& journal, QString& sql) {
        AdjustRegisterSQL(journal, sql);
    };
    // A fresh info drops any master link and extra WHERE from the previous journal.
    info_ = std::make_unique<TBrowserInfo>();
    panQuickFilter->setEnabled(false);
    // Set to 0 first so that SetEditFormId(-1) differs from it and runs; -1 then looks only for
    // the main table's default form, provided a main table exists.
    customEditFormId_ = 0;
    SetEditFormId(-1);
}

void TFormRegisterBrowserBase::CreateFromQuery() {
    // With roRefreshSQL and a local name the register is reopened by name; otherwise the query's
    // current definition is rebuilt into SQL in place and bound without OpenRegister.
    InitBrowser();
    selectAll_ = RegisterQuery->SelectAll();
    if ((RegisterQuery->RegisterOptions() & roRefreshSQL) &&
        !RegisterQuery->LocalName().isEmpty()) {
        OpenRegister(RegisterQuery->LocalName(), selectAll_);
    } else {
        GenerateSQL();
        baseSQL_ = RegisterQuery->SQL().Text();
        CreateFilter();
        localName_ = RegisterQuery->LocalName();
        // The browser reads RegisterQuery itself as its data set.
        dataSet_ = RegisterQuery;
        dsRegister->SetDataSet(dataSet_);
        if (RegisterQuery->RegisterOptions() & roBuildGrid)
            BuildGrid();
        SyncColumns();
        SetupQuickFilter();
    }
    FinishCreate();
}

void TFormRegisterBrowserBase::CreateByName(const QString& localName) {
    InitBrowser();
    selectAll_ = false;
    // An empty or blank name throws before anything opens; selectAll_ stays false, so adding and
    // editing without a custom form do nothing.
    if (localName.trimmed().isEmpty())
        throw std::runtime_error("Не задано название журнала");
    OpenRegister(localName, false);
    FinishCreate();
}

void TFormRegisterBrowserBase::FinishCreate() {
    // The form generator needs both a main table and a registered factory; without one,
    // RunGeneratedForm only warns.
    if (MainTable() && EditFormGeneratorFactory())
        generator_ = EditFormGeneratorFactory()(*MainTable(), *RegisterQuery);
    // A data set left closed gets the empty result of OpenEmpty.
    if (dataSet_ && !dataSet_->Active())
        OpenEmpty();
    UpdateSidePanels();
    BrowserCreated();
}

void TFormRegisterBrowserBase::OpenRegister(const QString& localName, bool selectAll) {
    // The local name is cleared first, so setting it again is never a same-value assignment, even
    // when the same journal is reopened.
    RegisterQuery->SetLocalName(QString());
    if (RegisterQuery->SelectAll() != selectAll) {
        RegisterQuery->SetLocalName(localName);
        RegisterQuery->SetSelectAll(selectAll);
    } else {
        RegisterQuery->SetLocalName(localName);
    }
    // The title changes only when the register has a local name.
    if (!Register().LocalName.isEmpty())
        setWindowTitle(Register().LocalName);
    baseSQL_ = RegisterQuery->SQL().Text();
    CreateFilter();
    selectAll_ = selectAll;
    localName_ = localName;
    // In external mode the data set given by SetExternalDataSet stays bound; filter, grid columns
    // and SQL still follow RegisterQuery.
    if (!externalMode_) {
        dataSet_ = RegisterQuery;
        dsRegister->SetDataSet(dataSet_);
    }
    if (RegisterQuery->RegisterOptions() & roBuildGrid)
        BuildGrid();
    SyncColumns();
    SetupQuickFilter();
}

void TFormRegisterBrowserBase::GenerateSQL() {
    // The query rebuilds its SQL from the register definition; callers copy the result into
    // baseSQL_.
    RegisterQuery->Rebuild();
}

void TFormRegisterBrowserBase::BrowserCreated() {
    // Group register is enabled only if some visible field is numeric; text field Name shown with
    // numeric field Sum hidden leaves it disabled.
    bool numeric = false;
    if (dataSet_) {
        for (const TField* field : dataSet_->Fields())
            numeric = numeric || (field->Visible() && IsNumericField(*field));
    }
    actGroupRegister->setEnabled(numeric);
}

void TFormRegisterBrowserBase::CreateFilter() {
    // Rows are limited when the register lists allowed row ids and the user is neither an admin
    // nor at full right level.
    rightsCondition_.clear();
    // The old window stays alive until the end, so it is not destroyed while the new one is
    // created and docked.
    std::unique_ptr<IFilterWindow> old = std::move(filter_);
    const TRightConstraints& rights = Register().Constraints;
    const bool rowsLimited =
        !rights.RowIDs.empty() && !rights.IsAdmin && rights.RightLevel < rlFull;
    const QList<int> allowed(rights.RowIDs.begin(), rights.RowIDs.end());
    QString condition;
    if (FilterWindowFactory() && Register().Root) {
        filter_ = FilterWindowFactory()(this);
        filter_->SetMoveToQuickFilterAction(actMoveToQuickFilter);
        filter_->SetFavoritesAction(actFavorites);
        filter_->OnTreeBuilt = [this](IFilterWindow& window) { FilterTreeBuilt(window); };
        filter_->OnSelectEditorClass = [this](TField* field, TMetaTable* table, QString& name) {
            SelectFilterEditorClass(field, table, name);
        };
        filter_->OnAdjustLinkEditor = [this](TFrameFilterEditor* editor, TMetaTable* table) {
            AdjustLinkFilterEditor(editor, table);
        };
        filter_->OnSavedFilterApplied = [this](IFilterWindow& window) {
            SavedFilterApplied(window);
        };
        filter_->OnApply = Reported([this] { RefreshData(); });
        filter_->Attach(Register(), *RegisterQuery,
                        RegisterQuery->RegisterOptions() & roFilterTree);
        // With a filter window the window itself writes the id condition.
        if (rowsLimited)
            condition = filter_->IdListCondition(allowed);
    } else if (rowsLimited) {
        // Without a filter window the rights still hold: the allowed ids of
        // the main table, written out here.
        QStringList ids;
        for (int id : allowed)
            ids << QString::number(id);
        condition = MainAlias() + QStringLiteral(".") + KeyFieldName() + QStringLiteral(" in (") +
                    ids.join(u',') + u')';
    }
    if (!condition.isEmpty())
        rightsCondition_ =
            QStringLiteral("/*Rights_b*/") + condition + QStringLiteral("/*Rights_e*/");
    pmFilter->clear();
    if (filter_) {
        int position = 0;
        // The filter window's menu items are copied into pmFilter, each copy triggering its
        // original; copies are named pmFilter0, pmFilter1 and so on, with separators counted too.
        for (QAction* item : filter_->MenuActions()) {
            if (item->isSeparator()) {
                pmFilter->addSeparator()->setObjectName(QStringLiteral("pmFilter") +
                                                        QString::number(position++));
                continue;
            }
            QAction* copy = pmFilter->addAction(item->text());
            copy->setObjectName(QStringLiteral("pmFilter") + QString::number(position++));
            connect(copy, &QAction::triggered, item, &QAction::trigger);
        }
        DockInto(filter_->Window(), panFilter);
        panFilter->show();
    } else {
        panFilter->hide();
    }
    // The panel's show and hide command appears only when a filter window exists.
    panFilter->toggleViewAction()->setVisible(filter_ != nullptr);
    old.reset();
}

// Only the confirmation levels of the table the levels table is linked to
// are offered.
void TFormRegisterBrowserBase::AdjustLinkFilterEditor(TFrameFilterEditor* editor,
                                                      TMetaTable* table) {
    const auto* levels = dynamic_cast<TMetaRegisterTable*>(table);
    ILinkFilterAccess* list = filter_ ? filter_->LinkEditor(editor) : nullptr;
    // Returns unless the table is a register table named _CONFIRMLEVELS, compared
    // case-insensitively, linked to a table with a nonzero id, and the editor has a link list.
    if (!levels || !list || levels->Name.toUpper() != QStringLiteral("_CONFIRMLEVELS") ||
        !levels->Link || !levels->Link->Table || levels->Link->Table->Id == 0)
        return;
    list->SetListSQL(
        ConfirmLevelsListSQL(list->ListSQL(), levels->Link->Table->Id, Register().DatabaseId));
}

void TFormRegisterBrowserBase::BuildConfirmFilter(TFrameFilterEditor* editor, QString& where) {
    // Replaces where with a confirmation condition built from the user list's chosen ids and its
    // empty and negation flags; without a link editor or a main table, where is left unchanged.
    ILinkFilterAccess* users = filter_ ? filter_->LinkEditor(editor) : nullptr;
    if (!users || !MainTable())
        return;
    where = ConfirmCondition(MainAlias(), MainTable()->Id, users->ChosenIds(),
                             users->EmptyIncluded(), users->Negated());
}

void TFormRegisterBrowserBase::SetupQuickFilter() {
    // Forgets the earlier table, then sets up the first register table whose local name matches
    // the query's quick-filter table; a disabled option or no match leaves the quick filter empty.
    quickFilter_->Forget();
    const QString name = RegisterQuery->QuickFilterTable();
    if (!(RegisterQuery->RegisterOptions() & roShowQuickFilter) || name.isEmpty())
        return;
    for (const auto& table : Register().Tables) {
        if (table->LocalName == name) {
            SetupQuickFilterFor(*table, nullptr);
            return;
        }
    }
}

void TFormRegisterBrowserBase::SetupQuickFilterFor(TMetaTable& table, TFrameFilterEditor* editor) {
    quickFilter_->SetupFor(table, editor, Register());
}

void TFormRegisterBrowserBase::ShowQuickFilter(bool visible) {
    quickFilter_->Show(visible);
}

// The focused table node's list moves beside the grid, with its chosen row.
void TFormRegisterBrowserBase::MoveToQuickFilter() {
    // Needs a filter window with a focused table node.
    TMetaTable* table = filter_ ? filter_->FocusedTable() : nullptr;
    if (!table)
        return;
    TFrameFilterEditor* editor = filter_->EditorOfTable(*table);
    const ILinkFilterAccess* list = filter_->LinkEditor(editor);
    // The first chosen id of the node's list, or -1 when the list is absent or nothing is chosen.
    const int chosen = list && !list->ChosenIds().isEmpty() ? list->ChosenIds().front() : -1;
    ShowQuickFilter(false);
    // Pending events are processed so hiding the old quick filter finishes before it is set up
    // again.
    QCoreApplication::processEvents();
    SetupQuickFilterFor(*table, editor);
    // When the chosen row carries over into the same table it is chosen in the quick filter;
    // otherwise the data is reloaded here, but only if a select has already run.
    if (chosen != -1 && quickFilter_->Table() == table)
        quickFilter_->ChooseId(chosen);
    else if (!currentSQL_.isEmpty())
        RefreshData();
}

QString TFormRegisterBrowserBase::EmptyFilterWhere() const {
    // A WHERE with the filter marker and an always-true test, so later and terms can be appended;
    // with deleted rows hidden and Del in use it reads where, marker, 1=1, then and alias.Del = 0.
    QString where = QStringLiteral(" where ") + SQLOf(Register().DatabaseId).FilterMarker() +
                    QStringLiteral(" 1=1 ");
    if (!IncludeDeleted() && MainTable() && MainTable()->UseDel)
        where += QStringLiteral(" and ") + MainAlias() + QStringLiteral(".Del = 0");
    return where;
}

void TFormRegisterBrowserBase::RegisterLoaded(TRegister& journal) {
    Q_UNUSED(journal);
    // Both change-link menus are rebuilt: each item in tbiChangeLink gets a twin in
    // tbiChange_Actions with the same data index, and both call ChangeLink with that index.
    tbiChangeLink->clear();
    tbiChange_Actions->clear();
    if (TMetaTable* table = MainTable()) {
        for (QAction* item : AddChangeLinkItems(*tbiChangeLink, *table)) {
            const int index = item->data().toInt();
            QAction* copy = tbiChange_Actions->addAction(item->text());
            copy->setObjectName(item->objectName() + QStringLiteral("_tbiChange_Actions"));
            copy->setData(index);
            for (QAction* each : {item, copy})
                connect(each, &QAction::triggered, this,
                        Reported([this, index] { ChangeLink(index); }));
        }
        // The main table asks for its macros through this hook when it prepares.
        table->OnPrepare = [this](TMetaTable& prepared, bool isEmpty) {
            PrepareTableMacros(prepared, isEmpty);
        };
    }
    // The change commands are shown only if items exist and a select-id link handler is set.
    const bool any = !tbiChangeLink->isEmpty() && bool(SelectIdLink());
    tbiChangeLink->menuAction()->setVisible(any);
    tbiChange_Actions->menuAction()->setVisible(any);
    actChangeLink->setVisible(any);
    AfterRegisterLoaded();
}

void TFormRegisterBrowserBase::ChangeLink(int linkIndex) {
    if (!dataSet_)
        return;
    // Nothing changes when no link value is chosen.
    const auto choice = ChooseLinkValue(this, MainTable(), linkIndex);
    if (!choice)
        return;
    const QVariant current = FocusedKey();
    // The rows to change come from RowsToChange, given the checked ids and the current id.
    const QList<int> rows = RowsToChange(checkedIds_, GetCurrentId());
    TCursorGuard cursor;
    // On failure the data is reloaded before rethrowing, so the grid shows the real state; on
    // success focus goes back to the key it had and the checks are cleared.
    try {
        SetLinkOfRows(*dataSet_, KeyFieldName(), choice->first->Name, choice->second, rows);
    } catch (...) {
        RefreshData();
        throw;
    }
    LocateKey(current);
    ClearChecks();
    RefreshActions();
}

// ------------------------------------------------------------ reading rows

void TFormRegisterBrowserBase::OpenRegisterQuery() {
    // When Prepare(false) returns true and the main table has no substitute name, the browser
    // becomes read-only; readOnly_ is set directly, without refreshing commands.
    if (Register().Prepare(false) && MainTable() && MainTable()->SubstituteName.isEmpty())
        readOnly_ = true;
    RegisterQuery->Open();
    // The filter is cleared and set again on every open, following actIncludeDeleted: unchecked
    // with a Del field gives kDelFilter and Filtered true, checked gives an empty filter and
    // Filtered false.
    RegisterQuery->SetFilter(QString());
    if (!actIncludeDeleted->isChecked() && RegisterQuery->FindField(QStringLiteral("Del")))
        RegisterQuery->SetFilter(kDelFilter);
    RegisterQuery->SetFiltered(!RegisterQuery->Filter().isEmpty());
}

void TFormRegisterBrowserBase::OpenEmpty() {
    // Opens the base select with a condition that is never true, so the fields exist but no rows
    // are read; currentSQL_ keeps only the base select.
    if (baseSQL_.isEmpty())
        return;
    // The qualified call runs TADOQuery's SetConnection and skips any TRegisterQuery override.
    RegisterQuery->TADOQuery::SetConnection(ConnectInfo().ConnectionOf(DatabaseIndex()));
    TCursorGuard cursor;
    SyncDelColumn();
    currentSQL_ = baseSQL_;
    RegisterQuery->Close();
    RegisterQuery->SetParamCheck(false);
    RegisterQuery->SQL().SetText(baseSQL_ + LineBreak + QStringLiteral(" where ") +
                                 SQLOf(Register().DatabaseId).FilterMarker() +
                                 QStringLiteral(" 1 = 0"));
    RegisterQuery->Open();
    // Deleted rows are filtered here whatever actIncludeDeleted says.
    if (RegisterQuery->FindField(QStringLiteral("Del"))) {
        RegisterQuery->SetFilter(kDelFilter);
        RegisterQuery->SetFiltered(true);
    }
    // Unlike OpenRegisterQuery, this goes through SetReadOnly, which refreshes commands.
    if (Register().Prepare(false) && MainTable() && MainTable()->SubstituteName.isEmpty())
        SetReadOnly(true);
    SetLoadMode(true);
}

void TFormRegisterBrowserBase::RefreshData() {
    // In external mode the bound data set is not queried again; only load mode and commands are
    // updated.
    if (externalMode_) {
        SetLoadMode(true);
        RefreshActions();
        return;
    }
    // The current id is taken before the close so LocateKey can find the row again afterwards.
    int remembered = -1;
    if (dataSet_ && dataSet_->Active() && !dataSet_->IsEmpty())
        remembered = GetCurrentId();
    // When the filter window asks for it, the SQL is rebuilt and the columns and side panels are
    // resynced before the select.
    if (filter_ && filter_->RegenerateNeeded()) {
        GenerateSQL();
        baseSQL_ = RegisterQuery->SQL().Text();
        SyncColumns();
        UpdateSidePanels();
        filter_->ClearRegenerateNeeded();
    }
    // Cleared first, so an empty base select leaves currentSQL_ empty, which MoveToQuickFilter
    // reads as no select having run.
    currentSQL_.clear();
    if (baseSQL_.isEmpty())
        return;
    TCursorGuard cursor;
    // Controls stay detached during the reopen; the catch enables them again before rethrowing, so
    // a failure does not leave the grid detached.
    RegisterQuery->DisableControls();
    bool relocated = false;
    try {
        SyncDelColumn();
        if (cellBlock_)
            cellBlock_->Reset();
        RegisterQuery->Close();
        // The filter window's WHERE is asked for with false as its argument.
        QString text = baseSQL_ + LineBreak + (filter_ ? filter_->GetWhere(false) : QString());
        // A filter window that gives nothing leaves the select without its
        // WHERE, which the conditions below need.
        if (!filter_ || !text.contains(QStringLiteral(" where "), Qt::CaseInsensitive) ||
            text.trimmed() == baseSQL_.trimmed())
            text = baseSQL_ + LineBreak + EmptyFilterWhere();
        // Appended in order: the quick-filter fragment, the rights condition, the master link and
        // the extra WHERE; LinkField OrderId with LinkValue 15 adds and (alias.[OrderId] = 15),
        // while a LinkValue of -1 adds no link.
        text += quickFilter_->WhereFragment();
        if (!rightsCondition_.isEmpty())
            text += LineBreak + QStringLiteral("and (") + rightsCondition_ + u')';
        if (!info_->LinkField.isEmpty() && info_->LinkValue != -1)
            text += LineBreak + QStringLiteral("and (") + MainAlias() + QStringLiteral(".[") +
                    info_->LinkField + QStringLiteral("] = ") + QString::number(info_->LinkValue) +
                    u')';
        if (!info_->ExtraWhere.isEmpty())
            text += LineBreak + info_->ExtraWhere;
        // Kept before opening so BeforeOpenData and later steps can read the text that runs.
        currentSQL_ = text;
        BeforeOpenData();
        RegisterQuery->SetParamCheck(false);
        RegisterQuery->SQL().SetText(text);
        OpenRegisterQuery();
        // All rows are loaded only when the count is within kLoadAllLimit.
        SetLoadMode(RegisterQuery->RecordCount() <= kLoadAllLimit);
        ClearChecks();
        relocated = remembered != -1 && LocateKey(remembered);
    } catch (...) {
        RegisterQuery->EnableControls();
        throw;
    }
    RegisterQuery->EnableControls();
    // In browse and single-choice modes the chosen id follows the row that is current after the
    // reload.
    if (selectMode_ == smBrowse || selectMode_ == smSingle)
        checkedIds_.SingleId = GetCurrentId();
    // If the old row is gone, the first row is focused and every group collapses.
    if (!relocated && grid_ && grid_->RowCount() > 0) {
        FocusFirstRow();
        grid_->FullCollapse();
    }
    LoadLegendColors();
    RefreshActions();
}

bool TFormRegisterBrowserBase::IncludeDeleted() const {
    // The filter window owns the include-deleted state when one exists; includeDeleted_ is used
    // only without it.
    return filter_ ? filter_->IncludeDeleted() : includeDeleted_;
}

void TFormRegisterBrowserBase::IncludeDeletedChanged() {
    // Flips the state in both places and sets the check mark explicitly, so it matches
    // IncludeDeleted() even when the filter window held a different state.
    const bool include = !IncludeDeleted();
    if (filter_)
        filter_->SetIncludeDeleted(include);
    includeDeleted_ = include;
    actIncludeDeleted->setChecked(include);
    RefreshData();
}

void TFormRegisterBrowserBase::SyncDelColumn() {
    if (grid_)
        ::SyncDelColumn(*grid_, IncludeDeleted());
}

void TFormRegisterBrowserBase::SetLoadMode(bool loadAll) {
    if (grid_)
        ::SetLoadMode(*grid_, loadAll);
}

bool TFormRegisterBrowserBase::AllLoaded() const {
    return !grid_ || AllRowsLoaded(*grid_);
}

void TFormRegisterBrowserBase::SetExternalDataSet(TDataSet* dataSet) {
    // Passing the same set does nothing; this does not switch on external mode.
    if (dataSet_ == dataSet)
        return;
    dataSet_ = dataSet;
    dsRegister->SetDataSet(dataSet);
}

void TFormRegisterBrowserBase::SetExternalMode(bool external) {
    // External mode disables and hides the notes, files and images panels; switching back enables
    // them but leaves them hidden.
    externalMode_ = external;
    for (QDockWidget* panel : {panNotes, pnlFiles, panImages}) {
        panel->setEnabled(!external);
        if (external)
            panel->hide();
    }
}

// ------------------------------------------------------------- current row

int TFormRegisterBrowserBase::GetCurrentId() const {
    // Falls back in order: the key field of the data set's current row, the grid's focused key,
    // then the remembered SingleId, which is -1 when nothing is chosen.
    if (dataSet_ && dataSet_->Active() && !dataSet_->IsEmpty())
        if (const TField* key = dataSet_->FindField(KeyFieldName()); key && !key->IsNull())
            return int(key->AsInteger());
    if (const QVariant key = FocusedKey(); !key.isNull())
        return key.toInt();
    return checkedIds_.SingleId;
}

QVariant TFormRegisterBrowserBase::FocusedKey() const {
    // Null without a grid or an open data set, with no focused index, or when focus is on a group
    // row, so callers treat a group row as no row.
    if (!grid_ || !dataSet_ || !dataSet_->Active())
        return {};
    const QModelIndex focused = grid_->FocusedIndex();
    if (!focused.isValid() || IsGroupRow(grid_->RowInfo(focused)))
        return {};
    return grid_->FocusedKey();
}

bool TFormRegisterBrowserBase::LocateKey(const QVariant& key) {
    // With all rows loaded the grid focuses the key itself; otherwise the data set locates it.
    // False for a null key or a closed set.
    if (key.isNull() || !dataSet_ || !dataSet_->Active())
        return false;
    if (grid_ && AllLoaded())
        return grid_->FocusKey(key);
    return dataSet_->Locate(KeyFieldName(), key);
}

void TFormRegisterBrowserBase::CurrentRowChanged() {
    // The cell block follows the focus unless a drag is under way.
    if (cellBlock_ && !cellBlock_->Dragging())
        cellBlock_->FollowFocus();
    // Previous and current focus are kept as persistent indexes, so ClickRowCheck can extend a
    // Shift range from the row focused before.
    if (grid_ && grid_->FocusedIndex() != QModelIndex(currentFocus_)) {
        previousFocus_ = currentFocus_;
        currentFocus_ = grid_->FocusedIndex();
    }
    if (selectMode_ == smBrowse || selectMode_ == smSingle) {
        const QVariant key = FocusedKey();
        // SingleId becomes -1 on a group row and the current id otherwise; single mode repaints
        // because its check image follows the focus.
        checkedIds_.SingleId = key.isNull() ? -1 : GetCurrentId();
        if (selectMode_ == smSingle && grid_)
            grid_->View()->viewport()->update();
    }
    RefreshActions();
    TimerDelayedAfterScroll->start();
}

void TFormRegisterBrowserBase::FocusFirstRow() {
    if (!grid_ || !grid_->View())
        return;
    // The top-left index of the view's model; an empty model gives an invalid index and focus
    // stays as it is.
    const QModelIndex first = grid_->View()->model()->index(0, 0);
    if (first.isValid())
        grid_->View()->setCurrentIndex(first);
}

void TFormRegisterBrowserBase::UpdateSidePanels() {
    // sidePanelsFollow_ must be set for any row data to show; the label is enabled or disabled
    // even while hidden, but its text is rebuilt only while the panel is visible.
    const int id = GetCurrentId();
    const bool valid =
        sidePanelsFollow_ && dataSet_ && dataSet_->Active() && !dataSet_->IsEmpty() && id != -1;
    lbQuickInfo->setEnabled(valid);
    if (!panQuickInfo->isVisible())
        return;
    QStringList lines;
    if (valid) {
        // Each visible field gives a label: text line; fields Name and Sum give two lines.
        for (const TField* field : dataSet_->Fields()) {
            if (field->Visible())
                lines << field->DisplayLabel() + QStringLiteral(": ") + field->DisplayText();
        }
    }
    lbQuickInfo->setText(lines.join(u'\n'));
}

// ------------------------------------------------------------------- grid

void TFormRegisterBrowserBase::ConfigureGridKeys() {
    // The grid identifies rows by the main table's key field.
    if (grid_)
        grid_->SetKeyFieldName(KeyFieldName());
}

void TFormRegisterBrowserBase::BuildGrid() {
    // The data source is detached while the key field changes, then reattached before the columns
    // are rebuilt.
    if (!grid_)
        return;
    grid_->SetDataSource(nullptr);
    ConfigureGridKeys();
    grid_->SetDataSource(dsRegister);
    ::BuildGrid(*grid_);
}

void TFormRegisterBrowserBase::SyncColumns() {
    // Columns are synced only when both a grid and a data set exist.
    if (grid_ && dataSet_)
        ::SyncColumns(*grid_);
}

void TFormRegisterBrowserBase::TrackCellSelection() {
    if (cellBlock_ && cellBlock_->Dragging())
        cellBlock_->Track();
}

void TFormRegisterBrowserBase::CopyToClipboard() {
    if (cellBlock_)
        cellBlock_->CopyToClipboard();
}

void TFormRegisterBrowserBase::UpdateStatusBar() {
    // Only when the status bar would be visible; the block sum is 0 without a cell block.
    if (sbRegister->isVisibleTo(this))
        UpdateRegisterStatusBar(*sbRegister, ConnectInfo().Login, dataSet_,
                                cellBlock_ ? cellBlock_->Sum() : 0.0);
}

void TFormRegisterBrowserBase::ShowIdColumn() {
    if (!grid_)
        return;
    ::ShowIdColumn(*grid_, KeyFieldName());
    UpdateSidePanels();
}

void TFormRegisterBrowserBase::PaintRow(const TGridRow& row, TCellStyle& style) const {
    // Selected and group rows keep the grid's colours.
    if (IsGroupRow(row) || row.Selected)
        return;
    // Deleted rows are marked only when the grid has a Del column.
    if (grid_->ColumnByField(QStringLiteral("Del")) >= 0 &&
        grid_->RecordValue(row.Record, QStringLiteral("Del")).toBool())
        style.Background = kDeletedBackground;
    if (selectMode_ != smBrowse && IsRowChecked(row))
        style.Background = kCheckedBackground;
}

void TFormRegisterBrowserBase::PaintCell(const TGridRow& row, int column, TCellStyle& style) const {
    // The cell block paints first; an editable cell of a writable browser then takes the
    // editingrid legend colour, replacing any block background.
    if (cellBlock_)
        cellBlock_->PaintCell(row, column, style);
    if (readOnly_ || row.Selected || IsGroupRow(row) || !grid_->Column(column).Editable)
        return;
    style.Background = GetLegendColor(QStringLiteral("editingrid"), kEditableCell);
}

// ---------------------------------------------------------------- choosing

void TFormRegisterBrowserBase::SetSelectMode(int mode) {
    // Switching modes: check images appear only outside smBrowse, OK and Cancel only in smSingle
    // and smMultiple, and the status bar only in smBrowse and smMarkWhileBrowsing.
    if (mode == selectMode_)
        return;
    const int chosen = checkedIds_.SingleId;
    selectMode_ = mode;
    if (grid_)
        grid_->SetStateImagesVisible(mode != smBrowse);
    panBottom->setVisible(mode == smSingle || mode == smMultiple);
    sbRegister->setVisible(mode == smBrowse || mode == smMarkWhileBrowsing);
    // Marking modes get a fixed first column when none is fixed yet.
    if (grid_ && IsMarking())
        FixFirstColumnIfNone(*grid_);
    // With rows, the first row is focused and, in browse or single mode with no earlier choice, it
    // becomes the chosen row; with no rows, the earlier choice is kept and reloaded on its own.
    if (grid_ && grid_->RowCount() > 0) {
        FocusFirstRow();
        if ((mode == smBrowse || mode == smSingle) && chosen == -1)
            checkedIds_.SingleId = GetCurrentId();
    } else {
        checkedIds_.SingleId = chosen;
        ShowChosenOnly();
    }
    RefreshActions();
}

void TFormRegisterBrowserBase::SetChosenId(const QVariant& value) {
    // Clears the filter and empties the result, then passes through smBrowse so the switch to
    // smSingle is a real change; with no rows that switch calls ShowChosenOnly, which loads only
    // the chosen row. A null value means -1.
    actClearFilter->trigger();
    OpenEmpty();
    SetSelectMode(smBrowse);
    checkedIds_.SingleId = value.isNull() ? -1 : value.toInt();
    SetSelectMode(smSingle);
    RefreshActions();
}

void TFormRegisterBrowserBase::ShowChosenOnly() {
    if (baseSQL_.isEmpty())
        return;
    TCursorGuard cursor;
    // The marker prefix lets later text find this WHERE; SingleId 42 gives base, where, marker,
    // then alias.[id] = 42, and -1 gives 1 = 0.
    const QString prefix =
        QStringLiteral(" where ") + SQLOf(Register().DatabaseId).FilterMarker() + u' ';
    RegisterQuery->Close();
    RegisterQuery->SetParamCheck(false);
    RegisterQuery->SQL().SetText(
        baseSQL_ + LineBreak + prefix +
        (checkedIds_.SingleId == -1
             ? QStringLiteral(" 1 = 0")
             : MainAlias() + QStringLiteral(".[id] = ") + QString::number(checkedIds_.SingleId)));
    // SingleId is saved because opening fires row-change signals that can rewrite it; focus is
    // tried even when opening fails, and the value is put back after success.
    const int chosen = checkedIds_.SingleId;
    try {
        OpenRegisterQuery();
    } catch (...) {
        LocateKey(chosen);
        throw;
    }
    LocateKey(chosen);
    checkedIds_.SingleId = chosen;
}

bool TFormRegisterBrowserBase::IsRowChecked(const TGridRow& row) const {
    // In single mode the check follows the focus, so only the focused data row counts; in marking
    // modes the checked-id set decides.
    if (selectMode_ == smBrowse || IsGroupRow(row))
        return false;
    if (selectMode_ == smSingle) {
        const QModelIndex focused = grid_->FocusedIndex();
        return focused.isValid() && !grid_->RowInfo(focused).IsGroup &&
               grid_->RowInfo(focused).Record == row.Record;
    }
    return CheckImageOf(*grid_, checkedIds_, row) == TStateImage::Checked;
}

void TFormRegisterBrowserBase::ClearChecks() {
    checkedIds_.Clear();
    if (grid_ && grid_->View())
        grid_->View()->viewport()->update();
}

void TFormRegisterBrowserBase::SelectAllRows() {
    // Needs a marking mode, a grid and an open data set.
    if (!IsMarking() || !grid_ || !dataSet_ || !dataSet_->Active())
        return;
    ::SelectAllRows(*grid_, checkedIds_);
    RefreshActions();
}

void TFormRegisterBrowserBase::DoubleClicked() {
    // In single mode with a choice the window closes as OK; otherwise the row is edited, or viewed
    // when only a custom edit form class is set.
    if (selectMode_ == smSingle && checkedIds_.SingleId != -1)
        CloseModal(mrOk);
    else if (actEdit->isEnabled() && actEdit->isVisible())
        actEdit->trigger();
    else if (!customEditFormClass_.isEmpty())
        ViewRecord();
}

// ----------------------------------------------------------------- actions

void TFormRegisterBrowserBase::SetReadOnly(bool readOnly) {
    // Commands are recalculated only on a real change.
    if (readOnly == readOnly_)
        return;
    readOnly_ = readOnly;
    RefreshActions();
}

void TFormRegisterBrowserBase::ApplyReadOnly() {
    // Runs at the end of RefreshActions; with full rights and not read-only it leaves everything,
    // otherwise data commands become read-only and every column uneditable.
    if (Register().Constraints.RightLevel >= rlFull && !readOnly_)
        return;
    SetDataActionsReadOnly(this, true);
    if (grid_) {
        for (int column = 0; column < grid_->ColumnCount(); ++column)
            grid_->Column(column).Editable = false;
    }
}

void TFormRegisterBrowserBase::RefreshActions() {
    // Data commands are first set writable, so each call rebuilds their state and ApplyReadOnly at
    // the end decides.
    SetDataActionsReadOnly(this, false);
    const bool open = dataSet_ && dataSet_->Active();
    const bool filled = open && !dataSet_->IsEmpty();
    for (QAction* gridAction : {actFitInTree, actBestFit, actTreeAutoHeight, actToExcel})
        gridAction->setVisible(grid_ != nullptr);
    if (grid_) {
        actFitInTree->setChecked(grid_->AutoWidth());
        actBestFit->setEnabled(!grid_->AutoWidth());
        actTreeAutoHeight->setChecked(grid_->RowAutoHeight());
        actToExcel->setEnabled(grid_->RowCount() > 0);
        // Export is shown only when an export tool is registered, replacing the visibility set
        // just above.
        actToExcel->setVisible(bool(GridTools().ExportToExcel));
    }
    actDesign->setVisible(grid_ && GridTools().DesignColumns);
    actDesignPanels->setVisible(bool(GridTools().DesignPanels) && !embedded_);
    actQuickInfoAutoHeight->setChecked(lbQuickInfo->wordWrap());
    actAdd->setEnabled(open);
    for (QAction* action : {actEdit, actAddCopy, actDel, actChangeLink, actToWord})
        action->setEnabled(filled);
    actSelectAll->setVisible(IsMarking());
    actClearAll->setVisible(IsMarking());
    bool numeric = false;
    if (dataSet_) {
        for (const TField* field : dataSet_->Fields())
            numeric = numeric || (field->Visible() && IsNumericField(*field));
    }
    actGraphByGrid->setEnabled(numeric && filled);
    actAddTableIndicator->setEnabled(open);
    actNodeAdd->setEnabled(true);
    actShowID->setEnabled(true);
    actGroupRegister->setVisible(parentWidget() != nullptr && bool(OnGroupRegister));
    // The delete caption is worked out from the data set only when it has rows.
    UpdateDelCaption(*actDel, *tbxTool, filled ? dataSet_ : nullptr);
    // OK needs a choosing mode and, in single mode, a chosen id; smMultiple enables it even with
    // nothing checked.
    actOK->setEnabled(selectMode_ != smBrowse &&
                      (selectMode_ != smSingle || checkedIds_.SingleId != -1));
    btnOK->setEnabled(actOK->isEnabled());
    const bool history = MainTable() && MainTable()->HaveHistory && filled && HistoryEntry();
    actHistory->setEnabled(history);
    actHistory->setVisible(history);
    UpdateCustomActions();
    // Copying follows add's visibility and is disabled whenever add is.
    actAddCopy->setVisible(actAdd->isVisible());
    if (!actAdd->isEnabled())
        actAddCopy->setEnabled(false);
    // The hook runs after the built-in rules so it can change them, and ApplyReadOnly runs after
    // the hook, so read-only always prevails.
    if (OnUpdateActions)
        OnUpdateActions(*this);
    ApplyReadOnly();
    UpdateStatusBar();
}

// ----------------------------------------------------------------- editing

void TFormRegisterBrowserBase::SetEditFormId(int formId) {
    // Needs a main table and a new id; formId 0 or -1 skips the lookup by id and goes straight to
    // the table's default form of type 1.
    if (formId == customEditFormId_ || !MainTable())
        return;
    customEditFormId_ = formId;
    QString className;
    TADOQuery query;
    query.SetParamCheck(false);
    query.SetConnection(ConnectInfo().ConnectionOf(DatabaseIndex()));
    const QString head = QStringLiteral("SELECT FC.ClassName FROM _Forms AS F INNER JOIN "
                                        "_FormClasses AS FC ON FC.Id = F.FormClass_ID") +
                         LineBreak;
    if (formId > 0) {
        OpenQueryText(query, head + QStringLiteral("WHERE F.Id = ") + QString::number(formId));
        if (!query.IsEmpty())
            className = query.Fields().front()->AsString();
    }
    if (className.isEmpty()) {
        OpenQueryText(query, head + QStringLiteral("WHERE F.Object_ID = ") +
                                 QString::number(MainTable()->Id) +
                                 QStringLiteral(" AND F.IsDefault = 1 AND FC.FormType_ID = 1"));
        if (!query.IsEmpty())
            className = query.Fields().front()->AsString();
    }
    // A name is kept only if FindEditFormClass knows it; the cached form is dropped either way.
    customEditFormClass_ =
        !className.trimmed().isEmpty() && FindEditFormClass(className) ? className : QString();
    customEditForm_.reset();
}

void TFormRegisterBrowserBase::SetCustomEditFormClass(const QString& className) {
    // An unknown class name clears the custom class, so generated forms are used.
    customEditFormClass_ = FindEditFormClass(className) ? className : QString();
    customEditForm_.reset();
}

IEditForm* TFormRegisterBrowserBase::GetEditForm() {
    // Null without a custom class; the form is created on first use and again every time it asks
    // to be recreated.
    if (customEditFormClass_.isEmpty())
        return nullptr;
    if (!customEditForm_ || customEditForm_->RecreatedOnEveryUse())
        customEditForm_ = FindEditFormClass(customEditFormClass_)();
    return customEditForm_.get();
}

// The parent of a new row: the current row's parent in a tree.
static QVariant ParentOfCurrent(const TDataSet* dataSet, const QString& parentField, bool tree) {
    // Returns 0 outside a tree grid, on a closed or empty set, or when the parent field is
    // missing.
    if (!tree || !dataSet || !dataSet->Active() || dataSet->IsEmpty())
        return 0;
    const TField* parent = dataSet->FindField(parentField);
    return parent ? parent->Value() : QVariant(0);
}

void TFormRegisterBrowserBase::AddRecord(bool asCopy) {
    if (!dataSet_ || !dataSet_->Active())
        return;
    // The grid counts as a tree when its Qt class inherits TDBTreeList.
    const bool tree = grid_ && grid_->inherits("TDBTreeList");
    const QVariant parentId = ParentOfCurrent(dataSet_, ParentFieldName(), tree);
    // Mode 0 adds; without a custom form, a generated form is used only when selectAll_ is set.
    if (IEditForm* form = GetEditForm())
        RunCustomForm(*form, 0, parentId, asCopy, false);
    else if (selectAll_)
        RunGeneratedForm(0, parentId, DatabaseIndex(), asCopy, info_->LinkValue, info_->LinkField,
                         false);
    // In single mode the chosen id follows the focus after adding.
    if (selectMode_ == smSingle)
        ResyncChosenId();
}

void TFormRegisterBrowserBase::AddChildRecord() {
    if (!dataSet_ || !dataSet_->Active())
        return;
    // The parent is the current row itself, or 0 when the parent field or a current row is
    // missing; the generated form gets database index -1 here.
    QVariant parentId = 0;
    if (dataSet_->FindField(ParentFieldName()) && GetCurrentId() != -1)
        parentId = GetCurrentId();
    if (IEditForm* form = GetEditForm())
        RunCustomForm(*form, 0, parentId, false, false);
    else if (selectAll_)
        RunGeneratedForm(0, parentId, -1, false, info_->LinkValue, info_->LinkField, false);
    if (selectMode_ == smSingle)
        ResyncChosenId();
}

void TFormRegisterBrowserBase::EditRecord() {
    if (!dataSet_ || !dataSet_->Active() || dataSet_->IsEmpty())
        return;
    // Row rights are checked before any form opens; mode 1 edits the current row.
    if (!HasRowRights()) {
        ShowWarning(QStringLiteral("У Вас нет прав на редактирование данной строки!"));
        return;
    }
    if (IEditForm* form = GetEditForm())
        RunCustomForm(*form, 1, QVariant(), false, false);
    else if (selectAll_)
        RunGeneratedForm(1, QVariant(), DatabaseIndex(), false, info_->LinkValue, info_->LinkField,
                         false);
}

void TFormRegisterBrowserBase::ViewRecord() {
    // Opens a read-only form; the generated form gets no database index or master link.
    if (!dataSet_ || !dataSet_->Active() || dataSet_->IsEmpty())
        return;
    if (IEditForm* form = GetEditForm())
        RunCustomForm(*form, 1, QVariant(), false, true);
    else if (selectAll_)
        RunGeneratedForm(1, QVariant(), -1, false, -1, QString(), true);
}

void TFormRegisterBrowserBase::ViewRecordReadOnly() {
    // Builds through the generator directly, without any custom form; read-only is on only while
    // the form is built.
    if (!selectAll_ || !generator_ || !dataSet_ || !dataSet_->Active() || dataSet_->IsEmpty())
        return;
    generator_->SetReadOnly(true);
    std::unique_ptr<IEditForm> form = generator_->BuildForm(1, QVariant(), -1, false, -1, {});
    generator_->SetReadOnly(false);
    if (!form)
        return;
    if (OnEditFormCreated)
        OnEditFormCreated(form->Form(), 1);
    form->ShowModal();
}

void TFormRegisterBrowserBase::RunCustomForm(IEditForm& form, int mode, const QVariant& parentId,
                                             bool asCopy, bool readOnly) {
    // Hooks run in order: created, prepared, then PrepareEdit, before show, modal show and after
    // show.
    if (OnEditFormCreated)
        OnEditFormCreated(form.Form(), mode);
    form.SetFormID(customEditFormId_);
    form.SetMetaTable(MainTable());
    form.SetCopy(asCopy);
    if (OnEditFormPrepared)
        OnEditFormPrepared(form.Form(), mode);
    form.PrepareEdit(mode, dataSet_, DatabaseIndex(), info_->LinkValue, info_->LinkField, parentId);
    // Adding is always writable; a read-only view stays read-only; an edit lets the form check
    // rights and step to neighbouring grid rows.
    if (mode == 0)
        form.SetReadOnly(false);
    else if (readOnly)
        form.SetReadOnly(true);
    else {
        form.SetCanEditRow([this](QWidget* editor) { return CanEditRecord(editor, 1); });
        form.SetStepRow([this](bool forward) { return grid_ && grid_->FocusNextRow(forward); });
    }
    if (OnBeforeEditFormShow)
        OnBeforeEditFormShow(form.Form(), mode);
    form.ShowModal();
    if (OnAfterEditFormShow)
        OnAfterEditFormShow(form.Form(), mode);
    RefreshActions();
}

void TFormRegisterBrowserBase::RunGeneratedForm(int mode, const QVariant& parentId,
                                                int databaseIndex, bool asCopy, int linkValue,
                                                const QString& linkField, bool readOnly) {
    // Without a generator a warning is shown and nothing opens.
    if (!generator_) {
        ShowWarning(QStringLiteral("Форма редактирования записей этого журнала недоступна: "
                                   "генератор форм не подключён."));
        return;
    }
    // The generator's read-only flag holds only while the form is built.
    generator_->SetReadOnly(readOnly);
    std::unique_ptr<IEditForm> form =
        generator_->BuildForm(mode, parentId, databaseIndex, asCopy, linkValue, linkField);
    generator_->SetReadOnly(false);
    if (!form)
        return;
    // Unlike RunCustomForm, OnEditFormPrepared is not called, and the created hook runs after the
    // row callbacks are set.
    if (mode == 1 && !readOnly) {
        form->SetCanEditRow([this](QWidget* editor) { return CanEditRecord(editor, 1); });
        form->SetStepRow([this](bool forward) { return grid_ && grid_->FocusNextRow(forward); });
    }
    if (OnEditFormCreated)
        OnEditFormCreated(form->Form(), mode);
    if (OnBeforeEditFormShow)
        OnBeforeEditFormShow(form->Form(), mode);
    form->ShowModal();
    if (OnAfterEditFormShow)
        OnAfterEditFormShow(form->Form(), mode);
    RefreshActions();
}

bool TFormRegisterBrowserBase::CanEditRecord(QWidget* editForm, int) {
    // Given to edit forms as their edit check: the before-show hook runs again with mode 1, then
    // editing needs a writable browser, an enabled edit command and row rights.
    if (OnBeforeEditFormShow)
        OnBeforeEditFormShow(editForm, 1);
    if (readOnly_)
        return false;
    return actEdit->isEnabled() && HasRowRights();
}

bool TFormRegisterBrowserBase::HasRowRights() const {
    // External mode, or a register without a root, allows every row.
    if (externalMode_ || !Register().Root || !MainTable())
        return true;
    // A link restricts only when it has a line right id and the user is neither an admin nor above
    // read level; link Dept with allowed ids 2 and 5 and a row value of 7 denies the row.
    for (const auto& link : MainTable()->Links) {
        const TRightConstraints& rights = link->Constraints;
        if (link->LineRightId <= 0 || rights.IsAdmin || rights.RightLevel > rlRead)
            continue;
        // No allowed ids, or no link field in the data set, denies.
        if (rights.RowIDs.empty())
            return false;
        const TField* field = dataSet_ ? dataSet_->FindField(link->Name) : nullptr;
        if (!field)
            return false;
        if (std::find(rights.RowIDs.begin(), rights.RowIDs.end(), int(field->AsInteger())) ==
            rights.RowIDs.end())
            return false;
    }
    return true;
}

void TFormRegisterBrowserBase::ResyncChosenId() {
    // The chosen id becomes -1 on a group row, else the current id.
    const QVariant key = FocusedKey();
    checkedIds_.SingleId = key.isNull() ? -1 : GetCurrentId();
    RefreshActions();
}

// ---------------------------------------------------------------- deleting

bool TFormRegisterBrowserBase::DeleteChildren(int id) {
    // Only for tree tables whose data set has the parent field; the result tells callers whether a
    // requery is needed.
    const TMetaTable* table = MainTable();
    if (!table || !table->IsTree || !dataSet_ || !dataSet_->FindField(ParentFieldName()))
        return false;
    return DeleteChildRows(ConnectInfo().ConnectionOf(DatabaseIndex()), *table, KeyFieldName(),
                           ParentFieldName(), id);
}

// A journal opened by name reads its main table's Del but not the stamps.
void TFormRegisterBrowserBase::StampMainRow(int id) {
    // The stamps are written straight to the row when the data set lacks Editor or DateEdit;
    // dataSet_ must be set.
    const TMetaTable* table = MainTable();
    if (table && (!dataSet_->FindField(QStringLiteral("Editor")) ||
                  !dataSet_->FindField(QStringLiteral("DateEdit"))))
        StampRowEdit(ConnectInfo().ConnectionOf(DatabaseIndex()), *table, KeyFieldName(), id);
}

void TFormRegisterBrowserBase::DeleteRecord() {
    // Deletion toggles Del, so without a Del field nothing happens.
    if (!dataSet_ || !dataSet_->Active() || dataSet_->IsEmpty() ||
        !dataSet_->FindField(QStringLiteral("Del")))
        return;
    // Several rows go only in a marking mode with deleteSeveral_ set and at least one check.
    if (IsMarking() && deleteSeveral_ && checkedIds_.Count() > 0)
        DeleteSeveral();
    else
        DeleteOne();
}

void TFormRegisterBrowserBase::DeleteSeveral() {
    if (!ShowConfirmation(QStringLiteral("Вы хотите удалить ") +
                          QString::number(checkedIds_.Count()) + QStringLiteral(" записей?")))
        return;
    TCursorGuard cursor;
    bool children = false;
    // Filtering is switched off so rows hidden by kDelFilter can still be located; every checked
    // row toggles in one transaction.
    const bool filtered = dataSet_->Filtered();
    dataSet_->DisableControls();
    dataSet_->SetFiltered(false);
    try {
        InTransaction(ConnectionOfSet(*dataSet_), [&] {
            for (int index = 0; index < checkedIds_.Count(); ++index) {
                const int id = checkedIds_.Item(index);
                // Child rows are deleted only for rows not already deleted.
                if (dataSet_->Locate(KeyFieldName(), id) &&
                    !dataSet_->FieldByName(QStringLiteral("Del"))->AsBoolean())
                    children = DeleteChildren(id) || children;
                InvertDel(*dataSet_, KeyFieldName(), id);
                StampMainRow(id);
            }
        });
    } catch (...) {
        // On failure filtering and controls are restored and the data reloaded before rethrowing.
        dataSet_->SetFiltered(filtered);
        dataSet_->EnableControls();
        RefreshData();
        throw;
    }
    dataSet_->SetFiltered(filtered);
    // Deleted children change other rows, so the query is run again.
    if (children)
        RegisterQuery->Requery();
    dataSet_->EnableControls();
    ClearChecks();
    FocusFirstRow();
    RefreshActions();
}

void TFormRegisterBrowserBase::DeleteOne() {
    // The same command restores a deleted row; the question follows the current Del value.
    const bool deleted = dataSet_->FieldByName(QStringLiteral("Del"))->AsBoolean();
    if (!ShowConfirmation(deleted ? QStringLiteral("Вы хотите восстановить запись?")
                                  : QStringLiteral("Вы хотите удалить запись?")))
        return;
    const int id = GetCurrentId();
    // Focus moves to the next row, or the previous one at the end; deleting row 4 of rows 3, 4, 5
    // focuses 5, and deleting 5 focuses 4.
    QVariant neighbour = id;
    if (grid_) {
        const QModelIndex node = grid_->FocusedIndex().siblingAtColumn(0);
        QModelIndex next = node.sibling(node.row() + 1, 0);
        if (!next.isValid())
            next = node.sibling(node.row() - 1, 0);
        // A lone row leaves a null neighbour, so LocateKey finds nothing.
        neighbour = next.isValid() ? grid_->KeyOf(grid_->RowInfo(next)) : QVariant();
    }
    bool children = false;
    try {
        InTransaction(ConnectionOfSet(*dataSet_), [&] {
            // Restoring does not touch child rows.
            if (!deleted)
                children = DeleteChildren(id);
            InvertDel(*dataSet_, KeyFieldName(), id);
            StampMainRow(id);
        });
    } catch (...) {
        RefreshData();
        throw;
    }
    if (children)
        RegisterQuery->Requery();
    LocateKey(neighbour);
    if (selectMode_ == smSingle)
        ResyncChosenId();
    RefreshActions();
}

// ------------------------------------------------------------ other commands

void TFormRegisterBrowserBase::History() {
    // Opens the history journal of the main table, linked to the current row by key field and id;
    // needs a main table, a history entry and a current id.
    const int id = GetCurrentId();
    if (!MainTable() || !HistoryEntry() || id == -1)
        return;
    auto info = std::make_unique<TBrowserInfo>();
    info->LinkField = KeyFieldName();
    info->LinkValue = id;
    HistoryEntry()(this, MainTable()->LocalName, std::move(info));
}

void TFormRegisterBrowserBase::ShowName() {
    // Without a register root only a notice is shown.
    if (!Register().Root) {
        ShowInfo(QStringLiteral("Журнал не определён"));
        return;
    }
    const TMetaTable* table = MainTable();
    ShowInfo(QStringLiteral("Название журнала: ") + Register().Name + QStringLiteral(" - ") +
             Register().LocalName + LineBreak +
             (table ? QStringLiteral("Название главной таблицы: ") + table->Name +
                          QStringLiteral(" - ") + table->LocalName
                    : QStringLiteral("Главная таблица не определена")));
}

// Tab hosts among the ancestors that can lose a tab and keep one.
bool TFormRegisterBrowserBase::CanClosePage() const {
    // Walks every ancestor and returns true at the first tab widget with two or more visible tabs.
    for (QObject* parent = this->parent(); parent; parent = parent->parent()) {
        if (auto* pages = qobject_cast<QTabWidget*>(parent)) {
            int visible = 0;
            for (int tab = 0; tab < pages->count(); ++tab)
                visible += pages->isTabVisible(tab) ? 1 : 0;
            if (visible > 1)
                return true;
        }
    }
    return false;
}

void TFormRegisterBrowserBase::ClosePage() {
    // Hides the current tab of every ancestor tab widget that has more than one visible tab, then
    // makes its first visible tab current.
    for (QObject* parent = this->parent(); parent; parent = parent->parent()) {
        auto* pages = qobject_cast<QTabWidget*>(parent);
        if (!pages)
            continue;
        int visible = 0;
        for (int tab = 0; tab < pages->count(); ++tab)
            visible += pages->isTabVisible(tab) ? 1 : 0;
        if (visible <= 1)
            continue;
        pages->setTabVisible(pages->currentIndex(), false);
        for (int tab = 0; tab < pages->count(); ++tab) {
            if (pages->isTabVisible(tab)) {
                pages->setCurrentIndex(tab);
                break;
            }
        }
    }
}

void TFormRegisterBrowserBase::LoadLegendColors() {
    // Without a main table the colours stay empty, so GetLegendColor returns its defaults.
    legendColors_.clear();
    if (const TMetaTable* table = MainTable())
        legendColors_ = ::LoadLegendColors(*table, ConnectInfo().ConnectionOf(DatabaseIndex()));
}

QColor TFormRegisterBrowserBase::GetLegendColor(const QString& name,
                                                const QColor& defaultColor) const {
    // The lookup key is lower-cased first.
    return legendColors_.value(name.toLower(), defaultColor);
}

void TFormRegisterBrowserBase::FillLegend(ILegendWindow& legend) {
    // Colours are reloaded before the legend rows are added.
    LoadLegendColors();
    if (const TMetaTable* table = MainTable())
        for (const auto& [color, description] :
             LegendRows(*table, ConnectInfo().ConnectionOf(DatabaseIndex())))
            legend.AddColor(color, description);
}

void TFormRegisterBrowserBase::ShowLegend() {
    // The legend window is filled through OnFillLegend, which InitBrowser sets to FillLegend by
    // default.
    ShowLegendWindow(*this, [this](ILegendWindow& legend) {
        if (OnFillLegend)
            OnFillLegend(*this, legend);
    });
}

// ----------------------------------------------------------- embedding

void TFormRegisterBrowserBase::SetEmbedded(bool embedded) {
    // Embedding hides and disables every toolbar and dock panel and the status bar, and clears the
    // filter; turning it off only clears the flag.
    embedded_ = embedded;
    if (!embedded)
        return;
    for (QDockWidget* panel : {panFilter, panQuickFilter}) {
        panel->hide();
        panel->setEnabled(false);
    }
    SetToolbarsVisible(this, false);
    for (QToolBar* bar : findChildren<QToolBar*>())
        bar->setEnabled(false);
    for (QDockWidget* panel : findChildren<QDockWidget*>()) {
        panel->hide();
        panel->setEnabled(false);
    }
    sbRegister->hide();
    actDesignPanels->setVisible(false);
    actClearFilter->trigger();
}

void TFormRegisterBrowserBase::SetMasterLink(const QString& linkField, const QVariant& value) {
    // Needs a main table; a null value becomes 0.
    if (!MainTable())
        return;
    info_->LinkField = linkField;
    info_->LinkValue = value.isNull() ? 0 : value.toInt();
    // On SQL Server the main table first makes a working copy for the link value; then the SQL is
    // rebuilt and data reloaded.
    if (DatabaseKind == dkMSSQLServer)
        MainTable()->MakeWorkingCopy(linkField, value.isNull() ? QVariant(0) : value, QString());
    GenerateSQL();
    baseSQL_ = RegisterQuery->SQL().Text();
    RefreshData();
}

void TFormRegisterBrowserBase::SaveMasterLink(const QString& linkField, const QVariant& value,
                                              bool flag) {
    // Only for a main table with a substitute name; SaveWorkingCopy gets a callback that runs each
    // SQL text on the register's connection.
    if (!MainTable() || MainTable()->SubstituteName.isEmpty())
        return;
    TADOConnection* connection = ConnectInfo().ConnectionOf(DatabaseIndex());
    MainTable()->SaveWorkingCopy([connection](const QString& sql) { connection->Execute(sql); },
                                 linkField, flag, value);
}

// ----------------------------------------------------------- settings

QString TFormRegisterBrowserBase::SettingsKey() const {
    // Wraps GetSettingsKey, which builds the key from the window, kRegisterKey and the register
    // name.
    QString key;
    GetSettingsKey(key);
    return key;
}

void TFormRegisterBrowserBase::GetSettingsKey(QString& key) const {
    key = BrowserSettingsKey(*this, kRegisterKey, Register().Name);
}

void TFormRegisterBrowserBase::SaveSettings() {
    // Writes the layout, the filter settings under Filter and the view name; nothing is written
    // without a register root.
    if (!Register().Root)
        return;
    const QString key = SettingsKey();
    SaveBrowserLayout(*this, key, parentWidget() != nullptr && !embedded_);
    if (filter_)
        filter_->SaveSettings(key + QStringLiteral("\\Filter"));
    TRegistry view;
    if (view.OpenKey(key, true))
        view.WriteString(QStringLiteral("ViewName"), tbiViews->currentText());
}

void TFormRegisterBrowserBase::LoadSettings() {
    if (!Register().Root)
        return;
    const QString key = SettingsKey();
    // Each part is read under the same key: placement under Form only for a top-level window,
    // grids and toolbars under Controls, filter under Filter.
    try {
        tbiViews->setCurrentText(QString());
        if (isWindow())
            LoadFormPlacement(this, key + QStringLiteral("\\Form"));
        LoadGridLayouts(this, key + QStringLiteral("\\Controls"));
        LoadToolbars(this, key + QStringLiteral("\\Controls"),
                     parentWidget() != nullptr && !embedded_);
        if (filter_)
            filter_->LoadSettings(key + QStringLiteral("\\Filter"));
        TRegistry view;
        if (view.OpenKeyReadOnly(key) && view.ValueExists(QStringLiteral("ViewName")))
            tbiViews->setCurrentText(view.ReadString(QStringLiteral("ViewName")));
    } catch (const std::exception&) {
        // A damaged layout leaves the window as it is.
    }
    UpdateSidePanels();
    RefreshActions();
    // Set even after a failed load, so closeEvent will save.
    settingsLoaded_ = true;
}

// ----------------------------------------------------------- the window

void TFormRegisterBrowserBase::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Settings load on the first show; actFilterGrid's visibility follows its enabled state on
    // every show.
    if (!settingsLoaded_)
        LoadSettings();
    actFilterGrid->setVisible(actFilterGrid->isEnabled());
}

bool TFormRegisterBrowserBase::event(QEvent* event) {
    const bool result = QMainWindow::event(event);
    // Settings load again after each parent change when the browser has a parent and a register
    // root.
    if (event->type() == QEvent::ParentChange && parentWidget() && Register().Root)
        LoadSettings();
    return result;
}

void TFormRegisterBrowserBase::keyPressEvent(QKeyEvent* event) {
    // Escape may cancel the modal choice while the OK and Cancel panel is visible; other keys go
    // to the base class.
    if (!modal_.CancelByEscape(*this, *event, panBottom->isVisible()))
        QMainWindow::keyPressEvent(event);
}

void TFormRegisterBrowserBase::closeEvent(QCloseEvent* event) {
    // Settings are saved only if they were loaded once, so an unused window does not overwrite
    // stored ones.
    if (settingsLoaded_)
        SaveSettings();
    modal_.Closing();
    event->accept();
}

int TFormRegisterBrowserBase::ShowModal() {
    // The modal helper runs the window and returns the result passed to CloseModal.
    return modal_.Show(*this);
}

void TFormRegisterBrowserBase::CloseModal(int result) {
    modal_.Close(*this, result);
}

// ----------------------------------------------------------- helpers

TRegister& TFormRegisterBrowserBase::Register() const {
    // The register definition lives in RegisterQuery; the helpers below read its root and database
    // id.
    return RegisterQuery->Register();
}

TMetaTable* TFormRegisterBrowserBase::MainTable() const {
    return Register().Root;
}

int TFormRegisterBrowserBase::DatabaseIndex() const {
    return Register().DatabaseId;
}

QString TFormRegisterBrowserBase::KeyFieldName() const {
    return KeyFieldOf(MainTable());
}

QString TFormRegisterBrowserBase::ParentFieldName() const {
    return ParentFieldOf(MainTable());
}

QString TFormRegisterBrowserBase::MainAlias() const {
    // Empty without a main table, which leaves SQL pieces built from it without an alias.
    return MainTable() ? MainTable()->GetAliasRef() : QString();
}
