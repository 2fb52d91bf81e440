/*
 * Implements a dictionary browser: a main window showing a dataset in a tree list, with a toolbar,
 * a search bar, a quick-info dock and an OK/Cancel panel for choosing records. The constructor
 * creates the actions first, then the controls that list them, then the connections. CreateByName,
 * CreateByObjectId or CreateForDataSet then bind data through OpenDictionary or AttachDataSet. For
 * dictionaries, baseSQL_ holds the statement with a filter marker, and ApplyWhere rebuilds the
 * query text from it before each OpenData. Choices live in checkedIds_ (ids for callers, plus
 * SingleId in single mode), checks in nodeChecks_ (keys painted as checked), and rows to be moved
 * in cutIds_. RefreshActions recomputes action states after almost every change.
 */
#include "browsers/f_Browser.h"

#include "browsers/browser_common.h"
#include "browsers/browser_hooks.h"
#include "browsers/browser_utils.h"
#include "browsers/register_grid.h"
#include "connect/Connect.h"
#include "meta/Dictionary.h"
#include "meta/DictionaryQuery.h"
#include "meta/meta_query.h"
#include "platform/db/ado_query.h"
#include "platform/db/data_source.h"
#include "platform/settings/registry.h"
#include "platform/widgets/cursor_guard.h"
#include "platform/widgets/db_tree_list.h"
#include "platform/widgets/form_layout.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/window_utils.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QDockWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Colours used by PaintRow and PaintCell. kEditableCell is only the fallback used when the legend
// has no editingrid colour.
const QColor kDeletedBackground(192, 192, 192);
const QColor kCutText(192, 192, 192);
const QColor kCheckedBackground(171, 239, 200);
const QColor kEditableCell(204, 204, 255);
// The root settings key for browsers that are not inside a journal. BrowserSettingsKey appends the
// table name, the class and the parent to it.
const QString kDictionaryKey = QStringLiteral("\\Software\\Ovro\\Forms\\Dictionary\\");

// The server's filter marker or the Access one, whichever the text carries.
bool HasFilterMarker(const QString& sql) {
    return sql.contains(QStringLiteral("/*Filter*/")) ||
           sql.contains(QStringLiteral("'Filter'<>''"));
}

} // namespace

ILegendWindow::~ILegendWindow() = default;

TFormBrowser::TFormBrowser(QWidget* parent) : TCustomFormBrowser(parent) {
    setObjectName(QStringLiteral("FormBrowser"));
    setWindowTitle(QStringLiteral("Browser"));
    // Closing does not delete the browser, so its owner can run it modally again or read the
    // choices after it closes.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // The query and data source must exist before ConnectActions, which connects dsMain's signals.
    DictionaryQuery = new TDictionaryQuery(this);
    DictionaryQuery->setObjectName(QStringLiteral("DictionaryQuery"));
    dsMain = new TDataSource(this);
    dsMain->setObjectName(QStringLiteral("dsMain"));
    // The order matters: toolbars and menus list actions that must already exist, and the
    // connections refer to both actions and controls.
    CreateActions();
    CreateControls();
    ConnectActions();
    resize(640, 480);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    // A default info object, so info_ is never null even before any Create* call.
    info_ = std::make_unique<TBrowserInfo>();
    InitBrowser();
    // On each application focus change, RouteShortcuts is given this browser and the newly focused
    // widget.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { RouteShortcuts(this, now); });
}

// The query goes first, while the controls it tells of its closing still exist.
TFormBrowser::~TFormBrowser() {
    tlMain->SetDataSource(nullptr);
    dsMain->SetDataSet(nullptr);
    delete DictionaryQuery;
}

// ------------------------------------------------------------------ controls

QAction* TFormBrowser::AddAction(const QString& name, const QString& caption,
                                 const QString& shortcut, bool data) {
    // The flag is passed through to AddBrowserAction. The actions created with true are the ones
    // that change data: add, copy, edit, delete, cut, paste and change link.
    return AddBrowserAction(this, name, caption, shortcut, data);
}

void TFormBrowser::CreateActions() {
    actRefresh =
        AddAction(QStringLiteral("actRefresh"), QStringLiteral("Обновить"), QStringLiteral("F5"));
    actFind = AddAction(QStringLiteral("actFind"), QStringLiteral("Найти"), {});
    actFindNext = AddAction(QStringLiteral("actFindNext"), QStringLiteral("Найти далее"),
                            QStringLiteral("F3"));
    actShow =
        AddAction(QStringLiteral("actShow"), QStringLiteral("Поиск..."), QStringLiteral("Ctrl+F"));
    actHide =
        AddAction(QStringLiteral("actHide"), QStringLiteral("Скрыть"), QStringLiteral("Alt+F"));
    actByColumn = AddAction(QStringLiteral("actByColumn"), QStringLiteral("По колонке"), {});
    actReverse = AddAction(QStringLiteral("actReverse"), QStringLiteral("Искать вверх"), {});
    actToExcel = AddAction(QStringLiteral("actToExcel"), QStringLiteral("Экспорт в Excel"), {});
    actAdd = AddAction(QStringLiteral("actAdd"), QStringLiteral("Добавить"), QStringLiteral("Ins"),
                       true);
    actAddChild = AddAction(QStringLiteral("actAddChild"), QStringLiteral("Подуровень"), {}, true);
    actAddCopy = AddAction(QStringLiteral("actAddCopy"), QStringLiteral("Копировать"), {}, true);
    actEdit = AddAction(QStringLiteral("actEdit"), QStringLiteral("Изменить"),
                        QStringLiteral("Ctrl+Return"), true);
    actDel = AddAction(QStringLiteral("actDel"), QStringLiteral("Удалить"),
                       QStringLiteral("Ctrl+Del"), true);
    actOK = AddAction(QStringLiteral("actOK"), QStringLiteral("ОК"), {});
    actCancel = AddAction(QStringLiteral("actCancel"), QStringLiteral("Отмена"), {});
    actBestFit =
        AddAction(QStringLiteral("actBestFit"), QStringLiteral("Раздвинуть столбцы по ширине"), {});
    actFitInTree =
        AddAction(QStringLiteral("actFitInTree"), QStringLiteral("Вместить столбцы в таблицу"), {});
    actDesign = AddAction(QStringLiteral("actDesign"), QStringLiteral("Настройка..."),
                          QStringLiteral("Ctrl+D"));
    actSaveToReg = AddAction(QStringLiteral("actSaveToReg"), QStringLiteral("Сохранить"),
                             QStringLiteral("Alt+S"));
    actLoadFromReg = AddAction(QStringLiteral("actLoadFromReg"), QStringLiteral("Загрузить"),
                               QStringLiteral("Alt+L"));
    actHistory = AddAction(QStringLiteral("actHistory"), QStringLiteral("История"),
                           QStringLiteral("Ctrl+H"));
    actCutNodes = AddAction(QStringLiteral("actCutNodes"), QStringLiteral("Вырезать"),
                            QStringLiteral("Ctrl+X"), true);
    actPasteNodes = AddAction(QStringLiteral("actPasteNodes"), QStringLiteral("Вставить"),
                              QStringLiteral("Ctrl+V"), true);
    actPasteToRoot =
        AddAction(QStringLiteral("actPasteToRoot"), QStringLiteral("Вставить в корень"),
                  QStringLiteral("Ctrl+Alt+V"), true);
    actTreeAutoHeight =
        AddAction(QStringLiteral("actTreeAutoHeight"), QStringLiteral("Авто высота строк"),
                  QStringLiteral("Ctrl+Alt+T"));
    actQuickInfoAutoHeight =
        AddAction(QStringLiteral("actQuickInfoAutoHeight"),
                  QStringLiteral("Авто высота информации"), QStringLiteral("Ctrl+Alt+I"));
    actDesignPanels = AddAction(QStringLiteral("actDesignPanels"), QStringLiteral("Панели..."), {});
    actLegend = AddAction(QStringLiteral("actLegend"), QStringLiteral("Легенда"), {});
    actShowID = AddAction(QStringLiteral("actShowID"), QStringLiteral("actShowID"),
                          QStringLiteral("Shift+Ctrl+I"));
    actSelectAll = AddAction(QStringLiteral("actSelectAll"), QStringLiteral("Выделить всё"),
                             QStringLiteral("Ctrl+A"));
    actClearAll = AddAction(QStringLiteral("actClearAll"), QStringLiteral("Очистить выделение"),
                            QStringLiteral("Shift+Ctrl+A"));
    ActPrint =
        AddAction(QStringLiteral("ActPrint"), QStringLiteral("Печать"), QStringLiteral("Ctrl+P"));
    actIncludeDeleted =
        AddAction(QStringLiteral("actIncludeDeleted"), QStringLiteral("Показать удалённые"),
                  QStringLiteral("Shift+Ctrl+D"));
    actMultiSelectBrowse = AddAction(QStringLiteral("actMultiSelectBrowse"),
                                     QStringLiteral("Множественное выделение"), {});
    actChangeLink = AddAction(QStringLiteral("actChangeLink"), QStringLiteral("Сменить"), {}, true);
    actShowUser = AddAction(QStringLiteral("actShowUser"), QStringLiteral("Показать пользователя"),
                            QStringLiteral("Shift+Ctrl+U"));
    actExtEdit =
        AddAction(QStringLiteral("actExtEdit"), QStringLiteral("Дополнительные параметры"), {});

    // These actions carry a checked state that is read elsewhere. For example, OpenData reads
    // actIncludeDeleted and showEvent reads actFitInTree.
    for (QAction* toggle : {actByColumn, actReverse, actFitInTree, actTreeAutoHeight,
                            actQuickInfoAutoHeight, actIncludeDeleted, actMultiSelectBrowse})
        toggle->setCheckable(true);
    // These start hidden. They still sit in the toolbars and menu, and their connections work if
    // something shows them.
    actByColumn->setVisible(false);
    actReverse->setVisible(false);
    actLoadFromReg->setVisible(false);
    actExtEdit->setVisible(false);
}

