/*
 * Tests the query dataset against the fixture database: walking the cursor, binding named
 * parameters, typing fields from result columns, filtering, locating, sorting, bookmarks, events
 * and persistent fields. Each test builds its own query through the fixture's Query helper, so
 * filters, sort text and field order set in one test do not reach another. The Column helper uses
 * the dataset's own First, Eof and Next, so any test that reads a column through it sees only the
 * rows passing the current filter and sort, and is left at Eof. Failures are checked by the exact
 * message text that ErrorOf returns.
 */
#include "db_fixture.h"

#include "platform/db/data_source.h"

#include <QSignalSpy>

namespace {

using QueryTest = DbFixture;

// Gathers one field's text from every row the dataset shows, in its current order. It ends with
// Eof set, while the cursor stays on the last row.
QStringList Column(TDataSet& dataSet, const QString& field) {
    QStringList values;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        values << dataSet.FieldByName(field)->AsString();
    }
    return values;
}

// Eof turns true only after Next runs on the last row, and Last sets it directly. Prior on the
// first row sets Bof without moving, so RecNo stays 1. Field lookup ignores case, so "name" finds
// Name.
TEST_F(QueryTest, WalksRowsForwardAndBack) {
    auto query = Query("SELECT id, Name FROM Currency ORDER BY id");
    query->Open();
    EXPECT_EQ(query->RecordCount(), 3);
    EXPECT_TRUE(query->Bof());
    EXPECT_EQ(query->RecNo(), 1);
    EXPECT_EQ(Column(*query, "Name"), QStringList({"Рубль", "Доллар", "Евро"}));
    EXPECT_TRUE(query->Eof());
    EXPECT_EQ(query->RecNo(), 3); // the cursor stays on the last row
    query->Prior();
    EXPECT_EQ(query->FieldByName("name")->AsString(), "Доллар");
    query->Last();
    EXPECT_TRUE(query->Eof());
    query->First();
    query->Prior();
    EXPECT_TRUE(query->Bof());
    EXPECT_EQ(query->RecNo(), 1);
}

// An empty result still carries its columns: all three fields exist and read as null. RecNo is 0
// rather than 1.
TEST_F(QueryTest, EmptyResultIsBofAndEof) {
    auto query = Query("SELECT * FROM Currency WHERE 1 = 0");
    query->Open();
    EXPECT_TRUE(query->IsEmpty());
    EXPECT_TRUE(query->Bof());
    EXPECT_TRUE(query->Eof());
    EXPECT_EQ(query->RecNo(), 0);
    EXPECT_TRUE(query->FieldByName("Name")->IsNull());
    EXPECT_EQ(query->FieldCount(), 3);
}

// The repeated :uid counts as one parameter, so Count is 2. Open refuses while any parameter has
// no value, names the first one, and leaves the query closed.
TEST_F(QueryTest, NamedParametersMustBeSetNullCounts) {
    auto query = Query("SELECT Name FROM Account WHERE id = :uid OR (:uid IS NULL AND Del = :del)");
    ASSERT_EQ(query->Parameters().Count(), 2);
    const QString error = ErrorOf([&] { query->Open(); });
    EXPECT_EQ(error, "Параметр 'uid' не задан");
    EXPECT_FALSE(query->Active());

    // Parameter lookup ignores case. An explicit null QVariant counts as a set value. With uid = 2
    // only the first branch of the WHERE matches, giving Карта alone.
    query->Parameters().ParamByName("UID")->SetValue(2);
    query->Parameters().ParamByName("del")->SetValue(QVariant());
    query->Open();
    EXPECT_EQ(Column(*query, "Name"), QStringList({"Карта"}));

    // The query is closed before its parameters are changed, and reopened so the new values take
    // effect.
    query->Close();
    query->Parameters().ParamByName("uid")->SetValue(QVariant());
    // The value "1" arrives as text; setting the type to ftInteger first is what lets it match the
    // row whose Del is 1.
    query->Parameters().ParamByName("del")->SetDataType(ftInteger);
    query->Parameters().ParamByName("del")->SetValue("1");
    query->Open();
    EXPECT_EQ(Column(*query, "Name"), QStringList({"Старый счёт"}));
    EXPECT_EQ(ErrorOf([&] { query->Parameters().ParamByName("nope"); }),
              "Параметр 'nope' не найден");
}

