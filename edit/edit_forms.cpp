#include "edit/edit_forms.h"

#include "browsers/browser_class.h"
#include "browsers/f_Browser.h"
#include "connect/Connect.h"
#include "edit/DictionaryLookup.h"
#include "edit/f_EditTemplate.h"
#include "platform/widgets/db_tree_list.h"

namespace {

// The dictionary's browser in single choice, on the lookup's current value.
std::optional<QVariant> ChooseInBrowser(TDictionaryLookup& lookup) {
    if (lookup.BrowserStyle == bbsRegister)
        return std::nullopt; // journals choose through their own window
    std::unique_ptr<TFormBrowser> browser(OpenDictionaryBrowser(
        &FormBrowserClass(), QString(), lookup.LocalName, ConnectInfo().CurrentDatabaseId));
    if (!browser)
        return std::nullopt;
    browser->SetLeavesOnly(lookup.OnlyChlildren);
    browser->SetSelectMode(smSingle);
    if (!lookup.KeyValue().isNull())
        browser->tlMain->FocusKey(lookup.KeyValue().toInt());
    if (browser->ShowModal() != mrOk)
        return std::nullopt;
    const int id = browser->CheckedIds().SingleId;
    if (id < 0)
        return std::nullopt;
    return QVariant(id);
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
