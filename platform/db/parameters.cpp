/*
 * Keeps a query's named parameters in step with its SQL and converts each value to the type the
 * statement receives. ParseSQL scans the text for ":name" markers, skipping quoted texts,
 * bracketed names and block comments, and rebuilds the list in marker order. It reuses the
 * existing parameter objects for names that stay, so their values, types and set flags survive;
 * every lookup by name ignores letter case.
 */
#include "platform/db/parameters.h"

#include <QDateTime>

namespace {

// Only a letter or underscore may follow the colon, so ":1" or a lone ":" is no marker; later
// characters may also be digits.
bool IsNameStart(QChar c) {
    return c.isLetter() || c == u'_';
}

// The ":name" markers of a SQL text in order of first appearance; quoted
// texts, bracketed names and comments hold none.
QStringList ParameterNames(const QString& sql) {
    QStringList names;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql[i];
        // An unclosed quote, bracket or comment runs to the end of the text, so no marker after it
        // is found.
        if (c == u'\'' || c == u'"') {
            const qsizetype end = sql.indexOf(c, i + 1);
            i = end < 0 ? sql.size() : end + 1;
        } else if (c == u'[') {
            const qsizetype end = sql.indexOf(u']', i + 1);
            i = end < 0 ? sql.size() : end + 1;
        } else if (c == u'/' && i + 1 < sql.size() && sql[i + 1] == u'*') {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? sql.size() : end + 2;
        } else if (c == u':' && i + 1 < sql.size() && IsNameStart(sql[i + 1])) {
            qsizetype end = i + 1;
            while (end < sql.size() && (sql[end].isLetterOrNumber() || sql[end] == u'_')) {
                ++end;
            }
            const QString name = sql.mid(i + 1, end - i - 1);
            // Names repeat case-insensitively: "a = :uid or b = :UID" lists only "uid", as first
            // written.
            if (!names.contains(name, Qt::CaseInsensitive)) {
                names << name;
            }
            i = end;
        } else {
            ++i;
        }
    }
    return names;
}

} // namespace

void TParameter::SetValue(const QVariant& value) {
    value_ = value;
    set_ = true;
}

// A NULL value stays NULL whatever the type; otherwise the type picks the conversion, e.g.
// ftInteger turns the text "42" into the 64-bit integer 42, and ftUnknown or any type not listed
// passes the value through unchanged.
QVariant TParameter::BoundValue() const {
    if (value_.isNull()) {
        return {};
    }
    switch (dataType_) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
        return value_.toLongLong();
    case ftFloat:
    case ftCurrency:
    case ftBCD:
        return value_.toDouble();
    case ftString:
    case ftWideString:
    case ftMemo:
        return value_.toString();
    case ftBoolean:
        return value_.toBool();
    case ftDate:
    case ftTime:
    case ftDateTime:
        return value_.toDateTime();
    case ftBlob:
        return value_.toByteArray();
    case ftUnknown:
        break;
    }
    return value_;
}

TParameter* TParameters::FindParam(const QString& name) const {
    for (const auto& item : items_) {
        if (item->Name().compare(name, Qt::CaseInsensitive) == 0) {
            return item.get();
        }
    }
    return nullptr;
}

TParameter* TParameters::ParamByName(const QString& name) const {
    TParameter* parameter = FindParam(name);
    if (!parameter) {
        throw EDatabaseError(QStringLiteral("Параметр '%1' не найден").arg(name));
    }
    return parameter;
}

TParameter* TParameters::AddParameter(const QString& name) {
    items_.push_back(std::make_unique<TParameter>(name));
    return items_.back().get();
}

void TParameters::ParseSQL(const QString& sql) {
    std::vector<std::unique_ptr<TParameter>> kept;
    for (const QString& name : ParameterNames(sql)) {
        // Each name is unique, so each old item moves at most once; the null test skips slots
        // already emptied by a move. Parameters whose markers vanished are destroyed when items_
        // is replaced, so pointers to them from FindParam or Items no longer hold.
        auto found = std::find_if(items_.begin(), items_.end(), [&](const auto& item) {
            return item && item->Name().compare(name, Qt::CaseInsensitive) == 0;
        });
        kept.push_back(found != items_.end() ? std::move(*found)
                                             : std::make_unique<TParameter>(name));
    }
    items_ = std::move(kept);
}
