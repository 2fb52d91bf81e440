// The editors' conditions run on a real database file through the program's
// own query: each finds exactly the rows a person means by what was typed or
// chosen, and typed text is never more than the text to look for.
#include "filters/fr_BitFilterEditor.h"
#include "filters/fr_MultiDateFilterEditor.h"
#include "filters/fr_NumericFilterEditor.h"
#include "filters/fr_TextFilterEditor.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_query.h"
#include "platform/db/field.h"
#include "platform/jet/database.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/number_edit.h"
#include "tests/filters/filter_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Statements are separated by GO. The names hold a quote, comment markers, wildcards, a
// colon-prefixed word and NULLs, so each search has a row that matches only if the typed text is
// read as SQL. Rows 5 to 10 have no purchase date.
const char* const GoodsScript = R"(
CREATE TABLE Goods (id COUNTER PRIMARY KEY, Name TEXT(50), Price CURRENCY, Bought DATETIME,
    Paid BIT, Del LONG DEFAULT 0)
GO
CREATE TABLE _Objects (id COUNTER PRIMARY KEY, Name TEXT(50))
GO
INSERT INTO _Objects (Name) VALUES ('Goods')
GO
INSERT INTO Goods (id, Name, Price, Bought, Paid) VALUES (1, 'O''Brien', 10, #2024-02-29 12:00:00#, True)
GO
INSERT INTO Goods (id, Name, Price, Bought, Paid) VALUES (2, 'a--b', 20, #2024-03-01 00:00:00#, False)
GO
INSERT INTO Goods (id, Name, Price, Bought, Paid) VALUES (3, 'x /* y */ z', 20.01, #2024-03-31 23:59:59#, True)
GO
INSERT INTO Goods (id, Name, Price, Bought, Paid) VALUES (4, '50% скидка', 9.99, #2024-04-01 00:00:00#, False)
GO
INSERT INTO Goods (id, Name, Price, Paid) VALUES (5, '50 рублей', -3, False)
GO
INSERT INTO Goods (id, Name, Paid) VALUES (6, 'a_b', False)
GO
INSERT INTO Goods (id, Name, Paid) VALUES (7, 'axb', False)
GO
INSERT INTO Goods (id, Paid) VALUES (8, True)
GO
INSERT INTO Goods (id, Name, Paid) VALUES (9, 'Обычный', False)
GO
INSERT INTO Goods (id, Name, Paid) VALUES (10, 'в 10:30 :name', False)
)";

using Ids = QList<int>;

class FiltersOnEngine : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        const QString path = Dir.filePath(QStringLiteral("goods.mdb"));
        jet::Database::create(path);
        {
            jet::Database database;
            database.open(path);
            // The script runs in an inner scope so the database object is closed before ADO opens
            // the file.
            database.executeScript(QString::fromUtf8(GoodsScript));
        }
        Connection.SetConnectionString(
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path);
        Connection.Open();
    }

    // The rows the condition lets through, written into the WHERE the way
    // the filter window writes it.
    Ids Rows(const QString& condition) {
        TADOQuery query;
        query.SetConnection(&Connection);
        // The WHERE starts with the generator's filter marker and "1=1  and " before the
        // condition. Ordering by id makes the result comparable with the ascending expected lists.
        query.SQL().SetText(QStringLiteral("select [Table_0].id from Goods AS [Table_0] where ") +
                            Access.Generator.FilterMarker() + QStringLiteral(" 1=1  and ") +
                            condition + QStringLiteral(" order by [Table_0].id"));
        query.Open();
        Ids ids;
        for (query.First(); !query.Eof(); query.Next())
            ids << static_cast<int>(query.FieldByName(QStringLiteral("id"))->AsInteger());
        return ids;
    }

    // Access is declared first, so the generators are registered before the connection exists and
    // unregistered after it is gone.
    TAccessGenerators Access;
    QTemporaryDir Dir;
    TADOConnection Connection;
};

struct TTextSearch {
    QString Typed;
    bool FromBegin;
    bool Invert;
    Ids Found;
};

TEST_F(FiltersOnEngine, TypedTextIsOnlyLookedFor) {
    // A lone quote finds only O'Brien, and the injection attempt finds nothing. "50%" finds rows 4
    // and 5, and "a_b" finds both a_b and axb, so % and _ still act as patterns. "о" from the
    // beginning finds only "Обычный". The inverted "--" leaves out row 2 and row 8, whose name is
    // NULL.
    const TTextSearch searches[] = {
        {"'", false, false, {1}},        {"--", false, false, {2}},
        {"/*", false, false, {3}},       {"*/ z", false, false, {3}},
        {"' or ''='", false, false, {}}, {":name", false, false, {10}},
        {"50%", false, false, {4, 5}},   {"a_b", false, false, {6, 7}},
        {"о", true, false, {9}},         {"--", false, true, {1, 3, 4, 5, 6, 7, 9, 10}},
    };
    for (const TTextSearch& s : searches) {
        TFrameTextFilterEditor editor;
        editor.Name = QStringLiteral("[Table_0].[Name]");
        editor.edSubString->setText(s.Typed);
        editor.cbFromBegin->setChecked(s.FromBegin);
        editor.cbInvert->setChecked(s.Invert);
        EXPECT_EQ(Rows(editor.GetCondition()), s.Found) << s.Typed.toStdString();

        TFrameTextFilterEditor loaded;
        loaded.Name = editor.Name;
        // Data saved by GetData and loaded into a new frame must give the same condition and rows.
        loaded.SetData(editor.GetData());
        EXPECT_EQ(Rows(loaded.GetCondition()), s.Found) << "loaded: " << s.Typed.toStdString();
    }

    TFrameTextFilterEditor empty;
    empty.Name = QStringLiteral("[Table_0].[Name]");
    // The empty-value box alone finds only the row without a name.
    empty.cbNull->setChecked(true);
    EXPECT_EQ(Rows(empty.GetCondition()), Ids{8});
}

// Month and interval ends are exclusive: the first moment after them is out.
TEST_F(FiltersOnEngine, DatesNumbersAndYesNo) {
    TFrameMultiDateFilterEditor dates;
    // With today fixed at 2024-03-15, the default period is March: row 3 at 23:59:59 is in, and
    // row 4 at 2024-04-01 00:00 is out.
    PrepareEditor(dates, QDate(2024, 3, 15));
    dates.Name = QStringLiteral("[Table_0].[Bought]");
    EXPECT_EQ(Rows(dates.GetCondition()), Ids({2, 3}));
    // A one-day interval from February 29 to itself includes row 1 at noon.
    dates.edBeginDate->SetValue(QDate(2024, 2, 29).startOfDay());
    dates.edEndDate->SetValue(QDate(2024, 2, 29).startOfDay());
    EXPECT_EQ(Rows(dates.GetCondition()), Ids{1});
    dates.btnAddRange->click();
    // The second range is the current month inverted, added as an alternative to February 29, so
    // rows 1 and 4 pass. Rows without a date pass neither.
    dates.cbCurrentMonth->setChecked(true);
    dates.cbInvert->setChecked(true);
    dates.btnAddRange->click();
    EXPECT_EQ(Rows(dates.GetCondition()), Ids({1, 4})) << "February, or not March";

    TADOQuery periods;
    periods.SetConnection(&Connection);
    periods.SQL().SetText(dates.RangesQuery());
    periods.Open();
    QStringList rows;
    for (periods.First(); !periods.Eof(); periods.Next())
        rows << periods.FieldByName(QStringLiteral("range"))->AsString() + u' ' +
                    periods.FieldByName(QStringLiteral("DateTo"))->AsString();
    // DateTo is the day after a range's end, the exclusive bound: 01.03.2024 for February 29.
    EXPECT_EQ(rows, QStringList({"2024.02.29 - 2024.02.29 01.03.2024",
                                 "2024.03.01 - 2024.03.31 01.04.2024"}));

    TFrameNumericFilterEditor price;
    price.Name = QStringLiteral("[Table_0].[Price]");
    price.edBeginValue->SetValue(10);
    price.edEndValue->SetValue(20);
    // Both bounds are inclusive: 10 and 20 are in, and 20.01 is out.
    EXPECT_EQ(Rows(price.GetCondition()), Ids({1, 2}));
    price.edBeginValue->SetValue(std::nullopt);
    price.cbNull->setChecked(true);
    price.cbInvert->setChecked(true);
    EXPECT_EQ(Rows(price.GetCondition()), Ids{3}) << "above 20 and not empty";

    TFrameBitFilterEditor paid;
    paid.Name = QStringLiteral("[Table_0].[Paid]");
    paid.cbYes->setChecked(true);
    // Ticking both yes and no puts no limit on Paid, so all 10 rows pass.
    EXPECT_EQ(Rows(paid.GetCondition()), Ids({1, 3, 8}));
    paid.cbNo->setChecked(true);
    EXPECT_EQ(Rows(paid.GetCondition()).size(), 10);
}

} // namespace
