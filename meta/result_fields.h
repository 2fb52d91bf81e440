// Dressing the fields of a journal or dictionary result from the metadata.
#pragma once

#include <utility>
#include <vector>

class TField;
class TMetaColumn;

// The column's display format on numeric and date-time fields; without one,
// fractional numbers show ",0.00" and whole numbers ",0".
void ApplyDisplayFormat(TField& field, const TMetaColumn& column);

// Field positions by the columns' Ord, stable for equal values.
class TFieldOrder {
public:
    void Add(int ord, TField* field);
    // The listed fields first, in order; the others keep their relative
    // places after them.
    void Apply() const;

private:
    std::vector<std::pair<int, TField*>> fields_;
};
