/*
 * Keeps a registry that maps lowercased, trimmed local names to browser classes, and opens
 * browsers from it. A lookup falls back by kind to a default class. For dictionaries the default
 * is the built-in TFormBrowser class; for registers it is whatever SetFormRegisterBrowserClass
 * stored. The open, embed and master-link functions branch on the created widget. Register
 * browsers are handled through IRegisterBrowser. Dictionary browsers are TFormBrowser forms whose
 * link info is set and whose data is then refreshed.
 */
#include "browsers/browser_class.h"

#include "browsers/browser_hooks.h"
#include "browsers/f_Browser.h"
#include "connect/Connect.h"
#include "meta/Dictionary.h"
#include "meta/DictionaryQuery.h"
#include "meta/ProcedureQuery.h"
#include "platform/db/ado_query.h"
#include "platform/widgets/message_boxes.h"
#include "platform/widgets/window_utils.h"

#include <QToolBar>

#include <algorithm>

namespace {

const TBrowserClass*& RegisterBrowserClassSlot() {
    // Null until SetFormRegisterBrowserClass stores a class.
    static const TBrowserClass* registered = nullptr;
    return registered;
}

// Restores the current database however the scope is left.
class TCurrentDatabaseGuard {
public:
    // The current id is saved before switching, so the destructor restores the caller's database
    // even when creation throws.
    explicit TCurrentDatabaseGuard(int databaseIndex) : saved_(ConnectInfo().CurrentDatabaseId) {
        ConnectInfo().SetCurrentDatabase(databaseIndex);
    }
    ~TCurrentDatabaseGuard() { ConnectInfo().SetCurrentDatabase(saved_); }
    TCurrentDatabaseGuard(const TCurrentDatabaseGuard&) = delete;
    TCurrentDatabaseGuard& operator=(const TCurrentDatabaseGuard&) = delete;

private:
    int saved_;
};

} // namespace

void TClassBrowser::Register(const QString& localName, const TBrowserClass* browserClass) {
    // Keys ignore case and surrounding spaces: " Cash " is stored as "cash".
    const QString key = localName.trimmed().toLower();
    // Inserting at the lower bound keeps entries_ sorted. A repeated name goes in before the
    // existing entry, so the linear scan in FindBrowserClass returns the newest registration.
    const auto at = std::lower_bound(
        entries_.begin(), entries_.end(), key,
        [](const auto& entry, const QString& wanted) { return entry.first < wanted; });
    entries_.insert(at, {key, browserClass});
}

void TClassBrowser::Unregister(const QString& localName) {
    const QString key = localName.trimmed().toLower();
    // Removes every entry with the key, duplicates included.
    std::erase_if(entries_, [&key](const auto& entry) { return entry.first == key; });
}

const TBrowserClass* TClassBrowser::FindBrowserClass(const QString& localName, int kind) const {
    const QString key = localName.trimmed().toLower();
    // An empty name skips the scan and goes straight to the default for the kind.
    if (!key.isEmpty()) {
        for (const auto& [name, browserClass] : entries_) {
            if (name == key)
                return browserClass;
        }
    }
    // The register fallback is still null when no default and no register class were set; the
    // dictionary fallback never is.
    if (kind == bkRegister)
        return DefaultRegisterClass ? DefaultRegisterClass : FormRegisterBrowserClass();
    return DefaultDictionaryClass ? DefaultDictionaryClass : &FormBrowserClass();
}

TClassBrowser& ClassBrowser() {
    static TClassBrowser registry;
    return registry;
}

const TBrowserClass& FormBrowserClass() {
    // Built on first use. Its create function hands the caller a new TFormBrowser filled by
    // CreateByName, and the caller owns it.
    static const TBrowserClass formBrowser{
        QStringLiteral("TFormBrowser"),
        false,
        [](const QString& localName, std::unique_ptr<TBrowserInfo> info) {
            auto* browser = new TFormBrowser;
            browser->CreateByName(localName, std::move(info));
            return browser;
        },
        {}};
    return formBrowser;
}

void SetFormRegisterBrowserClass(const TBrowserClass* browserClass) {
    RegisterBrowserClassSlot() = browserClass;
}

const TBrowserClass* FormRegisterBrowserClass() {
    return RegisterBrowserClassSlot();
}

const TBrowserClass* FindBrowserClass(const QString& localName, int kind) {
    return ClassBrowser().FindBrowserClass(localName, kind);
}

int BrowserKind(const TBrowserClass* browserClass) {
    // A null class counts as a dictionary, so OpenBrowserByName without a class falls back to the
    // dictionary default unless the name is registered.
    return browserClass && browserClass->IsRegister ? bkRegister : bkDictionary;
}

