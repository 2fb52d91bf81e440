/*
 * Implements the shared cursor of the data sets. Open lets the subclass's InternalOpen define
 * fields and fill the row store, then builds rows_ as physical row numbers, sorts them and binds
 * the filter. VisibleRows picks either rows_ or the filtered subset, so cursor_ is an index into
 * the visible list while bookmarks are physical rows. Editing copies a row into buffer_ in
 * store-column order, and Post calls InternalPost before touching the store. Navigation, filter,
 * sort and insert first call CheckBrowseMode, which posts or cancels a pending edit.
 */
#include "platform/db/data_set.h"

#include "platform/db/data_source.h"
#include "platform/db/filter_expression.h"
#include "platform/db/value_compare.h"

#include <algorithm>
#include <numeric>

namespace {

// A handler is called only when one is assigned; calling an empty std::function would throw.
void Fire(const TDataSet::TDataSetNotifyEvent& event, TDataSet* dataSet) {
    if (event) {
        event(dataSet);
    }
}

// One parsed sort item; the field comes from FieldByName, so an unknown name raises before any row
// is reordered.
struct SortKey {
    TField* field = nullptr;
    bool descending = false;
};

} // namespace

TDataSet::TDataSet(QObject* owner) : QObject(owner) {}

// Each source gets DataSetDestroyed, which clears its pointer, and each remaining field is
// detached, so neither keeps pointing at this set.
TDataSet::~TDataSet() {
    for (TDataSource* source : sources_) {
        source->DataSetDestroyed();
    }
    for (TField* field : fields_) {
        field->DetachFromDataSet();
    }
}

// Opening and closing

void TDataSet::Open() {
    // Opening an open set does nothing, and BeforeOpen does not fire.
    if (Active()) {
        return;
    }
    Fire(BeforeOpen, this);
    try {
        InternalOpen();
        // rows_ starts in physical order, e.g. three stored rows give {0, 1, 2}.
        rows_.resize(store_.RowCount());
        std::iota(rows_.begin(), rows_.end(), 0u);
        if (!sortText_.isEmpty()) {
            // The sort text may have been set while closed, so an unknown field name raises here
            // and goes through the catch below.
            SortRows(sortText_);
        }
        if (filter_) {
            // A filter parsed while closed has no fields yet; its names are bound only now that
            // the fields exist.
            BindFilter(*filter_);
        }
    } catch (...) {
        // Undoes a partial open so the set stays inactive and can be opened again: dynamic fields
        // are freed, the others unbound and the store emptied, then the error is rethrown. The
        // state was never changed.
        InternalClose();
        FreeDynamicFields();
        for (TField* field : fields_) {
            field->BindColumn(-1);
        }
        columnFields_.clear();
        store_.Reset({});
        rows_.clear();
        throw;
    }
    RebuildFilteredRows();
    // After opening, Bof is always true; Eof is true only when no row is visible.
    cursor_ = IsEmpty() ? -1 : 0;
    bof_ = true;
    eof_ = IsEmpty();
    SetState(dsBrowse);
    Notify(deDataSetChange);
    Fire(AfterOpen, this);
}

void TDataSet::Close() {
    if (!Active()) {
        return;
    }
    Fire(BeforeClose, this);
    // Close discards a pending edit without posting it.
    buffer_.clear();
    modified_ = false;
    InternalClose();
    FreeDynamicFields();
    for (TField* field : fields_) {
        field->BindColumn(-1);
    }
    columnFields_.clear();
    store_.Reset({});
    rows_.clear();
    filteredRows_.clear();
    // With the filter inactive, VisibleRows returns the now-empty rows_.
    filterActive_ = false;
    cursor_ = -1;
    bof_ = eof_ = true;
    SetState(dsInactive);
    Notify(deDataSetChange);
    Fire(AfterClose, this);
}

void TDataSet::SetActive(bool active) {
    if (active) {
        Open();
    } else {
        Close();
    }
}

