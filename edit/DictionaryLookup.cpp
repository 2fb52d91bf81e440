/*
 * Implements the dictionary drop-down. Its list is an owned query whose text BuildSQL assembles on
 * every opening from the base SQL, the row-rights and column-constraint filters, the OnGetSQL hook
 * and a current-value clause. SetActive and Reactivate open and close that query. SetKeyValue
 * reopens it with the value written into the text whenever the value is not listed, while Refresh
 * reopens it with its old text. The browse button, the inner combo box's keys and the registered
 * browse function all lead back into SetKeyValue or LocateAndSet, then OnChange.
 */
#include "edit/DictionaryLookup.h"

#include "connect/Connect.h"
#include "meta/BaseClasses.h"
#include "platform/db/ado_query.h"
#include "platform/db/data_source.h"
#include "platform/widgets/record_values.h"
#include "sql/sql_comments.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QToolButton>

namespace {

// One function shared by every lookup in the process; it stays empty until RegisterBrowseFunction,
// which replaces any earlier one.
TLookupBrowseFunction& BrowseFunction() {
    static TLookupBrowseFunction function;
    return function;
}

bool IsEmptyValue(const QVariant& value) {
    return value.isNull() || !value.isValid();
}

QString IdText(const QVariant& value) {
    return QString::number(value.toLongLong());
}

} // namespace

TDictionaryLookup::TDictionaryLookup(QWidget* owner)
    : TDBLookupCombo(owner), list_(std::make_unique<TADOQuery>()), source_(new TDataSource(this)) {
    list_->SetParamCheck(false);
    source_->SetDataSet(list_.get());
    SetListSource(source_);
    BrowseButton()->setAccessibleName(QStringLiteral("Выбрать из справочника"));
    BrowseButton()->setToolTip(QStringLiteral("Выбрать из справочника (Alt+Enter)"));
    ComboBox()->installEventFilter(this);
    OnBrowseClick = [this] { Browse(); };
}

// The source is detached first because list_ is destroyed with the members, before the base
// destructor deletes source_, which still refers to it.
TDictionaryLookup::~TDictionaryLookup() {
    SetListSource(nullptr);
}

void TDictionaryLookup::RegisterBrowseFunction(TLookupBrowseFunction function) {
    BrowseFunction() = std::move(function);
}

bool TDictionaryLookup::CanBrowse() {
    return static_cast<bool>(BrowseFunction());
}

QString TDictionaryLookup::ListSQL() const {
    return list_->SQL().Text();
}

// An empty base text refuses activation and leaves active_ false, so a later call tries again;
// when Activate throws, active_ also stays unchanged.
void TDictionaryLookup::SetActive(bool active) {
    if (active == active_)
        return;
    if (active) {
        if (sql_.Count() == 0)
            return;
        Activate();
    } else {
        list_->Close();
    }
    active_ = active;
}

// The text is rebuilt on each opening so that changed filters and the stored value take effect; a
// lookup without its own connection takes the global one.
void TDictionaryLookup::Activate() {
    if (!Connection)
        Connection = ConnectInfo().Connection;
    list_->SetConnection(Connection);
    list_->SQL().SetText(BuildSQL());
    list_->Open();
    ApplyClientSort();
}

// Steps of the list's text: rights, constraint, the caller's last word, the
// empty modes, the current value, the server order; comments go last.
QString TDictionaryLookup::BuildSQL() {
    TStrings text;
    text.SetText(sql_.Text());
    // Rights are reloaded only when RightName differs from the cached ones.
    if (!RightName.isEmpty()) {
        if (constraints_.RightName != RightName) {
            constraints_.Connection = Connection;
            constraints_.LoadByName(RightName);
        }
        if (constraints_.RightLevel < rlFull)
            text.Add(constraints_.RowCondition({}, QStringLiteral("id")));
    }
    // Both must be set. Column 12 and value 5 add " and id in (select column_id from
    // _ConstraintByColumn cc where object_id = 12 and Source_column_id = 5)", so the base text
    // must end inside its where clause.
    if (ConstraintColumnID != -1 && ConstraintValue != -1) {
        text.Add(QStringLiteral(" and id in (select column_id from _ConstraintByColumn cc"));
        text.Add(QStringLiteral(" where object_id = ") + QString::number(ConstraintColumnID));
        text.Add(QStringLiteral(" and Source_column_id = ") + QString::number(ConstraintValue) +
                 u')');
    }
    QString sql = text.Text();
    // The hook sees the filtered text but not the clauses added below, so it cannot edit those
    // away.
    if (OnGetSQL)
        OnGetSQL(this, sql);
    text.SetText(sql);
    // "or" binds looser than "and", so "... and 1 = 0 or (id = 7)" lists only row 7. Tree and
    // Empty modes thus show nothing but the current value, and in any mode that clause lists the
    // value past every filter.
    if ((lookUpMode_ == lmTree || Empty) && AddID)
        text.Add(QStringLiteral(" and 1 = 0"));
    valueAdded_ = false;
    if (!IsEmptyValue(storedValue_) && AddID) {
        valueAdded_ = true;
        const TMetaTable* linked = Link ? Link->LinkTable : nullptr;
        const QString alias = linked ? linked->Alias : QString();
        // The id is qualified with the linked table's alias when that alias appears anywhere in
        // the text (a plain substring match).
        if (!alias.isEmpty() && sql.contains(alias))
            text.Add(QStringLiteral(" or (") + alias + QStringLiteral(".id = ") +
                     IdText(storedValue_) + u')');
        else
            text.Add(QStringLiteral(" or (id = ") + IdText(storedValue_) + u')');
    }
    if (!SortField.isEmpty() && SortMode == smAsc)
        text.Add(QStringLiteral("order by ") + SortField);
    else if (!SortField.isEmpty() && SortMode == smDesc)
        text.Add(QStringLiteral("order by ") + SortField + QStringLiteral(" desc"));
    return RemoveSQLComments(text.Text());
}

