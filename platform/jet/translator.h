// Translation of a Jet statement into the SQLite statements that run it.
#pragma once

#include "platform/jet/schema.h"

#include <QByteArray>

#include <memory>

namespace jet {

struct StatementPlan {
    std::vector<QByteArray> sqlite; // run in order; the last one may return rows
    std::vector<ResultColumn> columns;
    int parameterCount = 0;
    std::vector<QString> parameterNames; // per parameter; empty for "?"
    bool returnsRows = false;
    bool changesSchema = false;
    bool alterPassword = false; // ALTER DATABASE PASSWORD: run by the database itself
    QString newPassword;
    QString oldPassword;
};

// Parses and translates; raises jet::Error naming the construct at fault.
std::shared_ptr<const StatementPlan> translateStatement(const QString& sql, const Schema& schema);

} // namespace jet