// Changing the SQL text keeps the value of a parameter whose name is still in it. ':x' inside
// quotes is not taken as a parameter, so Count stays 1.
TEST_F(QueryTest, ParametersKeepValuesWhenTheTextChangesAndCanBeSwitchedOff) {
    auto query = Query("SELECT Name FROM Currency WHERE id = :id");
    query->Parameters().ParamByName("id")->SetValue(1);
    query->SQL().SetText("SELECT Name FROM Currency WHERE id = :id OR Name = ':x'");
    EXPECT_EQ(query->Parameters().Count(), 1);
    query->Open();
    EXPECT_EQ(query->FieldByName("Name")->AsString(), "Рубль");

    // Parameter checking is switched off before the text is set, so :a is not found by scanning.
    // It has to be added by hand before Open can bind it.
    TADOQuery plain;
    plain.SetParamCheck(false);
    plain.SetConnection(&connection);
    plain.SQL().SetText("SELECT :a AS x FROM Currency WHERE id = 1");
    EXPECT_EQ(plain.Parameters().Count(), 0);
    plain.Parameters().AddParameter("a")->SetValue(5);
    plain.Open();
    EXPECT_EQ(plain.FieldByName("x")->AsInteger(), 5);
}

// ExecSQL returns the number of changed rows, here the two Account rows whose Del is null or 1.
// Open on a statement that yields no rows raises and leaves the query inactive.
TEST_F(QueryTest, ExecSqlReturnsRowsAffectedAndOpenNeedsRows) {
    auto query = Query("UPDATE Account SET Del = 0 WHERE Del IS NULL OR Del = 1");
    EXPECT_EQ(query->ExecSQL(), 2);
    EXPECT_EQ(query->RowsAffected(), 2);
    EXPECT_FALSE(ErrorOf([&] { query->Open(); }).isEmpty());
    EXPECT_FALSE(query->Active());
}

// Field classes follow the result column types. Summa * 2 stays BCD, a comparison yields Boolean
// and CLNG yields Integer. The wide Name column has size 50 and is still a TStringField, so code
// that casts to TStringField covers it.
TEST_F(QueryTest, FieldClassesFollowResultTypes) {
    auto query = Query("SELECT d.id, d.[Date], d.Summa, d.Comment, d.Del, c.Name, "
                       "d.Summa * 2 AS Twice, 1 = 1 AS Yes, CLNG(d.Summa) AS Whole "
                       "FROM DvizhenieDeneg d INNER JOIN Currency c ON c.id = d.Currency_ID");
    query->Open();
    const struct {
        const char* field;
        TFieldType type;
    } cases[] = {{"id", ftAutoInc},   {"Date", ftDateTime}, {"Summa", ftBCD},
                 {"Comment", ftMemo}, {"Del", ftBoolean},   {"Name", ftWideString},
                 {"Twice", ftBCD},    {"Yes", ftBoolean},   {"Whole", ftInteger}};
    // Streaming item.field names the failing column in the assertion message.
    for (const auto& item : cases) {
        EXPECT_EQ(query->FieldByName(item.field)->DataType(), item.type) << item.field;
    }
    EXPECT_EQ(query->FieldByName("Name")->Size(), 50);
    EXPECT_TRUE(query->FieldByName("id")->ReadOnly());
    EXPECT_NE(dynamic_cast<TStringField*>(query->FieldByName("Name")), nullptr);
}

