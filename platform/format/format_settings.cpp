/*
 * Builds each of the two shared settings once, on first use, as a function-local static, and hands
 * out references to them. The point-decimal variant copies the Russian settings and changes only
 * the decimal separator, so both stay in step.
 */
#include "platform/format/format_settings.h"

namespace {

TFormatSettings MakeRussianFormatSettings() {
    TFormatSettings settings;
    settings.DecimalSeparator = u',';
    // The no-break space, U+00A0.
    settings.ThousandSeparator = QChar(0x00A0);
    settings.DateSeparator = u'.';
    settings.TimeSeparator = u':';
    // The writer ignores case. The M run here follows D, not H, so it is a month.
    settings.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    // One h writes the hour without a leading zero; mm after it is read as minutes.
    settings.ShortTimeFormat = QStringLiteral("H:mm");
    settings.LongTimeFormat = QStringLiteral("H:mm:ss");
    settings.ShortMonthNames = {"янв", "фев", "мар", "апр", "май", "июн",
                                "июл", "авг", "сен", "окт", "ноя", "дек"};
    settings.LongMonthNames = {"Январь", "Февраль", "Март",     "Апрель",  "Май",    "Июнь",
                               "Июль",   "Август",  "Сентябрь", "Октябрь", "Ноябрь", "Декабрь"};
    settings.ShortDayNames = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
    settings.LongDayNames = {"понедельник", "вторник", "среда",      "четверг",
                             "пятница",     "суббота", "воскресенье"};
    return settings;
}

TFormatSettings MakePointDecimalFormatSettings() {
    TFormatSettings settings = MakeRussianFormatSettings();
    settings.DecimalSeparator = u'.';
    return settings;
}

} // namespace

const TFormatSettings& RussianFormatSettings() {
    static const TFormatSettings settings = MakeRussianFormatSettings();
    return settings;
}

const TFormatSettings& PointDecimalFormatSettings() {
    static const TFormatSettings settings = MakePointDecimalFormatSettings();
    return settings;
}