QWidget* OpenBrowserByName(const QString& localName, const TBrowserClass* browserClass) {
    if (!browserClass)
        browserClass = FindBrowserClass(localName, BrowserKind(nullptr));
    if (!browserClass)
        return nullptr;
    if (browserClass->IsRegister)
        return browserClass->CreateRegister ? browserClass->CreateRegister(localName) : nullptr;
    if (!browserClass->CreateDictionary)
        return nullptr;
    // Dictionaries opened by name use database 0 and no link field.
    return OpenDictionaryBrowser(browserClass, QString(), localName, 0);
}

TFormBrowser* OpenDictionaryBrowser(const TBrowserClass* browserClass, const QString& linkField,
                                    const QString& localName, int databaseIndex) {
    if (!browserClass)
        browserClass = &FormBrowserClass();
    if (!browserClass->CreateDictionary)
        return nullptr;
    std::unique_ptr<TBrowserInfo> info;
    // Browser info is made only when a link field is given, starting with link value 0; otherwise
    // the create function gets null.
    if (!linkField.isEmpty()) {
        info = std::make_unique<TBrowserInfo>();
        info->LinkField = linkField;
        info->LinkValue = 0;
    }
    TCurrentDatabaseGuard database(databaseIndex);
    return browserClass->CreateDictionary(localName, std::move(info));
}

int ShowBrowserModal(TFormBrowser* browser, const QString& linkField, int linkValue) {
    browser->Info().LinkField = linkField;
    browser->Info().LinkValue = linkValue;
    // The link is set before the refresh, so the reload uses the new value.
    browser->RefreshData();
    return browser->ShowModal();
}

QWidget* OpenEmbeddedBrowser(const QString& localName, const TBrowserClass* browserClass,
                             QWidget* parentControl, const QString& linkField) {
    QWidget* browser = OpenBrowserByName(localName, browserClass);
    if (!browser)
        return nullptr;
    if (auto* journal = dynamic_cast<IRegisterBrowser*>(browser)) {
        journal->SetEmbedded(true);
    } else if (auto* dictionary = qobject_cast<TFormBrowser*>(browser)) {
        // Embedded dictionaries have their toolbars hidden and disabled, and their design panels
        // action hidden.
        SetToolbarsVisible(dictionary, false);
        for (QToolBar* bar : dictionary->findChildren<QToolBar*>())
            bar->setEnabled(false);
        dictionary->actDesignPanels->setVisible(false);
    }
    DockInto(browser, parentControl);
    // A null link value gives dictionaries link value 0.
    SetBrowserMasterLink(browser, linkField, QVariant());
    return browser;
}

void SetBrowserMasterLink(QWidget* browser, const QString& linkField, const QVariant& value) {
    if (auto* journal = dynamic_cast<IRegisterBrowser*>(browser)) {
        journal->SetMasterLink(linkField, value);
        return;
    }
    auto* dictionary = qobject_cast<TFormBrowser*>(browser);
    if (!dictionary || !dictionary->MainTable())
        return;
    dictionary->Info().LinkField = linkField;
    dictionary->Info().LinkValue = value.isNull() ? 0 : value.toInt();
    // Working copies are temporary tables of a server; a database file shows
    // the master's rows through the link condition alone.
    if (DatabaseKind == dkMSSQLServer)
        dictionary->MainTable()->MakeWorkingCopy(linkField, value.isNull() ? QVariant(0) : value,
                                                 QString());
    // The dictionary SQL is retaken after the link changes and before the refresh, so the reload
    // reads the new condition.
    dictionary->TakeDictionarySQL();
    dictionary->RefreshData();
}

void SaveBrowserMasterLink(QWidget* browser, const QString& linkField, const QVariant& value,
                           bool flag) {
    if (auto* journal = dynamic_cast<IRegisterBrowser*>(browser)) {
        journal->SaveMasterLink(linkField, value, flag);
        return;
    }
    auto* dictionary = qobject_cast<TFormBrowser*>(browser);
    // Nothing is saved unless the main table has a substitute name.
    if (!dictionary || !dictionary->MainTable() ||
        dictionary->MainTable()->SubstituteName.isEmpty())
        return;
    // The registry's current connection is read at this point and captured; SaveWorkingCopy runs
    // its statements through it.
    TADOConnection* connection = ConnectInfo().Connection;
    dictionary->MainTable()->SaveWorkingCopy(
        [connection](const QString& sql) { connection->Execute(sql); }, linkField, flag, value);
}

int EditProcedureParameters(TProcedureQuery& procedureQuery, const QString& editFormClass,
                            TDataSet* dataSet) {
    Q_UNUSED(editFormClass);
    Q_UNUSED(dataSet);
    // With no parameters there is nothing to enter, so the call succeeds at once with mrOk.
    if (procedureQuery.Parameters().Count() == 0)
        return mrOk;
    ShowWarning(QStringLiteral("Параметры процедуры \"") + procedureQuery.LocalName() +
                QStringLiteral("\" нельзя ввести: форма ввода параметров ещё не подключена."));
    return mrCancel;
}