void TFormBrowser::CreateControls() {
    tbxTool = new QToolBar(QStringLiteral("Главная панель"), this);
    tbxTool->setObjectName(QStringLiteral("tbxTool"));
    // The accessible names let assistive tools tell the two toolbars apart.
    tbxTool->setAccessibleName(tbxTool->windowTitle());
    tbxTool->addActions({actRefresh, actAdd, actAddChild, actAddCopy, actEdit, actDel});
    tbxTool->addSeparator();
    tbxTool->addActions({actCutNodes, actPasteNodes, actPasteToRoot});
    tbxTool->addSeparator();
    tbxTool->addActions({actDesignPanels, actLegend});
    tbxTool->addSeparator();
    tbxTool->addAction(actToExcel);
    tbxTool->addSeparator();
    tbxTool->addActions({actFitInTree, actBestFit});
    tbxTool->addSeparator();
    tbxTool->addActions({actDesign, actSaveToReg, actLoadFromReg});
    addToolBar(Qt::TopToolBarArea, tbxTool);

    tbxSearch = new QToolBar(QStringLiteral("Панель поиска"), this);
    tbxSearch->setObjectName(QStringLiteral("tbxSearch"));
    tbxSearch->setAccessibleName(tbxSearch->windowTitle());
    edSearch = new QLineEdit(tbxSearch);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setFixedWidth(100);
    edSearch->setAccessibleName(QStringLiteral("Текст для поиска"));
    tbxSearch->addWidget(edSearch);
    tbxSearch->addActions({actFind, actFindNext, actByColumn, actReverse});
    // The break puts the search bar on its own row below the main toolbar. It stays hidden until
    // actShow.
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, tbxSearch);
    tbxSearch->hide();

    panClient = new QWidget(this);
    panClient->setObjectName(QStringLiteral("panClient"));
    auto* clientLayout = new QVBoxLayout(panClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    tlMain = new TDBTreeList(panClient);
    tlMain->setObjectName(QStringLiteral("tlMain"));
    tlMain->setAccessibleName(QStringLiteral("Записи справочника"));
    // The stretch factor 1 gives all spare height to the tree, so the choice panel below keeps its
    // natural height.
    clientLayout->addWidget(tlMain, 1);

    // btnOK and btnCancel are passed to MakeChoicePanel here and used by ConnectActions and
    // RefreshActions afterwards. The panel is shown only in the single and multiple modes.
    panBottom = MakeChoicePanel(panClient, *actOK, *actCancel, btnOK, btnCancel);
    clientLayout->addWidget(panBottom);
    setCentralWidget(panClient);

    panQuickInfo = new QDockWidget(QStringLiteral("Информация"), this);
    panQuickInfo->setObjectName(QStringLiteral("panQuickInfo"));
    panQuickInfo->setAccessibleName(panQuickInfo->windowTitle());
    // The dock's only label. FocusedNodeChanged and the auto-height actions find it with findChild
    // instead of through a member.
    auto* quickInfo = new QLabel(panQuickInfo);
    quickInfo->setObjectName(QStringLiteral("lbQuickInfo"));
    quickInfo->setWordWrap(true);
    quickInfo->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    panQuickInfo->setWidget(quickInfo);
    addDockWidget(Qt::RightDockWidgetArea, panQuickInfo);
    panQuickInfo->hide();

    // The submenu is filled by RebuildChangeLinkMenu when the dictionary loads. While it is empty,
    // RefreshActions hides actChangeLink.
    tbiChangeLink = new QMenu(actChangeLink->text(), this);
    tbiChangeLink->setObjectName(QStringLiteral("tbiChangeLink"));
    actChangeLink->setMenu(tbiChangeLink);

    pmMain = new QMenu(this);
    pmMain->setObjectName(QStringLiteral("pmMain"));
    pmMain->addActions(
        {actRefresh, actAdd, actAddChild, actAddCopy, actEdit, actDel, actChangeLink});
    pmMain->addSeparator();
    pmMain->addActions({actCutNodes, actPasteNodes, actPasteToRoot});
    pmMain->addSeparator();
    pmMain->addActions({actMultiSelectBrowse, actSelectAll, actClearAll, actIncludeDeleted});
    pmMain->addSeparator();
    pmMain->addActions(
        {actShow, actHide, actHistory, actShowUser, actShowID, actLegend, ActPrint, actToExcel});
    pmMain->addSeparator();
    pmMain->addActions({actTreeAutoHeight, actQuickInfoAutoHeight, actFitInTree, actBestFit,
                        actDesign, actDesignPanels, actSaveToReg, actLoadFromReg, actExtEdit});
    tlMain->setContextMenuPolicy(Qt::CustomContextMenu);
    // The context menu opens at the click point, which is mapped from tree coordinates to global
    // coordinates.
    connect(tlMain, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmMain->popup(tlMain->mapToGlobal(at)); });

    // A single-shot timer that every scroll restarts, so DelayedAfterScroll runs once after
    // scrolling pauses. For example, ten scrolls 20 ms apart produce one call about 100 ms after
    // the last scroll.
    TimerDelayedAfterScroll = new QTimer(this);
    TimerDelayedAfterScroll->setObjectName(QStringLiteral("TimerDelayedAfterScroll"));
    TimerDelayedAfterScroll->setSingleShot(true);
    TimerDelayedAfterScroll->setInterval(100);
    connect(TimerDelayedAfterScroll, &QTimer::timeout, this, [this] { DelayedAfterScroll(); });

    // This runs after all actions have been added, because widgetForAction returns null for
    // actions that are not yet on the bar.
    for (QToolBar* bar : {tbxTool, tbxSearch}) {
        for (QAction* action : bar->actions()) {
            if (QWidget* button = bar->widgetForAction(action); button && !action->isSeparator())
                button->setAccessibleName(action->text());
        }
    }
}

