// The client-side filter of a data set, in the classic filter syntax:
//
//   Del = 0 or Del = NULL
//   Name like '*руб*' and not (Summa > 100 or Date >= #2024-01-31#)
//   Account_ID*Name like '*x*'        (names may hold "*", "@" and ".")
//   [Field with blanks] <> 'text'
//
// Comparisons are =, <>, <, >, <=, >= and like (wildcards "*" and "%");
// values are 'text', numbers, #dates#, NULL, True and False. "= NULL" and
// "<> NULL" test for a missing value; any other comparison with NULL fails.
// Text compares without regard to letter case.
#pragma once

#include "platform/db/row_store.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class TField;

class TFilterExpression {
public:
    // Raises EDatabaseError naming the position of a text that does not parse.
    static std::unique_ptr<TFilterExpression> Parse(const QString& text);
    ~TFilterExpression();

    // Binds the names to fields; raises EDatabaseError for an unknown name or
    // a value the field cannot hold.
    void Bind(const std::function<TField*(const QString&)>& findField);
    bool Matches(const TRowStore& store, quint32 row) const;

    struct Node;

private:
    explicit TFilterExpression(std::unique_ptr<Node> root);
    std::unique_ptr<Node> root_;
};
