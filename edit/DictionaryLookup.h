// The drop-down that refers a row to a row of a dictionary or journal: it
// shows the referred row's "Name" and holds its "id". The list is an SQL
// text plus filters (the user's row rights on the referred table, the
// constraint by another column's value) and always keeps the current value
// listed, even when the filters would drop it. The browse button opens the
// full dictionary or journal browser in choice mode once a browse function
// is registered by the layer that owns the browsers.
#pragma once

#include "meta/right_constraints.h"
#include "platform/db/strings.h"
#include "platform/widgets/db_lookup_combo.h"

#include <functional>
#include <memory>
#include <optional>

class TADOConnection;
class TADOQuery;
class TMetaColumn;
class TMetaLink;

enum TLookUpMode { lmList, lmTree };
enum TSortMode { smNone, smAsc, smDesc };
enum TButtonBrowserStyle { bbsBrowser, bbsRegister };

class TDictionaryLookup;

// Opens the browser the lookup asks for (its BrowserStyle, LocalName,
// RegisterName, RightName, constraint and OnlyChlildren) in choice mode,
// modally; the chosen row's id, or nothing when the user cancelled.
using TLookupBrowseFunction = std::function<std::optional<QVariant>(TDictionaryLookup& lookup)>;

class TDictionaryLookup : public TDBLookupCombo {
    Q_OBJECT
public:
    using TGetSQLEvent = std::function<void(TDictionaryLookup* sender, QString& sql)>;

    explicit TDictionaryLookup(QWidget* owner = nullptr);
    ~TDictionaryLookup() override;

    // Registered once by the program; without it the browse button stays
    // hidden.
    static void RegisterBrowseFunction(TLookupBrowseFunction function);
    static bool CanBrowse();

    bool AddID = true;
    bool NeedLocate = false;
    TADOConnection* Connection = nullptr;
    int ConstraintColumnID = -1;
    int ConstraintValue = -1;
    bool Empty = false;
    QString LocalName;
    QString RegisterName;
    QString RightName;
    TSortMode SortMode = smAsc;
    QString SortField;
    bool OnlyChlildren = false;
    TGetSQLEvent OnGetSQL;
    TButtonBrowserStyle BrowserStyle = bbsBrowser;

    bool Active() const { return active_; }
    void SetActive(bool active);
    TLookUpMode LookUpMode() const { return lookUpMode_; }
    void SetLookUpMode(TLookUpMode mode);
    TStrings& SQL() { return sql_; }

    // The column the lookup edits and the link it belongs to (set by the
    // edit controller); the link's table alias names the current value.
    TMetaColumn* Column = nullptr;
    TMetaLink* Link = nullptr;

    // Keeps a value the filters drop listed through the current-value clause.
    void SetKeyValue(const QVariant& value);
    // Selects the row, reopening the list when it is not listed yet.
    void LocateAndSet(const QVariant& value);
    // Reopens the open list with its sort.
    void Refresh();
    // Shows the browse button when a browse function is registered.
    void SetBrowseButtonShown(bool shown);
    // The browse button's work: choose in the browser, then take the row.
    void Browse();

    TADOQuery& ListQuery() const { return *list_; }
    // The text the list was last opened with.
    QString ListSQL() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Activate();
    QString BuildSQL();
    void ApplyClientSort();
    bool Listed(const QVariant& value) const;
    void Reactivate();
    void ClearByKey();

    std::unique_ptr<TADOQuery> list_;
    TDataSource* source_;
    TStrings sql_;
    TRightConstraints constraints_;
    QVariant storedValue_;
    bool valueAdded_ = false;
    bool active_ = false;
    bool browseWanted_ = false;
    TLookUpMode lookUpMode_ = lmList;
};
