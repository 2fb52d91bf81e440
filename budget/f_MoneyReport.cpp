/*
 * Implements the shared part of the money summaries: the reduction currency toolbar, the
 * "Подробно" command and the report data set the window owns and shows. Open builds the window
 * over the subclass's register and sets opened_; after that, a currency change rebuilds the
 * report. While the browser is built, CreateFilter aliases the tables, FilterTreeBuilt adds the
 * account node and InitBrowser switches the grid to the report data set. RefreshData turns the
 * filter into a condition for BuildReport and rebuilds the grid. ShowDetail copies this filter
 * into the money journal's filter and narrows it.
 */
#include "budget/f_MoneyReport.h"

#include "browsers/browser_common.h"
#include "budget/cash_scripts.h"
#include "budget/dm_Cash.h"
#include "budget/f_GroupBudget.h"
#include "budget/money_reports.h"
#include "connect/Connect.h"
#include "edit/DictionaryLookup.h"
#include "filters/f_Filter.h"
#include "filters/fr_LinkFilterEditor.h"
#include "meta/BaseClasses.h"
#include "meta/Register.h"
#include "meta/RegisterQuery.h"
#include "platform/db/client_data_set.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/settings/registry.h"
#include "platform/widgets/cursor_guard.h"
#include "platform/widgets/db_tree_list.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QToolBar>

namespace {

constexpr int DefaultReductionCurrency = 12;
const QString AccountNodeName = QStringLiteral("Accnt");

} // namespace

TFormMoneyReport::TFormMoneyReport(QWidget* parent)
    : TFormTreeRegisterBrowser(parent), report_(std::make_unique<TClientDataSet>()) {
    report_->setObjectName(QStringLiteral("cdsReport"));
    tbxCurrency = new QToolBar(QStringLiteral("Валюта приведения"), this);
    tbxCurrency->setObjectName(QStringLiteral("tbxCurrency"));
    tbxCurrency->setAccessibleName(tbxCurrency->windowTitle());
    lbCurrency = new QLabel(QStringLiteral("  Валюта приведения: "), tbxCurrency);
    lbCurrency->setObjectName(QStringLiteral("lbCurrency"));
    tbxCurrency->addWidget(lbCurrency);
    cbCurrency = new TDictionaryLookup(tbxCurrency);
    cbCurrency->setObjectName(QStringLiteral("cbCurrency"));
    cbCurrency->setAccessibleName(QStringLiteral("Валюта приведения"));
    cbCurrency->ComboBox()->setAccessibleName(QStringLiteral("Валюта приведения"));
    cbCurrency->setMinimumWidth(160);
    cbCurrency->SetKeyFieldName(QStringLiteral("Id"));
    cbCurrency->SetListFieldName(QStringLiteral("Name"));
    lbCurrency->setBuddy(cbCurrency->ComboBox());
    tbxCurrency->addWidget(cbCurrency);
    addToolBar(Qt::TopToolBarArea, tbxCurrency);

    actDetail = AddBrowserAction(this, QStringLiteral("actDetail"), QStringLiteral("Подробно"),
                                 QStringLiteral("Ctrl+Return"));
    actDetail->setEnabled(false);
    // The report cannot be edited: "Подробно" takes the place of "Изменить".
    actEdit->setShortcut(QKeySequence());
    // Detail sits before Add on the toolbar and in both menus. It starts disabled until
    // UpdateCustomActions finds rows and a journal.
    tbxTool->insertAction(actAdd, actDetail);
    if (QWidget* button = tbxTool->widgetForAction(actDetail))
        button->setAccessibleName(actDetail->text());
    pmRegister->insertAction(actAdd, actDetail);
    pmActions->insertAction(actAdd, actDetail);
    connect(actDetail, &QAction::triggered, this, Reported([this] { ShowDetail(); }));
    // Currency changes reach CurrencyChanged, which ignores them until Open has run and while
    // SetReductionCurrencyId is setting the value.
    cbCurrency->OnChange = [this] { CurrencyChanged(); };
}

TFormMoneyReport::~TFormMoneyReport() {
    // The grid lets go of the report before the report goes.
    if (GridControl())
        GridControl()->SetDataSource(nullptr);
}

void TFormMoneyReport::Open() {
    CreateByName(RegisterName());
    opened_ = true;
}

TMSSQLScripts& TFormMoneyReport::Scripts() const {
    if (!dmCash || !dmCash->Scripts)
        throw std::runtime_error("Модуль бюджета не загружен");
    return *dmCash->Scripts;
}

int TFormMoneyReport::ReductionCurrencyId() const {
    const QVariant key = cbCurrency->KeyValue();
    return key.isNull() ? DefaultReductionCurrency : key.toInt();
}

void TFormMoneyReport::SetReductionCurrencyId(int id) {
    if (id == ReductionCurrencyId())
        return;
    // The flag keeps CurrencyChanged from refreshing while the value is set, so an opened window
    // refreshes once, here. Asking for the current id changes nothing.
    settingCurrency_ = true;
    cbCurrency->LocateAndSet(id);
    settingCurrency_ = false;
    if (opened_)
        RefreshData();
}