// Fields already present when opening are bound by name instead of new ones being created. Every
// field is unbound first, so EndDefineFields can find those the result lacks.
void TDataSet::BeginDefineFields() {
    columnFields_.clear();
    definedKinds_.clear();
    bindingPersistent_ = !fields_.empty();
    for (TField* field : fields_) {
        field->BindColumn(-1);
    }
}

// In binding mode, a result column with no field of that name returns -1 and gets no store column,
// and a field of another type raises, naming both class names. The throwaway field exists only to
// get the expected class name. The column number is the count bound so far, e.g. the third bound
// column gets 2.
int TDataSet::DefineField(TFieldType type, const QString& name, int size) {
    TField* field = nullptr;
    if (bindingPersistent_) {
        field = FindField(name);
        if (!field) {
            return -1;
        }
        if (field->DataType() != type) {
            std::unique_ptr<TField> expected(CreateField(type));
            throw EDatabaseError(
                QStringLiteral("Поле '%1': тип %2 не совпадает с типом результата %3")
                    .arg(name, QString::fromLatin1(field->metaObject()->className()),
                         QString::fromLatin1(expected->metaObject()->className())));
        }
    } else {
        field = CreateField(type, this);
        field->SetFieldName(name);
        field->SetSize(size);
        field->AttachDynamic(this);
        fields_.push_back(field);
    }
    const int column = static_cast<int>(columnFields_.size());
    field->BindColumn(column);
    columnFields_.push_back(field);
    definedKinds_.push_back(field->StorageKind());
    return column;
}

// A field still unbound here is missing from the result, so it raises. The store then gets one
// column per bound field, in the order they were defined.
void TDataSet::EndDefineFields() {
    for (TField* field : fields_) {
        if (field->StoreColumn() < 0) {
            throw EDatabaseError(QStringLiteral("Поле '%1' не найдено").arg(field->FieldName()));
        }
    }
    store_.Reset(definedKinds_);
}

void TDataSet::FreeDynamicFields() {
    // Only non-persistent fields are freed. They are collected first so fields_ no longer holds
    // them when they are deleted.
    std::vector<TField*> dynamic;
    for (TField* field : fields_) {
        if (!field->IsPersistent()) {
            dynamic.push_back(field);
        }
    }
    fields_.erase(std::remove_if(fields_.begin(), fields_.end(),
                                 [](TField* field) { return !field->IsPersistent(); }),
                  fields_.end());
    for (TField* field : dynamic) {
        field->DetachFromDataSet();
        delete field;
    }
}

// Fields

TField* TDataSet::FindField(const QString& name) const {
    for (TField* field : fields_) {
        // Case is ignored, and with duplicate names the first one wins.
        if (field->FieldName().compare(name, Qt::CaseInsensitive) == 0) {
            return field;
        }
    }
    return nullptr;
}

TField* TDataSet::FieldByName(const QString& name) const {
    TField* field = FindField(name);
    if (!field) {
        throw EDatabaseError(QStringLiteral("Поле '%1' не найдено").arg(name));
    }
    return field;
}

QStringList TDataSet::FieldNames() const {
    QStringList names;
    for (const TField* field : fields_) {
        names << field->FieldName();
    }
    return names;
}

void TDataSet::AttachField(TField* field) {
    // Fields are bound to columns only during Open, so they can be added only while the set is
    // closed.
    if (Active()) {
        throw EDatabaseError(QStringLiteral("Нельзя добавить поле '%1' в открытый набор данных")
                                 .arg(field->FieldName()));
    }
    fields_.push_back(field);
}

void TDataSet::DetachField(TField* field) {
    fields_.erase(std::remove(fields_.begin(), fields_.end(), field), fields_.end());
    // The column slot is set to null rather than erased, so the other fields keep their column
    // numbers; StoredValue and WriteRow skip null slots.
    std::replace(columnFields_.begin(), columnFields_.end(), field, static_cast<TField*>(nullptr));
}

void TDataSet::MoveField(TField* field, int index) {
    const auto found = std::find(fields_.begin(), fields_.end(), field);
    if (found == fields_.end()) {
        return;
    }
    fields_.erase(found);
    // The index is clamped after removal, e.g. index 10 with three fields left puts the field
    // last. Only the display order changes; store columns stay as they are.
    index = std::clamp(index, 0, static_cast<int>(fields_.size()));
    fields_.insert(fields_.begin() + index, field);
    Notify(deDataSetChange);
}

