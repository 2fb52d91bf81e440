/*
 * Tests TClientDataSet, an in-memory data set whose fields are defined in code and whose rows are
 * held in a TRowStore. The fixture defines four fields and appends three rows through Append and
 * Post. The tests cover typed storage and Russian-style display text, sorting and filtering by
 * expression, locating and deleting, and copying another data set, including an open query. A last
 * test checks that TRowStore keeps repeated text once and tracks nulls per cell.
 */
#include "db_fixture.h"

#include "platform/db/client_data_set.h"
#include "platform/db/row_store.h"

namespace {

// Appends one row and posts it. The time 15:00 is passed on purpose: an ftDate field must drop it.
void AddRow(TClientDataSet& set, const QString& name, double summa, const QDate& date) {
    set.Append();
    set.FieldByName("Name")->SetAsString(name);
    set.FieldByName("Summa")->SetAsFloat(summa);
    set.FieldByName("Day")->SetAsDateTime(QDateTime(date, QTime(15, 0)));
    set.Post();
}

// Walks the set from First to Eof, so it leaves the cursor past the last row and follows the
// current sort and filter.
QStringList Names(TDataSet& set) {
    QStringList names;
    for (set.First(); !set.Eof(); set.Next()) {
        names << set.FieldByName("Name")->AsString();
    }
    return names;
}

class ClientDataSetTest : public ::testing::Test {
protected:
    // The autoinc ids come out as 1, 2 and 3 in append order, and the Day values are out of order
    // so that sorting by date is visible.
    void SetUp() override {
        set.FieldDefs().Add("id", ftAutoInc);
        set.FieldDefs().Add("Name", ftWideString, 40);
        set.FieldDefs().Add("Summa", ftCurrency);
        set.FieldDefs().Add("Day", ftDate);
        set.CreateDataSet();
        AddRow(set, "Еда", 1200.5, QDate(2024, 1, 2));
        AddRow(set, "Транспорт", 300, QDate(2024, 1, 1));
        AddRow(set, "еда вне дома", 800, QDate(2024, 1, 3));
    }
    TClientDataSet set;
};

TEST_F(ClientDataSetTest, DefinedFieldsHoldTheirTypes) {
    EXPECT_EQ(set.RecordCount(), 3);
    // After SetUp the current row is the last one appended, id 3 with Day 3 January; its time
    // 15:00 has been cut to midnight.
    EXPECT_EQ(set.FieldByName("id")->AsInteger(), 3);
    EXPECT_EQ(set.FieldByName("Day")->AsDateTime(), QDateTime(QDate(2024, 1, 3), QTime(0, 0)));
    EXPECT_EQ(set.FieldByName("Day")->DisplayText(), "03.01.2024");
    // Currency shows two decimals with a comma; a thousands group is separated by U+00A0, so
    // 1200.5 reads "1 200,50".
    EXPECT_EQ(set.FieldByName("Summa")->DisplayText(), QString("800,00"));
    set.First();
    EXPECT_EQ(set.FieldByName("Summa")->DisplayText(), QString("1") + QChar(0x00A0) + "200,50");
}

// DisplayTextOf formats a given value with the field's own rules and must not depend on which row
// is current.
TEST_F(ClientDataSetTest, FieldsShowAnyRowsValueAsTheyShowTheirOwn) {
    set.Last(); // the current row must not leak into another row's text
    EXPECT_EQ(set.FieldByName("Name")->DisplayTextOf("Транспорт"), "Транспорт");
    EXPECT_EQ(set.FieldByName("Summa")->DisplayTextOf(300.0), "300,00");
    EXPECT_EQ(set.FieldByName("Day")->DisplayTextOf(QDateTime(QDate(2024, 1, 1), QTime())),
              "01.01.2024");
    EXPECT_EQ(set.FieldByName("Name")->DisplayTextOf(QVariant()), QString());
    TClientDataSet flags;
    flags.FieldDefs().Add("Done", ftBoolean);
    flags.CreateDataSet();
    flags.Append();
    flags.FieldByName("Done")->SetAsBoolean(true);
    flags.Post();
    // Boolean fields show "True" and "False".
    EXPECT_EQ(flags.FieldByName("Done")->DisplayTextOf(false), "False");
    EXPECT_EQ(flags.FieldByName("Done")->DisplayText(), "True");
}

TEST_F(ClientDataSetTest, SortFilterLocateAndDelete) {
    set.SetSort("Day DESC");
    // With dates 2, 1 and 3 January, Day DESC gives the third, first and second rows.
    EXPECT_EQ(Names(set), QStringList({"еда вне дома", "Еда", "Транспорт"}));
    set.SetSort("Name");
    // Ordering by Name puts "еда вне дома" before "Транспорт", which plain code-point order would
    // not do (lower-case е comes after Т), so the comparison is not by raw code points.
    EXPECT_EQ(Names(set), QStringList({"Еда", "еда вне дома", "Транспорт"}));
    set.SetFilter("Name like 'еда*' or Summa = 300");
    set.SetFiltered(true);
    // Three rows match only if like compares without case: "Еда" and "еда вне дома" both match
    // 'еда*', and Транспорт matches Summa = 300.
    EXPECT_EQ(set.RecordCount(), 3);
    set.SetFilter("Name like 'еда*' and Summa <> 800");
    EXPECT_EQ(Names(set), QStringList({"Еда"}));
    set.SetFiltered(false);
    // The upper-case prefix "ТРАНС" finds "Транспорт" only with both options, case-insensitive and
    // partial key.
    ASSERT_TRUE(set.Locate("Name", "ТРАНС", {loCaseInsensitive, loPartialKey}));
    set.Delete();
    // The Name sort is still in force after deleting, so the two remaining rows come back in that
    // order.
    EXPECT_EQ(Names(set), QStringList({"Еда", "еда вне дома"}));
}

// CopyDataSet takes only the rows that pass the source filter, here 1200.5 and 800, and keeps each
// field's type and display label.
TEST_F(ClientDataSetTest, CopiesAnotherDataSetFieldByField) {
    set.FieldByName("Summa")->SetDisplayLabel("Сумма");
    set.SetFilter("Summa > 500");
    set.SetFiltered(true);
    TClientDataSet copy;
    copy.CopyDataSet(set);
    EXPECT_EQ(Names(copy), QStringList({"Еда", "еда вне дома"}));
    EXPECT_EQ(copy.FieldByName("Summa")->DataType(), ftCurrency);
    EXPECT_EQ(copy.FieldByName("Summa")->DisplayLabel(), "Сумма");
    copy.Last();
    copy.Edit();
    copy.FieldByName("Summa")->SetAsFloat(1);
    copy.Post();
    // The copy holds its own rows: setting Summa to 1 in the copy leaves the source's last row at
    // 800.
    set.Last();
    EXPECT_DOUBLE_EQ(set.FieldByName("Summa")->AsFloat(), 800);
}

using ClientCopyTest = DbFixture;

TEST_F(ClientCopyTest, CopiesAQueryResult) {
    auto query = Query("SELECT id, Name, Del FROM Currency ORDER BY id");
    query->Open();
    TClientDataSet copy;
    copy.CopyDataSet(*query);
    EXPECT_EQ(Names(copy), QStringList({"Рубль", "Доллар", "Евро"}));
    copy.Last();
    // Евро is the third currency and was stored with Del = -1, which reads as true after the copy.
    EXPECT_TRUE(copy.FieldByName("Del")->AsBoolean());
}

TEST(TRowStore, RepeatedTextIsStoredOnce) {
    TRowStore store;
    // One Int32 column and one text column.
    store.Reset({TStorageKind::Int32, TStorageKind::Bytes});
    for (int i = 0; i < 10000; ++i) {
        const quint32 row = store.AppendRow();
        store.SetInt64(0, row, i);
        // Odd rows get "Кошелёк" and even rows "Карта", so row 3 reads "Кошелёк".
        store.SetText(1, row, i % 2 ? QString("Кошелёк") : QString("Карта"));
    }
    // Nulling one cell of column 1 must not affect column 0 in the same row.
    store.SetNull(1, 5);
    EXPECT_EQ(store.Text(1, 3), "Кошелёк");
    EXPECT_TRUE(store.IsNull(1, 5));
    EXPECT_FALSE(store.IsNull(0, 5));
    EXPECT_EQ(store.Int64(0, 9999), 9999);
    // Two columns of 4-byte cells (vectors grow by doubling); the two texts once.
    EXPECT_LT(store.MemoryUsage(), 10000u * 16);
}

} // namespace
