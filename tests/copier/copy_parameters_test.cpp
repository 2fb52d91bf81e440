#include "copier/copy_parameters.h"

#include <gtest/gtest.h>

namespace {

struct ParametersCase {
    QStringList arguments;
    QString source;
    QString target;
    bool importMode;
};

class ReadCopyParametersTest : public ::testing::TestWithParam<ParametersCase> {};

TEST_P(ReadCopyParametersTest, TakesFileNamesFromPositionsOneAndThree) {
    const ParametersCase& c = GetParam();
    const TCopyParameters parameters =
        ReadCopyParameters(c.arguments, QStringLiteral("/opt/kavrel"));
    EXPECT_EQ(parameters.SourceFile, c.source);
    EXPECT_EQ(parameters.TargetFile, c.target);
    EXPECT_EQ(parameters.ImportMode, c.importMode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCopyParametersTest,
    ::testing::Values(
        ParametersCase{{}, "/opt/kavrel/Data.mdb", "/opt/kavrel/DataNew.mdb", false},
        ParametersCase{
            {"/a/Old.mdb", "Null", "/b/Data.mdb", "Null", "1"}, "/a/Old.mdb", "/b/Data.mdb", true},
        ParametersCase{
            {"/a/Old.mdb", "", "/b/Data.mdb", "", "0"}, "/a/Old.mdb", "/b/Data.mdb", false},
        ParametersCase{{"/a/Old.mdb", "", "/b/Data.mdb"}, "/a/Old.mdb", "/b/Data.mdb", false},
        // Only one name given: the other one is left empty, so nothing is copied.
        ParametersCase{{"/a/Old.mdb"}, "/opt/kavrel/Data.mdb", "", false},
        ParametersCase{{"", "", "/b/Data.mdb"}, "", "/opt/kavrel/DataNew.mdb", false},
        ParametersCase{
            {"", "", "", "", "1"}, "/opt/kavrel/Data.mdb", "/opt/kavrel/DataNew.mdb", true}));

TEST(PasswordFromParameterTest, NullOrAnEmptyQuotedValueMeansNoPassword) {
    for (const char* none : {"Null", "null", "NULL", "\"\"", "''", ""})
        EXPECT_EQ(PasswordFromParameter(QString::fromUtf8(none)), QString()) << none;
    for (const char* password : {"secret", "Nullx", "\"", "'a'", "пароль"})
        EXPECT_EQ(PasswordFromParameter(QString::fromUtf8(password)), QString::fromUtf8(password));
}

TEST(ReadCopyParametersTest, PasswordsComeFromPositionsTwoAndFour) {
    const TCopyParameters parameters = ReadCopyParameters(
        {"/a/Old.mdb", "старый", "/b/Data.mdb", "Null", "1"}, QStringLiteral("/opt/kavrel"));
    EXPECT_EQ(parameters.SourcePassword, QStringLiteral("старый"));
    EXPECT_EQ(parameters.TargetPassword, QString());
}

} // namespace
