// Enumerations and the error shared by the data-set classes.
#pragma once

#include "platform/jet/types.h"

#include <QFlags>
#include <QString>

#include <stdexcept>

enum TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBlob,
    ftMemo,
    ftAutoInc,
    ftLargeint,
    ftWideString,
};

enum TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

// What a data set tells its data sources.
enum TDataEvent { deDataSetChange, deRecordChange, deUpdateState, deDataSetScroll };

enum TLocateOption { loCaseInsensitive = 1, loPartialKey = 2 };
Q_DECLARE_FLAGS(TLocateOptions, TLocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TLocateOptions)

// A bookmark names a row of an open data set; it stays valid while the row
// exists and the set is not reopened.
using TBookmark = qint64;
constexpr TBookmark NoBookmark = -1;

// Every failure of a data set, a field or a connection; the message is
// Russian, ready to show to the user. Database errors keep the engine's
// message.
class EDatabaseError : public std::runtime_error {
public:
    explicit EDatabaseError(const QString& message, jet::ErrorKind kind = jet::ErrorKind::Other)
        : std::runtime_error(message.toStdString()), message_(message), kind_(kind) {}
    const QString& Message() const { return message_; }
    // The engine's kind of the failure, for callers that answer some kinds
    // in their own way; Other for the data sets' own errors.
    jet::ErrorKind Kind() const { return kind_; }

private:
    QString message_;
    jet::ErrorKind kind_;
};
