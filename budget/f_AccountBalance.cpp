/*
 * Account balances window on the shared money report form. It sets its names and title and hides
 * the actions the balance has no use for. Once the browser exists, it hides the filter's amount
 * node. It fills cdsBalance through BuildAccountBalance and keeps the returned currencies for
 * Currencies().
 */
#include "budget/f_AccountBalance.h"

#include "connect/Connect.h"
#include "filters/f_Filter.h"
#include "platform/db/client_data_set.h"

#include <QAction>
#include <QTreeWidgetItem>

TFormAccountBalance::TFormAccountBalance(QWidget* parent)
    : TFormMoneyReport(parent), cdsBalance(&ReportData()) {
    setObjectName(QStringLiteral("FormAccountBalance"));
    setWindowTitle(QStringLiteral("Остатки на счетах"));
    cdsBalance->setObjectName(QStringLiteral("cdsBalance"));
    actDetail->setVisible(false);
    for (QAction* unused : {actGraphByGrid, actAddIndicator, actAddChild})
        unused->setVisible(false);
}

QHash<QString, QString> TFormAccountBalance::FilterAliases() const {
    return {{QStringLiteral("dvizheniedeneg"), QStringLiteral("DD")},
            {QStringLiteral("account"), QStringLiteral("accnt")},
            {QStringLiteral("currency"), QStringLiteral("C")},
            {QStringLiteral("typeoper"), QStringLiteral("toper")}};
}

// A balance is the sum of every movement: a filter on the amount makes no
// balance, so its node is not offered.
void TFormAccountBalance::BrowserCreated() {
    TFormMoneyReport::BrowserCreated();
    // Without a TFormFilter window, the amount node is left as the base made it.
    if (auto* filter = dynamic_cast<TFormFilter*>(FilterWindow())) {
        if (TFilterNode* amount = filter->FindNode(QStringLiteral("Summa")))
            amount->Item->setHidden(true);
    }
}

void TFormAccountBalance::BuildReport(const QString& where) {
    // The shared connection is dereferenced, so it must be open when the report is built.
    currencies_ = BuildAccountBalance(*cdsBalance, *ConnectInfo().Connection, Scripts(), where,
                                      ReductionCurrencyId());
}