void TFormBrowser::ConnectActions() {
    connect(actRefresh, &QAction::triggered, this, Reported([this] { RefreshData(); }));
    // Find starts from the beginning, while Find Next and Enter in the search box continue from
    // the current position.
    connect(actFind, &QAction::triggered, this, [this] { FindText(true); });
    connect(actFindNext, &QAction::triggered, this, [this] { FindText(false); });
    connect(edSearch, &QLineEdit::returnPressed, actFindNext, &QAction::trigger);
    connect(actShow, &QAction::triggered, this, [this] {
        tbxSearch->show();
        edSearch->setFocus();
    });
    connect(actHide, &QAction::triggered, tbxSearch, &QWidget::hide);
    connect(actAdd, &QAction::triggered, this, Reported([this] { AddRecord(); }));
    connect(actAddChild, &QAction::triggered, this, Reported([this] { AddChildRecord(); }));
    connect(actAddCopy, &QAction::triggered, this, Reported([this] { AddRecord(true); }));
    connect(actEdit, &QAction::triggered, this, Reported([this] { EditRecord(); }));
    connect(actDel, &QAction::triggered, this, Reported([this] { DeleteRecord(); }));
    // OK closes the window only when CanAccept agrees. A single-mode browser with no chosen row
    // stays open.
    connect(actOK, &QAction::triggered, this, [this] {
        if (CanAccept())
            CloseModal(mrOk);
    });
    connect(actCancel, &QAction::triggered, this, [this] { CloseModal(mrCancel); });
    // The buttons only trigger the actions, so enabling and accepting are decided in one place.
    connect(btnOK, &QPushButton::clicked, actOK, &QAction::trigger);
    connect(btnCancel, &QPushButton::clicked, actCancel, &QAction::trigger);
    connect(actBestFit, &QAction::triggered, this, [this] { tlMain->BestFit(); });
    // Checking fit-in-tree switches the tree to auto width. RefreshActions then disables best fit,
    // because it has no effect in that mode.
    connect(actFitInTree, &QAction::triggered, this, [this](bool checked) {
        tlMain->SetAutoWidth(checked);
        RefreshActions();
    });
    connect(actDesign, &QAction::triggered, this, [this] {
        // GridTools hooks may be unset, so each action checks its hook before calling it.
        // RefreshActions also hides the action when the hook is unset.
        if (GridTools().DesignColumns)
            GridTools().DesignColumns(*tlMain);
    });
    connect(actToExcel, &QAction::triggered, this, [this] {
        if (GridTools().ExportToExcel)
            GridTools().ExportToExcel(*tlMain);
    });
    connect(ActPrint, &QAction::triggered, this, [this] {
        if (GridTools().Print)
            GridTools().Print(*tlMain, windowTitle());
    });
    connect(actDesignPanels, &QAction::triggered, this, [this] {
        if (GridTools().DesignPanels)
            GridTools().DesignPanels(*this);
    });
    connect(actSaveToReg, &QAction::triggered, this, [this] { SaveSettings(); });
    connect(actLoadFromReg, &QAction::triggered, this, [this] { LoadSettings(); });
    connect(actHistory, &QAction::triggered, this, Reported([this] { History(); }));
    connect(actCutNodes, &QAction::triggered, this, Reported([this] { CutNodes(); }));
    connect(actPasteNodes, &QAction::triggered, this, Reported([this] { PasteNodes(); }));
    connect(actPasteToRoot, &QAction::triggered, this, Reported([this] { PasteNodesToRoot(); }));
    connect(actTreeAutoHeight, &QAction::triggered, this, [this](bool checked) {
        // Applies to the grid holding focus inside this browser, for example a nested grid, and to
        // the main tree otherwise.
        auto* focused = qobject_cast<TDataGridBase*>(FocusedTreeOwner());
        (focused ? focused : tlMain)->SetRowAutoHeight(checked);
    });
    connect(actQuickInfoAutoHeight, &QAction::triggered, this, [this](bool checked) {
        if (auto* label = panQuickInfo->findChild<QLabel*>())
            label->setWordWrap(checked);
    });
    connect(actLegend, &QAction::triggered, this, Reported([this] { ShowLegend(); }));
    connect(actShowID, &QAction::triggered, this, [this] { ShowIdColumn(); });
    connect(actSelectAll, &QAction::triggered, this, [this] { SelectAll(); });
    connect(actClearAll, &QAction::triggered, this, [this] {
        ClearChecks();
        RefreshActions();
    });
    connect(actIncludeDeleted, &QAction::triggered, this,
            Reported([this] { IncludeDeletedChanged(); }));
    connect(actMultiSelectBrowse, &QAction::triggered, this,
            [this](bool checked) { SetSelectMode(checked ? smMarkWhileBrowsing : smBrowse); });
    connect(actShowUser, &QAction::triggered, this, Reported([this] { ShowUser(); }));

    connect(dsMain, &TDataSource::OnDataSetChange, this, [this] { RefreshActions(); });
    // A scroll updates the focus-dependent state at once and leaves slower work to the delayed
    // timer.
    connect(dsMain, &TDataSource::OnScroll, this, [this] {
        FocusedNodeChanged();
        TimerDelayedAfterScroll->start();
    });
    tlMain->OnGetRowStyle = [this](const TGridRow& row, TCellStyle& style) {
        PaintRow(row, style);
    };
    tlMain->OnGetCellStyle = [this](const TGridRow& row, int column, TCellStyle& style) {
        PaintCell(row, column, style);
    };
    // Plain browse mode shows no state image. The other modes show checked or unchecked according
    // to IsNodeChecked.
    tlMain->OnGetStateImage = [this](const TGridRow& row) {
        const QModelIndex node = tlMain->IndexOfRecord(row.Record);
        if (selectMode_ == smBrowse)
            return TStateImage::None;
        return IsNodeChecked(node) ? TStateImage::Checked : TStateImage::Unchecked;
    };
    tlMain->OnStateImageClick = [this](const TGridRow& row, Qt::KeyboardModifiers modifiers) {
        ClickNodeCheck(tlMain->IndexOfRecord(row.Record), modifiers);
    };
    // Space toggles checks only in the marking modes. Ctrl+Space toggles just the focused node,
    // while plain Space also toggles its descendants. Returning false lets the tree handle the key
    // normally.
    tlMain->OnKeyPress = [this](QKeyEvent* event) {
        if (event->key() != Qt::Key_Space ||
            (selectMode_ != smMultiple && selectMode_ != smMarkWhileBrowsing))
            return false;
        const QModelIndex node = FocusedNode();
        if (node.isValid())
            ToggleNodeCheck(node, !(event->modifiers() & Qt::ControlModifier));
        tlMain->View()->viewport()->update();
        RefreshActions();
        return true;
    };
    // Double-clicks outside a cell, or on a node that has children, return false so the tree keeps
    // its default handling. A double-click on a leaf cell accepts or edits.
    tlMain->OnDblClick = [this](const THitInfo& hit) {
        if (hit.Area != THitArea::Cell || NodeHasChildren(hit.Index))
            return false;
        DoubleClicked();
        return true;
    };
}

// ------------------------------------------------------------------- opening

void TFormBrowser::InitBrowser() {
    // Resets the state that depends on the dictionary. The constructor calls this before any
    // Create* call.
    baseSQL_.clear();
    settingsLoaded_ = false;
    checkedIds_.Clear();
    // -1 means nothing is chosen. In single mode, CanAccept needs SingleId to be something other
    // than -1.
    checkedIds_.SingleId = -1;
    cutIds_.Clear();
    customEditFormClass_.clear();
    customEditForm_.reset();
    readOnly_ = false;
    deleteSeveral_ = false;
    // The default legend filler. Callers may replace OnFillLegend, and ShowLegend calls whatever
    // is set.
    OnFillLegend = [](TFormBrowser& browser, ILegendWindow& legend) { browser.FillLegend(legend); };
    DictionaryQuery->SetConnection(ConnectInfo().Connection);
    // Each dictionary load rebuilds the change-link menu and reattaches the table's prepare hook.
    Dictionary().OnAfterLoad = [this](TDictionary& dictionary) { DictionaryLoaded(dictionary); };
}

void TFormBrowser::CreateByName(const QString& localName, std::unique_ptr<TBrowserInfo> info) {
    info_ = info ? std::move(info) : std::make_unique<TBrowserInfo>();
    // An empty localName falls back to the name the query already holds. A LocalName supplied in
    // the caller's info is kept.
    const QString name = localName.isEmpty() ? DictionaryQuery->LocalName() : localName;
    if (info_->LocalName.isEmpty())
        info_->LocalName = name;
    // With no name at all, the browser is left without data and without a title.
    if (!name.isEmpty())
        OpenDictionary(name);
    // Reapplies the dock's current visibility. This also runs FocusedNodeChanged, which fills the
    // label and refreshes the actions.
    ShowQuickInfo(panQuickInfo->isVisible());
    // -1 always clears the custom edit form class, because SetEditFormId skips only unchanged ids
    // other than -1.
    SetEditFormId(-1);
}

void TFormBrowser::CreateByObjectId(int objectId, std::unique_ptr<TBrowserInfo> info) {
    info_ = info ? std::move(info) : std::make_unique<TBrowserInfo>();
    TADOQuery query;
    UseOnOwnDatabase(query);
    OpenQueryText(query, QStringLiteral("select Name from _objects where id = ") +
                             QString::number(objectId));
    // An unknown object id gives an empty result, so LocalName stays empty and nothing is opened.
    const QString name = query.IsEmpty() ? QString() : query.Fields().front()->AsString();
    info_->LocalName = name;
    if (!name.isEmpty())
        OpenDictionary(name);
    ShowQuickInfo(panQuickInfo->isVisible());
    SetEditFormId(-1);
}

void TFormBrowser::CreateForDataSet(TCustomADODataSet* dataSet) {
    // An external dataset has no dictionary table, so MainTable is null and the table features
    // (title, settings, history, legend) stay inactive.
    info_ = std::make_unique<TBrowserInfo>();
    if (dataSet)
        AttachDataSet(dataSet);
    SetEditFormId(-1);
}

void TFormBrowser::AttachDataSet(TCustomADODataSet* dataSet) {
    dataSet_ = dataSet;
    dsMain->SetDataSet(dataSet);
    // The generator belongs to a dictionary table. With an external dataset there is none, so
    // ShowGeneratedForm shows its warning.
    generator_.reset();
    selectMode_ = smBrowse;
    leavesOnly_ = false;
    BuildGrid();
}

void TFormBrowser::OpenDictionary(const QString& localName) {
    selectMode_ = smBrowse;
    leavesOnly_ = false;
    localName_ = localName;
    dataSet_ = DictionaryQuery;
    dsMain->SetDataSet(DictionaryQuery);
    DictionaryQuery->SetLocalName(localName);
    // With doRefreshSQL the statement is regenerated. Otherwise the query's current text is taken
    // and given a marker if it lacks one.
    if (DictionaryQuery->DictionaryOptions() & doRefreshSQL) {
        RegenerateSQL();
    } else {
        baseSQL_ = DictionaryQuery->SQL().Text();
        if (!baseSQL_.isEmpty() && !HasFilterMarker(baseSQL_))
            baseSQL_ += QStringLiteral("where /*Filter*/ 1 = 1 ");
        ApplyWhere();
    }
    if (const TMetaTable* table = MainTable())
        setWindowTitle(table->LocalName);
    // Read-only restrictions apply even when there is no statement to open.
    ApplyReadOnly();
    // An empty statement leaves the browser titled but not opened, so OpenData, the generator and
    // the columns are skipped.
    if (DictionaryQuery->SQL().Text().isEmpty())
        return;
    OpenData();
    // The generator is built after OpenData because the factory is given the dataset.
    if (MainTable() && EditFormGeneratorFactory())
        generator_ = EditFormGeneratorFactory()(*MainTable(), *dataSet_);
    // doBuildGrid rebuilds all columns from the fields. Otherwise the existing columns stay, and
    // only the fit-in-tree check is synchronised.
    if (DictionaryQuery->DictionaryOptions() & doBuildGrid)
        BuildGrid();
    else
        actFitInTree->setChecked(tlMain->AutoWidth());
    // Runs in both cases, adding columns for new visible fields and dropping those whose fields
    // are gone.
    SyncColumns();
    RefreshActions();
}