TEST_F(QueryTest, ValuesAccessorsNullsAndDisplayText) {
    auto query = Query("SELECT id, [Date], Summa, Comment, Del FROM DvizhenieDeneg ORDER BY id");
    query->Open();
    TField* date = query->FieldByName("Date");
    TField* summa = query->FieldByName("SUMMA");
    EXPECT_EQ(date->AsDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
    EXPECT_EQ(date->AsString(), "05.03.2024");
    EXPECT_DOUBLE_EQ(summa->AsFloat(), 100.5);
    EXPECT_EQ(summa->AsInteger(), 101);
    EXPECT_EQ(summa->AsString(), "100,5");
    summa->SetDisplayFormat(",0.00");
    EXPECT_EQ(summa->DisplayText(), "100,50");
    date->SetDisplayFormat("dd.mm.yyyy hh:nn");
    EXPECT_EQ(date->DisplayText(), "05.03.2024 00:00");
    EXPECT_FALSE(query->FieldByName("Del")->AsBoolean());
    EXPECT_EQ(query->FieldByName("Comment")->DisplayText(), "обед");

    // The second row's Comment is null. A null field reads as empty text and 0, and its Value is
    // an invalid QVariant.
    query->Next();
    TField* comment = query->FieldByName("Comment");
    EXPECT_TRUE(comment->IsNull());
    EXPECT_EQ(comment->AsString(), "");
    EXPECT_EQ(comment->AsInteger(), 0);
    EXPECT_FALSE(comment->Value().isValid());
    // The date pointer taken on row 1 now reads row 2, so a field object follows the cursor rather
    // than keeping a value.
    EXPECT_EQ(date->AsDateTime().time(), QTime(10, 30));
}

// Lookup ignores case, but FieldName keeps the alias exactly as the SQL wrote it. FindField
// returns null for an unknown name where FieldByName raises.
TEST_F(QueryTest, FieldLookupIgnoresCaseAndNamesTheMissingField) {
    auto query = Query("SELECT Name AS S FROM Currency");
    query->Open();
    EXPECT_EQ(query->FieldByName("s")->FieldName(), "S");
    EXPECT_EQ(query->FindField("nope"), nullptr);
    EXPECT_EQ(ErrorOf([&] { query->FieldByName("nope"); }), "Поле 'nope' не найдено");
}

// SetIndex(0) moves Del to the front and shifts the other fields right by one. DisplayLabel falls
// back to the field name until one is set.
TEST_F(QueryTest, FieldIndexMovesAndPropertiesStick) {
    auto query = Query("SELECT id, Name, Del FROM Currency");
    query->Open();
    TField* del = query->FieldByName("Del");
    EXPECT_EQ(del->Index(), 2);
    del->SetIndex(0);
    EXPECT_EQ(query->FieldNames(), QStringList({"Del", "id", "Name"}));
    del->SetVisible(false);
    del->SetTag(-1);
    del->SetDisplayLabel("Удалено");
    EXPECT_EQ(del->DisplayLabel(), "Удалено");
    EXPECT_EQ(query->FieldByName("Name")->DisplayLabel(), "Name");
    EXPECT_FALSE(del->Visible());
    EXPECT_EQ(del->Tag(), -1);
}

// In a filter, "Del = NULL" matches null rows. Like uses * as its wildcard and ignores case, so
// '*СЧЁТ*' finds "Старый счёт". A new filter text applies at once while Filtered is on, and
// turning Filtered off brings all 3 rows back.
TEST_F(QueryTest, FilterOnDeletedMarksAndLikeText) {
    auto accounts = Query("SELECT id, Name, Del FROM Account ORDER BY id");
    accounts->Open();
    accounts->SetFilter("Del = 0 or Del = NULL");
    accounts->SetFiltered(true);
    EXPECT_EQ(Column(*accounts, "Name"), QStringList({"Кошелёк", "Карта"}));
    accounts->SetFilter("Name like '*СЧЁТ*'");
    EXPECT_EQ(Column(*accounts, "Name"), QStringList({"Старый счёт"}));
    accounts->SetFilter("not (Name like 'К*') and (id >= 2 or id < 1)");
    EXPECT_EQ(Column(*accounts, "Name"), QStringList({"Старый счёт"}));
    accounts->SetFiltered(false);
    EXPECT_EQ(accounts->RecordCount(), 3);

    // Del is boolean in Currency: 0 matches false, True matches Евро, and null matches again
    // through "= NULL".
    auto currencies = Query("SELECT id, Name, Del FROM Currency ORDER BY id");
    currencies->Open();
    currencies->SetFilter("Del = 0 or Del = NULL");
    currencies->SetFiltered(true);
    EXPECT_EQ(Column(*currencies, "Name"), QStringList({"Рубль", "Доллар"}));
    currencies->SetFilter("Del = True");
    EXPECT_EQ(Column(*currencies, "Name"), QStringList({"Евро"}));
}

// Names holding * or @ can be written bare or in brackets in a filter. Dates are written as
// #yyyy-mm-dd#. Comparing with <> ignores case, so 'доллар' excludes Доллар. Both filters leave
// only row 3.
TEST_F(QueryTest, FilterOnJoinedNamesWithStarsAndDates) {
    auto query =
        Query("SELECT d.id, d.[Date], c.Name AS [Currency_ID*Name], d.Summa AS [Summa@SUM] "
              "FROM DvizhenieDeneg d INNER JOIN Currency c ON c.id = d.Currency_ID ORDER BY d.id");
    query->Open();
    query->SetFilter("Currency_ID*Name like '*рубль*' and Summa@SUM < 50");
    query->SetFiltered(true);
    EXPECT_EQ(Column(*query, "id"), QStringList({"3"}));
    query->SetFilter("Date >= #2024-03-06# and [Currency_ID*Name] <> 'доллар'");
    EXPECT_EQ(Column(*query, "id"), QStringList({"3"}));
}

// A filter error gives the 1-based position where parsing stopped. For "Del = " (6 characters)
// that is 7, just past the end; for "(Del = 0" it is 9. A failing SetFilter, Locate or SetSort
// keeps the old filter, its 2 visible rows and the cursor on row 2.
TEST_F(QueryTest, BadFilterOrLocateRaisesAndKeepsState) {
    auto query = Query("SELECT id, Name, Del FROM Currency ORDER BY id");
    query->Open();
    query->SetFilter("Del = 0");
    query->SetFiltered(true);
    query->Next();
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"Del = ", "Ошибка в фильтре в позиции 7: ожидается значение"},
        {"Name like '*x", "Ошибка в фильтре в позиции 11: не закрыта кавычка"},
        {"(Del = 0", "Ошибка в фильтре в позиции 9: ожидается ')'"},
        {"Del 0", "Ошибка в фильтре в позиции 5: ожидается оператор сравнения после 'Del'"},
        {"Nope = 1", "Поле 'Nope' не найдено"},
    };
    for (const auto& item : cases) {
        EXPECT_EQ(ErrorOf([&] { query->SetFilter(item.text); }), item.message) << item.text;
        EXPECT_EQ(query->Filter(), "Del = 0");
        EXPECT_EQ(query->RecordCount(), 2);
        EXPECT_EQ(query->RecNo(), 2);
    }
    EXPECT_EQ(ErrorOf([&] { query->Locate("Nope", 1); }), "Поле 'Nope' не найдено");
    EXPECT_EQ(ErrorOf([&] { query->SetSort("Nope DESC"); }), "Поле 'Nope' не найдено");
    EXPECT_EQ(query->RecNo(), 2);
}

