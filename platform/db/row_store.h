// Column-wise row storage of a data set: one typed vector per column and a
// null bitmap, text and binary values packed into one byte arena per column.
// A million-row journal thus costs a few bytes per cell instead of an object
// per cell. Rows are addressed by their physical number, which never changes
// while the set is open; sorting, filtering and deleting work on lists of
// physical numbers kept by the data set.
#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

enum class TStorageKind { Int32, Int64, Real, Bytes };

class TRowStore {
public:
    void Reset(const std::vector<TStorageKind>& kinds);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    quint32 RowCount() const { return rowCount_; }
    TStorageKind Kind(int column) const { return columns_[column].kind; }

    // Appends a row whose cells are all NULL; returns its physical number.
    quint32 AppendRow();

    bool IsNull(int column, quint32 row) const;
    qint64 Int64(int column, quint32 row) const;
    double Real(int column, quint32 row) const;
    std::string_view Bytes(int column, quint32 row) const;
    QString Text(int column, quint32 row) const;

    void SetNull(int column, quint32 row);
    void SetInt64(int column, quint32 row, qint64 value);
    void SetReal(int column, quint32 row, double value);
    void SetBytes(int column, quint32 row, std::string_view value);
    void SetText(int column, quint32 row, const QString& value);

    // Bytes held by the vectors and arenas.
    std::size_t MemoryUsage() const;

private:
    struct Column {
        TStorageKind kind = TStorageKind::Int32;
        std::vector<qint32> int32s;
        std::vector<qint64> int64s;
        std::vector<double> reals;
        std::vector<quint32> offsets; // into arena: a varint length, then the bytes
        std::string arena;
        // Recently stored values by hash, so that the repeated names of a
        // joined result share one copy in the arena.
        std::unordered_map<std::size_t, quint32> shared;
        std::vector<quint64> nulls;
    };

    void MarkNotNull(Column& column, quint32 row);
    quint32 StoreBytes(Column& column, std::string_view value);

    std::vector<Column> columns_;
    quint32 rowCount_ = 0;
};
