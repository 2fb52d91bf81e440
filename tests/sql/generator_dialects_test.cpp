// What both dialects of the metadata generator promise alike.
#include "sql/SQLGeneratorAccess.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Each dialect gets its own default-constructed generator, so every test starts with no
// configuration set, as the first loop expects.
template <typename TGenerator> class MetaGeneratorDialects : public ::testing::Test {
protected:
    TGenerator MetaGenerator;
};

using Dialects = ::testing::Types<TSQLGeneratorMD, TSQLGeneratorAccessMD>;
// Instantiates the test for the base metadata generator and for its Access dialect.
TYPED_TEST_SUITE(MetaGeneratorDialects, Dialects);

TYPED_TEST(MetaGeneratorDialects, EveryMetadataStatementFollowsTheConfiguration) {
    // Held through the TSQLGeneratorMD base so that both dialects run the same calls. The lambdas
    // capture this reference, so the same list rebuilds every statement after ConfigurationId
    // changes.
    const TSQLGeneratorMD& generator = this->MetaGenerator;
    using Statement = std::function<QString()>;
    const std::vector<Statement> statements = {
        [&] { return generator.RegisterHeaderSQL(1, QStringLiteral("regOper")); },
        [&] { return generator.RegisterTablesSQL(2); },
        [&] { return generator.RegisterColumnsSQL(1, 2); },
        [&] { return generator.SelectorColumnsSQL(2); },
        [&] { return generator.SelectorTableListSQL(3); },
        [&] { return generator.SingleTableSQL(4); },
        [&] { return generator.TableColumnsSQL(4); },
        [&] { return generator.DictionaryHeaderSQL(1, QStringLiteral("Account")); },
        [&] { return generator.DictionaryColumnsSQL(4); },
        [&] { return generator.LinkTablesSQL(4); },
    };
    for (const Statement& statement : statements) {
        EXPECT_TRUE(statement().contains(QStringLiteral("o.Configuration_ID IS NULL")))
            << statement().toStdString();
        EXPECT_FALSE(statement().contains(QStringLiteral("Configuration_ID =")));
    }
    // Once a configuration is set, every statement must compare with it instead of testing for
    // NULL, and no IS NULL form may remain.
    this->MetaGenerator.ConfigurationId = 12;
    for (const Statement& statement : statements) {
        EXPECT_TRUE(statement().contains(QStringLiteral("o.Configuration_ID = 12")))
            << statement().toStdString();
        EXPECT_FALSE(statement().contains(QStringLiteral("Configuration_ID IS NULL")));
    }
}

} // namespace