// Several key fields are joined with ';' and take a QVariantList of values. The stored comment
// matches "такси" only when both case and partial-key matching are allowed. A null QVariant finds
// the row whose Comment is null, and the text "1" finds the integer id 1.
TEST_F(QueryTest, LocateByOneOrSeveralFieldsWithOptions) {
    auto query =
        Query("SELECT id, Currency_ID, Account_ID, Comment FROM DvizhenieDeneg ORDER BY id");
    query->Open();
    EXPECT_TRUE(query->Locate("Currency_ID;Account_ID", QVariantList{1, 2}));
    EXPECT_EQ(query->FieldByName("id")->AsInteger(), 3);
    EXPECT_FALSE(query->Locate("Comment", "такси"));
    EXPECT_EQ(query->RecNo(), 3); // a failed locate does not move
    EXPECT_FALSE(query->Locate("Comment", "такси", {loCaseInsensitive}));
    EXPECT_TRUE(query->Locate("Comment", "такси", {loCaseInsensitive, loPartialKey}));
    EXPECT_TRUE(query->Locate("Comment", QVariant()));
    EXPECT_EQ(query->FieldByName("id")->AsInteger(), 2);
    EXPECT_TRUE(query->Locate("id", "1"));
    EXPECT_EQ(query->RecNo(), 1);
}

// A bookmark names a record, not a position, so after sorting it leads to row 2, which is now
// first. Trailing spaces in the sort text are accepted. A bookmark stays valid only while its row
// passes the filter, and GotoBookmark on a hidden row raises. An empty sort restores the query's
// own order.
TEST_F(QueryTest, BookmarksSurviveSortAndFilter) {
    auto query = Query("SELECT id, [Date], Summa FROM DvizhenieDeneg ORDER BY id");
    query->Open();
    query->Locate("id", 2);
    const TBookmark mark = query->GetBookmark();
    query->SetSort("Date DESC, Summa ASC ");
    EXPECT_EQ(Column(*query, "id"), QStringList({"2", "3", "1"}));
    query->GotoBookmark(mark);
    EXPECT_EQ(query->FieldByName("id")->AsInteger(), 2);
    EXPECT_EQ(query->RecNo(), 1);

    query->SetFilter("Summa < 50");
    query->SetFiltered(true);
    EXPECT_TRUE(query->BookmarkValid(mark));
    query->SetFilter("Summa > 50");
    EXPECT_FALSE(query->BookmarkValid(mark));
    EXPECT_EQ(ErrorOf([&] { query->GotoBookmark(mark); }), "Запись не найдена");
    query->SetSort("");
    query->SetFiltered(false);
    EXPECT_EQ(Column(*query, "id"), QStringList({"1", "2", "3"}));
}

