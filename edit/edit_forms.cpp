#include "edit/edit_forms.h"

#include "browsers/browser_class.h"
#include "browsers/f_Browser.h"
#include "browsers/f_RegisterBrowserBase.h"
#include "connect/Connect.h"
#include "edit/DictionaryLookup.h"
#include "edit/f_EditTemplate.h"
#include "meta/BaseClasses.h"
#include "meta/Register.h"
#include "meta/meta_query.h"
#include "meta/right_constraints.h"
#include "platform/widgets/data_grid_base.h"
#include "platform/widgets/db_tree_list.h"

namespace {

// The row chosen in the browser's modal run; none when the user cancels.
template <class Browser> std::optional<QVariant> RunChoice(Browser& browser) {
    if (browser.ShowModal() != mrOk)
        return std::nullopt;
    const int id = browser.CheckedIds().SingleId;
    if (id < 0)
        return std::nullopt;
    return QVariant(id);
}

bool HasConstraint(const TDictionaryLookup& lookup) {
    return lookup.ConstraintColumnID != -1 && lookup.ConstraintValue != -1;
}

// The dictionary's browser in single choice on the lookup's current value,
// limited as the lookup's list is: by the row rights of its right name and
// by its constraint, so it offers no row the list would refuse.
std::optional<QVariant> ChooseInDictionary(TDictionaryLookup& lookup) {
    const TBrowserClass& browserClass = FormBrowserClass();
    if (!browserClass.CreateDictionary)
        return std::nullopt;
    auto info = std::make_unique<TBrowserInfo>();
    info->RightName = lookup.RightName;
    if (HasConstraint(lookup)) {
        info->ConstraintColumnId = lookup.ConstraintColumnID;
        info->ConstraintValue = lookup.ConstraintValue;
    }
    std::unique_ptr<TFormBrowser> browser(
        browserClass.CreateDictionary(lookup.LocalName, std::move(info)));
    if (!browser)
        return std::nullopt;
    browser->SetLeavesOnly(lookup.OnlyChlildren);
    browser->SetSelectMode(smSingle);
    if (!lookup.KeyValue().isNull())
        browser->tlMain->FocusKey(lookup.KeyValue().toInt());
    return RunChoice(*browser);
}

// The lookup's limits as a condition on the journal's main table.
QString JournalRestriction(const TDictionaryLookup& lookup, TFormRegisterBrowserBase& journal) {
    const QString alias = journal.MainTable()->GetAliasRef();
    QString where;
    if (!lookup.RightName.isEmpty()) {
        TRightConstraints rights;
        rights.Connection = lookup.Connection;
        rights.LoadByName(lookup.RightName);
        if (rights.RightLevel < rlFull)
            where += rights.RowCondition(alias, QStringLiteral("id"));
    }
    if (HasConstraint(lookup))
        where += SQLOf(journal.Register().DatabaseId)
                     .ConstraintByColumnCondition(alias, lookup.ConstraintColumnID,
                                                  lookup.ConstraintValue);
    return where;
}

// The journal's window in single choice, limited as the lookup's list is;
// a current value the journal's rows do not show is shown alone, chosen.
std::optional<QVariant> ChooseInJournal(TDictionaryLookup& lookup) {
    const QString name = lookup.RegisterName.isEmpty() ? lookup.LocalName : lookup.RegisterName;
    const TBrowserClass* browserClass = FindBrowserClass(name, bkRegister);
    if (!browserClass || !browserClass->CreateRegister)
        return std::nullopt;
    std::unique_ptr<QWidget> window(browserClass->CreateRegister(name));
    auto* journal = qobject_cast<TFormRegisterBrowserBase*>(window.get());
    if (!journal || !journal->MainTable())
        return std::nullopt;
    journal->Info().ExtraWhere = JournalRestriction(lookup, *journal);
    journal->RefreshData();
    journal->SetSelectMode(smSingle);
    const QVariant current = lookup.KeyValue();
    if (!current.isNull() && !journal->GridControl()->FocusKey(current))
        journal->SetChosenId(current);
    return RunChoice(*journal);
}

std::optional<QVariant> ChooseInBrowser(TDictionaryLookup& lookup) {
    return lookup.BrowserStyle == bbsRegister ? ChooseInJournal(lookup)
                                              : ChooseInDictionary(lookup);
}

} // namespace

void RegisterEditForms() {
    SetEditFormGeneratorFactory([](TMetaTable& table, TDataSet& dataSet) {
        auto generator = std::make_unique<TEditFormGenerator>(table, dataSet);
        generator->MetaVisibility = true;
        return std::unique_ptr<IEditFormGenerator>(std::move(generator));
    });
    TDictionaryLookup::RegisterBrowseFunction(ChooseInBrowser);
}
