// The lookups' browse button as the program registers it: the dictionary's
// browser or the journal's window opens in choice mode on the demo database,
// limited as the lookup's list is, and the row picked there becomes the
// lookup's value.
#include "browsers/f_Browser.h"
#include "browsers/f_RegisterBrowser.h"
#include "edit/DictionaryLookup.h"
#include "edit/edit_forms.h"
#include "platform/db/ado_query.h"
#include "platform/db/data_set.h"
#include "platform/widgets/data_grid_base.h"
#include "platform/widgets/db_tree_list.h"
#include "platform/widgets/journal_grid.h"
#include "tests/edit/edit_fixture.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

namespace {

class LookupBrowse : public TDemoDatabaseTest {
protected:
    // The edit forms and journal windows are registered after the base fixture's setup, so the
    // browse button can find a window to open; TearDown removes the "regEvent" journal
    // registration before the base fixture tears down the database.
    void SetUp() override {
        TDemoDatabaseTest::SetUp();
        RegisterEditForms();
        RegisterJournalWindows();
    }
    void TearDown() override {
        MetaRegistrator().Remove(QStringLiteral("regEvent"), TMetaClass::Register);
        TDemoDatabaseTest::TearDown();
    }

    // Rows of the table the constraint (the rate's currency column, source value 1) lets through.
    void Allow(int id) {
        // Each call adds one _ConstraintByColumn row with object_id 10601 and source column 1.
        // These are the same two numbers Constrain puts on the lookup, so the ids passed here are
        // the rows its list lets through. Allow(accounts[1]) and Allow(accounts[2]) leave two list
        // entries.
        Connection.Execute(QStringLiteral("INSERT INTO _ConstraintByColumn (object_id, "
                                          "Source_column_id, column_id) VALUES (10601, 1, ") +
                           QString::number(id) + u')');
    }
    static void Constrain(TDictionaryLookup& lookup) {
        lookup.ConstraintColumnID = 10601;
        lookup.ConstraintValue = 1;
    }
    // Returns the ids of rows not marked deleted, in ascending order, so indexing into the result
    // picks the same rows on every run. The result is empty when the table has no such rows, which
    // the tests' ASSERT_GE checks catch.
    std::vector<int> Ids(const QString& table) {
        std::vector<int> ids;
        TADOQuery query;
        query.SetConnection(&Connection);
        query.SQL().SetText(QStringLiteral("SELECT id FROM ") + table +
                            QStringLiteral(" WHERE Del = 0 ORDER BY id"));
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            ids.push_back(query.Fields().front()->AsInteger());
        return ids;
    }

    // Presses the browse button; the window that opens in choice mode is
    // handed to the step, which accepts it or not.
    template <class TWindow>
    bool Browse(TDictionaryLookup& lookup, const std::function<void(TWindow&)>& step) {
        // click() blocks in the window's modal loop, so the step cannot simply run after it. The
        // 10 ms timer fires inside that loop and looks for a visible top-level TWindow in
        // single-choice mode. It stops itself first so the step runs once. The result tells
        // whether any such window appeared.
        bool opened = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* chooser = qobject_cast<TWindow*>(window);
                if (chooser && chooser->isVisible() && chooser->SelectMode() == smSingle) {
                    watch.stop();
                    opened = true;
                    step(*chooser);
                    // A step that pressed OK has already hidden the window; otherwise the window
                    // is cancelled so the modal loop ends and click() returns.
                    if (chooser->isVisible())
                        chooser->CloseModal(mrCancel);
                }
            }
        });
        watch.start(10);
        lookup.BrowseButton()->click();
        return opened;
    }
};

