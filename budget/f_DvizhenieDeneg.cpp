/*
 * Builds the money movement journal on top of the register browser. It adds a reduction currency
 * picker in a toolbar, two dock panels for remainders and a calendar, and row colours by the
 * operation's sign. The chosen currency feeds the remainders panel and the converted sum column
 * SummaPeresch. RewriteSummaPeresch rewrites that column's SQL expression, and
 * RegisterQueryBeforeOpen swaps it into the select before each read. Each panel gets its content
 * only when first made visible with a connection, and from then on follows refreshes, posts and
 * settings. OpenMoneyJournal creates, loads and refreshes one of two journal classes chosen by
 * name.
 */
#include "budget/f_DvizhenieDeneg.h"

#include "browsers/browser_class.h"
#include "browsers/filter_hooks.h"
#include "budget/dm_Cash.h"
#include "budget/f_Calendar.h"
#include "budget/f_DvizhenieDenegEdit.h"
#include "budget/f_Saldo.h"
#include "budget/money_journal_sql.h"
#include "connect/Connect.h"
#include "edit/DictionaryLookup.h"
#include "filters/fr_LinkFilterEditor.h"
#include "meta/BaseClasses.h"
#include "meta/Register.h"
#include "meta/RegisterQuery.h"
#include "meta/meta_query.h"
#include "platform/db/ado_query.h"
#include "platform/widgets/journal_grid.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QPalette>
#include <QToolBar>

namespace {

// The currency key preselected in the picker and given to each new operation; kNewRowType is the
// type passed with it.
constexpr int kReductionCurrency = 12;
constexpr int kNewRowType = 2;
const QString kSummaPeresch = QStringLiteral("SummaPeresch");
// The row value that PaintRow reads to pick a row's colour.
const QString kPlusMinusField = QStringLiteral("TypeOper_ID*PlusMinus");

} // namespace

TFormDvizhenieDeneg::TFormDvizhenieDeneg(QWidget* parent) : TFormRegisterBrowser(parent) {
    setObjectName(QStringLiteral("FormDvizhenieDeneg"));
    tbxCurrency = new QToolBar(QStringLiteral("Валюта приведения"), this);
    tbxCurrency->setObjectName(QStringLiteral("tbxCurrency"));
    auto* caption = new QLabel(QStringLiteral("&Валюта приведения  "), tbxCurrency);
    cbCurrency = new TDictionaryLookup(tbxCurrency);
    cbCurrency->setObjectName(QStringLiteral("cbCurrency"));
    cbCurrency->LocalName = QStringLiteral("Currency");
    cbCurrency->setAccessibleName(QStringLiteral("Валюта приведения"));
    cbCurrency->ComboBox()->setAccessibleName(QStringLiteral("Валюта приведения"));
    cbCurrency->setMinimumWidth(180);
    caption->setBuddy(cbCurrency);
    tbxCurrency->addWidget(caption);
    tbxCurrency->addWidget(cbCurrency);
    addToolBar(Qt::TopToolBarArea, tbxCurrency);
    cbCurrency->OnChange = [this] { cbCurrencyChange(); };

    panSaldo = new QDockWidget(QStringLiteral("Остатки"), this);
    panSaldo->setObjectName(QStringLiteral("panSaldo"));
    panSaldo->setAccessibleName(panSaldo->windowTitle());
    addDockWidget(Qt::TopDockWidgetArea, panSaldo);
    // The remainders widget is made in panSaldoVisibleChanged the first time the panel shows.
    connect(panSaldo, &QDockWidget::visibilityChanged, this,
            &TFormDvizhenieDeneg::panSaldoVisibleChanged);
    // The calendar takes width from the rows, so it waits to be asked for.
    panCalendar = new QDockWidget(QStringLiteral("Календарь"), this);
    panCalendar->setObjectName(QStringLiteral("panCalendar"));
    panCalendar->setAccessibleName(panCalendar->windowTitle());
    addDockWidget(Qt::RightDockWidgetArea, panCalendar);
    panCalendar->hide();
    connect(panCalendar, &QDockWidget::visibilityChanged, this,
            &TFormDvizhenieDeneg::panCalendarVisibleChanged);
    OfferPanels({panSaldo, panCalendar});

    // Keeps any bold the grid already asked for, and adds bold for the converted sum's column,
    // matched without regard to case.
    grdRegister->OnCustomDrawFooter = [this](TFooterCell& cell) {
        cell.Bold =
            cell.Bold || grdRegister->Column(cell.Column)
                                 .FieldName.compare(kSummaPeresch, Qt::CaseInsensitive) == 0;
    };
    RegisterQuery->BeforeOpen = [this](TDataSet*) { RegisterQueryBeforeOpen(); };
    // A posted row changes the balances, so the remainders are read again.
    RegisterQuery->AfterPost = [this](TDataSet*) {
        if (saldo_)
            saldo_->Refresh();
    };
}

