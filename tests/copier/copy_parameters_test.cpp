/*
 * Tests ReadCopyParameters, which takes positional arguments (source file, source password, target
 * file, target password, import flag) and the program folder, and fills TCopyParameters. It also
 * tests ReadPasswordsFromInput, which replaces each password given as "-" with the next line of a
 * stream.
 */
#include "copier/copy_parameters.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

// Expected file names, mode and DefaultFiles flag for one argument list.
struct ParametersCase {
    QStringList arguments;
    QString source;
    QString target;
    bool importMode;
    bool defaultFiles = false;
};

class ReadCopyParametersTest : public ::testing::TestWithParam<ParametersCase> {};

TEST_P(ReadCopyParametersTest, TakesFileNamesFromPositionsOneAndThree) {
    const ParametersCase& c = GetParam();
    const TCopyParameters parameters =
        ReadCopyParameters(c.arguments, QStringLiteral("/opt/kavrel"));
    EXPECT_EQ(parameters.SourceFile, c.source);
    EXPECT_EQ(parameters.TargetFile, c.target);
    EXPECT_EQ(parameters.ImportMode, c.importMode);
    EXPECT_EQ(parameters.DefaultFiles, c.defaultFiles);
}

// With no arguments, or with every name empty and only the flag given, both files default to
// Data.mdb and DataNew.mdb in the program folder and DefaultFiles is set. "1" in the fifth
// position selects import; "0" or no fifth argument does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCopyParametersTest,
    ::testing::Values(
        ParametersCase{{}, "/opt/kavrel/Data.mdb", "/opt/kavrel/DataNew.mdb", false, true},
        ParametersCase{
            {"/a/Old.mdb", "Null", "/b/Data.mdb", "Null", "1"}, "/a/Old.mdb", "/b/Data.mdb", true},
        ParametersCase{
            {"/a/Old.mdb", "", "/b/Data.mdb", "", "0"}, "/a/Old.mdb", "/b/Data.mdb", false},
        ParametersCase{{"/a/Old.mdb", "", "/b/Data.mdb"}, "/a/Old.mdb", "/b/Data.mdb", false},
        // Only one name given: the other one is left empty, so nothing is copied.
        ParametersCase{{"/a/Old.mdb"}, "/opt/kavrel/Data.mdb", "", false},
        ParametersCase{{"", "", "/b/Data.mdb"}, "", "/opt/kavrel/DataNew.mdb", false},
        ParametersCase{
            {"", "", "", "", "1"}, "/opt/kavrel/Data.mdb", "/opt/kavrel/DataNew.mdb", true, true}));

// "null" or "''" may be a database's real password.
TEST(ReadCopyParametersTest, PasswordsComeFromPositionsTwoAndFourAsTheyAre) {
    // Each password, including "Null", "null", quote pairs and the empty string, comes through
    // unchanged in both positions.
    for (const char* password : {"старый", "Null", "null", "''", "\"\"", ""}) {
        const TCopyParameters parameters = ReadCopyParameters(
            {"/a/Old.mdb", password, "/b/Data.mdb", password, "1"}, QStringLiteral("/opt/kavrel"));
        EXPECT_EQ(parameters.SourcePassword, QString::fromUtf8(password));
        EXPECT_EQ(parameters.TargetPassword, QString::fromUtf8(password));
    }
}

} // namespace

namespace {

struct InputCase {
    QString sourcePassword;
    QString targetPassword;
    QByteArray input;
    QString expectedSource;
    QString expectedTarget;
};

// Only the passwords given as "-" come from the input, in their order.
TEST(ReadPasswordsFromInputTest, ReadsALinePerDash) {
    // The cases show that line ends, including "\r\n", are dropped; a last line may lack its
    // newline; a missing second line leaves the password empty; an empty line gives an empty
    // password; and a line holding "-" is read as the password "-".
    const std::vector<InputCase> cases = {
        {"-", "-", "мой пароль\nвторой\n", "мой пароль", "второй"},
        {"Null", "-", "второй\n", "Null", "второй"},
        {"-", "на месте", "первый\r\n", "первый", "на месте"},
        {"-", "-", "только один", "только один", ""},
        {"-", "-", "\n-\n", "", "-"},
    };
    for (const InputCase& c : cases) {
        TCopyParameters parameters = ReadCopyParameters(
            {"/a/Old.mdb", c.sourcePassword, "/b/Data.mdb", c.targetPassword, "1"},
            QStringLiteral("/opt/kavrel"));
        QByteArray bytes = c.input;
        QBuffer input(&bytes);
        ASSERT_TRUE(input.open(QIODevice::ReadOnly));
        ReadPasswordsFromInput(parameters, input);
        EXPECT_EQ(parameters.SourcePassword, c.expectedSource) << c.input.constData();
        EXPECT_EQ(parameters.TargetPassword, c.expectedTarget) << c.input.constData();
    }
}

} // namespace
