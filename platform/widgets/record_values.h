// Reading any stored row of a data set straight from its column storage,
// without moving the set's cursor: what the controls paint, total, sort and
// group by. A million-row set is read this way without copying a cell.
#pragma once

#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class TField;

// The stored value of a row; an invalid QVariant for NULL.
QVariant RecordValue(const TField& field, quint32 record);
// The value as the field shows it (its display format applied); empty for NULL.
QString RecordDisplayText(const TField& field, quint32 record);
// The value as a number for totals: integers, floats, currency and Booleans
// (1 / 0); nothing for NULL or a field of another type.
std::optional<double> RecordNumber(const TField& field, quint32 record);
bool IsNumericField(const TField& field);

// One rank per stored row (indexed by physical row, sized to the store): equal
// values share a rank, and ranks follow the data set's own ordering (NULL
// first, text without regard to case). Only the listed records are ranked.
struct TRecordRanks {
    std::vector<quint32> Rank;
    quint32 Count = 0; // distinct values
};
TRecordRanks RankRecords(const TField& field, const std::vector<quint32>& records);

// Orders the records by the ranks, keeping the order of equal ones.
void StableSortByRanks(std::vector<quint32>& records, const TRecordRanks& ranks, bool descending);
