/*
 * Stores a data set's cells column by column: each column fills the one value vector its storage
 * kind picks, plus a bitmap with one bit per row that is set while the cell is NULL, and Bytes
 * columns keep their values length-prefixed in an arena addressed by offset. A row must be
 * appended before any setter touches it, since the setters index vectors that only AppendRow
 * grows; Reset drops all rows and fixes the kinds. Short byte values are looked up by hash so that
 * equal values reuse one arena copy.
 */
#include "platform/db/row_store.h"

#include <functional>

namespace {

// Values shorter than this are looked up among the shared copies; longer ones
// (comments, pictures) are rarely repeated and would only fill the table.
constexpr std::size_t SharedValueLimit = 64;
// Bounds the table, so a column of distinct values costs no more than a
// small fixed amount beside its arena.
constexpr std::size_t SharedTableLimit = 1 << 16;

bool TestBit(const std::vector<quint64>& bits, quint32 index) {
    // Word index is row / 64 and bit is row % 64: row 70 is bit 6 of word 1.
    return (bits[index >> 6] >> (index & 63)) & 1;
}

void AppendVarint(std::string& out, std::size_t value) {
    // Seven bits per byte, low bits first, the high bit marking that more follow: 300 becomes 0xAC
    // 0x02.
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

std::string_view ReadVarintPrefixed(const std::string& arena, quint32 offset) {
    std::size_t length = 0;
    int shift = 0;
    std::size_t position = offset;
    for (;;) {
        // Reads the AppendVarint form back: 0xAC gives 44 and continues, 0x02 adds 2 << 7, so the
        // length is 300 and the bytes start two positions after the offset.
        const auto byte = static_cast<unsigned char>(arena[position++]);
        length |= static_cast<std::size_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) {
            break;
        }
        shift += 7;
    }
    return std::string_view(arena).substr(position, length);
}

} // namespace

void TRowStore::Reset(const std::vector<TStorageKind>& kinds) {
    columns_.clear();
    columns_.resize(kinds.size());
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        columns_[i].kind = kinds[i];
    }
    rowCount_ = 0;
}

quint32 TRowStore::AppendRow() {
    const quint32 row = rowCount_++;
    for (Column& column : columns_) {
        // Only the vector matching the column's kind grows; the others stay empty.
        switch (column.kind) {
        case TStorageKind::Int32:
            column.int32s.push_back(0);
            break;
        case TStorageKind::Int64:
            column.int64s.push_back(0);
            break;
        case TStorageKind::Real:
            column.reals.push_back(0);
            break;
        case TStorageKind::Bytes:
            column.offsets.push_back(0);
            break;
        }
        // The first row of each 64 starts a new word with every bit set, which also marks the rows
        // not yet appended as NULL; later rows set their own bit, e.g. row 65 sets bit 1 of word
        // 1.
        if ((row & 63) == 0) {
            column.nulls.push_back(~quint64(0));
        } else {
            column.nulls.back() |= quint64(1) << (row & 63);
        }
    }
    return row;
}

bool TRowStore::IsNull(int column, quint32 row) const {
    return TestBit(columns_[column].nulls, row);
}

qint64 TRowStore::Int64(int column, quint32 row) const {
    const Column& c = columns_[column];
    // Int32 columns widen here, while SetInt64 truncates to 32 bits when storing into them.
    return c.kind == TStorageKind::Int32 ? c.int32s[row] : c.int64s[row];
}

double TRowStore::Real(int column, quint32 row) const {
    return columns_[column].reals[row];
}

std::string_view TRowStore::Bytes(int column, quint32 row) const {
    const Column& c = columns_[column];
    return ReadVarintPrefixed(c.arena, c.offsets[row]);
}

QString TRowStore::Text(int column, quint32 row) const {
    const std::string_view bytes = Bytes(column, row);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

void TRowStore::MarkNotNull(Column& column, quint32 row) {
    column.nulls[row >> 6] &= ~(quint64(1) << (row & 63));
}

void TRowStore::SetNull(int column, quint32 row) {
    columns_[column].nulls[row >> 6] |= quint64(1) << (row & 63);
}

void TRowStore::SetInt64(int column, quint32 row, qint64 value) {
    Column& c = columns_[column];
    if (c.kind == TStorageKind::Int32) {
        c.int32s[row] = static_cast<qint32>(value);
    } else {
        c.int64s[row] = value;
    }
    MarkNotNull(c, row);
}

void TRowStore::SetReal(int column, quint32 row, double value) {
    Column& c = columns_[column];
    c.reals[row] = value;
    MarkNotNull(c, row);
}

quint32 TRowStore::StoreBytes(Column& column, std::string_view value) {
    std::size_t hash = 0;
    // A shared copy is used only when its bytes equal the value, so a hash match with different
    // bytes stores the value anew, and the newer offset takes the table slot while the table has
    // room.
    const bool shareable = value.size() < SharedValueLimit;
    if (shareable) {
        hash = std::hash<std::string_view>()(value);
        const auto found = column.shared.find(hash);
        if (found != column.shared.end() &&
            ReadVarintPrefixed(column.arena, found->second) == value) {
            return found->second;
        }
    }
    const auto offset = static_cast<quint32>(column.arena.size());
    AppendVarint(column.arena, value.size());
    column.arena.append(value);
    // Once the table is full, new values are still stored but not entered, while values already in
    // the table go on being reused.
    if (shareable && column.shared.size() < SharedTableLimit) {
        column.shared[hash] = offset;
    }
    return offset;
}

void TRowStore::SetBytes(int column, quint32 row, std::string_view value) {
    Column& c = columns_[column];
    c.offsets[row] = StoreBytes(c, value);
    MarkNotNull(c, row);
}

void TRowStore::SetText(int column, quint32 row, const QString& value) {
    const QByteArray utf8 = value.toUtf8();
    SetBytes(column, row,
             std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

std::size_t TRowStore::MemoryUsage() const {
    // Counts reserved capacity, not used size; the table's part is an estimate per entry of its
    // key, offset and two pointers.
    std::size_t total = 0;
    for (const Column& c : columns_) {
        total += c.int32s.capacity() * sizeof(qint32) + c.int64s.capacity() * sizeof(qint64) +
                 c.reals.capacity() * sizeof(double) + c.offsets.capacity() * sizeof(quint32) +
                 c.arena.capacity() + c.nulls.capacity() * sizeof(quint64) +
                 c.shared.size() * (sizeof(std::size_t) + sizeof(quint32) + 2 * sizeof(void*));
    }
    return total;
}
