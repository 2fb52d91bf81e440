// The dictionary lookup on the demo database: the list it builds from its
// SQL and filters, the current value it keeps listed, its keys and the
// browse hook.
#include "edit/DictionaryLookup.h"
#include "platform/db/ado_query.h"
#include "tests/edit/edit_fixture.h"

#include <QComboBox>
#include <QTest>
#include <QToolButton>

namespace {

// Each test gets a lookup whose SQL lists the undeleted accounts, and the lowest and highest
// Account ids, read in SetUp, so the tests never depend on fixed ids.
class DictionaryLookup : public TDemoDatabaseTest {
protected:
    void SetUp() override {
        TDemoDatabaseTest::SetUp();
        Lookup.SQL().SetText(QStringLiteral("select id, Name from Account where Del = 0"));
        First = Scalar(QStringLiteral("SELECT MIN(id) FROM Account")).toInt();
        Last = Scalar(QStringLiteral("SELECT MAX(id) FROM Account")).toInt();
    }
    void TearDown() override {
        // The browse function is registered on the class, not on one lookup, so clearing it here
        // keeps one test's hook from showing another test's browse button.
        TDictionaryLookup::RegisterBrowseFunction({});
        TDemoDatabaseTest::TearDown();
    }

    // Rows of Account the constraint (column 900, source value 1) lets through.
    void ConstrainTo(int id) {
        // Lets only row id through for object 900 and source 1; with ConstraintColumnID and
        // ConstraintValue set to those numbers, ListSQL adds the "id in (select column_id ...)"
        // clause checked below.
        Connection.Execute(QStringLiteral("INSERT INTO _ConstraintByColumn (object_id, "
                                          "Source_column_id, column_id) VALUES (900, 1, ") +
                           QString::number(id) + u')');
        Lookup.ConstraintColumnID = 900;
        Lookup.ConstraintValue = 1;
    }
    QString NameOf(int id) {
        return Scalar(QStringLiteral("SELECT Name FROM Account WHERE id = ") + QString::number(id));
    }

    TDictionaryLookup Lookup;
    int First = 0;
    int Last = 0;
};

} // namespace

TEST_F(DictionaryLookup, ListIsSortedByNameAndCommentsGoWhileTypedTextsStay) {
    // The name holds comment markers inside a string, so the list must keep it although ListSQL
    // strips comments outside quotes.
    Connection.Execute(QStringLiteral("INSERT INTO Account (Name, Del) VALUES ('a/*b*/c', 0)"));
    Lookup.SQL().SetText(QStringLiteral("select id, Name from Account /* every */\r\nwhere Del = 0 "
                                        "and Name <> 'x/*' /* live ones */"));
    Lookup.SetActive(true);
    ASSERT_TRUE(Lookup.Active());
    EXPECT_EQ(Lookup.ListSQL(), QStringLiteral("select id, Name from Account \r\nwhere Del = 0 "
                                               "and Name <> 'x/*' \r\n"));
    QStringList sorted = Lookup.ListTexts();
    EXPECT_TRUE(sorted.contains(QStringLiteral("a/*b*/c")));
    // Sorting a copy and comparing shows ListTexts already comes back in name order; the count
    // check shows no row is dropped or doubled.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(Lookup.ListTexts(), sorted);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM Account WHERE Del = 0")).toInt(),
              Lookup.ListTexts().size());
}

TEST_F(DictionaryLookup, ConstraintFiltersTheListAndKeepsTheCurrentValue) {
    ConstrainTo(First);
    Lookup.SetActive(true);
    EXPECT_EQ(Lookup.ListSQL(),
              QStringLiteral("select id, Name from Account where Del = 0\r\n"
                             " and id in (select column_id from _ConstraintByColumn cc\r\n"
                             " where object_id = 900\r\n and Source_column_id = 1)\r\n"));
    EXPECT_EQ(Lookup.ListTexts(), QStringList{NameOf(First)});

    // Last is outside the constraint, so ListSQL gains " or (id = Last)" to keep the current value
    // listed: two names, and Text shows Last's name.
    Lookup.SetKeyValue(Last);
    EXPECT_TRUE(Lookup.ListSQL().endsWith(QStringLiteral(" or (id = ") + QString::number(Last) +
                                          QStringLiteral(")\r\n")));
    EXPECT_EQ(Lookup.ListTexts().size(), 2);
    EXPECT_EQ(Lookup.Text(), NameOf(Last));

    // An invalid key drops the extra clause again and leaves only the constrained row.
    Lookup.SetKeyValue(QVariant());
    EXPECT_FALSE(Lookup.ListSQL().contains(QStringLiteral(" or (id = ")));
    EXPECT_EQ(Lookup.ListTexts(), QStringList{NameOf(First)});

    // The lookup is deactivated first so that reactivating rebuilds the SQL; with ConstraintValue
    // -1 no constraint clause is added.
    Lookup.SetActive(false);
    Lookup.ConstraintValue = -1;
    Lookup.SetActive(true);
    EXPECT_FALSE(Lookup.ListSQL().contains(QStringLiteral("_ConstraintByColumn")));
}

