/*
 * Builds the record editor dialog and wires it to a TEditController. The dialog has a tab widget
 * with a main and an extra page, each in a vertical scroll area, a bottom bar with save-and-new,
 * prior/next, OK and cancel, and a popup menu for lookups (refresh, sort, clear). PrepareEdit
 * fills the controller's options, loads the row, wires the lookups' menus, then settles the pages,
 * tab order and focus; SaveRow commits, checks and posts the row, then links the detail journals
 * to its id. Detail journals open only when their page is first shown, and while the focus is
 * inside one, the editor's shortcuts that clash with it are switched off. The file also orders Tab
 * keys by control position and holds TEditFormGenerator, which builds an editor from generated
 * controls alone.
 */
#include "edit/f_EditTemplate.h"

#include "browsers/browser_class.h"
#include "edit/DictionaryLookup.h"
#include "edit/EditController.h"
#include "meta/BaseClasses.h"
#include "platform/db/ado_query.h"
#include "platform/db/data_set.h"
#include "platform/widgets/cursor_guard.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/number_edit.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

#include <exception>

namespace {

// Height of one generated control in FitGeneratedHeight; with ContentMargin, 10 generated controls
// need 10 * 24 + 27 = 267 pixels of content.
constexpr int RowStep = 24;
constexpr int ContentMargin = 27;
constexpr int LargeStep = 60;
// Qt scrolls three small steps per wheel notch: 24 pixels a notch.
constexpr int WheelStep = 8;
// How much the window shrinks when PrepareEdit hides the tab headers.
constexpr int CollapsedHeaderHeight = 20;

// The content widget is returned through content; the area resizes it to its own width, and a
// scroll bar without focus keeps Tab moving between controls only.
QScrollArea* MakePageArea(QWidget* page, QWidget*& content, const char* name) {
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* area = new QScrollArea(page);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->verticalScrollBar()->setSingleStep(WheelStep);
    area->verticalScrollBar()->setPageStep(LargeStep);
    area->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    content = new QWidget;
    content->setObjectName(QLatin1String(name));
    area->setWidget(content);
    layout->addWidget(area);
    return area;
}

// The lookup the window's focus is in, if any.
TDictionaryLookup* FocusedLookup(const QWidget* window) {
    // Walks up from the focus widget, so focus in a lookup's inner edit still finds the lookup.
    for (QWidget* widget = window->focusWidget(); widget; widget = widget->parentWidget())
        if (auto* lookup = qobject_cast<TDictionaryLookup*>(widget))
            return lookup;
    return nullptr;
}

// Text, number and date edits and lookups: the controls a user types into.
bool IsEditControl(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget);
}

// Integer division truncates toward zero: 23 gives 20, 27 gives 25, -3 gives 0.
int RoundToFive(int value) {
    return value / 5 * 5;
}

} // namespace

TCustomFormEditTemplate::TCustomFormEditTemplate(QWidget* owner) : QDialog(owner) {}

TFormEditTemplate::TFormEditTemplate(QWidget* owner) : TCustomFormEditTemplate(owner) {
    setObjectName(QStringLiteral("FormEditTemplate"));
    // Only a title, system menu and close button, so the dialog has no minimize or maximize
    // buttons.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setMinimumWidth(250);
    resize(398, 314);
    // The dialog is the controller's QObject parent and so owns it.
    EditController = new TEditController(this);
    // Every editor is opened by a browser, which shows columns by their metadata.
    EditController->Options.MetaVisibility = true;
    // BuildLayout must come first: it creates pcEdit and sbExt, which are handed to the controller
    // below, and panBottom, whose layout BuildActions extends.
    BuildLayout();
    BuildActions();
    EditController->PageControl = pcEdit;
    // PrepareEdit shows the extra page only when the controller generated controls.
    EditController->MainControl = pcEdit;
    EditController->ExtControl = sbExt;
}

// The window still gets focus changes while QDialog hides it on the way out.
TFormEditTemplate::~TFormEditTemplate() {
    disconnect(focusWatch_);
}

