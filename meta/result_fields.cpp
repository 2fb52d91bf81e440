/*
 * Sets display formats on result fields from column metadata and orders fields by their columns'
 * Ord. ApplyDisplayFormat works on one field at a time. TFieldOrder collects (Ord, field) pairs
 * through Add and then numbers all of them in a single Apply call.
 */
#include "meta/result_fields.h"

#include "meta/BaseClasses.h"
#include "platform/db/field.h"

#include <algorithm>

namespace {

bool IsFractional(TFieldType type) {
    return type == ftFloat || type == ftCurrency || type == ftBCD;
}

bool IsWhole(TFieldType type) {
    return type == ftSmallint || type == ftInteger || type == ftWord || type == ftAutoInc ||
           type == ftLargeint;
}

bool IsDateTime(TFieldType type) {
    return type == ftDate || type == ftTime || type == ftDateTime;
}

} // namespace

void ApplyDisplayFormat(TField& field, const TMetaColumn& column) {
    const TFieldType type = field.DataType();
    // Fields outside the fractional, whole and date-time groups keep their format, even when the
    // column names one.
    if (!IsFractional(type) && !IsWhole(type) && !IsDateTime(type))
        return;
    // Date-time fields get no default: with an empty DisplayFormat they keep the format they
    // already had.
    if (!column.DisplayFormat.isEmpty())
        field.SetDisplayFormat(column.DisplayFormat);
    else if (IsFractional(type))
        field.SetDisplayFormat(QStringLiteral(",0.00"));
    else if (IsWhole(type))
        field.SetDisplayFormat(QStringLiteral(",0"));
}

void TFieldOrder::Add(int ord, TField* field) {
    const auto larger = std::find_if(fields_.begin(), fields_.end(),
                                     [ord](const auto& entry) { return entry.first > ord; });
    // Inserting before the first entry with a strictly larger ord puts equal ords after earlier
    // ones: Add(2,a), Add(1,b), Add(2,c) gives b, a, c.
    fields_.insert(larger, {ord, field});
}

void TFieldOrder::Apply() const {
    int index = 0;
    for (const auto& entry : fields_)
        entry.second->SetIndex(index++);
}