void TFormMoneyReport::CurrencyChanged() {
    if (opened_ && !settingCurrency_)
        Reported([this] { RefreshData(); })();
}

QString TFormMoneyReport::CurrencyListSql() const {
    return QStringLiteral("SELECT Id, Name FROM [Currency]\r\nWHERE Del = 0 ");
}

// ------------------------------------------------------------------ opening

// The filter's conditions must name the tables as the reports' SQL does.
void TFormMoneyReport::CreateFilter() {
    const QHash<QString, QString> aliases = FilterAliases();
    // Each register table whose lower-cased name appears in the subclass's map gets that alias
    // before the base builds the filter from the tables.
    for (const auto& table : Register().Tables) {
        const auto alias = aliases.constFind(table->Name.toLower());
        if (alias != aliases.constEnd())
            table->Alias = *alias;
    }
    TFormTreeRegisterBrowser::CreateFilter();
}

void TFormMoneyReport::FilterTreeBuilt(IFilterWindow& window) {
    auto* filter = dynamic_cast<TFormFilter*>(&window);
    if (!HasAccountNode() || !filter)
        return;
    // The account node is a custom link editor over all accounts, keyed by kAccountNodeId. Its
    // null and invert options are turned off, and its condition comes from AccountCondition
    // instead of the standard one.
    auto* accounts = dynamic_cast<TFrameLinkFilterEditor*>(filter->AddCustomNode(
        kAccountNodeId, AccountNodeName, QStringLiteral("TFrameLinkFilterEditor"),
        QStringLiteral("Счет"), QStringLiteral("select id, Name, Del from Account")));
    if (accounts) {
        accounts->Prepared = false;
        accounts->cbNull->setEnabled(false);
        accounts->cbInvert->setEnabled(false);
    }
    window.OnCustomCondition = [this](TFrameFilterEditor* editor, QString& condition) {
        if (editor && editor->Name == AccountNodeName)
            condition = AccountCondition(editor);
    };
}

QString TFormMoneyReport::AccountCondition(TFrameFilterEditor* editor) const {
    const auto* accounts = dynamic_cast<TFrameLinkFilterEditor*>(editor);
    if (!accounts || !accounts->IsSet())
        return {};
    // The checked account ids go to AccountNodeCondition, with the movements named by the main
    // table's alias, or DD when it has none. A node that is not set adds no condition.
    QList<int> ids;
    for (int index = 0; index < accounts->Checked.Count(); ++index)
        ids << accounts->Checked.Item(index);
    QString movements = QStringLiteral("DD");
    if (const TMetaTable* main = MainTable(); main && !main->Alias.isEmpty())
        movements = main->Alias;
    return AccountNodeCondition(ids, movements);
}

void TFormMoneyReport::InitBrowser() {
    TFormTreeRegisterBrowser::InitBrowser();
    // The window shows report_ instead of the register's own query, and the quick info panel is
    // switched off and hidden.
    SetExternalMode(true);
    panQuickInfo->setEnabled(false);
    panQuickInfo->hide();
    SetExternalDataSet(report_.get());
    // The currency list is reopened on the current connection with the subclass's SQL. If no
    // currency is selected afterwards, the default id is located.
    cbCurrency->SetActive(false);
    cbCurrency->Connection = ConnectInfo().Connection;
    cbCurrency->SQL().SetText(CurrencyListSql());
    cbCurrency->SetActive(true);
    if (cbCurrency->KeyValue().isNull())
        cbCurrency->LocateAndSet(DefaultReductionCurrency);
    for (QAction* editing : {actAdd, actEdit, actDel}) {
        editing->setVisible(false);
        editing->setEnabled(false);
    }
    for (QAction* later : {actAddChild, actDetail, actGraphByGrid})
        later->setEnabled(false);
}

void TFormMoneyReport::UpdateCustomActions() {
    // Each update hides the editing and node-moving commands again. Detail needs the account node,
    // an open non-empty report and a money journal.
    for (QAction* editing : {actAdd, actAddCopy, actEdit, actDel, actAddChild}) {
        editing->setVisible(false);
        editing->setEnabled(false);
    }
    actCutNodes->setVisible(false);
    actPasteNodes->setVisible(false);
    actPasteToRoot->setVisible(false);
    actAddIndicator->setVisible(false);
    actAddIndicator->setEnabled(false);
    const TDataSet* data = DataSet();
    actDetail->setEnabled(HasAccountNode() && data && data->Active() && !data->IsEmpty() &&
                          MoneyJournal);
}