TFormDvizhenieDeneg::~TFormDvizhenieDeneg() = default;

// The journal's own panels are shown and hidden from the view menu, next to
// the browser's.
void TFormDvizhenieDeneg::OfferPanels(std::initializer_list<QDockWidget*> panels) {
    const QList<QAction*> items = pmView->actions();
    const qsizetype after = items.indexOf(panQuickFilter->toggleViewAction());
    // The panels go right after the quick filter's item. When that item is missing or last, before
    // is null and the panels are appended. With items [A, quick filter, B], the panels land
    // between the quick filter and B, in the given order.
    QAction* before = after >= 0 && after + 1 < items.size() ? items[after + 1] : nullptr;
    for (QDockWidget* panel : panels)
        pmView->insertAction(before, panel->toggleViewAction());
}

// Sign 1 and sign 0 get their own tints, and any other sign gets the palette's base colour.
// FillLegend uses the same map, so the legend matches the rows.
QColor TFormDvizhenieDeneg::SignColor(int plusMinus) {
    switch (plusMinus) {
    case 1:
        return QColor(206, 231, 255);
    case 0:
        return QColor(183, 251, 219);
    default:
        return QPalette().color(QPalette::Base);
    }
}

void TFormDvizhenieDeneg::InitBrowser() {
    TFormRegisterBrowser::InitBrowser();
    OnBeforeEditFormShow = [this](QWidget* form, int mode) { BeforeEditFormShow(form, mode); };
    OnAfterEditFormShow = [](QWidget*, int) {};
    actAddIndicator->setVisible(false);
    panHelpDesk->setEnabled(false);
    // The picker is filled only once, and only when the cash module has its scripts; a later
    // InitBrowser leaves the user's choice alone.
    if (dmCash && dmCash->Scripts && !cbCurrency->Active()) {
        cbCurrency->Connection = ConnectInfo().Connection;
        cbCurrency->SQL().SetText(dmCash->Scripts->CurrencyListSql());
        cbCurrency->SetActive(true);
        cbCurrency->SetKeyValue(kReductionCurrency);
    }
    // Panels that became visible before a connection existed were skipped by their handlers; these
    // calls create their content now.
    panCalendarVisibleChanged(panCalendar->isVisible());
    panSaldoVisibleChanged(panSaldo->isVisible());
}

void TFormDvizhenieDeneg::FilterTreeBuilt(IFilterWindow& filterWindow) {
    TFormRegisterBrowser::FilterTreeBuilt(filterWindow);
    // The account node's condition comes from AccountFilterCondition, through the
    // OnCustomCondition handler set just below.
    if (TFrameFilterEditor* editor = filterWindow.AddCustomNode(
            12122005, QStringLiteral("Accnt"), QStringLiteral("TFrameLinkFilterEditor"),
            QStringLiteral("Счет"), QStringLiteral("select id, Name, Del from Account")))
        editor->Prepared = false;
    filterWindow.OnCustomCondition = [this](TFrameFilterEditor* editor, QString& condition) {
        AccountFilterCondition(editor, condition);
    };
}

void TFormDvizhenieDeneg::AccountFilterCondition(TFrameFilterEditor* editor,
                                                 QString& condition) const {
    auto* accounts = dynamic_cast<TFrameLinkFilterEditor*>(editor);
    // Other custom editors leave condition untouched.
    if (!accounts || accounts->Name != u"Accnt")
        return;
    TAccountFilter filter;
    for (int index = 0; index < accounts->Checked.Count(); ++index)
        filter.Accounts << accounts->Checked.Item(index);
    filter.Invert = accounts->cbInvert->isChecked();
    filter.Empty = accounts->cbNull->isChecked();
    condition = ::AccountFilterCondition(MainAlias(), filter);
}

