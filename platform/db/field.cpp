/*
 * Implements the typed fields. Each one reads and writes one column of its data set's current row
 * through the set, and the subclass's Convert turns an assigned value into the field's own type
 * before the set stores it. Reading takes one of two paths: when the set reports a stored cell,
 * the As... accessors and CellText read the TRowStore column directly; otherwise they go through
 * Value and parse or cast the QVariant. ReadCell and WriteCell map between a field's QVariant form
 * and the store's storage kinds, and the text, memo, boolean and date-time classes override them.
 * Date-times cross into storage as Julian-day milliseconds through DateTimeToStored and
 * StoredToDateTime, and CreateField maps a TFieldType to its class.
 */
#include "platform/db/field.h"

#include "platform/db/data_set.h"
#include "platform/format/date_format.h"
#include "platform/format/number_format.h"

#include <QIODevice>

namespace {

// The runtime's zero date, which a time of day alone stands on.
const QDate ZeroDate(1899, 12, 30);
// Milliseconds in one day (24 × 60 × 60 × 1000), the factor between a Julian day number and the
// stored count.
constexpr qint64 MillisecondsPerDay = 86400000;

bool IsText(const QVariant& value) {
    return value.typeId() == QMetaType::QString;
}

// Reads the column through the store's text accessor, whatever kind the column has, so string and
// memo fields share one text path.
QVariant ReadTextCell(const TRowStore& store, int column, quint32 row) {
    return store.Text(column, row);
}

// A null value marks the cell null rather than writing empty text, so NULL and empty text stay
// distinct in the store.
void WriteTextCell(TRowStore& store, int column, quint32 row, const QVariant& value) {
    if (value.isNull()) {
        store.SetNull(column, row);
    } else {
        store.SetText(column, row, value.toString());
    }
}

} // namespace

qint64 DateTimeToStored(const QDateTime& value) {
    return DateTimeToStored(value.date(), value.time().msecsSinceStartOfDay());
}

// Day number times the day length plus the time of day. Noon on Julian day d is stored as d ×
// 86400000 + 43200000.
qint64 DateTimeToStored(const QDate& date, int millisecondsOfDay) {
    return date.toJulianDay() * MillisecondsPerDay + millisecondsOfDay;
}

// Splits a stored value back into its parts: the quotient is the Julian day and the remainder is
// the milliseconds since midnight. For example, d × 86400000 + 43200000 gives day d at 12:00.
QDateTime StoredToDateTime(qint64 stored) {
    return QDateTime(
        QDate::fromJulianDay(stored / MillisecondsPerDay),
        QTime::fromMSecsSinceStartOfDay(static_cast<int>(stored % MillisecondsPerDay)));
}

TField::TField(QObject* owner) : QObject(owner) {}

// The data set is told before the field is destroyed, so it does not keep a pointer to a dead
// field.
TField::~TField() {
    if (dataSet_) {
        dataSet_->DetachField(this);
    }
}

// Setting the same set again does nothing. Otherwise the field leaves the old set before it joins
// the new one. It is marked persistent even when the new set is null.
void TField::SetDataSet(TDataSet* dataSet) {
    if (dataSet_ == dataSet) {
        return;
    }
    if (dataSet_) {
        dataSet_->DetachField(this);
    }
    persistent_ = true;
    dataSet_ = dataSet;
    if (dataSet_) {
        dataSet_->AttachField(this);
    }
}

// Clears only the pointer and does not call back into the set, unlike SetDataSet and the
// destructor.
void TField::DetachFromDataSet() {
    dataSet_ = nullptr;
}

QString TField::DisplayLabel() const {
    return displayLabel_.isEmpty() ? fieldName_ : displayLabel_;
}

// A linear search of the set's field list; an unbound field gives -1.
int TField::Index() const {
    if (!dataSet_) {
        return -1;
    }
    const auto& fields = dataSet_->Fields();
    return static_cast<int>(std::find(fields.begin(), fields.end(), this) - fields.begin());
}

// An unbound field has no position to change, so the call is ignored.
void TField::SetIndex(int index) {
    if (dataSet_) {
        dataSet_->MoveField(this, index);
    }
}