TEST_F(DictionaryLookup, TreeAndEmptyModesListOnlyTheCurrentValue) {
    // Both tree mode and the Empty flag start with an empty list; a key then lists that one row
    // alone.
    for (const bool tree : {true, false}) {
        TDictionaryLookup lookup;
        lookup.SQL().SetText(QStringLiteral("select id, Name from Account where Del = 0"));
        if (tree)
            lookup.SetLookUpMode(lmTree);
        else
            lookup.Empty = true;
        lookup.SetActive(true);
        EXPECT_TRUE(lookup.ListTexts().isEmpty()) << tree;
        lookup.SetKeyValue(First);
        EXPECT_EQ(lookup.ListTexts(), QStringList{NameOf(First)}) << tree;
        EXPECT_EQ(lookup.Text(), NameOf(First));
    }
}

TEST_F(DictionaryLookup, OnGetSQLHasTheLastWordBeforeTheModesAndTheServerSort) {
    // OnGetSQL replaces the whole text, yet tree mode's " and 1 = 0" and the sort's "order by Name
    // desc" are still appended after it, each ending in \r\n.
    Lookup.OnGetSQL = [](TDictionaryLookup*, QString& sql) {
        sql = QStringLiteral("select id, Name from Account where Del = 0 and id > 0");
    };
    Lookup.SortField = QStringLiteral("Name");
    Lookup.SortMode = smDesc;
    Lookup.SetLookUpMode(lmTree);
    Lookup.SetActive(true);
    EXPECT_EQ(Lookup.ListSQL(), QStringLiteral("select id, Name from Account where Del = 0 and id "
                                               "> 0\r\n and 1 = 0\r\norder by Name desc\r\n"));
}

TEST_F(DictionaryLookup, DeleteClearsAndF5RefreshesTheList) {
    Lookup.SetActive(true);
    Lookup.SetKeyValue(First);
    int changes = 0;
    Lookup.OnChange = [&] { ++changes; };
    // Delete clears the key and fires OnChange exactly once.
    QTest::keyClick(Lookup.ComboBox(), Qt::Key_Delete);
    EXPECT_FALSE(Lookup.KeyValue().isValid());
    EXPECT_EQ(changes, 1);

    const int listed = Lookup.ListTexts().size();
    // The loaded list ignores the new row until F5 requeries it: one more name, the new one
    // included.
    Connection.Execute(QStringLiteral("INSERT INTO Account (Name, Del) VALUES ('Новый', 0)"));
    EXPECT_EQ(Lookup.ListTexts().size(), listed);
    QTest::keyClick(Lookup.ComboBox(), Qt::Key_F5);
    EXPECT_EQ(Lookup.ListTexts().size(), listed + 1);
    EXPECT_TRUE(Lookup.ListTexts().contains(QStringLiteral("Новый")));
}

TEST_F(DictionaryLookup, BrowseButtonTakesTheRowChosenInTheBrowser) {
    Lookup.LocalName = QStringLiteral("Account");
    Lookup.SetActive(true);
    // With no browse function registered, showing the button still leaves it hidden.
    Lookup.SetBrowseButtonShown(true);
    EXPECT_TRUE(Lookup.BrowseButton()->isHidden());

    QString asked;
    TDictionaryLookup::RegisterBrowseFunction(
        [&](TDictionaryLookup& lookup) -> std::optional<QVariant> {
            asked = lookup.LocalName;
            // The hook answers nullopt when a value is already set, as a cancelled browse would;
            // otherwise it returns a freshly inserted id, so the lookup must requery to find its
            // name.
            if (lookup.KeyValue().isValid())
                return std::nullopt;
            Connection.Execute(QStringLiteral("INSERT INTO Account (Name, Del) VALUES ('Из "
                                              "справочника', 0)"));
            return Scalar(QStringLiteral("SELECT MAX(id) FROM Account")).toInt();
        });
    Lookup.SetBrowseButtonShown(true);
    EXPECT_FALSE(Lookup.BrowseButton()->isHidden());
    int changes = 0;
    Lookup.OnChange = [&] { ++changes; };
    Lookup.BrowseButton()->click();
    EXPECT_EQ(asked, QStringLiteral("Account"));
    EXPECT_EQ(Lookup.Text(), QStringLiteral("Из справочника"));
    EXPECT_EQ(changes, 1);

    const QVariant chosen = Lookup.KeyValue();
    // The second click gets nullopt: the key stays and OnChange does not fire again.
    Lookup.BrowseButton()->click();
    EXPECT_EQ(Lookup.KeyValue(), chosen);
    EXPECT_EQ(changes, 1);
}
