// The remainders panel "Остатки" of the money journal: what every account
// received, spent and holds per currency, with a "Без счета" line per
// currency for rows without accounts, and the footer "ИТОГО :" converted
// into the journal's reduction currency at the rates now.
//
// The lines are read on a connection of the panel's own in a worker thread
// (the database runs in WAL mode, so the read sees every committed row and
// blocks no writer); the journal stays responsive while they are read, and
// the grid is filled in the window's thread when they arrive.
#pragma once

#include <QFutureWatcher>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <vector>

class TADOConnection;
class TClientDataSet;
class TDataSource;
class TJournalGrid;
struct TFooterCell;

// One line of the panel.
struct TSaldoLine {
    QVariant AccountID; // null for "Без счета"
    QString AccountName;
    int CurrencyId = 0;
    QString CurrencyName;
    double P = 0;
    double R = 0;
    double PR = 0;
};

// What one read of the panel found.
struct TSaldoRead {
    std::vector<TSaldoLine> Lines;
    // Received, spent and remainder over all lines in the base currency.
    double SumP = 0;
    double SumR = 0;
    double SumPR = 0;
    // The reduction currency's rate now; 1 without one.
    double ReductionRate = 1;
    // The message of a failed read; empty when it succeeded.
    QString Error;
};

// What a read needs: the database file, and the texts of the lines and of
// the currencies' rates now.
struct TSaldoTexts {
    QString Path;
    QString Password;
    QString Remainders;
    QString Rates;
    int ReductionId = 0;
};

class TFormSaldo : public QWidget {
    Q_OBJECT
public:
    // Reads the database the connection has open.
    explicit TFormSaldo(TADOConnection* connection, QWidget* parent = nullptr);
    ~TFormSaldo() override;

    TJournalGrid* grdSaldo;
    TClientDataSet* qrySaldo;
    TDataSource* dsSaldo;

    // The reduction currency of the footer; 0 (none) at first, when the
    // footer shows the base currency.
    void SetCurrency(int id, const QString& name);
    int CurrencyId() const { return currencyId_; }
    QString CurrencyName() const { return currencyName_; }

    // Reads the lines again; returns at once. A refresh asked while one runs
    // follows it, so the panel ends on the latest rows.
    void Refresh();
    // From the refresh until its rows are shown.
    bool Busy() const { return reading_; }

    // The lines' text in the current database's dialect; empty without a
    // budget script set.
    QString RemaindersSql() const;

signals:
    // The grid and the footer show the rows of the last refresh.
    void Refreshed();

private:
    void BuildGrid();
    TSaldoTexts Texts() const;
    void StartRead();
    void ReadFinished();
    void Show(const TSaldoRead& read);
    void grdSaldoCustomDrawFooter(TFooterCell& cell) const;

    TADOConnection* connection_;
    int currencyId_ = 0;
    QString currencyName_;
    QFutureWatcher<TSaldoRead> watcher_;
    bool pending_ = false;
    bool reading_ = false;
    QString footer_[3];
};