void TFormEditTemplate::BuildLayout() {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pcEdit = new QTabWidget(this);
    pcEdit->setObjectName(QStringLiteral("pcEdit"));
    pcEdit->setAccessibleName(QStringLiteral("Страницы значений"));
    tsMain = new QWidget;
    tsMain->setObjectName(QStringLiteral("tsMain"));
    tsExt = new QWidget;
    tsExt->setObjectName(QStringLiteral("tsExt"));
    areaMain = MakePageArea(tsMain, sbMain, "sbMain");
    areaExt = MakePageArea(tsExt, sbExt, "sbExt");
    pcEdit->addTab(tsMain, QStringLiteral("Основные значения"));
    pcEdit->addTab(tsExt, QStringLiteral("Дополнительные значения"));
    layout->addWidget(pcEdit, 1);

    panBottom = new QFrame(this);
    panBottom->setObjectName(QStringLiteral("panBottom"));
    panBottom->setFrameShape(QFrame::StyledPanel);
    panBottom->setFrameShadow(QFrame::Sunken);
    panBottom->setFixedHeight(29 + 6);
    auto* buttons = new QHBoxLayout(panBottom);
    buttons->setContentsMargins(4, 2, 4, 2);
    // Not auto-default, so Enter goes to OK, the default button, which saves and closes.
    btnSaveAndCreate = new QPushButton(QStringLiteral("Сохранить"), panBottom);
    btnSaveAndCreate->setObjectName(QStringLiteral("btnSaveAndCreate"));
    btnSaveAndCreate->setAutoDefault(false);
    btnSaveAndCreate->setToolTip(QStringLiteral("Сохранить и добавить ещё (Ctrl+Enter)"));
    btnOK = new QPushButton(QStringLiteral("ОК"), panBottom);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("Отмена"), panBottom);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnSaveAndCreate);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addWidget(panBottom);
    // PageChanged takes the page widget so it can open the journals that live on that page.
    connect(pcEdit, &QTabWidget::currentChanged, this,
            [this](int index) { PageChanged(pcEdit->widget(index)); });
    connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
}

