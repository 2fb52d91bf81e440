/*
 * Tests editing through TADOQuery and TADOTable on the fixture database. A journal query joins
 * DvizhenieDeneg with Currency and carries the provider properties that steer posting: Unique
 * Table names the one table to write, Resync Command re-reads a row by its key, and Update
 * Criteria sets how a changed row is matched. The tests check that posting, inserting, deleting
 * and refreshing touch only the base table while joined and calculated columns are re-read. They
 * also cover event order, cancel and close, navigation that posts, refused posts, read-only
 * counters and blob streams. Each test works on its own fresh database file.
 */
#include "db_fixture.h"

#include <QBuffer>

namespace {

using EditingTest = DbFixture;

// The journal's select as the register generator writes it, with the
// provider properties the register component sets when it opens.
const QString JournalSelect = "select  [Table_0].ID,\r\n"
                              "[Table_0].[Date] AS [Date],\r\n"
                              "[Table_0].[Currency_ID] AS [Currency_ID],\r\n"
                              "[Table_0].[Summa] AS [Summa],\r\n"
                              "[Table_0].[Summa] * 2 AS [SummaCalc],\r\n"
                              "[Table_1].[Name] AS [Currency_ID*Name]\r\n"
                              " from \r\n\r\n"
                              "([DvizhenieDeneg] [Table_0]\r\n"
                              " left join [Currency] AS [Table_1] on [Table_1].id = "
                              "[Table_0].[Currency_ID])\r\n";

// Builds an unconnected journal query. The added where clause is always true. Update Criteria 0
// allows the posting that the changed-row test shows is refused without it. The query is sorted by
// ID.
std::unique_ptr<TADOQuery> Journal(const QString& resyncCommand) {
    auto query = std::make_unique<TADOQuery>();
    query->SQL().SetText(JournalSelect + " where 'Filter'<>'' and  1 = 1");
    query->Properties()["Unique Table"] = "DvizhenieDeneg";
    query->Properties()["Update Criteria"] = 0;
    query->Properties()["Resync Command"] = resyncCommand;
    query->Properties()["Update Resync"] = 15;
    query->SetSort("ID");
    return query;
}

class JournalTest : public DbFixture {
protected:
    void SetUp() override {
        DbFixture::SetUp();
        // The resync command is the same select restricted by a parameter for the row's ID.
        journal = Journal(JournalSelect + " where [Table_0].ID = ?");
        journal->SetConnection(&connection);
        journal->Open();
    }
    std::unique_ptr<TADOQuery> journal;
};

// The edit to the joined name is not written: Currency 2 keeps "Доллар" and the re-read brings
// that name back. SummaCalc is recomputed as 30 * 2 = 60, and the cursor stays on row 1.
TEST_F(JournalTest, PostWritesOnlyTheBaseTableAndReReadsJoinedColumns) {
    ASSERT_TRUE(journal->Locate("ID", 1));
    journal->Edit();
    journal->FieldByName("Currency_ID")->SetAsInteger(2);
    journal->FieldByName("Summa")->SetAsFloat(30);
    journal->FieldByName("Currency_ID*Name")->SetAsString("Не пишется");
    EXPECT_TRUE(journal->Modified());
    journal->Post();
    EXPECT_EQ(journal->State(), dsBrowse);
    EXPECT_EQ(Scalar("SELECT Currency_ID FROM DvizhenieDeneg WHERE id = 1").toInt(), 2);
    EXPECT_EQ(Scalar("SELECT Name FROM Currency WHERE id = 2").toString(), "Доллар");
    EXPECT_EQ(journal->FieldByName("Currency_ID*Name")->AsString(), "Доллар");
    EXPECT_DOUBLE_EQ(journal->FieldByName("SummaCalc")->AsFloat(), 60);
    EXPECT_EQ(journal->RecNo(), 1);
}

// Three seed rows give the new counter id 4. The string "12,5" is read with a decimal comma, so
// the re-read SummaCalc is 12.5 * 2 = 25. The new row is last in ID order.
TEST_F(JournalTest, InsertedRowKnowsItsKeyAndJoinedValues) {
    journal->Append();
    journal->FieldByName("Date")->SetAsDateTime(QDateTime(QDate(2024, 4, 1), QTime(0, 0)));
    journal->FieldByName("Currency_ID")->SetValue(1);
    journal->FieldByName("Summa")->SetAsString("12,5");
    journal->Post();
    EXPECT_EQ(journal->FieldByName("ID")->AsInteger(), 4);
    EXPECT_EQ(journal->FieldByName("Currency_ID*Name")->AsString(), "Рубль");
    EXPECT_DOUBLE_EQ(journal->FieldByName("SummaCalc")->AsFloat(), 25);
    EXPECT_EQ(journal->RecordCount(), 4);
    EXPECT_EQ(journal->RecNo(), 4);
    EXPECT_DOUBLE_EQ(Scalar("SELECT Summa FROM DvizhenieDeneg WHERE id = 4").toDouble(), 12.5);
}

// Outside changes stay invisible until RefreshRecord, which re-reads both the joined name and the
// calculated column: 21 * 2 = 42.
TEST_F(JournalTest, ReReadsTheCurrentRowOnDemand) {
    journal->Locate("ID", 2);
    connection.Execute("UPDATE Currency SET Name = 'USD' WHERE id = 2");
    connection.Execute("UPDATE DvizhenieDeneg SET Summa = 21 WHERE id = 2");
    EXPECT_EQ(journal->FieldByName("Currency_ID*Name")->AsString(), "Доллар");
    journal->RefreshRecord();
    EXPECT_EQ(journal->FieldByName("Currency_ID*Name")->AsString(), "USD");
    EXPECT_DOUBLE_EQ(journal->FieldByName("SummaCalc")->AsFloat(), 42);
}

// After deleting row 2 the cursor moves to the next row, id 3, and no Currency row is deleted.
TEST_F(JournalTest, DeleteRemovesTheBaseRowOnly) {
    journal->Locate("ID", 2);
    journal->Delete();
    EXPECT_EQ(journal->RecordCount(), 2);
    EXPECT_EQ(journal->FieldByName("ID")->AsInteger(), 3);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM DvizhenieDeneg").toInt(), 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Currency").toInt(), 3);
}

