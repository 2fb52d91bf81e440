// The common base of the data sets: a static client cursor over rows held
// column-wise, with navigation, locate, bookmarks, a client-side filter and
// sort, the browse / edit / insert states and the events windows hook.
//
//   query.Open();
//   for (query.First(); !query.Eof(); query.Next())
//       total += query.FieldByName("Summa")->AsFloat();
//   query.SetFilter("Del = 0 or Del = NULL");
//   query.SetFiltered(true);
//   if (query.Locate("Name", "руб", {loCaseInsensitive, loPartialKey})) {
//       query.Edit();
//       query.FieldByName("Name")->SetAsString("Рубль");
//       query.Post();
//   }
//
// Nothing reaches the database before Post; a Post the database refuses
// leaves the set in its edit state with the entered values.
#pragma once

#include "platform/db/db_types.h"
#include "platform/db/field.h"
#include "platform/db/row_store.h"

#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TDataSource;
class TFilterExpression;

class TDataSet : public QObject {
    Q_OBJECT
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet*)>;

    explicit TDataSet(QObject* owner = nullptr);
    ~TDataSet() override;

    void Open();
    void Close();
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool active);
    TDataSetState State() const { return state_; }

    // Fields in their display order.
    const std::vector<TField*>& Fields() const { return fields_; }
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    TField* FieldByName(const QString& name) const; // raises when missing; case ignored
    TField* FindField(const QString& name) const;   // nullptr when missing
    QStringList FieldNames() const;

    bool IsEmpty() const { return VisibleRows().empty(); }
    int RecordCount() const { return static_cast<int>(VisibleRows().size()); }
    int RecNo() const { return cursor_ + 1; } // 0 when empty
    void SetRecNo(int recNo);
    bool Bof() const { return bof_; }
    bool Eof() const { return eof_; }
    void First();
    void Last();
    void Next();
    void Prior();
    void MoveBy(int distance);

    // Several fields are separated by ";" and their values given as a
    // QVariantList. Searches the visible rows from the first.
    bool Locate(const QString& keyFields, const QVariant& keyValues, TLocateOptions options = {});

    TBookmark GetBookmark() const;
    void GotoBookmark(TBookmark bookmark); // raises when the row is gone
    bool BookmarkValid(TBookmark bookmark) const;

    // Client-side filter, e.g. "Del = 0 or Del = NULL", "Name like '*руб*'".
    QString Filter() const { return filterText_; }
    void SetFilter(const QString& text); // raises on a text that does not parse
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool filtered);
    // Client-side order, e.g. "Date DESC, Name ASC".
    QString Sort() const { return sortText_; }
    void SetSort(const QString& text);

    // Notifications to data sources wait until the last EnableControls,
    // which then tells them once that everything changed.
    void DisableControls() { ++disableCount_; }
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    // Posts a changed row and cancels an unchanged one.
    void CheckBrowseMode();
    bool Modified() const { return modified_; }
    // Reads the current row again from where the data came from.
    virtual void RefreshRecord();

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnNewRecord;

    // For fields and data sources.
    QVariant FieldValue(const TField* field) const;
    void SetFieldValue(TField* field, const QVariant& value);
    bool FieldIsNull(const TField* field) const;
    // The stored, non-NULL cell a browsing field reads; false in the edit
    // states, without a current row and for NULL.
    bool StoredCell(const TField* field, quint32& row) const;
    void AttachField(TField* field);
    void DetachField(TField* field);
    void MoveField(TField* field, int index);
    void AttachSource(TDataSource* source);
    void DetachSource(TDataSource* source);
    const TRowStore& Store() const { return store_; }
    // Physical rows in the order shown (after sort and filter).
    const std::vector<quint32>& VisibleRows() const {
        return filterActive_ ? filteredRows_ : rows_;
    }

protected:
    // Fills the fields (through DefineField) and the rows of the store.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() {}
    // Writes the edit buffer; may put values into it (a new key, re-read values).
    virtual void InternalPost(bool inserting) = 0;
    virtual void InternalDelete() = 0;

    // Opening: declares the result's fields (or binds the persistent ones),
    // then the store is ready for rows.
    // DefineField returns the store column of the field, or -1 when the set
    // has persistent fields and none of them is named so.
    void BeginDefineFields();
    int DefineField(TFieldType type, const QString& name, int size);
    void EndDefineFields();
    TRowStore& MutableStore() { return store_; }
    // The edit buffer, in store column order.
    std::vector<QVariant>& EditBuffer() { return buffer_; }
    QVariant StoredValue(int column, quint32 row) const;
    // The field bound to a store column.
    TField* FieldOfColumn(int column) const { return columnFields_[column]; }
    // The physical row under the cursor; -1 when there is none.
    qint64 CurrentRow() const;
    // The values of a stored row in store column order, and their
    // replacement (re-reading a row).
    std::vector<QVariant> RowValues(quint32 row) const;
    void StoreRow(quint32 row, const std::vector<QVariant>& values);

private:
    void Notify(TDataEvent event, TField* field = nullptr);
    void CheckActive() const;
    void CheckEditing(const TField* field) const;
    void SetState(TDataSetState state);
    void Scroll(int index, bool bof, bool eof);
    void ApplyView(qint64 keepRow);
    void RebuildFilteredRows();
    void SortRows(const QString& text);
    void BindFilter(TFilterExpression& filter) const;
    void StartInsert(bool append);
    void WriteRow(quint32 row, const std::vector<QVariant>& values);
    void FreeDynamicFields();
    void RemoveRow(quint32 row);
    int IndexOfRow(quint32 row) const;
    std::vector<TField*> ResolveFields(const QString& names) const;
    bool RowMatches(quint32 row, const std::vector<TField*>& fields, const QVariantList& values,
                    TLocateOptions options) const;

    TDataSetState state_ = dsInactive;
    TRowStore store_;
    std::vector<TField*> fields_;
    std::vector<TField*> columnFields_;
    std::vector<quint32> rows_;
    std::vector<quint32> filteredRows_;
    bool filterActive_ = false;
    int cursor_ = -1;
    bool bof_ = true;
    bool eof_ = true;
    std::vector<QVariant> buffer_;
    bool modified_ = false;
    int insertIndex_ = 0;
    QString filterText_;
    std::unique_ptr<TFilterExpression> filter_;
    bool filtered_ = false;
    QString sortText_;
    int disableCount_ = 0;
    bool pendingNotice_ = false;
    std::vector<TDataSource*> sources_;
    bool bindingPersistent_ = false;
    std::vector<TStorageKind> definedKinds_;
};