void TFormEditTemplate::BuildActions() {
    // Window shortcuts fire anywhere in the dialog; Embedded narrows an embedded journal's own
    // actions so the two sets do not fight.
    auto make = [this](const char* name, const QString& text, const QKeySequence& key) {
        auto* action = new QAction(text, this);
        action->setObjectName(QLatin1String(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
        return action;
    };
    actSaveAndCreate = make("actSaveAndCreate", QStringLiteral("Сохранить"),
                            QKeySequence(Qt::CTRL | Qt::Key_Return));
    actRefreshDic = make("actRefreshDic", QStringLiteral("Обновить"), {});
    actClear = make("actClear", QStringLiteral("Очистить"), {});
    actNext = make("actNext", QStringLiteral("Следующее"), QKeySequence(Qt::CTRL | Qt::Key_Down));
    actPrior = make("actPrior", QStringLiteral("Предыдущее"), QKeySequence(Qt::CTRL | Qt::Key_Up));
    actSortAsc = make("actSortAsc", QStringLiteral("По возрастанию"), {});
    actSortDesc = make("actSortDesc", QStringLiteral("По убыванию"), {});
    actSortNone = make("actSortNone", QStringLiteral("Отсутствует"), {});
    actNext->setToolTip(QStringLiteral("Следующее (Ctrl+Down)"));
    actPrior->setToolTip(QStringLiteral("Предыдущее (Ctrl+Up)"));
    // The group keeps the three sort choices exclusive; tags 1 to 3 index the sort texts in
    // SortFocusedLookup.
    sortGroup_ = new QActionGroup(this);
    int tag = 1;
    for (QAction* sort : {actSortAsc, actSortDesc, actSortNone}) {
        sort->setCheckable(true);
        sortGroup_->addAction(sort);
        connect(sort, &QAction::triggered, this, [this, tag] { SortFocusedLookup(tag); });
        ++tag;
    }
    // The menu's actions act on FocusedLookup; UpdatePopup refreshes their state each time the
    // menu is about to show.
    pmDic = new QMenu(this);
    pmDic->setObjectName(QStringLiteral("pmDic"));
    pmDic->addAction(actRefreshDic);
    QMenu* sorting = pmDic->addMenu(QStringLiteral("Сортировка"));
    sorting->addActions({actSortAsc, actSortDesc, actSortNone});
    pmDic->addSeparator();
    pmDic->addAction(actClear);
    connect(pmDic, &QMenu::aboutToShow, this, [this] { UpdatePopup(); });
    connect(actRefreshDic, &QAction::triggered, this, [this] {
        if (TDictionaryLookup* lookup = FocusedLookup(this))
            lookup->Refresh();
    });
    // The change handler is called here so the lookup reacts to the cleared value as it does to a
    // change the user makes.
    connect(actClear, &QAction::triggered, this, [this] {
        if (TDictionaryLookup* lookup = FocusedLookup(this)) {
            lookup->SetKeyValue(QVariant());
            if (lookup->OnChange)
                lookup->OnChange();
        }
    });
    connect(actSaveAndCreate, &QAction::triggered, this, [this] {
        if (actSaveAndCreate->isEnabled())
            SaveAndNew();
    });
    // The button goes through the action, so the button and Ctrl+Enter share one path.
    connect(btnSaveAndCreate, &QPushButton::clicked, actSaveAndCreate, &QAction::trigger);
    connect(actNext, &QAction::triggered, this, [this] { MoveRow(true); });
    connect(actPrior, &QAction::triggered, this, [this] { MoveRow(false); });
    // Row stepping stays off until a row check is set through SetCanEditRow.
    actNext->setEnabled(false);
    actPrior->setEnabled(false);

    // Relies on BuildLayout having given panBottom a QHBoxLayout; inserting from index 1 puts
    // prior and next right after save-and-new, before the stretch.
    auto* buttons = static_cast<QHBoxLayout*>(panBottom->layout());
    int at = 1;
    for (QAction* move : {actPrior, actNext}) {
        auto* button = new QToolButton(panBottom);
        button->setDefaultAction(move);
        button->setArrowType(move == actPrior ? Qt::UpArrow : Qt::DownArrow);
        button->setAccessibleName(move->text());
        buttons->insertWidget(at++, button);
    }
}

int TFormEditTemplate::ScrollPos() const {
    return areaMain->verticalScrollBar()->value();
}

// Kept apart from the controller because PrepareEdit sets the controller's MetaTable again on
// every call.
void TFormEditTemplate::SetMetaTable(TMetaTable* table) {
    metaTable_ = table;
    EditController->MetaTable = table;
}

void TFormEditTemplate::SetCopy(bool copy) {
    EditController->Options.Copy = copy;
}

// Mode 1 edits the current row, and any other mode adds one; SaveAndNew calls this again with 0
// and MoveRow with 1.
void TFormEditTemplate::PrepareEdit(int mode, TDataSet* dataSet, int databaseIndex, int fixedValue,
                                    const QString& fixedColumn, const QVariant& parentId) {
    TCursorGuard wait;
    const bool editMode = mode == 1;
    // -1 differs from every id, including a new row's null id, so FilterDetail links each journal
    // again for this row.
    for (const auto& detail : DetailJournals)
        detail->LastID = -1;
    actPrior->setEnabled(false);
    actNext->setEnabled(false);
    if (editMode) {
        setWindowTitle(QStringLiteral("Редактирование"));
        actPrior->setEnabled(static_cast<bool>(canEditRow_));
        actNext->setEnabled(static_cast<bool>(canEditRow_));
    } else {
        setWindowTitle(QStringLiteral("Добавление"));
    }
    TControllerOptions& options = EditController->Options;
    options.EditMode = editMode;
    // ParentID 0 stands for no parent; SaveAndNew turns 0 back into a null.
    options.ParentID = parentId.isNull() ? 0 : parentId.toInt();
    options.FixedColumn = fixedColumn;
    options.FixedValue = fixedValue;
    options.ConnectionIndex = databaseIndex;
    EditController->MetaTable = metaTable_;
    EditController->DataSet = dataSet;
    // Journals in a host control, and journals on pages already opened, are filtered now; the
    // others are filtered when PageChanged opens them.
    for (const auto& detail : DetailJournals)
        if (!detail->Page || detail->Opened)
            FilterDetail(*detail);
    // LoadValues comes after the options and data set are set, since it reads them.
    EditController->LoadValues();

    for (const auto& link : EditController->DataLinks) {
        auto* lookup = qobject_cast<TDictionaryLookup*>(link->Control.data());
        // A CustomContextMenu policy marks a lookup already wired, so repeated calls for the next
        // rows do not connect the menu twice.
        if (!lookup || lookup->contextMenuPolicy() == Qt::CustomContextMenu)
            continue;
        lookup->setContextMenuPolicy(Qt::CustomContextMenu);
        // With no menu of their own, the lookup's inner parts pass right-clicks up to the lookup.
        for (QWidget* part : lookup->findChildren<QWidget*>())
            part->setContextMenuPolicy(Qt::NoContextMenu);
        connect(lookup, &QWidget::customContextMenuRequested, this, [this, lookup](QPoint at) {
            // Focusing first lets the menu's actions find this lookup through FocusedLookup.
            lookup->setFocus();
            pmDic->popup(lookup->mapToGlobal(at));
        });
    }

    pcEdit->setCurrentWidget(tsMain);
    const bool nothingGenerated = EditController->GeneratedCount == 0;
    // With no generated controls and no pages beyond the two built ones, the headers are hidden
    // and the window shrinks once; FirstPrepare stops a second shrink on later rows.
    if (nothingGenerated && pcEdit->count() < 3 && FirstPrepare) {
        FirstPrepare = false;
        HidePageHeaders();
        resize(width(), height() - CollapsedHeaderHeight);
    } else {
        pcEdit->setTabVisible(pcEdit->indexOf(tsExt), !nothingGenerated);
    }
    pcEdit->setCurrentIndex(0);
    // Called directly because setCurrentIndex emits currentChanged only when the index actually
    // changes.
    PageChanged(pcEdit->currentWidget());
    ArrangeTabOrder();
    FocusFirstEditControl();
    // Applied again because the result depends on Options.EditMode, which was just set.
    SetReadOnly(readOnly_);
}

void TFormEditTemplate::HidePageHeaders() {
    pcEdit->setTabVisible(pcEdit->indexOf(tsExt), false);
    pcEdit->tabBar()->hide();
    pcEdit->setCurrentWidget(tsMain);
}

// Goes once around the focus chain from the tab widget and takes the first visible, enabled,
// focusable edit control inside it, skipping buttons.
void TFormEditTemplate::FocusFirstEditControl() {
    QWidget* start = pcEdit;
    for (QWidget* widget = start->nextInFocusChain(); widget && widget != start;
         widget = widget->nextInFocusChain()) {
        if (!pcEdit->isAncestorOf(widget))
            continue;
        if (widget->isVisibleTo(this) && widget->isEnabled() && IsEditControl(widget) &&
            widget->focusPolicy() != Qt::NoFocus) {
            widget->setFocus();
            return;
        }
    }
}

int TFormEditTemplate::ShowModal() {
    // Returns 1 when accepted, and 2 on cancel or close.
    return exec() == QDialog::Accepted ? 1 : 2;
}

void TFormEditTemplate::SetReadOnly(bool readOnly) {
    // Read-only holds only for an existing row; while adding, saving is always enabled.
    readOnly_ = readOnly && EditController->Options.EditMode;
    btnOK->setEnabled(!readOnly_);
    actSaveAndCreate->setEnabled(!readOnly_);
    btnSaveAndCreate->setEnabled(!readOnly_);
}

void TFormEditTemplate::SetCanEditRow(TCanEditRow canEditRow) {
    canEditRow_ = std::move(canEditRow);
    // The check runs on the row now shown; MoveRow runs it again for each row it steps to.
    if (canEditRow_)
        SetReadOnly(!canEditRow_(this));
    actPrior->setEnabled(static_cast<bool>(canEditRow_));
    actNext->setEnabled(static_cast<bool>(canEditRow_));
}

bool TFormEditTemplate::SaveRow() {
    // A number typed just before a shortcut or a button saves is still in
    // its edit: take it in first; a text that is no number stops the save.
    for (TNumberEdit* number : findChildren<TNumberEdit*>())
        if (!number->Commit())
            return false;
    // CheckValues shows its own problems; a false result keeps the window open.
    if (!EditController->CheckValues())
        return false;
    // A row the database refuses is dropped, not left half-posted; the
    // window stays open with what was typed.
    try {
        EditController->PostValues();
    } catch (const std::exception& error) {
        EditController->DataSet->Cancel();
        ShowError(QString::fromUtf8(error.what()));
        return false;
    }
    // Runs after the post, so MasterId reads the id the row has now.
    for (const auto& detail : DetailJournals)
        if (detail->Browser)
            SaveBrowserMasterLink(detail->Browser, detail->LinkColumn, MasterId(),
                                  EditController->Options.Copy);
    // The posted row is reread when ExecGSQL reports true or when detail journals exist.
    if (EditController->ExecGSQL() || !DetailJournals.empty())
        EditController->DataSet->RefreshRecord();
    return true;
}

// The edited row's id, null for a new row.
QVariant TFormEditTemplate::MasterId() const {
    const TControllerOptions& options = EditController->Options;
    const TDataSet* dataSet = EditController->DataSet;
    const TField* id = dataSet ? dataSet->FindField(QStringLiteral("id")) : nullptr;
    // A copied row counts as existing here, so its journals are linked too.
    if (!id || !(options.EditMode || options.Copy))
        return {};
    return id->Value();
}

void TFormEditTemplate::FilterDetail(TDetailJournal& detail) {
    const QVariant id = MasterId();
    // Skipped when the id has not changed, so switching pages back and forth does not query the
    // journals again.
    if (!detail.Browser || detail.LastID == id)
        return;
    detail.LastID = id;
    SetBrowserMasterLink(detail.Browser, detail.LinkColumn, id);
}

// Opens the detail journals that live on the page shown for the first time.
void TFormEditTemplate::PageChanged(QWidget* page) {
    if (!page)
        return;
    for (const auto& detail : DetailJournals) {
        // A journal in a host control opens when any page holding that host is shown; one with its
        // own page gets a group there.
        if (detail->HostControl && !detail->Opened && page->isAncestorOf(detail->HostControl)) {
            detail->Opened = true;
            Embedded(*detail, OpenEmbeddedBrowser(detail->RegisterName, detail->BrowserClass,
                                                  detail->HostControl, detail->LinkColumn));
        } else if (detail->Page == page && !detail->Opened) {
            detail->Opened = true;
            OpenOnPage(*detail);
        }
        FilterDetail(*detail);
    }
}

// Each journal of a page gets a captioned group; the groups share the page's
// height and a splitter between them resizes them.
void TFormEditTemplate::OpenOnPage(TDetailJournal& detail) {
    QWidget* page = detail.Page;
    // Found by name, so the second journal of a page joins the first one's splitter.
    auto* splitter = page->findChild<QSplitter*>(QStringLiteral("splDetails"));
    if (!splitter) {
        auto* layout = page->layout() ? page->layout() : new QVBoxLayout(page);
        splitter = new QSplitter(Qt::Vertical, page);
        splitter->setObjectName(QStringLiteral("splDetails"));
        splitter->setChildrenCollapsible(false);
        layout->addWidget(splitter);
    }
    const QString caption = u' ' + detail.Caption + u' ';
    // Groups are matched by their padded caption, so opening the same journal twice adds no second
    // group.
    for (QGroupBox* group : splitter->findChildren<QGroupBox*>())
        if (group->title() == caption)
            return;
    auto* group = new QGroupBox(caption, splitter);
    QFont bold = group->font();
    bold.setBold(true);
    group->setFont(bold);
    group->setMinimumHeight(100);
    auto* host = new QWidget(group);
    // The host takes the dialog's font, so the group's bold title font does not reach the journal.
    host->setFont(font());
    (new QVBoxLayout(group))->addWidget(host);
    splitter->addWidget(group);
    // The groups share the height equally: a 300 pixel page with three groups gives each one 100.
    QList<int> sizes(splitter->count(), page->height() / splitter->count());
    splitter->setSizes(sizes);
    Embedded(detail, OpenEmbeddedBrowser(detail.RegisterName, detail.BrowserClass, host,
                                         detail.LinkColumn));
}

// An embedded journal's shortcuts work while the focus is inside it, and
// there they come before the editor's own.
void TFormEditTemplate::Embedded(TDetailJournal& detail, QWidget* browser) {
    // Stored even when null, so FilterDetail and FocusChanged skip a journal that failed to open.
    detail.Browser = browser;
    if (!browser)
        return;
    for (QAction* action : browser->findChildren<QAction*>())
        if (action->shortcutContext() == Qt::WindowShortcut)
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Connected once; the editor's shortcuts are saved first, so FocusChanged can always restore
    // them after clearing some.
    if (!focusWatch_) {
        for (QAction* own : actions())
            own->setProperty("ownShortcut", own->shortcut());
        focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                              [this](QWidget*, QWidget* now) { FocusChanged(now); });
    }
}

void TFormEditTemplate::FocusChanged(QWidget* now) {
    QWidget* journal = nullptr;
    // If the focus is inside several journals, the last one in the list wins.
    for (const auto& detail : DetailJournals)
        if (detail->Browser && detail->Browser->isAncestorOf(now))
            journal = detail->Browser;
    const QList<QAction*> journalActions =
        journal ? journal->findChildren<QAction*>() : QList<QAction*>();
    for (QAction* own : actions()) {
        const auto key = own->property("ownShortcut").value<QKeySequence>();
        const bool taken =
            std::any_of(journalActions.begin(), journalActions.end(), [&key](QAction* action) {
                return !key.isEmpty() && action->shortcut() == key;
            });
        // An editor shortcut that a journal action also uses is cleared while the focus is in that
        // journal, and restored once the focus leaves it.
        own->setShortcut(taken ? QKeySequence() : key);
    }
}

void TFormEditTemplate::OKClick() {
    // The readOnly_ check also covers Enter reaching the default button.
    if (readOnly_ || !SaveRow())
        return;
    accept();
}

void TFormEditTemplate::CancelClick() {
    reject();
}

void TFormEditTemplate::SaveAndNew() {
    if (readOnly_ || !SaveRow())
        return;
    // A copy, because PrepareEdit rewrites these same options from its arguments.
    const TControllerOptions options = EditController->Options;
    PrepareEdit(0, EditController->DataSet, options.ConnectionIndex, options.FixedValue,
                options.FixedColumn, options.ParentID == 0 ? QVariant() : options.ParentID);
}

void TFormEditTemplate::MoveRow(bool forward) {
    TDataSet* dataSet = EditController->DataSet;
    if (!dataSet || !EditController->Options.EditMode)
        return;
    // stepRow_, when set, moves the row; otherwise the data set steps itself.
    if (stepRow_)
        stepRow_(forward);
    else
        forward ? dataSet->Next() : dataSet->Prior();
    const TControllerOptions options = EditController->Options;
    // A null parent id here sets ParentID to 0.
    PrepareEdit(1, dataSet, options.ConnectionIndex, options.FixedValue, options.FixedColumn,
                QVariant());
    // Without a row check, a row reached this way is read-only.
    SetReadOnly(canEditRow_ ? !canEditRow_(this) : true);
}

void TFormEditTemplate::UpdatePopup() {
    TDictionaryLookup* lookup = FocusedLookup(this);
    const bool active = lookup && lookup->Active();
    actRefreshDic->setEnabled(active);
    actClear->setEnabled(active);
    // The sort text is compared without regard to case; any other sort text leaves all three
    // choices unchecked.
    const QString sort = lookup ? lookup->ListQuery().Sort().trimmed() : QString();
    actSortAsc->setChecked(sort.compare(QStringLiteral("Name ASC"), Qt::CaseInsensitive) == 0);
    actSortDesc->setChecked(sort.compare(QStringLiteral("Name DESC"), Qt::CaseInsensitive) == 0);
    actSortNone->setChecked(sort.isEmpty());
}

void TFormEditTemplate::SortFocusedLookup(int tag) {
    TDictionaryLookup* lookup = FocusedLookup(this);
    if (!lookup || !lookup->Active())
        return;
    static const QString sorts[] = {QStringLiteral("Name ASC"), QStringLiteral("Name DESC"),
                                    QString()};
    // Tags 1 to 3 map to index 0 to 2; the third entry removes the sort.
    lookup->ListQuery().SetSort(sorts[tag - 1]);
}

void TFormEditTemplate::FitGeneratedHeight() {
    // The content gets the full height its generated controls need, so it scrolls rather than
    // squeezes when the window is smaller.
    const int maximum = EditController->GeneratedCount * RowStep + ContentMargin;
    sbMain->setMinimumHeight(maximum);
    // The page's frame is known only once the window is laid out for showing.
    fitPending_ = !isVisible();
    if (fitPending_)
        return;
    // Overhead is everything around the main page's viewport: tabs, buttons and frames.
    const int overhead = height() - areaMain->viewport()->height();
    const QScreen* screen = this->screen() ? this->screen() : QApplication::primaryScreen();
    const QRect desktop = screen ? screen->availableGeometry() : QRect();
    // Capped at two thirds of the screen: 30 controls need 747 pixels, and with 80 of overhead on
    // a 1040 pixel screen the window is 693 tall and scrolls.
    const int limit = screen ? desktop.height() * 2 / 3 : maximum + overhead;
    resize(400, std::min(maximum + overhead, limit));
    if (screen)
        move(desktop.center() - rect().center());
}

void TFormEditTemplate::showEvent(QShowEvent* event) {
    // By now the window is visible, so the second fit clears fitPending_ and really resizes.
    QDialog::showEvent(event);
    if (fitPending_)
        FitGeneratedHeight();
}

void TFormEditTemplate::ArrangeTabOrder() {
    ::ArrangeTabOrder(this);
}

// ------------------------------------------------------------ tab order

TRuntimeAdapter::TControlsInfo TRuntimeAdapter::GetControlsInfo(QWidget* container) {
    // Direct child widgets with their geometry in the parent's coordinates; top-level windows are
    // skipped.
    TControlsInfo controls;
    for (QObject* child : container->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (widget && !widget->isWindow())
            controls.emplace_back(widget, widget->geometry());
    }
    return controls;
}

void TRuntimeAdapter::SetTabOrders(QWidget*, const TControlsInfo& controls) {
    // Chains each control to the next in the given order.
    for (std::size_t i = 1; i < controls.size(); ++i)
        QWidget::setTabOrder(controls[i - 1].first, controls[i].first);
}

// Edges are rounded down to 5 pixels so small misalignments count as the same row. For example,
// tops 102 and 98 with bottoms 123 and 123 give 100 to 120 and 95 to 120: neither lies strictly
// above the other, so the left edges decide.
bool TabOrderBefore(const QRect& a, const QRect& b) {
    const int aTop = RoundToFive(a.top()), aBottom = RoundToFive(a.top() + a.height());
    const int bTop = RoundToFive(b.top()), bBottom = RoundToFive(b.top() + b.height());
    if (aTop < bTop && aBottom < bBottom)
        return true;
    if (bTop < aTop && bBottom < aBottom)
        return false;
    const int aLeft = RoundToFive(a.left()), aRight = RoundToFive(a.left() + a.width());
    const int bLeft = RoundToFive(b.left()), bRight = RoundToFive(b.left() + b.width());
    return aLeft < bLeft && aRight < bRight;
}

void ArrangeTabOrder(QWidget* container) {
    TRuntimeAdapter::TControlsInfo controls = TRuntimeAdapter::GetControlsInfo(container);
    if (controls.empty())
        return;
    // The order is not a strict weak one (overlapping rows compare equal
    // both ways), so an insertion sort, which needs only "before", keeps it
    // well defined.
    for (std::size_t i = 1; i < controls.size(); ++i)
        for (std::size_t j = i; j > 0 && TabOrderBefore(controls[j].second, controls[j - 1].second);
             --j)
            std::swap(controls[j], controls[j - 1]);
    TRuntimeAdapter::SetTabOrders(container, controls);
    // Recursive, so each container's children are ordered, then the children of each of those.
    for (const auto& [child, bounds] : controls)
        ArrangeTabOrder(child);
}

// ------------------------------------------------------------ generator

TEditFormGenerator::TEditFormGenerator(TMetaTable& table, TDataSet& dataSet)
    : table_(table), dataSet_(dataSet) {}

std::unique_ptr<IEditForm> TEditFormGenerator::BuildForm(int mode, const QVariant& parentId,
                                                         int databaseIndex, bool copy,
                                                         int fixedValue,
                                                         const QString& fixedColumn) {
    // An inactive data set gives no form; so does a table for which nothing is generated.
    if (!dataSet_.Active())
        return nullptr;
    auto form = std::make_unique<TFormEditTemplate>();
    form->SetMetaTable(&table_);
    // The width is fixed at 400 here, and FitGeneratedHeight keeps it.
    form->resize(400, form->height());
    form->HidePageHeaders();
    TEditController& controller = *form->EditController;
    // Without a main control no designer controls are paired, and all controls are generated onto
    // the main page's content.
    controller.MainControl = nullptr;
    controller.ExtControl = form->sbMain;
    controller.Options.ExtendedOnly = ExtendedOnly;
    controller.Options.MetaVisibility = MetaVisibility;
    controller.Options.Copy = copy;
    // Headers are already hidden above, so PrepareEdit must not shrink the window again.
    form->FirstPrepare = false;
    form->PrepareEdit(mode, &dataSet_, databaseIndex, fixedValue, fixedColumn, parentId);
    if (controller.GeneratedCount == 0)
        return nullptr;
    form->FitGeneratedHeight();
    form->SetReadOnly(readOnly_);
    return form;
}