void TFormBrowser::RegenerateSQL() {
    baseSQL_.clear();
    // Clearing the name before setting it again makes the second call a change of name rather than
    // a repeat of the same one.
    DictionaryQuery->SetLocalName(QString());
    DictionaryQuery->SetLocalName(localName_);
    const QString sql = DictionaryQuery->SQL().Text();
    // An empty statement leaves baseSQL_ empty, and ApplyWhere then does nothing.
    if (sql.isEmpty())
        return;
    baseSQL_ = HasFilterMarker(sql) ? sql : sql + QStringLiteral("where /*Filter*/ 1 = 1 ");
    ApplyWhere();
}

void TFormBrowser::ApplyWhere() {
    // Only the dictionary query is filtered. External datasets keep their own statement, and an
    // empty baseSQL_ leaves the text as it is.
    if (baseSQL_.isEmpty() || dataSet_ != DictionaryQuery)
        return;
    // The query is closed before its text changes.
    DictionaryQuery->Close();
    QString sql = baseSQL_;
    TRightConstraints& constraints = Dictionary().Constraints;
    // The constraints are shared through the dictionary and are reloaded only when the right name
    // changes. Two refreshes with the same RightName load them once.
    if (constraints.RightName != info_->RightName) {
        constraints.LoadByName(info_->RightName);
        constraints.RightName = info_->RightName;
    }
    const QString alias = MainAlias();
    // Row conditions are added only for rights below full.
    if (constraints.RightLevel < rlFull)
        sql += constraints.RowCondition(alias, QStringLiteral("id"));
    // Example: alias T, LinkField Owner and LinkValue 5 append " and (T.[Owner] = 5)".
    if (!info_->LinkField.isEmpty())
        sql += QStringLiteral(" and (") + alias + QStringLiteral(".[") + info_->LinkField +
               QStringLiteral("] = ") + QString::number(info_->LinkValue) + u')';
    // Both values must be set, with -1 meaning unset, before a column constraint is added.
    if (info_->ConstraintColumnId != -1 && info_->ConstraintValue != -1)
        sql += SQLOf(DatabaseIndex())
                   .ConstraintByColumnCondition(alias, info_->ConstraintColumnId,
                                                info_->ConstraintValue);
    // ExtraWhere is appended verbatim after all the other conditions.
    sql += info_->ExtraWhere;
    // The text is always rebuilt from baseSQL_, so conditions never pile up across refreshes.
    DictionaryQuery->SQL().SetText(sql);
}

void TFormBrowser::OpenData() {
    // A prepared table with no SubstituteName makes the browser read-only. readOnly_ is not
    // cleared here.
    if (Dictionary().Prepare(false) && MainTable() && MainTable()->SubstituteName.isEmpty())
        readOnly_ = true;
    TADOConnection* connection = ConnectInfo().ConnectionOf(DatabaseIndex());
    if (dataSet_->Connection() != connection)
        dataSet_->SetConnection(connection);
    dataSet_->Open();
    // Soft-deleted rows are hidden by a client filter unless "show deleted" is checked. A NULL Del
    // counts as not deleted.
    if (dataSet_->FindField(QStringLiteral("Del"))) {
        dataSet_->SetFilter(QStringLiteral("Del = 0 or Del = NULL"));
        dataSet_->SetFiltered(!actIncludeDeleted->isChecked());
    }
}

void TFormBrowser::RefreshData() {
    // Only a dictionary query with a statement can be reloaded.
    if (dataSet_ != DictionaryQuery || DictionaryQuery->SQL().Text().isEmpty())
        return;
    TCursorGuard cursor;
    // Controls are disabled so that closing and reopening do not redraw the tree at each step.
    dataSet_->DisableControls();
    try {
        const int delColumn = tlMain->ColumnByField(QStringLiteral("Del"));
        tlMain->BeginUpdate();
        // While deleted rows are shown, a hidden Del check column is added so that PaintRow can
        // find the Del value. The column is removed again when deleted rows are hidden.
        if (actIncludeDeleted->isChecked() && delColumn < 0) {
            TGridColumn column;
            column.Name = QStringLiteral("colDel");
            column.FieldName = QStringLiteral("Del");
            column.Caption = QStringLiteral("Del");
            column.Kind = TColumnKind::Check;
            column.Width = 150;
            column.Visible = false;
            tlMain->AddColumn(column);
        } else if (!actIncludeDeleted->isChecked() && delColumn >= 0) {
            tlMain->RemoveColumn(delColumn);
        }
        tlMain->EndUpdate();
        // The focused key is read before closing, so the same row can be focused again after
        // reopening.
        const QVariant key = FocusedKeyValue();
        dataSet_->Close();
        ApplyWhere();
        OpenData();
        dataSet_->EnableControls();
        if (!key.isNull())
            LocateKey(key);
        LoadLegendColors();
    } catch (...) {
        dataSet_->EnableControls();
        cutIds_.Clear();
        throw;
    }
    RefreshActions();
}

// -------------------------------------------------------------------- grid

void TFormBrowser::BuildGrid() {
    // The data source is detached while the key and parent fields change, then reattached before
    // the columns are rebuilt.
    tlMain->SetDataSource(nullptr);
    const QString key = KeyFieldName();
    tlMain->SetKeyFieldName(key);
    const bool nested = HasParentField();
    tlMain->SetParentFieldName(nested ? ParentFieldName() : QString());
    actAddChild->setVisible(nested);
    // State images appear in every mode except browse. The choice panel appears only in single and
    // multiple mode, not while marking during browsing.
    tlMain->SetStateImagesVisible(selectMode_ != smBrowse);
    panBottom->setVisible(selectMode_ == smSingle || selectMode_ == smMultiple);
    tlMain->SetDataSource(dsMain);
    tlMain->BeginUpdate();
    tlMain->ClearColumns();
    // Only the visible fields of an open dataset get columns. Otherwise the tree is left without
    // columns.
    if (dataSet_ && dataSet_->Active()) {
        for (const TField* field : dataSet_->Fields()) {
            if (field->Visible())
                tlMain->AddColumn(DefaultColumnOf(*field));
        }
    }
    tlMain->EndUpdate();
    // Fewer than five columns fit the tree width by default: 4 columns turn auto width on, 6 turn
    // it off.
    actFitInTree->setChecked(tlMain->ColumnCount() < 5);
    tlMain->SetAutoWidth(actFitInTree->isChecked());
    // The tree collapses and focus goes to the first node and the first visible column, or to
    // column 0 when no column is visible.
    tlMain->FullCollapse();
    SelectFirstNode();
    tlMain->SetFocusedColumn(tlMain->VisibleColumns().empty() ? 0
                                                              : tlMain->VisibleColumns().front());
}

void TFormBrowser::SyncColumns() {
    if (!dataSet_ || !dataSet_->Active())
        return;
    tlMain->BeginUpdate();
    // Adds a column for each visible field that has none yet. Boolean fields get check columns.
    for (const TField* field : dataSet_->Fields()) {
        if (!field->Visible() || tlMain->ColumnByField(field->FieldName()) >= 0)
            continue;
        TGridColumn column;
        column.Name = QStringLiteral("col") + field->FieldName();
        column.FieldName = field->FieldName();
        column.Caption = field->DisplayLabel();
        column.Tag = field->Tag();
        column.Kind = field->DataType() == ftBoolean ? TColumnKind::Check : TColumnKind::Plain;
        tlMain->AddColumn(column);
    }
    // The walk runs backwards so that RemoveColumn does not shift indices that are still to be
    // visited.
    for (int column = tlMain->ColumnCount() - 1; column >= 0; --column) {
        TGridColumn& gridColumn = tlMain->Column(column);
        const TField* field = dataSet_->FindField(gridColumn.FieldName);
        // Columns tagged -1 are kept but hidden. A Del column survives even when its field is
        // hidden, because RefreshData adds it for showing deleted rows.
        if (gridColumn.Tag == -1)
            gridColumn.Visible = false;
        else if (!field || (!field->Visible() && gridColumn.FieldName != QLatin1String("Del")))
            tlMain->RemoveColumn(column);
    }
    tlMain->EndUpdate();
}

void TFormBrowser::ApplyReadOnly() {
    // This only ever locks. RefreshActions unlocks first and calls this last, so the lock is
    // reapplied after every recompute.
    if (readOnly_ || Dictionary().Constraints.RightLevel < rlFull)
        SetDataActionsReadOnly(this, true);
}