qint64 TDataSet::CurrentRow() const {
    // The cursor is a position in the visible list; this turns it into a physical row number.
    const auto& rows = VisibleRows();
    return cursor_ >= 0 && cursor_ < static_cast<int>(rows.size())
               ? static_cast<qint64>(rows[cursor_])
               : -1;
}

QVariant TDataSet::StoredValue(int column, quint32 row) const {
    // NULL cells and columns whose field was detached read as an invalid QVariant.
    if (store_.IsNull(column, row) || !columnFields_[column]) {
        return {};
    }
    return columnFields_[column]->ReadCell(store_, column, row);
}

QVariant TDataSet::FieldValue(const TField* field) const {
    const int column = field->StoreColumn();
    if (column < 0) {
        return {};
    }
    // In the edit states values come from the buffer, so controls show entered values before Post.
    if (state_ == dsEdit || state_ == dsInsert) {
        return buffer_[column];
    }
    const qint64 row = CurrentRow();
    return row < 0 ? QVariant() : StoredValue(column, static_cast<quint32>(row));
}

bool TDataSet::FieldIsNull(const TField* field) const {
    const int column = field->StoreColumn();
    if (column < 0) {
        return true;
    }
    if (state_ == dsEdit || state_ == dsInsert) {
        return buffer_[column].isNull();
    }
    const qint64 row = CurrentRow();
    return row < 0 || store_.IsNull(column, static_cast<quint32>(row));
}

bool TDataSet::StoredCell(const TField* field, quint32& row) const {
    const int column = field->StoreColumn();
    const qint64 current = CurrentRow();
    if (state_ != dsBrowse || column < 0 || current < 0 ||
        store_.IsNull(column, static_cast<quint32>(current))) {
        return false;
    }
    row = static_cast<quint32>(current);
    return true;
}

void TDataSet::SetFieldValue(TField* field, const QVariant& value) {
    // Raises outside the edit states, for read-only fields and for fields without a column, before
    // the buffer is written.
    CheckEditing(field);
    buffer_[field->StoreColumn()] = value;
    modified_ = true;
    Notify(deRecordChange, field);
}

void TDataSet::CheckActive() const {
    if (!Active()) {
        throw EDatabaseError(QStringLiteral("Набор данных '%1' закрыт").arg(objectName()));
    }
}

void TDataSet::CheckEditing(const TField* field) const {
    if (state_ != dsEdit && state_ != dsInsert) {
        throw EDatabaseError(
            QStringLiteral("Набор данных '%1' не находится в режиме редактирования")
                .arg(objectName()));
    }
    if (field->ReadOnly()) {
        throw EDatabaseError(QStringLiteral("Поле '%1' нельзя изменить").arg(field->FieldName()));
    }
    if (field->StoreColumn() < 0) {
        throw EDatabaseError(QStringLiteral("Поле '%1' не найдено").arg(field->FieldName()));
    }
}

// Navigation

void TDataSet::Scroll(int index, bool bof, bool eof) {
    Fire(BeforeScroll, this);
    // The index is clamped into the visible range, e.g. SetRecNo(10) with four rows lands on index
    // 3 with Bof and Eof false. An empty set gets cursor -1 and both flags true. The scroll events
    // fire even when the cursor does not move.
    cursor_ = IsEmpty() ? -1 : std::clamp(index, 0, RecordCount() - 1);
    bof_ = bof || IsEmpty();
    eof_ = eof || IsEmpty();
    Notify(deDataSetScroll);
    Fire(AfterScroll, this);
}

void TDataSet::First() {
    CheckActive();
    CheckBrowseMode();
    Scroll(0, true, false);
}

void TDataSet::Last() {
    CheckActive();
    CheckBrowseMode();
    Scroll(RecordCount() - 1, false, true);
}

void TDataSet::Next() {
    MoveBy(1);
}

void TDataSet::Prior() {
    MoveBy(-1);
}