QVariant TField::Value() const {
    return dataSet_ ? dataSet_->FieldValue(this) : QVariant();
}

// NULL is passed on without conversion. Any other value goes through the subclass's Convert, which
// raises before the set is touched when the value does not fit. OnChange runs only after the set
// has taken the value.
void TField::SetValue(const QVariant& value) {
    if (!dataSet_) {
        throw EDatabaseError(
            QStringLiteral("Поле '%1' не связано с набором данных").arg(fieldName_));
    }
    dataSet_->SetFieldValue(this, value.isNull() ? QVariant() : Convert(value));
    if (OnChange) {
        OnChange(this);
    }
}

// An unbound field reads as NULL.
bool TField::IsNull() const {
    return !dataSet_ || dataSet_->FieldIsNull(this);
}

// True only for a bound field whose set reports a stored cell. The set fills in row, which the
// As... accessors then read from Store().
bool TField::StoredCell(quint32& row) const {
    return dataSet_ && dataSet_->StoredCell(this, row);
}

// The field must be bound. It is reached only after StoredCell has returned true.
const TRowStore& TField::Store() const {
    return dataSet_->Store();
}

// Reads a stored cell as text when one is available, which avoids the QVariant round trip;
// otherwise it falls back to Value.
QString TField::CellText() const {
    quint32 row = 0;
    return StoredCell(row) ? Store().Text(column_, row) : Value().toString();
}

// Date columns store Julian milliseconds, so the numeric accessors must not read them as plain
// numbers.
bool TField::HoldsDate() const {
    const TFieldType type = DataType();
    return type == ftDate || type == ftTime || type == ftDateTime;
}

QString TField::AsString() const {
    return Value().toString();
}

// Blank or whitespace-only text clears the field: '  ' becomes NULL, while ' 5 ' is passed on
// untrimmed for Convert to parse. String and memo fields override this to keep the text as given.
void TField::SetAsString(const QString& text) {
    SetValue(text.trimmed().isEmpty() ? QVariant() : QVariant(text));
}

// The fast path reads numeric stored cells directly and rounds reals with qRound64, so 2.5 gives
// 3. Otherwise text is parsed as a number and truncated toward zero ('7.9' gives 7, unparseable
// text gives 0), and other values are cast.
qint64 TField::AsInteger() const {
    quint32 row = 0;
    if (!HoldsDate() && StoredCell(row) && Store().Kind(column_) != TStorageKind::Bytes) {
        return Store().Kind(column_) == TStorageKind::Real ? qRound64(Store().Real(column_, row))
                                                           : Store().Int64(column_, row);
    }
    const QVariant value = Value();
    if (value.typeId() == QMetaType::Double) {
        return qRound64(value.toDouble());
    }
    return IsText(value) ? static_cast<qint64>(TryStrToFloat(value.toString()).value_or(0))
                         : value.toLongLong();
}

// Uses the same two paths as AsInteger but does not round: integer cells are widened to double,
// and unparseable text gives 0.
double TField::AsFloat() const {
    quint32 row = 0;
    if (!HoldsDate() && StoredCell(row) && Store().Kind(column_) != TStorageKind::Bytes) {
        return Store().Kind(column_) == TStorageKind::Real
                   ? Store().Real(column_, row)
                   : static_cast<double>(Store().Int64(column_, row));
    }
    const QVariant value = Value();
    return IsText(value) ? TryStrToFloat(value.toString()).value_or(0) : value.toDouble();
}

// Text counts as true only when it reads 'True' in any case, so the text '1' reads false. Other
// values use QVariant's own conversion.
bool TField::AsBoolean() const {
    const QVariant value = Value();
    return IsText(value)
               ? value.toString().compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0
               : value.toBool();
}

// Date fields decode the stored milliseconds directly. Text is parsed with TryStrToDateTime and
// gives an invalid date-time when parsing fails.
QDateTime TField::AsDateTime() const {
    quint32 row = 0;
    if (HoldsDate() && StoredCell(row)) {
        return StoredToDateTime(Store().Int64(column_, row));
    }
    const QVariant value = Value();
    if (IsText(value)) {
        return TryStrToDateTime(value.toString()).value_or(QDateTime());
    }
    return value.toDateTime();
}