void TFormBrowser::RefreshActions() {
    // Data actions are unlocked first so that the enable states below can be computed, and
    // ApplyReadOnly at the end locks them again when needed.
    SetDataActionsReadOnly(this, false);
    const bool open = dataSet_ && dataSet_->Active();
    const bool filled = open && !dataSet_->IsEmpty();
    const bool tree = IsHierarchical();
    const bool marking = selectMode_ == smMultiple || selectMode_ == smMarkWhileBrowsing;
    actFitInTree->setChecked(tlMain->AutoWidth());
    actBestFit->setEnabled(!tlMain->AutoWidth());
    actAdd->setEnabled(open);
    actEdit->setEnabled(filled);
    // Copying needs a current row and permission to add.
    actAddCopy->setEnabled(filled && actAdd->isEnabled());
    actDel->setEnabled(filled);
    actAddChild->setEnabled(filled && tree);
    actAddChild->setVisible(tree);
    actTreeAutoHeight->setChecked(tlMain->RowAutoHeight());
    if (const auto* label = panQuickInfo->findChild<QLabel*>())
        actQuickInfoAutoHeight->setChecked(label->wordWrap());
    actToExcel->setEnabled(tlMain->RowCount() > 0);
    actToExcel->setVisible(bool(GridTools().ExportToExcel));
    actDesign->setVisible(bool(GridTools().DesignColumns));
    ActPrint->setVisible(bool(GridTools().Print));
    actDesignPanels->setVisible(bool(GridTools().DesignPanels));
    actOK->setEnabled(CanAccept());
    btnOK->setEnabled(actOK->isEnabled());
    // History is offered only when the table keeps history, a row exists and the history hook is
    // set.
    const bool history = MainTable() && MainTable()->HaveHistory && filled && HistoryEntry();
    actHistory->setEnabled(history);
    actHistory->setVisible(history);
    actCutNodes->setVisible(tree);
    actPasteNodes->setVisible(tree);
    actPasteToRoot->setVisible(tree);
    actCutNodes->setEnabled(tree && filled);
    // Paste stays enabled only while rows are waiting in cutIds_.
    actPasteNodes->setEnabled(cutIds_.Count() > 0);
    actPasteToRoot->setEnabled(cutIds_.Count() > 0);
    actSelectAll->setVisible(marking);
    actClearAll->setVisible(marking);
    // The multi-select toggle switches between browse and mark-while-browsing, so it is shown only
    // in those two modes.
    actMultiSelectBrowse->setVisible(selectMode_ == smBrowse || selectMode_ == smMarkWhileBrowsing);
    actMultiSelectBrowse->setChecked(selectMode_ == smMarkWhileBrowsing);
    // Change link needs menu items and the SelectIdLink hook to be set.
    const bool changeLink = !tbiChangeLink->isEmpty() && bool(SelectIdLink());
    actChangeLink->setVisible(changeLink);
    actChangeLink->setEnabled(changeLink && filled);
    // The dataset is passed only when a current row exists, and null is passed otherwise.
    UpdateDelCaption(*actDel, *tbxTool, filled ? dataSet_ : nullptr);
    UpdateCustomActions();
    // The caller's hook runs before ApplyReadOnly, so a read-only lock overrides anything the hook
    // enables.
    if (OnUpdateActions)
        OnUpdateActions(*this);
    ApplyReadOnly();
}

// --------------------------------------------------------------- selection

bool TFormBrowser::CanAccept() const {
    // Browse mode never accepts. Single mode needs a chosen id. The multiple and marking modes
    // accept even when nothing is checked.
    if (selectMode_ == smBrowse)
        return false;
    if (selectMode_ == smSingle)
        return checkedIds_.SingleId != -1;
    return true;
}

bool TFormBrowser::IsNodeChecked(const QModelIndex& node) const {
    if (!node.isValid())
        return false;
    const QVariant key = KeyOfNode(node);
    // Single mode compares the node with SingleId. The other modes look the 64-bit key up in
    // nodeChecks_.
    if (selectMode_ == smSingle)
        return !key.isNull() && key.toInt() == checkedIds_.SingleId;
    return nodeChecks_.contains(key.toLongLong());
}

void TFormBrowser::SetNodeChecked(const QModelIndex& node, bool checked) {
    const QVariant key = KeyOfNode(node);
    // A null key, for example from a closed dataset, changes nothing.
    if (key.isNull())
        return;
    if (checked) {
        nodeChecks_.insert(key.toLongLong());
        // With leavesOnly_ set, parent nodes are painted checked but kept out of checkedIds_, so
        // callers receive only leaves. Unchecking removes the node from both sets.
        if (!leavesOnly_ || !NodeHasChildren(node))
            checkedIds_.Add(key.toInt());
    } else {
        nodeChecks_.remove(key.toLongLong());
        checkedIds_.Remove(key.toInt());
    }
}

void TFormBrowser::ToggleNodeCheck(const QModelIndex& node, bool withChildren) {
    if (!node.isValid())
        return;
    // The new state comes from the node itself, and descendants are given that same state rather
    // than being toggled one by one.
    const bool checked = !IsNodeChecked(node);
    SetNodeChecked(node, checked);
    if (!withChildren)
        return;
    const int level = NodeLevel(node);
    const QList<QModelIndex> nodes = AllNodes();
    // AllNodes is in tree order, so the descendants are the run of following nodes at a deeper
    // level. For example, a level-1 node at position 3 covers positions 4 and 5 while they are at
    // level 2 or deeper. When indexOf returns -1, at starts at 0 and the loop does not run.
    for (qsizetype at = nodes.indexOf(node.siblingAtColumn(0)) + 1;
         at > 0 && at < nodes.size() && NodeLevel(nodes[at]) > level; ++at)
        SetNodeChecked(nodes[at], checked);
}

void TFormBrowser::ClickNodeCheck(const QModelIndex& node, Qt::KeyboardModifiers modifiers) {
    if (!node.isValid() || (selectMode_ != smMultiple && selectMode_ != smMarkWhileBrowsing))
        return;
    const QModelIndex previous = FocusedNode();
    // Shift-click works on the range of visible nodes between the previously focused node and the
    // clicked one, in either direction.
    if ((modifiers & Qt::ShiftModifier) && previous.isValid() &&
        previous.siblingAtColumn(0) != node.siblingAtColumn(0)) {
        const QList<QModelIndex> nodes = VisibleNodes();
        qsizetype from = nodes.indexOf(previous.siblingAtColumn(0));
        qsizetype to = nodes.indexOf(node.siblingAtColumn(0));
        if (from > to)
            std::swap(from, to);
        // Adding Alt to Shift unchecks the range instead of checking it.
        const bool unchecking = modifiers & Qt::AltModifier;
        const QTreeView* tree = tlMain->TreeView();
        for (qsizetype at = from; at >= 0 && at <= to; ++at) {
            const QModelIndex& each = nodes[at];
            // Each node is first set to the Alt state and then toggled, so a Shift range ends
            // checked and a Shift+Alt range ends unchecked. A collapsed parent passes the change
            // on to its hidden descendants.
            SetNodeChecked(each, unchecking);
            const bool collapsed = NodeHasChildren(each) && tree && !tree->isExpanded(each);
            ToggleNodeCheck(each, collapsed);
        }
    } else {
        // Ctrl-click toggles only the node, while a plain click also toggles its descendants.
        ToggleNodeCheck(node, !(modifiers & Qt::ControlModifier));
    }
    tlMain->FocusRecord(tlMain->RowInfo(node).Record);
    tlMain->View()->viewport()->update();
    RefreshActions();
}

void TFormBrowser::SetSelectMode(int mode) {
    // Setting the current mode again changes nothing, so the checks are not rebuilt.
    if (mode == selectMode_)
        return;
    selectMode_ = mode;
    tlMain->SetStateImagesVisible(mode != smBrowse);
    panBottom->setVisible(mode == smSingle || mode == smMultiple);
    // The marking modes rebuild nodeChecks_ from checkedIds_. The other modes focus the first
    // node, which in single mode also sets SingleId.
    if (mode == smMultiple || mode == smMarkWhileBrowsing)
        RestoreChecks();
    else
        SelectFirstNode();
    RefreshActions();
}

void TFormBrowser::RestoreChecks() {
    // nodeChecks_ is rebuilt from checkedIds_, for example ids a caller chose earlier. Each
    // checked node's ancestors are expanded so it becomes visible, and focus goes to the first
    // checked node.
    nodeChecks_.clear();
    SelectFirstNode();
    QModelIndex first;
    QTreeView* tree = tlMain->TreeView();
    for (const QModelIndex& node : AllNodes()) {
        const QVariant key = KeyOfNode(node);
        if (key.isNull() || checkedIds_.IndexOf(key.toInt()) < 0)
            continue;
        nodeChecks_.insert(key.toLongLong());
        for (QModelIndex parent = node.parent(); tree && parent.isValid(); parent = parent.parent())
            tree->expand(parent);
        if (!first.isValid())
            first = node;
    }
    if (first.isValid())
        tlMain->FocusRecord(tlMain->RowInfo(first).Record);
    tlMain->View()->viewport()->update();
}

void TFormBrowser::ClearChecks() {
    // Both sets are cleared. This does not refresh actions, so callers call RefreshActions
    // themselves.
    checkedIds_.Clear();
    nodeChecks_.clear();
    tlMain->View()->viewport()->update();
}

void TFormBrowser::SelectAll() {
    // Parents are checked too. With leavesOnly_ set, they still stay out of checkedIds_.
    for (const QModelIndex& node : AllNodes())
        SetNodeChecked(node, true);
    tlMain->View()->viewport()->update();
    RefreshActions();
}

void TFormBrowser::SelectFirstNode() {
    // Index (0, 0) is the top row. An empty tree gives an invalid index, and no record is focused.
    const QModelIndex first = tlMain->View() ? tlMain->View()->model()->index(0, 0) : QModelIndex();
    if (first.isValid())
        tlMain->FocusRecord(tlMain->RowInfo(first).Record);
    // Runs even when no row exists, so in single mode SingleId drops back to -1.
    FocusedNodeChanged();
}

