/*
 * Builds and fills the remainders grid. Refresh copies the SQL texts, the database path and its
 * password into a TSaldoTexts. A worker thread then opens its own read-only connection and runs
 * ReadOn, and ReadFinished takes the TSaldoRead back in the window's thread and hands it to Show.
 * ReadOn sums every line in the base currency as it reads it, and Show divides those sums by the
 * reduction rate to get the footer texts that grdSaldoCustomDrawFooter draws. reading_ and
 * pending_ keep at most one read running and make a refresh asked meanwhile start one more; a
 * worker read that fails is repeated on the form's own connection.
 */
#include "budget/f_Saldo.h"

#include "budget/dm_Cash.h"
#include "platform/db/ado_connection.h"
#include "platform/db/client_data_set.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/format/number_format.h"
#include "platform/jet/database.h"
#include "platform/widgets/journal_grid.h"
#include "platform/widgets/message_boxes.h"

#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>
#include <unordered_map>

namespace {

// The lines, and their totals with every line at its currency's rate now
// (the latest live rate not after now; 1 for a currency without rates).
// The totals come from the lines read, so the costly remainders run once.
TSaldoRead ReadOn(jet::Database& database, const TSaldoTexts& texts) {
    TSaldoRead read;
    // Currency id to its current rate; currencies whose Course is null are left out and so count
    // at rate 1.
    std::unordered_map<int, double> rates;
    jet::Statement currencies = database.prepare(texts.Rates);
    const int id = currencies.columnIndex(QStringLiteral("Id"));
    const int course = currencies.columnIndex(QStringLiteral("Course"));
    // The rates query must return columns named Id and Course; columnIndex finds them by name.
    while (currencies.next())
        if (!currencies.isNull(course))
            rates[int(currencies.int64(id))] = currencies.real(course);
    // A missing or zero rate counts as 1, so a currency without rates adds its amounts
    // unconverted, and ReductionRate, which also comes from here, is never 0 when Show divides by
    // it.
    auto rateOf = [&rates](int currency) {
        const auto found = rates.find(currency);
        return found == rates.end() || found->second == 0 ? 1.0 : found->second;
    };
    // The remainder columns are read by position: account id, account name, currency id, currency
    // name, received, spent and remainder, in that order.
    jet::Statement lines = database.prepare(texts.Remainders);
    while (lines.next()) {
        TSaldoLine line;
        line.AccountID = lines.value(0);
        line.AccountName = lines.text(1);
        line.CurrencyId = int(lines.int64(2));
        line.CurrencyName = lines.text(3);
        line.P = lines.real(4);
        line.R = lines.real(5);
        line.PR = lines.real(6);
        // Each sum is kept in the base currency: 100 received in a currency at rate 90 adds 9000
        // to SumP.
        const double rate = rateOf(line.CurrencyId);
        read.SumP += line.P * rate;
        read.SumR += line.R * rate;
        read.SumPR += line.PR * rate;
        read.Lines.push_back(std::move(line));
    }
    // With no reduction currency the rate stays 1, so the footer shows base-currency sums.
    if (texts.ReductionId != 0)
        read.ReductionRate = rateOf(texts.ReductionId);
    return read;
}

// The worker's own connection: a connection belongs to the thread that
// opened it, and a read-only one never writes the file.
TSaldoRead ReadInWorker(const TSaldoTexts& texts) {
    // Every std::exception becomes Error text, so the future yields a value and the window thread
    // gets the failure as data rather than as an exception.
    try {
        jet::Database database;
        jet::OpenOptions options;
        options.password = texts.Password;
        options.readOnly = true;
        database.open(texts.Path, options);
        return ReadOn(database, texts);
    } catch (const std::exception& error) {
        TSaldoRead failed;
        failed.Error = QString::fromUtf8(error.what());
        return failed;
    }
}

const QString kTotalFormat = QStringLiteral("0.00");

} // namespace

