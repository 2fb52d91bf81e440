// The editor of one money movement: type, amount and currency, date,
// counterparty, the accounts the money leaves and enters, a comment, and
// the budget article chosen in the tree of the type's articles beside them.
// The account boxes follow the type's direction (an income enters an
// account, an expense leaves one, a transfer does both), a transfer needs
// two different accounts, and the last account used is offered next time.
#pragma once

#include "edit/f_EditTemplate.h"

#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QPlainTextEdit;
class TDataSet;
class TDateTimeEdit;
class TDictionaryLookup;
class TFormGroupBudget;
class TNumberEdit;

class TFormDvizhenieDenegEdit : public TFormEditTemplate {
    Q_OBJECT
public:
    explicit TFormDvizhenieDenegEdit(QWidget* owner = nullptr);
    ~TFormDvizhenieDenegEdit() override;

    QWidget* pnlGroupBudget;
    TDictionaryLookup* cbTypeOper_ID;
    TNumberEdit* edSumma;
    TDictionaryLookup* cbCurrent_ID;
    TDateTimeEdit* edDate;
    TDictionaryLookup* cbPeople;
    TDictionaryLookup* cbAccountFrom;
    TDictionaryLookup* cbAccountTo;
    QPlainTextEdit* edComment;
    QLabel* lbPeople;
    QLabel* lbAccountFrom;
    QLabel* lbAccountTo;
    // The embedded article tree; nullptr when the articles cannot be opened.
    TFormGroupBudget* GroupBudget = nullptr;

    void PrepareEdit(int mode, TDataSet* dataSet, int databaseIndex, int fixedValue,
                     const QString& fixedColumn, const QVariant& parentId) override;
    void SaveAndNew() override;
    void ArrangeTabOrder() override;
    void done(int result) override;

    // The type and currency of a new row, set before the window shows.
    void PresetNewOperation(int typeId, int currencyId);
    // The current type's direction: 1 income, -1 expense, 0 transfer; none
    // without a type.
    std::optional<int> PlusMinus() const;
    // The settings key of the remembered account.
    static QString SettingsKey();

    void cbTypeOper_IDKeyValueChanged();
    void EditControllerCheckValues(TDataSet* dataSet, bool& apply);
    void EditControllerUpdate(TDataSet* dataSet);
    void EditControllerAfterPost(TDataSet* dataSet);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void BuildControls();
    QVariant TypeValue(const QString& field) const;
    QString TypeSubtree(int article) const;
    void RestrictArticles();

    bool shown_ = false;
    std::vector<std::pair<QLabel*, QString>> captions_;
};

// Makes the editor known to the journals by its class name.
void RegisterDvizhenieDenegEdit();