void TFormBrowser::FocusedNodeChanged() {
    const QModelIndex node = FocusedNode();
    if (selectMode_ == smSingle) {
        const QVariant key = KeyOfNode(node);
        // In single mode the focused row is the choice. Focusing a parent while leavesOnly_ is set
        // gives -1, which keeps OK disabled.
        checkedIds_.SingleId =
            key.isNull() || (leavesOnly_ && NodeHasChildren(node)) ? -1 : key.toInt();
        tlMain->View()->viewport()->update();
    }
    previousFocus_ = KeyOfNode(node);
    // The label is updated only while the dock is visible. ShowQuickInfo reruns this method when
    // the dock is shown.
    if (auto* label = panQuickInfo->findChild<QLabel*>(); label && panQuickInfo->isVisible())
        label->setText(node.isValid() ? tlMain->DisplayText(node, tlMain->FocusedColumn())
                                      : QString());
    RefreshActions();
}

void TFormBrowser::DoubleClicked() {
    // In single mode a double-click accepts. Otherwise it edits, but only when the edit action is
    // both enabled and visible.
    if (selectMode_ == smSingle) {
        if (CanAccept())
            CloseModal(mrOk);
    } else if (actEdit->isEnabled() && actEdit->isVisible()) {
        actEdit->trigger();
    }
}

// ------------------------------------------------------------ delete, paste

bool TFormBrowser::DeleteChildren(int id) {
    const TMetaTable* table = MainTable();
    // Flat tables have no children, and false means no requery is needed.
    if (!table || !IsHierarchical())
        return false;
    return DeleteChildRows(ConnectInfo().ConnectionOf(DatabaseIndex()), *table, KeyFieldName(),
                           ParentFieldName(), id);
}

void TFormBrowser::InvertDel(int id) {
    ::InvertDel(*dataSet_, KeyFieldName(), id);
}

void TFormBrowser::DeleteRecord() {
    // Soft deletion needs a Del field. Without one, or with no current row, nothing happens.
    if (!dataSet_ || !dataSet_->Active() || dataSet_->IsEmpty() ||
        !dataSet_->FindField(QStringLiteral("Del")))
        return;
    const bool marking = selectMode_ == smMultiple || selectMode_ == smMarkWhileBrowsing;
    // Several rows are deleted only when deleteSeveral_ is set, a marking mode is active and
    // something is checked. Otherwise the focused row is used.
    if (marking && deleteSeveral_ && checkedIds_.Count() > 0)
        DeleteSeveral();
    else
        DeleteOne();
}

void TFormBrowser::DeleteSeveral() {
    if (!ShowConfirmation(QStringLiteral("Вы хотите удалить ") +
                          QString::number(checkedIds_.Count()) + QStringLiteral(" записей?")))
        return;
    TCursorGuard cursor;
    bool children = false;
    dataSet_->DisableControls();
    try {
        // All ids are flipped in one transaction. DeleteChildren comes first in the ||, so it runs
        // for every located, non-deleted row even after an earlier one returned true. InvertDel
        // runs for every id, so a checked row that was already deleted is restored.
        InTransaction(dataSet_->Connection(), [&] {
            for (int index = 0; index < checkedIds_.Count(); ++index) {
                const int id = checkedIds_.Item(index);
                if (dataSet_->Locate(KeyFieldName(), id) &&
                    !dataSet_->FieldByName(QStringLiteral("Del"))->AsBoolean())
                    children = DeleteChildren(id) || children;
                InvertDel(id);
            }
        });
    } catch (...) {
        // After a failure, the data is reloaded to show the database state, then the error
        // propagates.
        dataSet_->EnableControls();
        RefreshData();
        throw;
    }
    // The dataset is requeried only when child rows were changed in the database.
    if (children)
        dataSet_->Requery();
    dataSet_->EnableControls();
    SelectFirstNode();
}

void TFormBrowser::DeleteOne() {
    // The current Del value decides whether the question is about deleting or restoring.
    const bool deleted = dataSet_->FieldByName(QStringLiteral("Del"))->AsBoolean();
    if (!ShowConfirmation(deleted ? QStringLiteral("Вы хотите восстановить запись?")
                                  : QStringLiteral("Вы хотите удалить запись?")))
        return;
    const QModelIndex node = FocusedNode();
    const int id = FocusedKeyValue().toInt();
    // The row to focus afterwards is chosen before the change: the next sibling, or the previous
    // one if there is none. Deleting the last child therefore focuses the child before it.
    QModelIndex neighbour = node.sibling(node.row() + 1, 0);
    if (!neighbour.isValid())
        neighbour = node.sibling(node.row() - 1, 0);
    const QVariant neighbourKey = KeyOfNode(neighbour);
    bool children = false;
    try {
        InTransaction(dataSet_->Connection(), [&] {
            // Restoring a row leaves its children alone.
            if (!deleted)
                children = DeleteChildren(id);
            InvertDel(id);
        });
    } catch (...) {
        RefreshData();
        throw;
    }
    if (children)
        dataSet_->Requery();
    if (!neighbourKey.isNull())
        LocateKey(neighbourKey);
    // In single mode SingleId is recomputed, because the focus may have moved.
    if (selectMode_ == smSingle)
        FocusedNodeChanged();
    RefreshActions();
}

void TFormBrowser::CutNodes() {
    cutIds_.Clear();
    const bool marking = selectMode_ == smMultiple || selectMode_ == smMarkWhileBrowsing;
    // In the marking modes the checked ids are cut. Otherwise the focused row is cut, and nothing
    // is cut if no row is focused.
    if (marking && checkedIds_.Count() > 0) {
        for (int index = 0; index < checkedIds_.Count(); ++index)
            cutIds_.Add(checkedIds_.Item(index));
    } else if (const QVariant key = FocusedKeyValue(); !key.isNull()) {
        cutIds_.Add(key.toInt());
    }
    RefreshActions();
    tlMain->View()->viewport()->update();
}

// Whether the target is a cut row or lies under one: giving a row its own
// descendant as parent would make a loop that drops the rows from the tree.
bool TFormBrowser::PasteWouldMakeLoop(const QVariant& target) const {
    QHash<qint64, QVariant> parents;
    const TField* key = dataSet_->FindField(KeyFieldName());
    const TField* parent = dataSet_->FindField(ParentFieldName());
    if (!key || !parent)
        return false;
    // Builds a map from each key to its parent key from the visible rows. A row outside that map
    // ends the walk, because value() returns a null QVariant.
    for (quint32 record : dataSet_->VisibleRows())
        parents.insert(tlMain->RecordValue(record, KeyFieldName()).toLongLong(),
                       tlMain->RecordValue(record, ParentFieldName()));
    QSet<qint64> seen;
    // Walks upward from the target, and seen stops the walk on cycles in the data. Example: cut
    // 10, and target 12 has parent 11 whose parent is 10. The walk checks 12, then 11, then 10,
    // which is cut, so a loop is reported.
    for (QVariant node = target; !node.isNull() && !seen.contains(node.toLongLong());
         node = parents.value(node.toLongLong())) {
        if (cutIds_.IndexOf(node.toInt()) >= 0)
            return true;
        seen.insert(node.toLongLong());
    }
    return false;
}

void TFormBrowser::MoveCutNodes(const QVariant& parent, bool skipCurrent) {
    const QVariant current = FocusedKeyValue();
    TCursorGuard cursor;
    dataSet_->DisableControls();
    // Shared by success and failure. It clears the cut list and all checks, refocuses the row that
    // was focused before, and refreshes the display.
    auto finish = [&] {
        cutIds_.Clear();
        checkedIds_.Clear();
        nodeChecks_.clear();
        dataSet_->EnableControls();
        if (!current.isNull())
            LocateKey(current);
        tlMain->View()->viewport()->update();
        RefreshActions();
    };
    try {
        InTransaction(dataSet_->Connection(), [&] {
            for (int index = 0; index < cutIds_.Count(); ++index) {
                const int id = cutIds_.Item(index);
                // The focused row itself is skipped when asked, so a row never becomes its own
                // parent. Ids that can no longer be located are skipped too.
                if ((skipCurrent && QVariant(id) == current) ||
                    !dataSet_->Locate(KeyFieldName(), id))
                    continue;
                dataSet_->Edit();
                // A null parent makes the row a root.
                dataSet_->FieldByName(ParentFieldName())->SetValue(parent);
                dataSet_->Post();
            }
        });
    } catch (...) {
        // A pending edit is cancelled before finish and the reload.
        if (dataSet_->State() != dsBrowse)
            dataSet_->Cancel();
        finish();
        RefreshData();
        throw;
    }
    finish();
}

void TFormBrowser::PasteNodes() {
    // Pasting needs rows in the cut list, an open non-empty dataset and a parent field.
    if (cutIds_.Count() == 0 || !dataSet_ || !dataSet_->Active() || dataSet_->IsEmpty() ||
        !HasParentField())
        return;
    const QVariant target = FocusedKeyValue();
    if (PasteWouldMakeLoop(target)) {
        ShowWarning(QStringLiteral("Запись нельзя вставить в саму себя или в подчинённую ей "
                                   "запись. Выберите другое место."));
        return;
    }
    MoveCutNodes(target, true);
}

void TFormBrowser::PasteNodesToRoot() {
    if (cutIds_.Count() == 0 || !dataSet_ || !dataSet_->Active() || dataSet_->IsEmpty() ||
        !HasParentField())
        return;
    MoveCutNodes(QVariant(), false);
}

// ------------------------------------------------------------ change link

void TFormBrowser::PrepareTableMacros(TMetaTable&, bool) {}