void TFormDvizhenieDeneg::BrowserCreated() {
    TFormRegisterBrowser::BrowserCreated();
    SetSelectMode(smMarkWhileBrowsing);
}

void TFormDvizhenieDeneg::RegisterLoaded(TRegister& journal) {
    TFormRegisterBrowser::RegisterLoaded(journal);
    RewriteSummaPeresch();
    // Remembers the expression as it stands in the freshly built select; RegisterQueryBeforeOpen
    // looks for this text later.
    writtenSummaPeresch_ = SummaPereschFieldSql();
}

int TFormDvizhenieDeneg::ReductionCurrency() const {
    const QVariant key = cbCurrency->KeyValue();
    // When no currency is chosen, the result is 0.
    return key.isValid() && !key.isNull() ? key.toInt() : 0;
}

// The list row of the reduction currency carries its rate now.
void TFormDvizhenieDeneg::RewriteSummaPeresch() {
    if (!dmCash || !dmCash->Scripts || !cbCurrency->Active())
        return;
    TADOQuery& list = cbCurrency->ListQuery();
    // The list is moved to the chosen currency's row before the rewrite reads it.
    if (list.Active())
        list.Locate(QStringLiteral("id"), ReductionCurrency());
    RewriteConvertedSum(*dmCash->Scripts, *RegisterQuery, list, ReductionCurrency());
}

QString TFormDvizhenieDeneg::SummaPereschFieldSql() const {
    const TMetaColumn* column = Register().FindColumn(kSummaPeresch);
    return column ? column->GetExpressionSQL() : QString();
}

// The select keeps the converted sum it was written with; the rows are read
// with the one of this refresh.
void TFormDvizhenieDeneg::RegisterQueryBeforeOpen() {
    const QString current = SummaPereschFieldSql();
    // Example: with written text X and current text Y, every X in the select becomes Y. Nothing
    // changes when either text is empty, the two match, or X is not in the select.
    if (current.isEmpty() || writtenSummaPeresch_.isEmpty() || current == writtenSummaPeresch_)
        return;
    QString text = RegisterQuery->SQL().Text();
    if (!text.contains(writtenSummaPeresch_))
        return;
    text.replace(writtenSummaPeresch_, current);
    RegisterQuery->SQL().SetText(text);
}

void TFormDvizhenieDeneg::RefreshData() {
    // The expression is rewritten before the base refresh, so the reopen through BeforeOpen finds
    // the new expression.
    RewriteSummaPeresch();
    TFormRegisterBrowser::RefreshData();
    if (saldo_)
        saldo_->Refresh();
    // The notes may have changed since the day was shown.
    if (calendar_)
        calendar_->ShowDay();
}

void TFormDvizhenieDeneg::FillLegend(ILegendWindow& legend) {
    TFormRegisterBrowser::FillLegend(legend);
    TADOQuery types;
    types.SetParamCheck(false);
    types.SetConnection(ConnectInfo().ConnectionOf(DatabaseIndex()));
    // Each operation type adds its sign's colour together with its name.
    OpenQueryText(types, QStringLiteral("SELECT PlusMinus, Name FROM TypeOper"));
    for (types.First(); !types.Eof(); types.Next())
        legend.AddColor(SignColor(int(types.Fields()[0]->AsInteger())),
                        types.Fields()[1]->AsString());
}

void TFormDvizhenieDeneg::LoadSettings() {
    TFormRegisterBrowser::LoadSettings();
    const int date = grdRegister->ColumnByField(QStringLiteral("DATE"));
    if (date >= 0) {
        // The date sort replaces whatever sort was loaded; when only part of the rows is loaded,
        // the sort is applied to the query as well.
        grdRegister->Column(date).Sort = TSortDirection::Descending;
        grdRegister->SetSortedColumns({date});
        if (!AllLoaded())
            ApplySortToQuery();
    }
    // The converted total is what the journal is read for: it is summed
    // unless the user chose otherwise.
    grdRegister->BeginUpdate();
    for (const QString& field : {kSummaPeresch, QStringLiteral("SummaCalc")}) {
        const int column = grdRegister->ColumnByField(field);
        // A footer the user set is kept; only columns with no footer get a sum.
        if (column >= 0 && grdRegister->Column(column).Footer.Kind == skNone)
            grdRegister->Column(column).Footer = {skSum, QString(), QStringLiteral(",0.00")};
    }
    grdRegister->EndUpdate();
    if (saldo_)
        saldo_->grdSaldo->SetShowFooter(true);
    // The calendar layout is keyed under SettingsKey and is used only when the register has a
    // root.
    if (calendar_ && Register().Root)
        calendar_->LoadLayout(SettingsKey());
}

