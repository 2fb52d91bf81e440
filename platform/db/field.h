// Fields of a data set: the typed view of one column of the current row.
//
// A field reads the current row of its data set (or the row being edited)
// straight from the set's column storage; it holds no value of its own.
// Fields are created by the data set when it opens, or ahead of it as
// persistent fields: created by a window with their own component name
// (objectName), given a FieldName and the data set, bound to the result
// column of that name at every open and kept across close and open.
//
// NULL reads as empty text, zero, false or an invalid date.
#pragma once

#include "platform/db/db_types.h"
#include "platform/db/row_store.h"

#include <QDateTime>
#include <QObject>
#include <QVariant>

#include <functional>

class QIODevice;
class TDataSet;

class TField : public QObject {
    Q_OBJECT
public:
    explicit TField(QObject* owner = nullptr);
    ~TField() override;

    virtual TFieldType DataType() const = 0;
    virtual TStorageKind StorageKind() const = 0;

    TDataSet* DataSet() const { return dataSet_; }
    // Makes the field a persistent field of the data set (which must be closed).
    void SetDataSet(TDataSet* dataSet);

    QString FieldName() const { return fieldName_; }
    void SetFieldName(const QString& name) { fieldName_ = name; }
    // The column caption; the field name until set.
    QString DisplayLabel() const;
    void SetDisplayLabel(const QString& label) { displayLabel_ = label; }
    bool Visible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    int Tag() const { return tag_; }
    void SetTag(int tag) { tag_ = tag; }
    // Number and date-time fields format their DisplayText with it.
    QString DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(const QString& format) { displayFormat_ = format; }
    int Size() const { return size_; }
    void SetSize(int size) { size_ = size; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Position among the data set's fields; setting it moves the field.
    int Index() const;
    void SetIndex(int index);

    QVariant Value() const; // invalid QVariant for NULL
    void SetValue(const QVariant& value);
    bool IsNull() const;
    void Clear() { SetValue(QVariant()); }

    virtual QString AsString() const;
    virtual void SetAsString(const QString& text);
    qint64 AsInteger() const;
    void SetAsInteger(qint64 value) { SetValue(value); }
    double AsFloat() const;
    void SetAsFloat(double value) { SetValue(value); }
    double AsCurrency() const { return AsFloat(); }
    void SetAsCurrency(double value) { SetValue(value); }
    bool AsBoolean() const;
    void SetAsBoolean(bool value) { SetValue(value); }
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& value) { SetValue(value); }
    QString DisplayText() const;
    // The text the field shows for a value of any row (its display format
    // applied); empty for NULL.
    QString DisplayTextOf(const QVariant& value) const;

    // Called after a value was assigned.
    std::function<void(TField*)> OnChange;

    // The storage side, for data sets: converts a value to the field's own
    // type (raises EDatabaseError naming the field when it cannot), and reads
    // and writes a stored cell.
    virtual QVariant Convert(const QVariant& value) const = 0;
    virtual QVariant ReadCell(const TRowStore& store, int column, quint32 row) const;
    virtual void WriteCell(TRowStore& store, int column, quint32 row, const QVariant& value) const;
    int StoreColumn() const { return column_; }
    void BindColumn(int column) { column_ = column; }
    bool IsPersistent() const { return persistent_; }
    // A field the data set created for itself at open.
    void AttachDynamic(TDataSet* dataSet) { dataSet_ = dataSet; }
    void DetachFromDataSet();

protected:
    virtual QString FormatDisplay(const QVariant& value) const;
    // The As... accessors read a browsed cell straight from the store.
    bool StoredCell(quint32& row) const;
    const TRowStore& Store() const;
    QString CellText() const;
    bool HoldsDate() const;
    [[noreturn]] void RaiseConversion(const QVariant& value, const QString& typeName) const;

private:
    TDataSet* dataSet_ = nullptr;
    QString fieldName_;
    QString displayLabel_;
    QString displayFormat_;
    bool visible_ = true;
    bool readOnly_ = false;
    bool persistent_ = false;
    int tag_ = 0;
    int size_ = 0;
    int column_ = -1;
};

// Whole numbers, range-checked on assignment.
class TIntegerField : public TField {
    Q_OBJECT
public:
    using TField::TField;
    TFieldType DataType() const override { return ftInteger; }
    TStorageKind StorageKind() const override { return TStorageKind::Int32; }
    QVariant Convert(const QVariant& value) const override;

protected:
    virtual qint64 MinValue() const { return INT32_MIN; }
    virtual qint64 MaxValue() const { return INT32_MAX; }
    QString FormatDisplay(const QVariant& value) const override;
};

class TSmallintField : public TIntegerField {
    Q_OBJECT
public:
    using TIntegerField::TIntegerField;
    TFieldType DataType() const override { return ftSmallint; }

protected:
    qint64 MinValue() const override { return INT16_MIN; }
    qint64 MaxValue() const override { return INT16_MAX; }
};

class TWordField : public TIntegerField {
    Q_OBJECT
public:
    using TIntegerField::TIntegerField;
    TFieldType DataType() const override { return ftWord; }

protected:
    qint64 MinValue() const override { return 0; }
    qint64 MaxValue() const override { return UINT16_MAX; }
};

// Counters are filled by the database, so they are read-only until a caller
// that copies keys (a database copier) makes them writable.
class TAutoIncField : public TIntegerField {
    Q_OBJECT
public:
    explicit TAutoIncField(QObject* owner = nullptr);
    TFieldType DataType() const override { return ftAutoInc; }
};