void TFormMoneyReport::LoadSettings() {
    TFormTreeRegisterBrowser::LoadSettings();
    TRegistry registry;
    bool helpVisible = true;
    // HelpVisible defaults to true when the key or the value is missing.
    if (registry.OpenKeyReadOnly(SettingsKey()) &&
        registry.ValueExists(QStringLiteral("HelpVisible")))
        helpVisible = registry.ReadBool(QStringLiteral("HelpVisible"));
    panHelpDesk->setEnabled(helpVisible);
    // The help desk's pages come with the help desk; an empty panel stays out of sight.
    panHelpDesk->setVisible(helpVisible && panHelpDesk->widget() != nullptr);
}

// ---------------------------------------------------------------- refreshing

QString TFormMoneyReport::ReportWhere() {
    return ReportCondition(FilterWindow() ? FilterWindow()->GetWhere(true) : QString(),
                           DatabaseIndex());
}

void TFormMoneyReport::RefreshData() {
    TCursorGuard wait;
    // The grid is detached while the report is rebuilt. If BuildReport throws, the grid and
    // actions are rebuilt for whatever the data set now holds, and the exception goes on to the
    // caller.
    tlRegister->SetDataSource(nullptr);
    try {
        BuildReport(ReportWhere());
    } catch (...) {
        BuildGrid();
        RefreshActions();
        throw;
    }
    BuildGrid();
    tlRegister->BeginUpdate();
    // Columns whose text the subclass supplies lose the grid's own summary, and the footer draw
    // hook writes FooterText for them instead; other columns keep the grid's total.
    for (int column = 0; column < tlRegister->ColumnCount(); ++column) {
        TGridColumn& each = tlRegister->Column(column);
        if (FooterText(each.FieldName).has_value())
            each.Footer.Kind = skNone;
    }
    ColumnsBuilt();
    tlRegister->EndUpdate();
    tlRegister->OnCustomDrawFooter = [this](TFooterCell& cell) {
        if (cell.Column < 0 || cell.Column >= tlRegister->ColumnCount())
            return;
        if (const auto text = FooterText(tlRegister->Column(cell.Column).FieldName))
            cell.Text = *text;
    };
    tlRegister->FullExpand();
    tlRegister->RecomputeSummaries();
    FocusFirstRow();
    RefreshActions();
}

void TFormMoneyReport::PaintRow(const TGridRow& row, TCellStyle& style) const {
    TFormTreeRegisterBrowser::PaintRow(row, style);
    // Unselected rows take the colour of their tree level; selected rows keep the base style.
    if (HasLevelColors() && !row.Selected)
        style.Background = ReportLevelColor(row.Level);
}

// ---------------------------------------------------------------- "Подробно"

void TFormMoneyReport::ShowDetail() {
    TFormRegisterBrowserBase* journal = MoneyJournal;
    const int article = GetCurrentId();
    if (!journal || !journal->FilterWindow() || article < 0)
        return;
    TCursorGuard wait;
    auto* target = dynamic_cast<TFormFilter*>(journal->FilterWindow());
    if (!target)
        return;
    // The journal's filter is cleared and takes this window's ticked conditions. Then its article
    // node is set to the focused article's subtree, for example "in (7, 8, 10)".
    target->ClearFilter();
    CopyFilterTo(*target);
    if (TFilterNode* articles = target->FindNode(QStringLiteral("GroupBudget_ID")))
        articles->Editor->SetData(QStringLiteral("in (") + TFormGroupBudget::SubtreeIds(article) +
                                  u')');
    // With a focused column, the subclass names the journal node it narrows and builds that node's
    // condition from the field and the editor's name. An empty node name adds nothing.
    const int column = tlRegister->FocusedColumn();
    if (column >= 0) {
        const QString field = tlRegister->Column(column).FieldName;
        const QString node = DetailNode(field);
        if (TFilterNode* found = node.isEmpty() ? nullptr : target->FindNode(node))
            found->Editor->SetData(DetailCondition(field, found->Editor->Name));
    }
    journal->RefreshData();
    if (OnShowJournal)
        OnShowJournal(journal);
}

// Every ticked node's state goes to the journal's node of the same column:
// a custom node by its id, any other by its column path.
void TFormMoneyReport::CopyFilterTo(IFilterWindow& journalFilter) {
    auto* source = dynamic_cast<TFormFilter*>(FilterWindow());
    auto* target = dynamic_cast<TFormFilter*>(&journalFilter);
    if (!source || !target)
        return;
    for (const auto& node : source->Nodes()) {
        // Unticked nodes and the register's root node are not copied.
        if (!source->Ticked(*node) || node->Object == Register().Root)
            continue;
        TFrameFilterEditor* editor = nullptr;
        // Custom nodes, such as the account node, are found in the journal by their object's id,
        // and all others by their path. A node without a counterpart is skipped.
        if (node->Editor->Custom) {
            editor = node->Object ? target->EditorOfObjectId(node->Object->Id) : nullptr;
        } else if (TFilterNode* found = target->FindNode(node->Path)) {
            editor = found->Editor;
        }
        if (editor)
            editor->SetData(node->Editor->GetData());
    }
}
