// Ordering of stored values as sort, locate and filter see them.
#pragma once

#include <QVariant>

// Negative, zero or positive as a sorts before, with or after b. NULL sorts
// first; text compares without regard to letter case, in every alphabet.
int CompareValues(const QVariant& a, const QVariant& b);