void TDataSet::MoveBy(int distance) {
    CheckActive();
    CheckBrowseMode();
    // Moving forward at Eof or backward at Bof does nothing and fires no scroll events.
    if (distance == 0 || (distance > 0 && eof_) || (distance < 0 && bof_)) {
        return;
    }
    // The target is computed in 64 bits so a large distance cannot overflow. Example: cursor 2,
    // distance 5, four rows gives target 7, index 3 and Eof true; Prior from index 0 gives target
    // -1, index 0 and Bof true.
    const qint64 target = static_cast<qint64>(cursor_) + distance;
    Scroll(static_cast<int>(std::clamp<qint64>(target, 0, RecordCount() - 1)), target < 0,
           target >= RecordCount());
}

void TDataSet::SetRecNo(int recNo) {
    CheckActive();
    CheckBrowseMode();
    Scroll(recNo - 1, false, false);
}

std::vector<TField*> TDataSet::ResolveFields(const QString& names) const {
    std::vector<TField*> result;
    // Names are split on ';', with empty parts skipped and each name trimmed; an unknown name
    // raises.
    for (const QString& name : names.split(u';', Qt::SkipEmptyParts)) {
        result.push_back(FieldByName(name.trimmed()));
    }
    return result;
}

// NULL matches only NULL. String cells compare as text under the case and prefix options; other
// cells go through CompareValues and ignore the options.
bool TDataSet::RowMatches(quint32 row, const std::vector<TField*>& fields,
                          const QVariantList& values, TLocateOptions options) const {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const QVariant cell = StoredValue(fields[i]->StoreColumn(), row);
        const QVariant& wanted = values[static_cast<qsizetype>(i)];
        if (cell.isNull() || wanted.isNull()) {
            if (cell.isNull() != wanted.isNull()) {
                return false;
            }
            continue;
        }
        if (cell.typeId() == QMetaType::QString) {
            const QString text = cell.toString();
            const QString key = wanted.toString();
            const auto sensitivity =
                options.testFlag(loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
            const bool equal = options.testFlag(loPartialKey) ? text.startsWith(key, sensitivity)
                                                              : text.compare(key, sensitivity) == 0;
            if (!equal) {
                return false;
            }
        } else if (CompareValues(cell, wanted) != 0) {
            return false;
        }
    }
    return true;
}

bool TDataSet::Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options) {
    CheckActive();
    const std::vector<TField*> fields = ResolveFields(keyFields);
    // A single field takes keyValues as given, even a list; several fields need a list of the same
    // length.
    QVariantList values = fields.size() == 1 ? QVariantList{keyValues} : keyValues.toList();
    if (static_cast<std::size_t>(values.size()) != fields.size()) {
        throw EDatabaseError(
            QStringLiteral("Число значений не совпадает с числом полей '%1'").arg(keyFields));
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        QVariant& value = values[static_cast<qsizetype>(i)];
        // Each key is converted to its field's type before comparing; NULL keys and byte fields
        // are left as given.
        if (!value.isNull() && fields[i]->StorageKind() != TStorageKind::Bytes) {
            value = fields[i]->Convert(value);
        }
    }
    // This runs after the argument checks, so a failing call leaves a pending edit in place; a
    // changed row is posted before the search.
    CheckBrowseMode();
    const auto& rows = VisibleRows();
    for (std::size_t index = 0; index < rows.size(); ++index) {
        if (RowMatches(rows[index], fields, values, options)) {
            // The first match in visible order becomes current. Without a match the cursor stays
            // put and no scroll events fire.
            Scroll(static_cast<int>(index), false, false);
            return true;
        }
    }
    return false;
}

int TDataSet::IndexOfRow(quint32 row) const {
    const auto& rows = VisibleRows();
    const auto found = std::find(rows.begin(), rows.end(), row);
    return found == rows.end() ? -1 : static_cast<int>(found - rows.begin());
}