// Applies only without a server SortField; it sorts on the list field, or on "Name" when none is
// set.
void TDictionaryLookup::ApplyClientSort() {
    if (!SortField.isEmpty())
        return;
    const QString field = ListFieldName().isEmpty() ? QStringLiteral("Name") : ListFieldName();
    if (SortMode == smAsc)
        list_->SetSort(field + QStringLiteral(" ASC"));
    else if (SortMode == smDesc)
        list_->SetSort(field + QStringLiteral(" DESC"));
    else
        list_->SetSort({});
}

// Returns false while the list is closed; ids compare as 64-bit integers over the visible rows
// only, so a null value compares as 0.
bool TDictionaryLookup::Listed(const QVariant& value) const {
    const TField* key = list_->Active() ? list_->FindField(KeyFieldName()) : nullptr;
    if (!key)
        return false;
    for (quint32 row : list_->VisibleRows()) {
        const QVariant id = RecordValue(*key, row);
        if (!IsEmptyValue(id) && id.toLongLong() == value.toLongLong())
            return true;
    }
    return false;
}

void TDictionaryLookup::Reactivate() {
    SetActive(false);
    SetActive(true);
}

void TDictionaryLookup::SetKeyValue(const QVariant& value) {
    // Cleared on every call, so only the newest value ever sits in the text.
    storedValue_ = QVariant();
    if (!IsEmptyValue(value)) {
        SetActive(true);
        // Reopens when the value is missing, or when an earlier added value's clause must be
        // replaced. With rows 1 to 3 listed, value 7 reopens the list with "or (id = 7)".
        if (active_ && (!Listed(value) || valueAdded_)) {
            storedValue_ = value;
            Reactivate();
        }
    } else if (lookUpMode_ == lmTree || Empty || valueAdded_) {
        // A lookup left inactive on purpose (its constraining column is
        // empty) stays so.
        if (active_)
            Reactivate();
        valueAdded_ = false;
    }
    TDBLookupCombo::SetKeyValue(value);
}

// When the value is still missing after one refresh, nothing is set and the current value stays.
void TDictionaryLookup::LocateAndSet(const QVariant& value) {
    if (!active_)
        return;
    if (!Listed(value))
        Refresh();
    if (Listed(value))
        SetKeyValue(value);
}

void TDictionaryLookup::Refresh() {
    if (!active_)
        return;
    list_->DisableControls();
    try {
        list_->Close();
        list_->Open();
    } catch (...) {
        list_->EnableControls();
        throw;
    }
    list_->EnableControls();
}

void TDictionaryLookup::SetLookUpMode(TLookUpMode mode) {
    lookUpMode_ = mode;
    ComboBox()->setEditable(false);
    ComboBox()->setProperty("treeMode", mode == lmTree);
    // A button wanted in list mode needs SetBrowseButtonShown after this.
    SetBrowseButtonShown(mode == lmTree);
}

void TDictionaryLookup::SetBrowseButtonShown(bool shown) {
    browseWanted_ = shown;
    BrowseButton()->setVisible(shown && CanBrowse());
}

void TDictionaryLookup::Browse() {
    if (LocalName.isEmpty() || !CanBrowse())
        return;
    const std::optional<QVariant> chosen = BrowseFunction()(*this);
    if (chosen) {
        // Refreshed first so that a row added in the browser can be listed.
        Refresh();
        // SetKeyValue lists the value through the current-value clause; LocateAndSet sets it only
        // when the list shows it.
        if (lookUpMode_ == lmTree || Empty || !NeedLocate)
            SetKeyValue(*chosen);
        else
            LocateAndSet(*chosen);
        if (OnChange)
            OnChange();
    }
    if (QWidget* main = QApplication::activeWindow())
        main->activateWindow();
}

void TDictionaryLookup::ClearByKey() {
    SetKeyValue(QVariant());
    if (DataLink().Field())
        DataLink().UpdateRecord(QVariant());
    if (OnChange)
        OnChange();
}

// Only keys of the inner combo box are handled, and those are consumed. Backspace clears only in
// tree mode, F5 works only while the popup is closed, and Alt+Enter only while the browse button
// is visible.
bool TDictionaryLookup::eventFilter(QObject* watched, QEvent* event) {
    if (watched != ComboBox() || event->type() != QEvent::KeyPress)
        return TDBLookupCombo::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Delete ||
        (key->key() == Qt::Key_Backspace && lookUpMode_ == lmTree)) {
        ClearByKey();
        return true;
    }
    if (key->key() == Qt::Key_F5 && active_ && !ComboBox()->view()->isVisible()) {
        Refresh();
        return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        key->modifiers().testFlag(Qt::AltModifier) && BrowseButton()->isVisible()) {
        Browse();
        return true;
    }
    return TDBLookupCombo::eventFilter(watched, event);
}