// A sort set before Open applies when it opens. Spaces around the comma are accepted. Доллар sorts
// before Рубль, and the two rouble rows go by id descending, so 2 comes first, then 3 and 1.
TEST_F(QueryTest, SortTextNamesJoinedColumns) {
    auto query = Query("SELECT d.id, c.Name AS [Currency_ID*Name] FROM DvizhenieDeneg d "
                       "INNER JOIN Currency c ON c.id = d.Currency_ID ORDER BY d.id");
    query->SetSort("Currency_ID*Name ASC , id DESC");
    query->Open();
    EXPECT_EQ(Column(*query, "id"), QStringList({"2", "3", "1"}));
}

// Across Open and one Next, the handlers fire in the listed order with a single AfterScroll. The
// data source sends one dataset change, one state change and one scroll.
TEST_F(QueryTest, EventsAndDataSourceNotifications) {
    auto query = Query("SELECT id, Name FROM Currency ORDER BY id");
    QStringList events;
    query->BeforeOpen = [&](TDataSet*) { events << "BeforeOpen"; };
    query->AfterOpen = [&](TDataSet*) { events << "AfterOpen"; };
    query->AfterScroll = [&](TDataSet*) { events << "AfterScroll"; };
    query->BeforeClose = [&](TDataSet*) { events << "BeforeClose"; };
    TDataSource source;
    source.SetDataSet(query.get());
    QSignalSpy changes(&source, &TDataSource::OnDataSetChange);
    QSignalSpy states(&source, &TDataSource::OnStateChange);
    QSignalSpy scrolls(&source, &TDataSource::OnScroll);
    query->Open();
    query->Next();
    EXPECT_EQ(events, QStringList({"BeforeOpen", "AfterOpen", "AfterScroll"}));
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(states.count(), 1);
    EXPECT_EQ(scrolls.count(), 1);

    // DisableControls nests like a counter, so the first EnableControls still sends nothing. The
    // last one replaces the scrolls made in between with a single dataset change.
    query->DisableControls();
    query->DisableControls();
    query->Next();
    query->Prior();
    query->EnableControls();
    EXPECT_EQ(scrolls.count(), 1);
    EXPECT_EQ(changes.count(), 1);
    query->EnableControls();
    EXPECT_EQ(scrolls.count(), 1);
    EXPECT_EQ(changes.count(), 2); // one notice for the whole batch
    EXPECT_EQ(source.State(), dsBrowse);
}

// A field given to the dataset before Open binds to its column by name, ignoring case, and becomes
// the only field. The window owns it, so the same object, with its label, is still there after the
// query closes and reopens.
TEST_F(QueryTest, PersistentFieldsBindByNameAndSurviveReopening) {
    QObject window;
    auto query = Query("SELECT id, Name FROM Currency ORDER BY id");
    auto* name = new TWideStringField(&window);
    name->setObjectName("fld_dName1");
    name->SetFieldName("NAME");
    name->SetDisplayLabel("Валюта");
    name->SetDataSet(query.get());
    query->Open();
    EXPECT_EQ(query->FieldCount(), 1); // only persistent fields exist
    EXPECT_EQ(query->FieldByName("Name"), name);
    EXPECT_EQ(name->AsString(), "Рубль");
    query->Close();
    query->Open();
    EXPECT_EQ(window.findChild<TField*>("fld_dName1"), name);
    EXPECT_EQ(name->DisplayLabel(), "Валюта");

    // Binding the id column to a wide string field makes Open fail with a message naming 'id', and
    // the query stays closed. Deleting that field unbinds it, so the next Open succeeds with one
    // field.
    query->Close();
    auto* id = new TWideStringField(&window);
    id->SetFieldName("id");
    id->SetDataSet(query.get());
    EXPECT_TRUE(ErrorOf([&] { query->Open(); }).contains("'id'"));
    EXPECT_FALSE(query->Active());
    delete id;
    query->Open();
    EXPECT_EQ(query->FieldCount(), 1);
}

} // namespace