TBookmark TDataSet::GetBookmark() const {
    const qint64 row = CurrentRow();
    // A bookmark is the physical row number, so it survives sorting and filtering while the row
    // exists.
    return row < 0 ? NoBookmark : row;
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const {
    // Only a currently visible row counts, so a row hidden by the filter or deleted is invalid.
    return Active() && bookmark >= 0 && IndexOfRow(static_cast<quint32>(bookmark)) >= 0;
}

void TDataSet::GotoBookmark(TBookmark bookmark) {
    CheckActive();
    CheckBrowseMode();
    const int index = bookmark < 0 ? -1 : IndexOfRow(static_cast<quint32>(bookmark));
    if (index < 0) {
        throw EDatabaseError(QStringLiteral("Запись не найдена"));
    }
    Scroll(index, false, false);
}

// Filter and sort

void TDataSet::BindFilter(TFilterExpression& filter) const {
    filter.Bind([this](const QString& name) { return FindField(name); });
}

void TDataSet::SetFilter(const QString& text) {
    std::unique_ptr<TFilterExpression> parsed;
    if (!text.trimmed().isEmpty()) {
        // Parsing comes before assignment, so a text that does not parse leaves the old text and
        // expression in place. Blank text clears the expression, so turning Filtered on then shows
        // every row.
        parsed = TFilterExpression::Parse(text);
        if (Active()) {
            BindFilter(*parsed);
        }
    }
    filterText_ = text;
    filter_ = std::move(parsed);
    if (Active() && filtered_) {
        // The current row stays current if it still passes.
        ApplyView(CurrentRow());
    }
}

void TDataSet::SetFiltered(bool filtered) {
    if (filtered_ == filtered) {
        return;
    }
    filtered_ = filtered;
    if (Active()) {
        ApplyView(CurrentRow());
    }
}

void TDataSet::RebuildFilteredRows() {
    // Filtering needs both Filtered and a parsed expression. filteredRows_ keeps the order of
    // rows_, so the sort carries over.
    filterActive_ = filtered_ && filter_;
    filteredRows_.clear();
    if (!filterActive_) {
        return;
    }
    for (const quint32 row : rows_) {
        if (filter_->Matches(store_, row)) {
            filteredRows_.push_back(row);
        }
    }
}

// Rebuilds the visible rows; the cursor stays on keepRow when it is still
// visible, else goes to the first row.
void TDataSet::ApplyView(qint64 keepRow) {
    // Example: keepRow 7 at visible index 2 gives cursor 2 with Bof false. If row 7 is hidden, the
    // index is -1, so the cursor goes to 0 with Bof true. Eof is true only when the set is empty.
    CheckBrowseMode();
    RebuildFilteredRows();
    const int index = keepRow < 0 ? -1 : IndexOfRow(static_cast<quint32>(keepRow));
    cursor_ = IsEmpty() ? -1 : std::max(index, 0);
    bof_ = index <= 0;
    eof_ = IsEmpty();
    Notify(deDataSetChange);
}

void TDataSet::SetSort(const QString& text) {
    if (Active()) {
        CheckBrowseMode();
        const qint64 current = CurrentRow();
        // sortText_ is stored only after SortRows succeeds, so a bad field name leaves both the
        // old order and the old text. While closed, the text is not checked until Open.
        SortRows(text);
        sortText_ = text;
        ApplyView(current);
    } else {
        sortText_ = text;
    }
}

// Sorts the rows by "Name [ASC|DESC], ..."; without a text, in the order read.
void TDataSet::SortRows(const QString& text) {
    std::vector<SortKey> keys;
    for (QString item : text.split(u',', Qt::SkipEmptyParts)) {
        item = item.trimmed();
        SortKey key;
        // Only a last word of ASC or DESC is taken as the direction: "Date DESC" sorts Date
        // descending, while "Full Name" keeps the whole text as the field name. Brackets around a
        // name are removed.
        const qsizetype blank = item.lastIndexOf(u' ');
        const QString direction = blank < 0 ? QString() : item.mid(blank + 1);
        if (direction.compare(u"DESC", Qt::CaseInsensitive) == 0 ||
            direction.compare(u"ASC", Qt::CaseInsensitive) == 0) {
            key.descending = direction.compare(u"DESC", Qt::CaseInsensitive) == 0;
            item = item.left(blank).trimmed();
        }
        if (item.startsWith(u'[') && item.endsWith(u']')) {
            item = item.mid(1, item.size() - 2);
        }
        key.field = FieldByName(item);
        keys.push_back(key);
    }
    // Restoring physical order first means an empty text undoes an earlier sort, and the stable
    // sort leaves rows with equal keys in the order they were read.
    std::sort(rows_.begin(), rows_.end());
    if (keys.empty()) {
        return;
    }
    // Key values are read once into vectors indexed by physical row, so the comparator never reads
    // the store; that is why each vector has RowCount entries.
    std::vector<std::vector<QVariant>> values(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k) {
        values[k].resize(store_.RowCount());
        for (const quint32 row : rows_) {
            values[k][row] = StoredValue(keys[k].field->StoreColumn(), row);
        }
    }
    std::stable_sort(rows_.begin(), rows_.end(), [&](quint32 a, quint32 b) {
        for (std::size_t k = 0; k < keys.size(); ++k) {
            const int order = CompareValues(values[k][a], values[k][b]);
            if (order != 0) {
                // Descending reverses only its own key; later keys settle ties.
                return keys[k].descending ? order > 0 : order < 0;
            }
        }
        return false;
    });
}

// Controls

void TDataSet::AttachSource(TDataSource* source) {
    sources_.push_back(source);
}

void TDataSet::DetachSource(TDataSource* source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), source), sources_.end());
}

