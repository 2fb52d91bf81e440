/*
 * Reads cells of any row straight from the data set's row store by physical row number, and turns
 * a column into ranks for sorting and grouping. Readers check that the field is bound to a store
 * column and that the cell is not NULL before reading. RankRecords picks a key type from the
 * column's storage kind, folds rows onto their distinct keys, orders those keys once with
 * CompareValues, and StableSortByRanks then orders rows by those ranks in linear time.
 */
#include "platform/widgets/record_values.h"

#include "platform/db/data_set.h"
#include "platform/db/value_compare.h"

#include <algorithm>
#include <numeric>
#include <string_view>
#include <unordered_map>

namespace {

bool IsStored(const TField& field) {
    return field.DataSet() != nullptr && field.StoreColumn() >= 0;
}

const TRowStore& StoreOf(const TField& field) {
    return field.DataSet()->Store();
}

// Gives each entry of values its position among the distinct values in CompareValues order, so
// values that compare equal share a rank even when their keys differed. Example: {NULL, "b", "A",
// "a"} with NULL first and case ignored give ranks {0, 2, 1, 1}.
std::vector<quint32> RankDistinct(std::vector<QVariant>& values) {
    std::vector<quint32> order(values.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(),
              [&values](quint32 a, quint32 b) { return CompareValues(values[a], values[b]) < 0; });
    std::vector<quint32> rankOfDistinct(values.size());
    quint32 rank = 0;
    for (std::size_t i = 0; i < order.size(); ++i) {
        // A new rank starts only where sorted neighbours differ, so ranks are dense from 0.
        if (i > 0 && CompareValues(values[order[i - 1]], values[order[i]]) != 0) {
            ++rank;
        }
        rankOfDistinct[order[i]] = rank;
    }
    return rankOfDistinct;
}

// Text is ranked through its distinct values, so a million rows of a few
// hundred names cost one hash look-up each and a few hundred comparisons.
template <typename Key, typename ReadKey, typename ToVariant>
TRecordRanks RankByDistinct(const TField& field, const std::vector<quint32>& records,
                            ReadKey readKey, ToVariant toVariant) {
    const TRowStore& store = StoreOf(field);
    const int column = field.StoreColumn();
    TRecordRanks ranks;
    // Rank has one entry per physical row so it can be indexed by record; rows not listed keep
    // rank 0.
    ranks.Rank.assign(store.RowCount(), 0);
    std::unordered_map<Key, quint32> distinct;
    std::vector<QVariant> values{QVariant()}; // index 0 stands for NULL
    for (quint32 record : records) {
        if (store.IsNull(column, record)) {
            ranks.Rank[record] = 0;
            continue;
        }
        const Key key = readKey(store, column, record);
        // A key gets the next slot only when it is new, so toVariant runs once per distinct key
        // rather than once per row.
        auto [it, added] = distinct.try_emplace(key, static_cast<quint32>(values.size()));
        if (added) {
            values.push_back(toVariant(field, record));
        }
        ranks.Rank[record] = it->second;
    }
    const std::vector<quint32> rankOfDistinct = RankDistinct(values);
    // Replaces each row's slot number with that slot's sorted rank.
    for (quint32 record : records) {
        ranks.Rank[record] = rankOfDistinct[ranks.Rank[record]];
    }
    // The NULL slot is always in values, so Count includes its rank even when no row is NULL;
    // StableSortByRanks only needs every rank below Count.
    ranks.Count =
        values.empty() ? 0 : *std::max_element(rankOfDistinct.begin(), rankOfDistinct.end()) + 1;
    return ranks;
}

} // namespace

QVariant RecordValue(const TField& field, quint32 record) {
    if (!IsStored(field) || StoreOf(field).IsNull(field.StoreColumn(), record)) {
        return {};
    }
    return field.ReadCell(StoreOf(field), field.StoreColumn(), record);
}

QString RecordDisplayText(const TField& field, quint32 record) {
    return field.DisplayTextOf(RecordValue(field, record));
}

bool IsNumericField(const TField& field) {
    switch (field.DataType()) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return true;
    default:
        return false;
    }
}

std::optional<double> RecordNumber(const TField& field, quint32 record) {
    // Booleans pass here although IsNumericField excludes them, so totals can count checked rows.
    if (!IsStored(field) || !(IsNumericField(field) || field.DataType() == ftBoolean)) {
        return std::nullopt;
    }
    const TRowStore& store = StoreOf(field);
    const int column = field.StoreColumn();
    if (store.IsNull(column, record)) {
        return std::nullopt;
    }
    // Real columns are read as double; any other kind is read as a 64-bit integer and converted,
    // with Booleans folded to 1 or 0.
    if (store.Kind(column) == TStorageKind::Real) {
        return store.Real(column, record);
    }
    const qint64 value = store.Int64(column, record);
    return field.DataType() == ftBoolean ? (value != 0 ? 1.0 : 0.0) : static_cast<double>(value);
}

TRecordRanks RankRecords(const TField& field, const std::vector<quint32>& records) {
    if (!IsStored(field)) {
        // For an unbound field every row shares rank 0 with Count 1, so sorting by it keeps the
        // current order.
        return {std::vector<quint32>(field.DataSet() ? field.DataSet()->Store().RowCount() : 0, 0),
                1};
    }
    const auto toVariant = [](const TField& f, quint32 record) { return RecordValue(f, record); };
    // Byte columns hash string_views into the store without copying; real and integer columns hash
    // the raw number.
    switch (StoreOf(field).Kind(field.StoreColumn())) {
    case TStorageKind::Bytes:
        return RankByDistinct<std::string_view>(
            field, records, [](const TRowStore& s, int c, quint32 r) { return s.Bytes(c, r); },
            toVariant);
    case TStorageKind::Real:
        return RankByDistinct<double>(
            field, records, [](const TRowStore& s, int c, quint32 r) { return s.Real(c, r); },
            toVariant);
    default:
        return RankByDistinct<qint64>(
            field, records, [](const TRowStore& s, int c, quint32 r) { return s.Int64(c, r); },
            toVariant);
    }
}

// A counting sort: linear in the rows whatever the number of distinct values.
void StableSortByRanks(std::vector<quint32>& records, const TRecordRanks& ranks, bool descending) {
    // After counting at index bucket+1 and the partial sum, start holds each bucket's first output
    // slot. Example: Count 3 and ranks 2, 0, 2, 1 give counts {0,1,1,2} and sums {0,1,2,4}, so the
    // rank-0 row lands at 0, rank 1 at 1, and both rank-2 rows at 2 and 3 in input order.
    std::vector<quint32> start(static_cast<std::size_t>(ranks.Count) + 1, 0);
    const auto bucket = [&](quint32 record) {
        const quint32 rank = ranks.Rank[record];
        // Descending mirrors the bucket number, so the highest rank goes first while equal ranks
        // keep input order.
        return descending ? ranks.Count - 1 - rank : rank;
    };
    for (quint32 record : records) {
        ++start[bucket(record) + 1];
    }
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<quint32> sorted(records.size());
    for (quint32 record : records) {
        sorted[start[bucket(record)]++] = record;
    }
    records.swap(sorted);
}