class TLargeintField : public TIntegerField {
    Q_OBJECT
public:
    using TIntegerField::TIntegerField;
    TFieldType DataType() const override { return ftLargeint; }
    TStorageKind StorageKind() const override { return TStorageKind::Int64; }

protected:
    qint64 MinValue() const override { return INT64_MIN; }
    qint64 MaxValue() const override { return INT64_MAX; }
};

class TFloatField : public TField {
    Q_OBJECT
public:
    using TField::TField;
    TFieldType DataType() const override { return ftFloat; }
    TStorageKind StorageKind() const override { return TStorageKind::Real; }
    QVariant Convert(const QVariant& value) const override;
    QString AsString() const override;

protected:
    QString FormatDisplay(const QVariant& value) const override;
};

// Money shown with two decimals and grouped thousands unless a format is set.
class TCurrencyField : public TFloatField {
    Q_OBJECT
public:
    using TFloatField::TFloatField;
    TFieldType DataType() const override { return ftCurrency; }

protected:
    QString FormatDisplay(const QVariant& value) const override;
};

// Exact decimals; the database's currency columns arrive as these.
class TBCDField : public TFloatField {
    Q_OBJECT
public:
    using TFloatField::TFloatField;
    TFieldType DataType() const override { return ftBCD; }
};

class TStringField : public TField {
    Q_OBJECT
public:
    using TField::TField;
    TFieldType DataType() const override { return ftString; }
    TStorageKind StorageKind() const override { return TStorageKind::Bytes; }
    QVariant Convert(const QVariant& value) const override;
    QVariant ReadCell(const TRowStore& store, int column, quint32 row) const override;
    void WriteCell(TRowStore& store, int column, quint32 row, const QVariant& value) const override;
    QString AsString() const override;
    void SetAsString(const QString& text) override { SetValue(text); }
};

class TWideStringField : public TStringField {
    Q_OBJECT
public:
    using TStringField::TStringField;
    TFieldType DataType() const override { return ftWideString; }
};

class TBlobField : public TField {
    Q_OBJECT
public:
    using TField::TField;
    TFieldType DataType() const override { return ftBlob; }
    TStorageKind StorageKind() const override { return TStorageKind::Bytes; }
    QVariant Convert(const QVariant& value) const override;
    QByteArray AsBytes() const;
    // Replaces the value with everything the device gives / writes the value to it.
    void LoadFromStream(QIODevice& stream);
    void SaveToStream(QIODevice& stream) const;

protected:
    QString FormatDisplay(const QVariant& value) const override;
};

// Long text; shown as the text itself.
class TMemoField : public TBlobField {
    Q_OBJECT
public:
    using TBlobField::TBlobField;
    TFieldType DataType() const override { return ftMemo; }
    QVariant Convert(const QVariant& value) const override;
    QVariant ReadCell(const TRowStore& store, int column, quint32 row) const override;
    void WriteCell(TRowStore& store, int column, quint32 row, const QVariant& value) const override;
    QString AsString() const override;
    void SetAsString(const QString& text) override { SetValue(text); }

protected:
    QString FormatDisplay(const QVariant& value) const override;
};

class TBooleanField : public TField {
    Q_OBJECT
public:
    using TField::TField;
    TFieldType DataType() const override { return ftBoolean; }
    TStorageKind StorageKind() const override { return TStorageKind::Int32; }
    QVariant Convert(const QVariant& value) const override;
    QVariant ReadCell(const TRowStore& store, int column, quint32 row) const override;
    QString AsString() const override;

protected:
    QString FormatDisplay(const QVariant& value) const override;
};

// Date-times are stored as milliseconds counted from the Julian day epoch.
class TDateTimeField : public TField {
    Q_OBJECT
public:
    using TField::TField;
    TFieldType DataType() const override { return ftDateTime; }
    TStorageKind StorageKind() const override { return TStorageKind::Int64; }
    QVariant Convert(const QVariant& value) const override;
    QVariant ReadCell(const TRowStore& store, int column, quint32 row) const override;
    void WriteCell(TRowStore& store, int column, quint32 row, const QVariant& value) const override;
    QString AsString() const override;

protected:
    QString FormatDisplay(const QVariant& value) const override;
    virtual QString DefaultText(const QDateTime& value) const;
};

class TDateField : public TDateTimeField {
    Q_OBJECT
public:
    using TDateTimeField::TDateTimeField;
    TFieldType DataType() const override { return ftDate; }
    QVariant Convert(const QVariant& value) const override;

protected:
    QString DefaultText(const QDateTime& value) const override;
};

// A time of day, kept on the runtime's zero date (30.12.1899).
class TTimeField : public TDateTimeField {
    Q_OBJECT
public:
    using TDateTimeField::TDateTimeField;
    TFieldType DataType() const override { return ftTime; }
    QVariant Convert(const QVariant& value) const override;

protected:
    QString DefaultText(const QDateTime& value) const override;
};

// The field class of a data type; ftUnknown is not a field type.
TField* CreateField(TFieldType type, QObject* owner = nullptr);

// Milliseconds since the Julian day epoch, the stored form of a date-time.
qint64 DateTimeToStored(const QDateTime& value);
qint64 DateTimeToStored(const QDate& date, int millisecondsOfDay);
QDateTime StoredToDateTime(qint64 stored);