// Both with no resync command and with one that fails, the inserted row must still be re-read from
// the table. This shows up as the column default Kind = 7 and the assigned counter.
TEST_F(EditingTest, FailingOrMissingResyncCommandReReadsThroughTheTable) {
    connection.Execute(
        "CREATE TABLE Notes (id COUNTER PRIMARY KEY, Body TEXT(20), Kind LONG DEFAULT 7)");
    for (const QString& command :
         {QString(), QString("SELECT nonsense FROM Nowhere WHERE id = ?")}) {
        // A calculated column makes the result differ from the plain table.
        auto query = Query("SELECT Notes.*, Body & '!' AS Loud FROM Notes");
        query->Properties()["Unique Table"] = "Notes";
        query->Properties()["Resync Command"] = command;
        query->Properties()["Update Resync"] = 15;
        query->Open();
        query->Append();
        query->FieldByName("Body")->SetAsString("текст");
        query->Post();
        EXPECT_EQ(query->FieldByName("Kind")->AsInteger(), 7) << command.toStdString();
        EXPECT_FALSE(query->FieldByName("id")->IsNull());
    }
}

// A result from one table needs no Unique Table to be posted.
TEST_F(EditingTest, SingleTableResultIsEditedThroughItsTable) {
    auto query = Query("SELECT id, Name FROM Currency ORDER BY id");
    query->Open();
    query->Next();
    query->Edit();
    query->FieldByName("Name")->SetAsString("Доллар США");
    query->Post();
    EXPECT_EQ(Scalar("SELECT Name FROM Currency WHERE id = 2").toString(), "Доллар США");

    // Next made row 2 current, so Insert places the new row at position 2; its counter becomes 4.
    query->Insert();
    query->FieldByName("Name")->SetAsString("Юань");
    query->Post();
    EXPECT_EQ(query->RecNo(), 2); // inserted before the current row
    EXPECT_EQ(query->FieldByName("id")->AsInteger(), 4);
    EXPECT_EQ(Scalar("SELECT Name FROM Currency WHERE id = 4").toString(), "Юань");
}