void TFormBrowser::DictionaryLoaded(TDictionary& dictionary) {
    Q_UNUSED(dictionary);
    RebuildChangeLinkMenu();
    // The table's prepare hook forwards to PrepareTableMacros, which subclasses can override.
    if (TMetaTable* table = MainTable())
        table->OnPrepare = [this](TMetaTable& prepared, bool isEmpty) {
            PrepareTableMacros(prepared, isEmpty);
        };
}

void TFormBrowser::RebuildChangeLinkMenu() {
    tbiChangeLink->clear();
    const TMetaTable* table = MainTable();
    if (!table)
        return;
    for (QAction* item : AddChangeLinkItems(*tbiChangeLink, *table)) {
        // Each item's data carries the column index that ChangeLink receives.
        const int index = item->data().toInt();
        connect(item, &QAction::triggered, this, Reported([this, index] { ChangeLink(index); }));
    }
}

void TFormBrowser::ChangeLink(int columnIndex) {
    const auto choice = ChooseLinkValue(this, MainTable(), columnIndex);
    if (!choice)
        return;
    const QVariant current = FocusedKeyValue();
    // A missing focused key is passed as -1.
    const QList<int> rows = RowsToChange(checkedIds_, current.isNull() ? -1 : current.toInt());
    TCursorGuard cursor;
    try {
        SetLinkOfRows(*dataSet_, KeyFieldName(), choice->first->Name, choice->second, rows);
    } catch (...) {
        RefreshData();
        throw;
    }
    // The previous row is refocused and all checks are dropped after a successful change.
    LocateKey(current);
    ClearChecks();
    RefreshActions();
}

// --------------------------------------------------------------- editing

void TFormBrowser::SetEditFormId(int formId) {
    // An unchanged positive id is skipped, but -1 always resets. Ids of 0 or below leave the class
    // empty.
    if (formId == customEditFormId_ && formId != -1)
        return;
    customEditFormId_ = formId;
    QString className;
    if (formId > 0) {
        TADOQuery query;
        UseOnOwnDatabase(query);
        OpenQueryText(query, QStringLiteral("SELECT FC.ClassName FROM _Forms AS F INNER JOIN "
                                            "_FormClasses AS FC ON FC.Id = F.FormClass_ID") +
                                 LineBreak + QStringLiteral("WHERE F.Id = ") +
                                 QString::number(formId));
        if (!query.IsEmpty())
            className = query.Fields().front()->AsString();
    }
    customEditFormClass_ = className;
    // The cached form is dropped, so the next CustomEditForm call builds it again.
    customEditForm_.reset();
}

// The table's own edit form class first, then the form row's class, then the
// descendant's default; only registered classes count.
IEditForm* TFormBrowser::CustomEditForm() {
    QString className;
    const TMetaTable* table = MainTable();
    for (const QString& candidate :
         {table ? table->ClassName : QString(), customEditFormClass_, defaultEditFormClassName_}) {
        if (!candidate.trimmed().isEmpty() && FindEditFormClass(candidate)) {
            className = candidate;
            break;
        }
    }
    if (className.isEmpty())
        return nullptr;
    // The cached form is reused unless it asks to be recreated or was built for another class. The
    // class name is stored on the form as a property so that this comparison can be made.
    if (!customEditForm_ || customEditForm_->RecreatedOnEveryUse() ||
        customEditForm_->Form()->property("editFormClass").toString() != className) {
        customEditForm_ = FindEditFormClass(className)();
        customEditForm_->Form()->setProperty("editFormClass", className);
    }
    return customEditForm_.get();
}

void TFormBrowser::RunEditForm(int mode, const QVariant& parentId, bool asCopy) {
    IEditForm* form = CustomEditForm();
    // Without a registered custom class, the generated form is used instead.
    if (!form) {
        ShowGeneratedForm(mode, parentId, false, asCopy);
        return;
    }
    if (OnEditFormCreated)
        OnEditFormCreated(form->Form(), mode);
    form->SetFormID(customEditFormId_);
    form->SetMetaTable(MainTable());
    form->SetCopy(asCopy);
    if (OnEditFormPrepared)
        OnEditFormPrepared(form->Form(), 0);
    form->PrepareEdit(mode, dataSet_, DatabaseIndex(), info_->LinkValue, info_->LinkField,
                      parentId);
    // Mode 1 edits an existing row: the form may step through rows and asks CanEditRecord for each
    // one. Mode 0 adds a row and is always writable.
    if (mode == 1) {
        form->SetCanEditRow([this](QWidget* editor) { return CanEditRecord(editor); });
        form->SetStepRow([this](bool forward) { return tlMain->FocusNextRow(forward); });
    } else
        form->SetReadOnly(false);
    if (OnBeforeEditFormShow)
        OnBeforeEditFormShow(form->Form(), mode);
    form->ShowModal();
    // After editing, the focus-dependent state is refreshed, because the form may have stepped to
    // another row.
    if (mode == 1)
        FocusedNodeChanged();
    RefreshActions();
}

void TFormBrowser::ShowGeneratedForm(int mode, const QVariant& parentId, bool readOnly,
                                     bool asCopy) {
    if (!generator_) {
        ShowWarning(QStringLiteral("Форма редактирования записей этого справочника недоступна: "
                                   "генератор форм не подключён."));
        return;
    }
    // Read-only applies only while this form is built, and is reset so that later builds are
    // writable.
    generator_->SetReadOnly(readOnly);
    std::unique_ptr<IEditForm> form = generator_->BuildForm(mode, parentId, DatabaseIndex(), asCopy,
                                                            info_->LinkValue, info_->LinkField);
    generator_->SetReadOnly(false);
    if (!form)
        return;
    // Stepping between rows is enabled only for a writable edit.
    if (mode == 1 && !readOnly) {
        form->SetCanEditRow([this](QWidget* editor) { return CanEditRecord(editor); });
        form->SetStepRow([this](bool forward) { return tlMain->FocusNextRow(forward); });
    }
    if (OnEditFormCreated)
        OnEditFormCreated(form->Form(), mode);
    if (OnBeforeEditFormShow)
        OnBeforeEditFormShow(form->Form(), mode);
    form->ShowModal();
    if (mode == 1)
        FocusedNodeChanged();
    RefreshActions();
}

bool TFormBrowser::CanEditRecord(QWidget* form) {
    // The caller's hook runs again for each row the form steps to. Editing is then allowed only
    // when the browser is not read-only and the edit action is enabled.
    if (OnBeforeEditFormShow)
        OnBeforeEditFormShow(form, 1);
    return !readOnly_ && actEdit->isEnabled();
}

void TFormBrowser::AddRecord(bool asCopy) {
    QVariant parentId;
    // A new row gets the focused row's parent, which makes it a sibling of the focused row.
    if (dataSet_ && dataSet_->Active() && !dataSet_->IsEmpty())
        if (const TField* parent = dataSet_->FindField(ParentFieldName());
            parent && HasParentField())
            parentId = parent->Value();
    RunEditForm(0, parentId, asCopy);
}

void TFormBrowser::AddChildRecord() {
    // The focused row becomes the parent of the new row.
    RunEditForm(0, FocusedKeyValue());
}

void TFormBrowser::EditRecord() {
    if (dataSet_ && dataSet_->Active() && !dataSet_->IsEmpty())
        RunEditForm(1, QVariant());
}

void TFormBrowser::ViewRecord() {
    // Viewing always uses the generated form in read-only mode, even when a custom edit form
    // exists.
    if (dataSet_ && dataSet_->Active() && !dataSet_->IsEmpty())
        ShowGeneratedForm(1, QVariant(), true);
}

void TFormBrowser::History() {
    // Opens the history hook filtered on the key field, set to the focused id.
    if (!HistoryEntry() || FocusedKeyValue().isNull())
        return;
    auto info = std::make_unique<TBrowserInfo>();
    info->LinkField = KeyFieldName();
    info->LinkValue = FocusedKeyValue().toInt();
    HistoryEntry()(this, localName_, std::move(info));
}

// ------------------------------------------------------- user and legend

void TFormBrowser::ShowUser() {
    if (dataSet_ && dataSet_->Active() && !dataSet_->IsEmpty())
        ShowRowUsers(*dataSet_, DatabaseIndex());
}

void TFormBrowser::LoadLegendColors() {
    // Clearing first means a browser without a table has no legend colours.
    legendColors_.clear();
    if (const TMetaTable* table = MainTable())
        legendColors_ = ::LoadLegendColors(*table, ConnectInfo().ConnectionOf(DatabaseIndex()));
}

QColor TFormBrowser::GetLegendColor(const QString& name, const QColor& defaultColor) const {
    // Names are compared in lower case, so EditInGrid and editingrid find the same colour.
    return legendColors_.value(name.toLower(), defaultColor);
}

void TFormBrowser::FillLegend(ILegendWindow& legend) {
    // The colours are reloaded so that the legend matches what the grid paints.
    LoadLegendColors();
    const TMetaTable* table = MainTable();
    if (!table)
        return;
    for (const auto& [color, description] :
         LegendRows(*table, ConnectInfo().ConnectionOf(DatabaseIndex())))
        legend.AddColor(color, description);
}

void TFormBrowser::ShowLegend() {
    ShowLegendWindow(*this, [this](ILegendWindow& legend) {
        if (OnFillLegend)
            OnFillLegend(*this, legend);
    });
}