TFormSaldo::TFormSaldo(TADOConnection* connection, QWidget* parent)
    : QWidget(parent), connection_(connection) {
    setObjectName(QStringLiteral("FormSaldo"));
    setWindowTitle(QStringLiteral("Остатки"));
    // An in-memory data set built from these definitions; Show fills it from the read lines, and
    // the grid columns below bind to the same field names.
    qrySaldo = new TClientDataSet(this);
    qrySaldo->setObjectName(QStringLiteral("qrySaldo"));
    qrySaldo->FieldDefs().Add(QStringLiteral("AccountID"), ftInteger);
    qrySaldo->FieldDefs().Add(QStringLiteral("AccountName"), ftWideString, 255);
    qrySaldo->FieldDefs().Add(QStringLiteral("id"), ftInteger);
    qrySaldo->FieldDefs().Add(QStringLiteral("Name"), ftWideString, 255);
    qrySaldo->FieldDefs().Add(QStringLiteral("P"), ftFloat);
    qrySaldo->FieldDefs().Add(QStringLiteral("R"), ftFloat);
    qrySaldo->FieldDefs().Add(QStringLiteral("PR"), ftFloat);
    qrySaldo->CreateDataSet();
    dsSaldo = new TDataSource(this);
    dsSaldo->SetDataSet(qrySaldo);
    BuildGrid();
    // The watcher lives in the window's thread, so ReadFinished, and with it every change to the
    // grid, runs there.
    connect(&watcher_, &QFutureWatcher<TSaldoRead>::finished, this, &TFormSaldo::ReadFinished);
}

// A read still running finishes on its own connection; its rows are dropped.
TFormSaldo::~TFormSaldo() {
    // Disconnecting first keeps ReadFinished from running on a form being destroyed; waiting keeps
    // the worker from outliving the watcher it reports to.
    watcher_.disconnect(this);
    watcher_.waitForFinished();
}

