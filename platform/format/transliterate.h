#pragma once

#include <QString>

// Latin letters, digits and "_" stay, Russian letters become Latin ones, all
// else is dropped: "Сумма@INF" gives "SummaINF". Makes component names from
// field names.
QString Transliterate(const QString& text);