TEST_F(LookupBrowse, TheDictionaryBrowserOffersOnlyTheRowsTheConstrainedListAllows) {
    const std::vector<int> accounts = Ids(QStringLiteral("Account"));
    ASSERT_GE(accounts.size(), 3u);
    // refused is the lowest id and is never passed to Allow, so the constraint keeps it out of
    // both the list and the browser.
    const int allowed = accounts[1], alsoAllowed = accounts[2], refused = accounts[0];
    Allow(allowed);
    Allow(alsoAllowed);
    TDictionaryLookup lookup;
    lookup.SQL().SetText(QStringLiteral("select id, Name from Account where Del = 0"));
    lookup.LocalName = QStringLiteral("Account");
    Constrain(lookup);
    lookup.SetBrowseButtonShown(true);
    lookup.SetActive(true);
    // Two allowed ids give exactly two list entries, which checks the constraint before the
    // browser is involved.
    ASSERT_EQ(lookup.ListTexts().size(), 2);

    EXPECT_TRUE(Browse<TFormBrowser>(lookup, [&](TFormBrowser& browser) {
        EXPECT_EQ(browser.DataSet()->RecordCount(), 2);
        EXPECT_FALSE(browser.tlMain->FocusKey(refused)) << "a row the list refuses";
        ASSERT_TRUE(browser.tlMain->FocusKey(alsoAllowed));
        browser.btnOK->click();
    }));
    EXPECT_EQ(lookup.KeyValue().toInt(), alsoAllowed);

    // This step presses nothing, so Browse cancels the window; it must still open focused on the
    // value chosen above.
    EXPECT_TRUE(Browse<TFormBrowser>(lookup, [&](TFormBrowser& browser) {
        EXPECT_EQ(browser.tlMain->FocusedKey().toInt(), alsoAllowed) << "opens on the value";
    }));
    EXPECT_EQ(lookup.KeyValue().toInt(), alsoAllowed) << "a cancelled choice changes nothing";
}

TEST_F(LookupBrowse, AJournalKindLookupChoosesInTheJournalWindow) {
    const std::vector<int> events = Ids(QStringLiteral("Events"));
    ASSERT_GE(events.size(), 3u);
    const int allowed = events[0], alsoAllowed = events[1], refused = events.back();
    Allow(allowed);
    Allow(alsoAllowed);
    TDictionaryLookup lookup;
    lookup.SQL().SetText(QStringLiteral("select id, Name from Events where Del = 0"));
    lookup.LocalName = QStringLiteral("Events");
    lookup.RegisterName = QStringLiteral("regEvent");
    // With bbsRegister and a RegisterName, the button opens the journal window registered under
    // "regEvent" instead of the dictionary browser.
    lookup.BrowserStyle = bbsRegister;
    Constrain(lookup);
    lookup.SetBrowseButtonShown(true);
    lookup.SetActive(true);

    EXPECT_TRUE(Browse<TFormRegisterBrowser>(lookup, [&](TFormRegisterBrowser& journal) {
        EXPECT_EQ(journal.LocalName(), QStringLiteral("regEvent"));
        EXPECT_EQ(journal.DataSet()->RecordCount(), 2);
        EXPECT_FALSE(journal.grdRegister->FocusKey(refused)) << "a row the list refuses";
        ASSERT_TRUE(journal.grdRegister->FocusKey(alsoAllowed));
        journal.btnOK->click();
    }));
    EXPECT_EQ(lookup.KeyValue().toInt(), alsoAllowed);

    // A value the journal's rows leave out is shown alone, chosen.
    lookup.SetKeyValue(refused);
    // The current value lies outside the constraint, so the journal's data set holds that one row.
    // It is checked as the single id, and OK keeps it as the value.
    EXPECT_TRUE(Browse<TFormRegisterBrowser>(lookup, [&](TFormRegisterBrowser& journal) {
        EXPECT_EQ(journal.DataSet()->RecordCount(), 1);
        EXPECT_EQ(journal.CheckedIds().SingleId, refused);
        journal.btnOK->click();
    }));
    EXPECT_EQ(lookup.KeyValue().toInt(), refused);
}

} // namespace
