// Footer and group totals over a run of stored rows.
#pragma once

#include "platform/widgets/grid_types.h"

#include <QString>

#include <optional>

class TField;

// The total of the field over the records [begin, end); nothing when the kind
// is none or no row has a value to take the minimum, maximum or average of.
// Count counts the rows; NULLs add nothing to a sum and are left out of the
// other kinds.
std::optional<double> ComputeSummary(TSummaryKind kind, const TField* field, const quint32* begin,
                                     const quint32* end);
// The total as the footer shows it, in the summary's format.
QString SummaryText(const TGridSummary& summary, std::optional<double> value);