void TDataSet::EnableControls() {
    // The counter never goes below zero. One deDataSetChange replaces everything that was held
    // back, and it is sent only by the last EnableControls and only if something was held back.
    if (disableCount_ > 0 && --disableCount_ == 0 && pendingNotice_) {
        pendingNotice_ = false;
        Notify(deDataSetChange);
    }
}

void TDataSet::Notify(TDataEvent event, TField* field) {
    // While controls are disabled, every kind of event, including scroll and state changes, is
    // dropped and only marked as a pending full change.
    if (disableCount_ > 0) {
        pendingNotice_ = true;
        return;
    }
    // Iterating over a copy lets a handler attach or detach sources during the dispatch.
    const std::vector<TDataSource*> sources = sources_;
    for (TDataSource* source : sources) {
        source->DataEvent(event, field);
    }
}

void TDataSet::SetState(TDataSetState state) {
    if (state_ != state) {
        state_ = state;
        Notify(deUpdateState);
    }
}

// Editing

std::vector<QVariant> TDataSet::RowValues(quint32 row) const {
    std::vector<QVariant> values(columnFields_.size());
    for (std::size_t column = 0; column < columnFields_.size(); ++column) {
        values[column] = StoredValue(static_cast<int>(column), row);
    }
    return values;
}

void TDataSet::Edit() {
    CheckActive();
    // Edit inside an edit state does nothing. On an empty set it becomes an Insert, so the insert
    // events fire instead of the edit ones.
    if (state_ == dsEdit || state_ == dsInsert) {
        return;
    }
    if (IsEmpty()) {
        Insert();
        return;
    }
    Fire(BeforeEdit, this);
    buffer_ = RowValues(static_cast<quint32>(CurrentRow()));
    modified_ = false;
    SetState(dsEdit);
    Fire(AfterEdit, this);
}

void TDataSet::Insert() {
    StartInsert(false);
}

void TDataSet::Append() {
    StartInsert(true);
}

void TDataSet::StartInsert(bool append) {
    CheckActive();
    CheckBrowseMode();
    Fire(BeforeInsert, this);
    // insertIndex_ is the visible position the new row will take. Insert puts it before the
    // current row, e.g. cursor 1 of four rows, so the old row moves to index 2; Append or an empty
    // set puts it at the end.
    insertIndex_ = append || IsEmpty() ? RecordCount() : cursor_;
    // The new row starts all NULL. OnNewRecord runs in dsInsert, so its handlers can set values,
    // and doing so marks the row modified.
    buffer_.assign(columnFields_.size(), QVariant());
    modified_ = false;
    SetState(dsInsert);
    Fire(OnNewRecord, this);
    Fire(AfterInsert, this);
}