void TFormSaldo::BuildGrid() {
    grdSaldo = new TJournalGrid(this);
    grdSaldo->setObjectName(QStringLiteral("grdSaldo"));
    grdSaldo->setAccessibleName(QStringLiteral("Остатки по счетам"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(grdSaldo);
    grdSaldo->SetLoadAll(true);
    grdSaldo->SetDataSource(dsSaldo);
    grdSaldo->Band(0).Caption = QStringLiteral("Валюта");
    grdSaldo->SetShowBands(true);
    grdSaldo->BeginUpdate();
    struct TColumnDef {
        const char* Name;
        const char* Field;
        const char* Caption;
        int Width;
        bool Sum;
    };
    for (const TColumnDef& def : {TColumnDef{"grdAccount", "AccountName", "Счет", 180, false},
                                  TColumnDef{"grdSaldoName", "Name", "Валюта", 140, false},
                                  TColumnDef{"grdSaldoP", "P", "Получено", 110, true},
                                  TColumnDef{"grdSaldoR", "R", "Потрачено", 110, true},
                                  TColumnDef{"grdSaldoPR", "PR", "Остаток", 110, true},
                                  TColumnDef{"grdSaldoid", "id", "id", 50, false}}) {
        TGridColumn column;
        column.Name = QLatin1String(def.Name);
        column.FieldName = QLatin1String(def.Field);
        column.Caption = QString::fromUtf8(def.Caption);
        column.Width = def.Width;
        // The currency id column is added but hidden.
        column.Visible = column.FieldName != u"id";
        if (def.Sum) {
            column.Alignment = Qt::AlignRight;
            // The three amount columns get a sum footer; grdSaldoCustomDrawFooter then sets the
            // text of those footer cells.
            column.Footer = {skSum, QString(), QStringLiteral(",0.00")};
        }
        grdSaldo->AddColumn(column);
    }
    // Rows are sorted ascending by account name, the first column.
    grdSaldo->Column(0).Sort = TSortDirection::Ascending;
    grdSaldo->EndUpdate();
    grdSaldo->SetSortedColumns({0});
    grdSaldo->SetShowGroupPanel(true);
    grdSaldo->SetShowFooter(true);
    grdSaldo->OnCustomDrawFooter = [this](TFooterCell& cell) { grdSaldoCustomDrawFooter(cell); };
}

// Only stored: the new currency's rate is read by the next Refresh, while the footer shows the new
// name the next time it is drawn.
void TFormSaldo::SetCurrency(int id, const QString& name) {
    currencyId_ = id;
    currencyName_ = name;
}

QString TFormSaldo::RemaindersSql() const {
    // Empty when the cash data module or its script set is missing; Refresh then does nothing.
    return dmCash && dmCash->Scripts ? dmCash->Scripts->AccountRemaindersSql() : QString();
}

TSaldoTexts TFormSaldo::Texts() const {
    TSaldoTexts texts;
    texts.Remainders = RemaindersSql();
    // Texts is reached only after Refresh found a non-empty RemaindersSql, which needs both dmCash
    // and its Scripts.
    texts.Rates = dmCash->Scripts->CurrencyCurrentRatesSql();
    texts.ReductionId = currencyId_;
    return texts;
}

void TFormSaldo::Refresh() {
    // With no connection, a closed one or no script text, nothing is read and Refreshed is not
    // emitted.
    if (!connection_ || !connection_->Connected() || RemaindersSql().isEmpty())
        return;
    if (reading_) {
        // One flag is enough: however many refreshes arrive during a read, exactly one more read
        // follows it.
        pending_ = true;
        return;
    }
    StartRead();
}

void TFormSaldo::StartRead() {
    pending_ = false;
    // reading_ is set before the worker starts and cleared in ReadFinished only once no refresh is
    // pending.
    reading_ = true;
    TSaldoTexts texts = Texts();
    texts.Path = connection_->Database().path();
    texts.Password = connection_->ConnectionProperty(QStringLiteral("Jet OLEDB:Database Password"));
    // texts is captured by value, so the worker uses its own copy and never touches the form.
    watcher_.setFuture(QtConcurrent::run([texts] { return ReadInWorker(texts); }));
}

void TFormSaldo::ReadFinished() {
    TSaldoRead read = watcher_.result();
    // The finished result is dropped: a newer refresh was asked, and its read replaces this one.
    if (pending_) {
        StartRead();
        return;
    }
    reading_ = false;
    // A failed worker read is redone synchronously on the form's connection; if that throws too,
    // the error is shown, the grid keeps its previous rows and Refreshed is not emitted.
    if (!read.Error.isEmpty()) {
        // An exclusive session admits no second connection: read on its own.
        try {
            read = ReadOn(connection_->Database(), Texts());
        } catch (const std::exception& error) {
            ShowError(QString::fromUtf8(error.what()));
            return;
        }
    }
    Show(read);
}

void TFormSaldo::Show(const TSaldoRead& read) {
    qrySaldo->DisableControls();
    qrySaldo->EmptyDataSet();
    // Emptying makes the fields anew.
    for (const char* field : {"P", "R", "PR"})
        qrySaldo->FieldByName(QLatin1String(field))->SetDisplayFormat(QStringLiteral(",0.00"));
    for (const TSaldoLine& line : read.Lines) {
        qrySaldo->Append();
        qrySaldo->FieldByName(QStringLiteral("AccountID"))->SetValue(line.AccountID);
        qrySaldo->FieldByName(QStringLiteral("AccountName"))->SetAsString(line.AccountName);
        qrySaldo->FieldByName(QStringLiteral("id"))->SetAsInteger(line.CurrencyId);
        qrySaldo->FieldByName(QStringLiteral("Name"))->SetAsString(line.CurrencyName);
        qrySaldo->FieldByName(QStringLiteral("P"))->SetAsFloat(line.P);
        qrySaldo->FieldByName(QStringLiteral("R"))->SetAsFloat(line.R);
        qrySaldo->FieldByName(QStringLiteral("PR"))->SetAsFloat(line.PR);
        qrySaldo->Post();
    }
    qrySaldo->First();
    qrySaldo->EnableControls();
    // The sums are in the base currency, so dividing by the reduction rate converts them: SumPR
    // 9000 at rate 90 shows as "100.00".
    footer_[0] = FormatFloat(kTotalFormat, read.SumP / read.ReductionRate);
    footer_[1] = FormatFloat(kTotalFormat, read.SumR / read.ReductionRate);
    footer_[2] = FormatFloat(kTotalFormat, read.SumPR / read.ReductionRate);
    grdSaldo->RecomputeSummaries();
    emit Refreshed();
}

void TFormSaldo::grdSaldoCustomDrawFooter(TFooterCell& cell) const {
    const QString field = grdSaldo->Column(cell.Column).FieldName;
    // Cells are matched by field name, not position, so the texts follow a moved column; the
    // hidden id column's footer is left as the grid makes it.
    if (field == u"AccountName")
        cell.Text = QStringLiteral("ИТОГО :");
    else if (field == u"Name")
        cell.Text = currencyName_;
    else if (field == u"P")
        cell.Text = footer_[0];
    else if (field == u"R")
        cell.Text = footer_[1];
    else if (field == u"PR")
        cell.Text = footer_[2];
}