TEST_F(EditingTest, EditingEventsInOrderAndNewRecordDefaults) {
    auto query = Query("SELECT id, Name, Del FROM Currency ORDER BY id");
    QStringList events;
    query->BeforeInsert = [&](TDataSet*) { events << "BeforeInsert"; };
    // OnNewRecord runs between BeforeInsert and AfterInsert and may fill defaults on the new row.
    query->OnNewRecord = [&](TDataSet* dataSet) {
        events << "OnNewRecord";
        dataSet->FieldByName("Del")->SetAsBoolean(false);
    };
    query->AfterInsert = [&](TDataSet*) { events << "AfterInsert"; };
    query->BeforePost = [&](TDataSet*) { events << "BeforePost"; };
    query->AfterPost = [&](TDataSet*) { events << "AfterPost"; };
    query->BeforeDelete = [&](TDataSet*) { events << "BeforeDelete"; };
    query->AfterDelete = [&](TDataSet*) { events << "AfterDelete"; };
    query->Open();
    query->Append();
    query->FieldByName("Name")->SetAsString("Фунт");
    query->Post();
    // Deleting the just-posted row removes it from the table, so no "Фунт" is left.
    query->Delete();
    EXPECT_EQ(events, QStringList({"BeforeInsert", "OnNewRecord", "AfterInsert", "BeforePost",
                                   "AfterPost", "BeforeDelete", "AfterDelete"}));
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Currency WHERE Name = 'Фунт'").toInt(), 0);
}

TEST_F(EditingTest, NothingIsWrittenWithoutPost) {
    auto query = Query("SELECT id, Name FROM Currency ORDER BY id");
    query->Open();
    query->Edit();
    query->FieldByName("Name")->SetAsString("Изменено");
    EXPECT_EQ(query->FieldByName("Name")->AsString(), "Изменено");
    // Cancel restores the value read from the table.
    query->Cancel();
    EXPECT_EQ(query->FieldByName("Name")->AsString(), "Рубль");
    query->Edit();
    query->FieldByName("Name")->SetAsString("Изменено");
    // Closing with an edit in progress discards it; nothing is written and no row is added.
    query->Close();
    EXPECT_EQ(Scalar("SELECT Name FROM Currency WHERE id = 1").toString(), "Рубль");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Currency").toInt(), 3);
}

TEST_F(EditingTest, NavigationPostsChangedRows) {
    auto query = Query("SELECT id, Name FROM Currency ORDER BY id");
    query->Open();
    query->Edit();
    query->FieldByName("Name")->SetAsString("RUB");
    // Moving to another row posts the pending edit and returns to browse.
    query->Next();
    EXPECT_EQ(query->State(), dsBrowse);
    EXPECT_EQ(Scalar("SELECT Name FROM Currency WHERE id = 1").toString(), "RUB");
}

TEST_F(EditingTest, RefusedPostKeepsTheEditStateAndValues) {
    connection.Execute("CREATE TABLE Codes (id COUNTER PRIMARY KEY, Code TEXT(10) NOT NULL, "
                       "CONSTRAINT U UNIQUE (Code))");
    connection.Execute("INSERT INTO Codes (Code) VALUES ('a')");
    auto query = Query("SELECT * FROM Codes");
    query->Open();
    query->Append();
    query->FieldByName("Code")->SetAsString("a");
    // The duplicate Code breaks the unique constraint. Post raises, but the row stays in insert
    // state with its values, so it can be corrected and posted again.
    EXPECT_FALSE(ErrorOf([&] { query->Post(); }).isEmpty());
    EXPECT_EQ(query->State(), dsInsert);
    EXPECT_EQ(query->FieldByName("Code")->AsString(), "a");
    query->FieldByName("Code")->SetAsString("b");
    query->Post();
    EXPECT_EQ(query->RecordCount(), 2);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Codes").toInt(), 2);
}