void TDataSet::WriteRow(quint32 row, const std::vector<QVariant>& values) {
    for (std::size_t column = 0; column < columnFields_.size(); ++column) {
        if (const TField* field = columnFields_[column]) {
            field->WriteCell(store_, static_cast<int>(column), row, values[column]);
        }
    }
}

void TDataSet::StoreRow(quint32 row, const std::vector<QVariant>& values) {
    WriteRow(row, values);
    Notify(deRecordChange);
}

void TDataSet::Post() {
    CheckActive();
    if (state_ != dsEdit && state_ != dsInsert) {
        return;
    }
    Fire(BeforePost, this);
    const bool inserting = state_ == dsInsert;
    // InternalPost runs before the store changes. If it throws, the set stays in its edit state
    // with the buffer intact, and AfterPost does not fire.
    InternalPost(inserting);
    if (inserting) {
        // The new row gets the next physical number and goes into rows_ before the row currently
        // at insertIndex_ in the visible list, or at the end. The sort is not run again.
        const quint32 row = store_.AppendRow();
        WriteRow(row, buffer_);
        const auto& visible = VisibleRows();
        const auto before = insertIndex_ < static_cast<int>(visible.size())
                                ? std::find(rows_.begin(), rows_.end(), visible[insertIndex_])
                                : rows_.end();
        rows_.insert(before, row);
        if (filterActive_) {
            filteredRows_.insert(filteredRows_.begin() + insertIndex_, row);
        }
        cursor_ = insertIndex_;
        bof_ = eof_ = false;
    } else {
        // An edit overwrites the same physical row, so its bookmark stays valid.
        WriteRow(static_cast<quint32>(CurrentRow()), buffer_);
    }
    buffer_.clear();
    modified_ = false;
    SetState(dsBrowse);
    Notify(deDataSetChange);
    Fire(AfterPost, this);
}

void TDataSet::Cancel() {
    // A cancelled insert never reached the store, so there is nothing to remove.
    if (state_ != dsEdit && state_ != dsInsert) {
        return;
    }
    Fire(BeforeCancel, this);
    buffer_.clear();
    modified_ = false;
    SetState(dsBrowse);
    Notify(deDataSetChange);
    Fire(AfterCancel, this);
}

void TDataSet::CheckBrowseMode() {
    // A Post here can throw, and that stops the navigation or change that called it.
    if (state_ == dsEdit || state_ == dsInsert) {
        if (modified_) {
            Post();
        } else {
            Cancel();
        }
    }
}

void TDataSet::RemoveRow(quint32 row) {
    // Only the index lists change. The store keeps the physical row, so row numbers and other
    // bookmarks stay as they were.
    rows_.erase(std::remove(rows_.begin(), rows_.end(), row), rows_.end());
    filteredRows_.erase(std::remove(filteredRows_.begin(), filteredRows_.end(), row),
                        filteredRows_.end());
}

void TDataSet::Delete() {
    CheckActive();
    // Delete during an insert only discards the new row.
    if (state_ == dsInsert) {
        Cancel();
        return;
    }
    // An edit in progress is discarded, not posted as CheckBrowseMode would.
    Cancel();
    if (IsEmpty()) {
        throw EDatabaseError(
            QStringLiteral("Невозможно выполнить операцию с пустым набором данных '%1'")
                .arg(objectName()));
    }
    Fire(BeforeDelete, this);
    InternalDelete();
    RemoveRow(static_cast<quint32>(CurrentRow()));
    // The cursor keeps its index and so lands on the following row. Deleting the last row moves to
    // the new last one, e.g. three rows with cursor 2 become two rows with cursor 1.
    cursor_ = IsEmpty() ? -1 : std::min(cursor_, RecordCount() - 1);
    bof_ = eof_ = IsEmpty();
    Notify(deDataSetChange);
    Fire(AfterDelete, this);
}

// The base version only settles a pending edit.
void TDataSet::RefreshRecord() {
    CheckActive();
    CheckBrowseMode();
}
