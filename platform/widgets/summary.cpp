/*
 * Computes footer and group totals in one scan of the rows' numbers and formats them with the
 * summary's number format.
 */
#include "platform/widgets/summary.h"

#include "platform/format/number_format.h"
#include "platform/widgets/record_values.h"

#include <algorithm>

std::optional<double> ComputeSummary(TSummaryKind kind, const TField* field, const quint32* begin,
                                     const quint32* end) {
    if (kind == skNone) {
        return std::nullopt;
    }
    if (kind == skCount) {
        // Count is the length of the range, NULL rows included, and needs no field.
        return static_cast<double>(end - begin);
    }
    if (field == nullptr) {
        return std::nullopt;
    }
    double sum = 0;
    double least = 0;
    double most = 0;
    qint64 counted = 0;
    // Least and most start from the first counted value. Example: 3, NULL, 5 give sum 8, min 3,
    // max 5 and average 4 over two counted rows, while Count gives 3.
    for (const quint32* record = begin; record != end; ++record) {
        const std::optional<double> value = RecordNumber(*field, *record);
        if (!value) {
            continue;
        }
        least = counted == 0 ? *value : std::min(least, *value);
        most = counted == 0 ? *value : std::max(most, *value);
        sum += *value;
        ++counted;
    }
    switch (kind) {
    case skSum:
        // Sum is 0, not empty, when no row had a number.
        return sum;
    case skMin:
        return counted ? std::optional(least) : std::nullopt;
    case skMax:
        return counted ? std::optional(most) : std::nullopt;
    case skAverage:
        return counted ? std::optional(sum / static_cast<double>(counted)) : std::nullopt;
    default:
        return std::nullopt;
    }
}

QString SummaryText(const TGridSummary& summary, std::optional<double> value) {
    if (!value) {
        return {};
    }
    // An empty format falls back to FloatToStr.
    return summary.Format.isEmpty() ? FloatToStr(*value) : FormatFloat(summary.Format, *value);
}
