// A small budget-like database in a temporary folder and a connection to it.
#pragma once

#include "platform/db/ado_connection.h"
#include "platform/db/ado_query.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class DbFixture : public ::testing::Test {
protected:
    void SetUp() override;

    // A query on the fixture's connection with the given SQL.
    std::unique_ptr<TADOQuery> Query(const QString& sql);
    // The first column of the first row of a statement run on the engine.
    QVariant Scalar(const QString& sql);
    QString ConnectionString() const;

    QTemporaryDir folder;
    QString path;
    TADOConnection connection;
};

// The Russian message of an EDatabaseError raised by the call; empty when
// nothing was raised.
template <typename Call> QString ErrorOf(Call&& call) {
    try {
        call();
    } catch (const EDatabaseError& error) {
        return error.Message();
    }
    return {};
}