// The name is changed behind the query. Without Update Criteria 0 the post is refused as changed
// or deleted and the edit state is kept; once the criteria is 0 the same post overwrites the row.
TEST_F(EditingTest, ChangedMeanwhileIsRefusedUnlessKeyOnlyCriteria) {
    auto query = Query("SELECT id, Name FROM Currency ORDER BY id");
    query->Open();
    connection.Execute("UPDATE Currency SET Name = 'Другое' WHERE id = 1");
    query->Edit();
    query->FieldByName("Name")->SetAsString("Мой рубль");
    EXPECT_TRUE(ErrorOf([&] { query->Post(); }).contains("изменили или удалили"));
    EXPECT_EQ(query->State(), dsEdit);
    query->Properties()["Update Criteria"] = 0;
    query->Post();
    EXPECT_EQ(Scalar("SELECT Name FROM Currency WHERE id = 1").toString(), "Мой рубль");
}

// Rows from two tables cannot be posted until Unique Table says which one to write; the error
// names that property and the edit is kept.
TEST_F(EditingTest, JoinWithoutUniqueTableCannotBePosted) {
    auto query = Query("SELECT d.id, c.id AS cid, c.Name FROM DvizhenieDeneg d "
                       "INNER JOIN Currency c ON c.id = d.Currency_ID");
    query->Open();
    query->Edit();
    query->FieldByName("Name")->SetAsString("x");
    EXPECT_TRUE(ErrorOf([&] { query->Post(); }).contains("Unique Table"));
    EXPECT_EQ(query->State(), dsEdit);
}

TEST_F(EditingTest, BadValuesAndStatesRaiseNamingTheField) {
    auto query = Query("SELECT id, Account_ID, [Date] FROM DvizhenieDeneg");
    query->Open();
    TField* account = query->FieldByName("Account_ID");
    // Setting a field outside Edit or Insert raises.
    EXPECT_TRUE(ErrorOf([&] {
                    account->SetAsInteger(1);
                }).contains("не находится в режиме редактирования"));
    query->Edit();
    // Conversion errors name the field and the value; the counter id cannot be assigned.
    EXPECT_EQ(ErrorOf([&] { account->SetAsString("abc"); }),
              "Поле 'Account_ID': значение 'abc' не является целым числом");
    EXPECT_TRUE(
        ErrorOf([&] { query->FieldByName("Date")->SetAsString("32.13.2024"); }).contains("'Date'"));
    EXPECT_EQ(ErrorOf([&] { query->FieldByName("id")->SetAsInteger(9); }),
              "Поле 'id' нельзя изменить");
    // Clear makes the field null, and Post writes NULL.
    account->Clear();
    EXPECT_TRUE(account->IsNull());
    query->Post();
    EXPECT_TRUE(Scalar("SELECT Account_ID FROM DvizhenieDeneg WHERE id = 1").isNull());
}

TEST_F(EditingTest, CountersCanBeMadeWritableForCopying) {
    TADOTable table;
    table.SetConnection(&connection);
    table.SetTableName("Account");
    table.Open();
    TField* id = table.FieldByName("id");
    // A counter is read-only until SetReadOnly(false); then an explicit id such as 40 is written.
    id->SetReadOnly(false);
    table.Append();
    id->SetAsInteger(40);
    table.FieldByName("Name")->SetAsString("Копия");
    table.Post();
    EXPECT_EQ(Scalar("SELECT Name FROM Account WHERE id = 40").toString(), "Копия");
}

TEST_F(EditingTest, BlobsAreReadAndWrittenAsStreams) {
    // The data holds a NUL byte, so the round trip must keep all 7 bytes.
    QByteArray picture("\x89PNG\0\x01\x02", 7);
    auto images = Query("SELECT * FROM _Images");
    images->Open();
    images->Append();
    QBuffer input(&picture);
    input.open(QIODevice::ReadOnly);
    auto* img = static_cast<TBlobField*>(images->FieldByName("Img"));
    img->LoadFromStream(input);
    images->Post();

    auto reread = Query("SELECT Img FROM _Images");
    reread->Open();
    QBuffer output;
    output.open(QIODevice::WriteOnly);
    // Field lookup ignores case: "img" finds Img.
    static_cast<TBlobField*>(reread->FieldByName("img"))->SaveToStream(output);
    EXPECT_EQ(output.data(), picture);
    // A blob field displays "(BLOB)" instead of its bytes.
    EXPECT_EQ(reread->FieldByName("Img")->DisplayText(), "(BLOB)");
}

} // namespace