void TFormDvizhenieDeneg::SaveSettings() {
    TFormRegisterBrowser::SaveSettings();
    if (calendar_ && Register().Root)
        calendar_->SaveLayout(SettingsKey());
}

void TFormDvizhenieDeneg::PaintRow(const TGridRow& row, TCellStyle& style) const {
    // Group rows and selected rows keep the browser's colours, and a null sign leaves the style as
    // it is.
    if (!IsGroupRow(row) && !row.Selected && !row.IsGroup) {
        const QVariant sign = grdRegister->RecordValue(row.Record, kPlusMinusField);
        if (sign.isValid() && !sign.isNull())
            style.Background = SignColor(sign.toInt());
    }
    TFormRegisterBrowser::PaintRow(row, style);
}

IEditForm* TFormDvizhenieDeneg::GetEditForm() {
    // Each call replaces the previous editor, which destroys it.
    editor_ = std::make_unique<TFormDvizhenieDenegEdit>();
    return editor_.get();
}

void TFormDvizhenieDeneg::BeforeEditFormShow(QWidget* form, int mode) {
    auto* editor = qobject_cast<TFormDvizhenieDenegEdit*>(form);
    // Only mode 0 gets the preset type and currency.
    if (editor && mode == 0)
        editor->PresetNewOperation(kNewRowType, kReductionCurrency);
}

void TFormDvizhenieDeneg::cbCurrencyChange() {
    // Only the remainders follow the currency at once; the rows' converted sum changes at the next
    // RefreshData.
    if (!saldo_)
        return;
    saldo_->SetCurrency(ReductionCurrency(), cbCurrency->Text());
    saldo_->Refresh();
}

void TFormDvizhenieDeneg::panSaldoVisibleChanged(bool visible) {
    // The remainders widget is made once, on the first show with an open connection; later shows
    // reuse it.
    if (!visible || saldo_ || !RegisterQuery->Connection())
        return;
    saldo_ = new TFormSaldo(RegisterQuery->Connection());
    panSaldo->setWidget(saldo_);
    // The remainders share the top with the filter, half the width each.
    if (panFilter->isVisible() && dockWidgetArea(panFilter) == Qt::TopDockWidgetArea)
        resizeDocks({panFilter, panSaldo}, {width() / 2, width() / 2}, Qt::Horizontal);
    saldo_->grdSaldo->SetShowFooter(true);
    saldo_->SetCurrency(ReductionCurrency(), cbCurrency->Text());
    saldo_->Refresh();
}

// The calendar made late takes the height kept with this journal.
void TFormDvizhenieDeneg::panCalendarVisibleChanged(bool visible) {
    // Like the remainders, the calendar needs a connection, and once made it stays in the dock.
    if (!visible || calendar_ || !RegisterQuery->Connection())
        return;
    calendar_ = new TFormCalendar;
    panCalendar->setWidget(calendar_);
    if (Register().Root)
        calendar_->LoadLayout(SettingsKey());
}

QWidget* OpenMoneyJournal(const QString& className) {
    TFormDvizhenieDeneg* journal = className == u"TFormDolg"
                                       ? static_cast<TFormDvizhenieDeneg*>(new TFormDolg)
                                       : new TFormRashodPrihod;
    // A journal that fails to load or refresh is deleted before the error goes on, so the caller
    // gets either a ready journal or the exception.
    try {
        journal->CreateByName(QStringLiteral("regDvizhenieDeneg"));
        journal->LoadSettings();
        journal->RefreshData();
    } catch (...) {
        delete journal;
        throw;
    }
    return journal;
}