QString TField::DisplayText() const {
    return DisplayTextOf(Value());
}

// NULL gives empty text before any display format applies, so no FormatDisplay override ever
// receives a null value.
QString TField::DisplayTextOf(const QVariant& value) const {
    return value.isNull() ? QString() : FormatDisplay(value);
}

QString TField::FormatDisplay(const QVariant& value) const {
    return value.toString();
}

// Both integer storage kinds are read through the 64-bit accessor. Byte cells are copied into a
// QByteArray, and a kind outside the switch gives an invalid QVariant.
QVariant TField::ReadCell(const TRowStore& store, int column, quint32 row) const {
    switch (store.Kind(column)) {
    case TStorageKind::Int32:
    case TStorageKind::Int64:
        return store.Int64(column, row);
    case TStorageKind::Real:
        return store.Real(column, row);
    case TStorageKind::Bytes: {
        const std::string_view bytes = store.Bytes(column, row);
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    }
    return {};
}

// Null marks the cell null. Otherwise the value is cast to the column's storage kind, so a boolean
// true is written as 1 into an integer column.
void TField::WriteCell(TRowStore& store, int column, quint32 row, const QVariant& value) const {
    if (value.isNull()) {
        store.SetNull(column, row);
        return;
    }
    switch (store.Kind(column)) {
    case TStorageKind::Int32:
    case TStorageKind::Int64:
        store.SetInt64(column, row, value.toLongLong());
        break;
    case TStorageKind::Real:
        store.SetReal(column, row, value.toDouble());
        break;
    case TStorageKind::Bytes: {
        const QByteArray bytes = value.toByteArray();
        store.SetBytes(column, row,
                       std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        break;
    }
    }
}

// Raises an EDatabaseError that names the field, the value and the expected kind. It is noreturn,
// so callers need no value after it.
void TField::RaiseConversion(const QVariant& value, const QString& typeName) const {
    throw EDatabaseError(QStringLiteral("Поле '%1': значение '%2' не является %3")
                             .arg(fieldName_, value.toString(), typeName));
}

// Whole numbers

QVariant TIntegerField::Convert(const QVariant& value) const {
    // Text must hold a whole number: '12' gives 12, while '12.5' raises. A double is rounded
    // instead (2.6 gives 3), and any other value must convert to a 64-bit integer.
    qint64 whole = 0;
    if (IsText(value)) {
        const auto parsed = TryStrToFloat(value.toString());
        if (!parsed || *parsed != static_cast<double>(static_cast<qint64>(*parsed))) {
            RaiseConversion(value, QStringLiteral("целым числом"));
        }
        whole = static_cast<qint64>(*parsed);
    } else if (value.typeId() == QMetaType::Double) {
        whole = qRound64(value.toDouble());
    } else {
        bool ok = false;
        whole = value.toLongLong(&ok);
        if (!ok) {
            RaiseConversion(value, QStringLiteral("целым числом"));
        }
    }
    // The range comes from the subclass. 40000 fits TIntegerField but raises for TSmallintField,
    // whose limit is 32767, and -1 raises for TWordField.
    if (whole < MinValue() || whole > MaxValue()) {
        throw EDatabaseError(
            QStringLiteral("Поле '%1': значение %2 вне допустимого диапазона (%3..%4)")
                .arg(FieldName())
                .arg(whole)
                .arg(MinValue())
                .arg(MaxValue()));
    }
    return whole;
}

// With no display format the value prints as a plain integer; with one, it goes through
// FormatFloat as a double.
QString TIntegerField::FormatDisplay(const QVariant& value) const {
    return DisplayFormat().isEmpty() ? QString::number(value.toLongLong())
                                     : FormatFloat(DisplayFormat(), value.toDouble());
}

TAutoIncField::TAutoIncField(QObject* owner) : TIntegerField(owner) {
    SetReadOnly(true);
}

// Floating point

QVariant TFloatField::Convert(const QVariant& value) const {
    // Text must parse as a number, and other values must convert to double. Otherwise the error
    // names the field and the value.
    if (IsText(value)) {
        const auto parsed = TryStrToFloat(value.toString());
        if (!parsed) {
            RaiseConversion(value, QStringLiteral("числом"));
        }
        return *parsed;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) {
        RaiseConversion(value, QStringLiteral("числом"));
    }
    return number;
}

// NULL gives empty text, not '0'.
QString TFloatField::AsString() const {
    return IsNull() ? QString() : FloatToStr(AsFloat());
}

QString TFloatField::FormatDisplay(const QVariant& value) const {
    return DisplayFormat().isEmpty() ? FloatToStr(value.toDouble())
                                     : FormatFloat(DisplayFormat(), value.toDouble());
}

QString TCurrencyField::FormatDisplay(const QVariant& value) const {
    return FormatFloat(DisplayFormat().isEmpty() ? QStringLiteral(",0.00") : DisplayFormat(),
                       value.toDouble());
}

// Text

QVariant TStringField::Convert(const QVariant& value) const {
    // Doubles and dates are rendered with FloatToStr and DateTimeToStr rather than QVariant's own
    // text. A QDate is widened to a date-time first.
    if (value.typeId() == QMetaType::Double) {
        return FloatToStr(value.toDouble());
    }
    if (value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) {
        return DateTimeToStr(value.toDateTime());
    }
    return value.toString();
}

QVariant TStringField::ReadCell(const TRowStore& store, int column, quint32 row) const {
    return ReadTextCell(store, column, row);
}

void TStringField::WriteCell(TRowStore& store, int column, quint32 row,
                             const QVariant& value) const {
    WriteTextCell(store, column, row, value);
}

// Reads straight from the store when a stored cell is available, without building a QVariant.
QString TStringField::AsString() const {
    return CellText();
}

// Binary and long text

QVariant TBlobField::Convert(const QVariant& value) const {
    return value.toByteArray();
}

QByteArray TBlobField::AsBytes() const {
    return Value().toByteArray();
}

void TBlobField::LoadFromStream(QIODevice& stream) {
    SetValue(stream.readAll());
}

void TBlobField::SaveToStream(QIODevice& stream) const {
    stream.write(AsBytes());
}

QString TBlobField::FormatDisplay(const QVariant&) const {
    return QStringLiteral("(BLOB)");
}

QVariant TMemoField::Convert(const QVariant& value) const {
    // Byte arrays are decoded as UTF-8, so a memo assigned from a blob or a stream keeps its text.
    if (value.typeId() == QMetaType::QByteArray) {
        return QString::fromUtf8(value.toByteArray());
    }
    return value.toString();
}

QVariant TMemoField::ReadCell(const TRowStore& store, int column, quint32 row) const {
    return ReadTextCell(store, column, row);
}

void TMemoField::WriteCell(TRowStore& store, int column, quint32 row, const QVariant& value) const {
    WriteTextCell(store, column, row, value);
}

QString TMemoField::AsString() const {
    return CellText();
}

QString TMemoField::FormatDisplay(const QVariant& value) const {
    return value.toString();
}

// Booleans

QVariant TBooleanField::Convert(const QVariant& value) const {
    // After trimming, 'True' and 'False' match in any case. Any other text must be a number, with
    // zero meaning false: '0' is false, '2' is true and 'yes' raises. Non-text values use
    // QVariant's conversion.
    if (IsText(value)) {
        const QString text = value.toString().trimmed();
        if (text.compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0) {
            return true;
        }
        if (text.compare(QStringLiteral("False"), Qt::CaseInsensitive) == 0) {
            return false;
        }
        const auto number = TryStrToFloat(text);
        if (!number) {
            RaiseConversion(value, QStringLiteral("логическим значением"));
        }
        return *number != 0;
    }
    return value.toBool();
}

// Any non-zero stored integer reads as true. Writing uses the base WriteCell, which stores true as
// 1.
QVariant TBooleanField::ReadCell(const TRowStore& store, int column, quint32 row) const {
    return store.Int64(column, row) != 0;
}

// NULL gives empty text; otherwise the result is 'True' or 'False' in exactly that spelling.
QString TBooleanField::AsString() const {
    if (IsNull()) {
        return {};
    }
    return AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
}

QString TBooleanField::FormatDisplay(const QVariant& value) const {
    return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
}

// Dates and times

QVariant TDateTimeField::Convert(const QVariant& value) const {
    // A QDate becomes that day at midnight and a QTime is placed on the zero date. Text must
    // parse, and any other type raises.
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        return value;
    case QMetaType::QDate:
        return QDateTime(value.toDate(), QTime(0, 0));
    case QMetaType::QTime:
        return QDateTime(ZeroDate, value.toTime());
    case QMetaType::QString: {
        const auto parsed = TryStrToDateTime(value.toString());
        if (!parsed) {
            RaiseConversion(value, QStringLiteral("датой"));
        }
        return *parsed;
    }
    default:
        RaiseConversion(value, QStringLiteral("датой"));
    }
}

QVariant TDateTimeField::ReadCell(const TRowStore& store, int column, quint32 row) const {
    return StoredToDateTime(store.Int64(column, row));
}

// Null marks the cell null; any other value is stored as Julian milliseconds through
// DateTimeToStored.
void TDateTimeField::WriteCell(TRowStore& store, int column, quint32 row,
                               const QVariant& value) const {
    if (value.isNull()) {
        store.SetNull(column, row);
    } else {
        store.SetInt64(column, row, DateTimeToStored(value.toDateTime()));
    }
}

QString TDateTimeField::AsString() const {
    return IsNull() ? QString() : DefaultText(AsDateTime());
}

// With no display format, the subclass's DefaultText decides the text, so date and time fields
// print only their own part.
QString TDateTimeField::FormatDisplay(const QVariant& value) const {
    return DisplayFormat().isEmpty() ? DefaultText(value.toDateTime())
                                     : FormatDateTime(DisplayFormat(), value.toDateTime());
}

QString TDateTimeField::DefaultText(const QDateTime& value) const {
    return DateTimeToStr(value);
}

// Converts as a date-time first and then keeps only the date at midnight, so any time part of the
// value is dropped.
QVariant TDateField::Convert(const QVariant& value) const {
    return QDateTime(TDateTimeField::Convert(value).toDateTime().date(), QTime(0, 0));
}

QString TDateField::DefaultText(const QDateTime& value) const {
    return DateToStr(value.date());
}

// Keeps only the time of day and moves it onto the zero date, so equal times store and compare
// equal whatever date they came with.
QVariant TTimeField::Convert(const QVariant& value) const {
    return QDateTime(ZeroDate, TDateTimeField::Convert(value).toDateTime().time());
}

QString TTimeField::DefaultText(const QDateTime& value) const {
    return FormatDateTime(QStringLiteral("tt"), value);
}

// Every type except ftUnknown has a class. ftUnknown falls out of the switch and raises.
TField* CreateField(TFieldType type, QObject* owner) {
    switch (type) {
    case ftString:
        return new TStringField(owner);
    case ftSmallint:
        return new TSmallintField(owner);
    case ftInteger:
        return new TIntegerField(owner);
    case ftWord:
        return new TWordField(owner);
    case ftBoolean:
        return new TBooleanField(owner);
    case ftFloat:
        return new TFloatField(owner);
    case ftCurrency:
        return new TCurrencyField(owner);
    case ftBCD:
        return new TBCDField(owner);
    case ftDate:
        return new TDateField(owner);
    case ftTime:
        return new TTimeField(owner);
    case ftDateTime:
        return new TDateTimeField(owner);
    case ftBlob:
        return new TBlobField(owner);
    case ftMemo:
        return new TMemoField(owner);
    case ftAutoInc:
        return new TAutoIncField(owner);
    case ftLargeint:
        return new TLargeintField(owner);
    case ftWideString:
        return new TWideStringField(owner);
    case ftUnknown:
        break;
    }
    throw EDatabaseError(QStringLiteral("Неизвестный тип поля"));
}