void TFormBrowser::PaintRow(const TGridRow& row, TCellStyle& style) const {
    // The deleted colour needs the Del column, which RefreshData adds. Selected rows keep the
    // selection colour.
    if (tlMain->ColumnByField(QStringLiteral("Del")) >= 0 && !row.Selected &&
        tlMain->RecordValue(row.Record, QStringLiteral("Del")).toBool())
        style.Background = kDeletedBackground;
    const QVariant key = tlMain->RecordValue(row.Record, KeyFieldName());
    if (!key.isNull() && cutIds_.IndexOf(key.toInt()) >= 0)
        style.TextColor = kCutText;
    // The checked colour is assigned after the deleted colour, so a row that is both deleted and
    // checked shows as checked.
    if ((selectMode_ == smMultiple || selectMode_ == smMarkWhileBrowsing) && !row.Selected &&
        nodeChecks_.contains(key.toLongLong()))
        style.Background = kCheckedBackground;
}

void TFormBrowser::PaintCell(const TGridRow& row, int column, TCellStyle& style) const {
    if (readOnly_ || row.Selected || !tlMain->Column(column).Editable)
        return;
    // Only leaf rows of editable columns are tinted, using the legend colour when one is set.
    if (!NodeHasChildren(tlMain->IndexOfRecord(row.Record)))
        style.Background = GetLegendColor(QStringLiteral("editingrid"), kEditableCell);
}

void TFormBrowser::ShowIdColumn() {
    ::ShowIdColumn(*tlMain, KeyFieldName());
}

void TFormBrowser::IncludeDeletedChanged() {
    if (dataSet_ != DictionaryQuery)
        return;
    const bool include = actIncludeDeleted->isChecked();
    // Deleted rows are both filtered on the client and requested from the server, then the
    // statement is taken again and reloaded.
    dataSet_->SetFiltered(!include);
    DictionaryQuery->SetIncludeDeleted(include);
    TakeDictionarySQL();
    RefreshData();
}

void TFormBrowser::TakeDictionarySQL() {
    const QString sql = Dictionary().GetSQL(false);
    // The same marker rule as in OpenDictionary, and an empty statement stays empty.
    baseSQL_ = sql.isEmpty() || HasFilterMarker(sql)
                   ? sql
                   : sql + QStringLiteral("where /*Filter*/ 1 = 1 ");
}

void TFormBrowser::SetReadOnly(bool readOnly) {
    readOnly_ = readOnly;
    // RefreshActions reapplies ApplyReadOnly, so passing false does not unlock a browser whose
    // rights are below full.
    RefreshActions();
    tlMain->View()->viewport()->update();
}

void TFormBrowser::ShowQuickInfo(bool visible) {
    panQuickInfo->setVisible(visible);
    FocusedNodeChanged();
}

// ----------------------------------------------------------------- search

bool TFormBrowser::FindText(bool fromStart) {
    return FindInGrid(*tlMain, edSearch->text(),
                      {fromStart, actByColumn->isChecked(), actReverse->isChecked()});
}

// --------------------------------------------------------------- settings

void TFormBrowser::GetSettingsKey(QString& key) const {
    // A browser without a table uses an empty name in its key.
    key = BrowserSettingsKey(*this, kDictionaryKey, MainTable() ? MainTable()->Name : QString());
}

void TFormBrowser::SaveSettings() {
    if (!MainTable())
        return;
    QString key;
    GetSettingsKey(key);
    // Toolbar visibility is not saved for this browser.
    SaveBrowserLayout(*this, key, false);
}

void TFormBrowser::LoadSettings() {
    if (!MainTable())
        return;
    QString key;
    GetSettingsKey(key);
    try {
        // Only top-level windows restore their placement, because embedded ones follow their
        // parent's layout.
        if (isWindow())
            LoadFormPlacement(this, key + QStringLiteral("\\Form"));
        LoadToolbars(this, key + QStringLiteral("\\Controls"), false);
        LoadGridLayouts(this, key + QStringLiteral("\\Controls"));
    } catch (const std::exception&) {
        // A damaged layout leaves the window as it is.
    }
    ShowQuickInfo(panQuickInfo->isVisible());
    // Marks the settings as loaded, so showEvent does not load them a second time.
    settingsLoaded_ = true;
    actFitInTree->setChecked(tlMain->AutoWidth());
    RefreshActions();
}

// ------------------------------------------------------------ the window

void TFormBrowser::showEvent(QShowEvent* event) {
    TCustomFormBrowser::showEvent(event);
    tlMain->SetAutoWidth(actFitInTree->isChecked());
    // Settings load on the first show unless they were already loaded.
    if (!settingsLoaded_)
        LoadSettings();
}

bool TFormBrowser::event(QEvent* event) {
    const bool result = TCustomFormBrowser::event(event);
    // The settings key includes the parent's name or class, so a new parent means loading again.
    if (event->type() == QEvent::ParentChange && parentWidget())
        LoadSettings();
    return result;
}

void TFormBrowser::keyPressEvent(QKeyEvent* event) {
    // modal_ sees the key first, told whether the choice panel is visible. The base class handles
    // the key only when modal_ does not take it.
    if (!modal_.CancelByEscape(*this, *event, panBottom->isVisible()))
        TCustomFormBrowser::keyPressEvent(event);
}

void TFormBrowser::closeEvent(QCloseEvent* event) {
    // Lets modal_ finish a running modal loop. The close itself is always accepted.
    modal_.Closing();
    event->accept();
}

int TFormBrowser::ShowModal() {
    return modal_.Show(*this);
}

void TFormBrowser::CloseModal(int result) {
    modal_.Close(*this, result);
}

// ---------------------------------------------------------------- helpers

TDictionary& TFormBrowser::Dictionary() const {
    return DictionaryQuery->Dictionary();
}

TMetaTable* TFormBrowser::MainTable() const {
    // Null for external datasets, which turns off title, settings, history, legend and paste
    // checks that depend on the table.
    return dataSet_ == DictionaryQuery ? Dictionary().Table.get() : nullptr;
}

int TFormBrowser::DatabaseIndex() const {
    return Dictionary().DatabaseId;
}

// The browser's own statements go to its dictionary's database as written:
// their texts carry no parameters.
void TFormBrowser::UseOnOwnDatabase(TADOQuery& query) const {
    query.SetParamCheck(false);
    query.SetConnection(ConnectInfo().ConnectionOf(DatabaseIndex()));
}

QString TFormBrowser::MainAlias() const {
    return MainTable() ? MainTable()->GetAliasRef() : QString();
}

QString TFormBrowser::KeyFieldName() const {
    return KeyFieldOf(MainTable());
}

QString TFormBrowser::ParentFieldName() const {
    return ParentFieldOf(MainTable());
}

bool TFormBrowser::HasParentField() const {
    return dataSet_ && dataSet_->FindField(ParentFieldName()) != nullptr;
}

bool TFormBrowser::IsHierarchical() const {
    return MainTable() && MainTable()->IsTree && HasParentField();
}

QVariant TFormBrowser::FocusedKeyValue() const {
    return KeyOfNode(FocusedNode());
}

bool TFormBrowser::LocateKey(const QVariant& key) {
    return tlMain->FocusKey(key);
}

QModelIndex TFormBrowser::FocusedNode() const {
    const QModelIndex focused = tlMain->FocusedIndex();
    // The index is normalised to column 0 so that it compares equal to entries of AllNodes and
    // VisibleNodes.
    return focused.isValid() ? focused.siblingAtColumn(0) : QModelIndex();
}

QModelIndex TFormBrowser::NodeOfKey(const QVariant& key) const {
    const TField* field = dataSet_ ? dataSet_->FindField(KeyFieldName()) : nullptr;
    if (!field || key.isNull())
        return {};
    // A linear scan of visible rows. Keys that are hidden by the filter are not found.
    for (quint32 record : dataSet_->VisibleRows()) {
        if (tlMain->RecordValue(record, KeyFieldName()) == key)
            return tlMain->IndexOfRecord(record);
    }
    return {};
}

QVariant TFormBrowser::KeyOfNode(const QModelIndex& node) const {
    if (!node.isValid() || !dataSet_ || !dataSet_->Active())
        return {};
    return tlMain->KeyOf(tlMain->RowInfo(node));
}

bool TFormBrowser::NodeHasChildren(const QModelIndex& node) const {
    return node.isValid() && node.model()->hasChildren(node.siblingAtColumn(0));
}

int TFormBrowser::NodeLevel(const QModelIndex& node) const {
    return tlMain->RowInfo(node).Level;
}

QList<QModelIndex> TFormBrowser::AllNodes() const {
    QList<QModelIndex> nodes;
    tlMain->WalkRows([&nodes](const QModelIndex& index, const TGridRow&) { nodes << index; });
    return nodes;
}

QList<QModelIndex> TFormBrowser::VisibleNodes() const {
    const QTreeView* tree = tlMain->TreeView();
    QList<QModelIndex> nodes;
    for (const QModelIndex& node : AllNodes()) {
        bool shown = true;
        // A node counts as visible only when every ancestor is expanded.
        for (QModelIndex parent = node.parent(); tree && parent.isValid(); parent = parent.parent())
            shown = shown && tree->isExpanded(parent);
        if (shown)
            nodes << node;
    }
    return nodes;
}

QWidget* TFormBrowser::FocusedTreeOwner() const {
    // Walks up from the focused widget to the nearest grid that lies inside this browser.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (qobject_cast<TDataGridBase*>(widget) && IsChildOf(widget, this))
            return widget;
    }
    return nullptr;
}
