/*
 * Tests the small browser helpers. IndexOfId finds a list entry by the id stored with it.
 * JournalKeyOf finds the settings key of the nearest journal above a widget, and SaveGridLayouts
 * reaches journals nested in a window. FillListFromQuery fills a list model from a query on the
 * demo database and leaves the query open or closed, and on the row, as it found it.
 */
#include "browsers/browser_utils.h"

#include "browsers/browser_hooks.h"
#include "platform/db/ado_query.h"
#include "tests/browsers/browser_fixture.h"

#include <QComboBox>

#include <gtest/gtest.h>

namespace {

TEST(IndexOfId, FirstEntryCarryingTheId) {
    QComboBox list;
    list.addItem("без id");
    list.addItem("Рубль", 5);
    list.addItem("Доллар", 7);
    list.addItem("Рубль снова", 5);
    // Entries 1 and 3 both carry 5 and the first wins. Id 0 matches nothing because the first
    // entry stores no id, and a null model gives -1.
    EXPECT_EQ(IndexOfId(list.model(), 5), 1);
    EXPECT_EQ(IndexOfId(list.model(), 7), 2);
    EXPECT_EQ(IndexOfId(list.model(), 0), -1);
    EXPECT_EQ(IndexOfId(nullptr, 5), -1);
}

// A journal window as the register browsers will be.
class TJournalStub : public QWidget, public IRegisterBrowser {
public:
    // Stands in for a register browser: its settings key is fixed, and SaveSettings only counts
    // how often it is called.
    QWidget* Window() override { return this; }
    void SetEmbedded(bool) override {}
    void SetMasterLink(const QString&, const QVariant&) override {}
    void SaveMasterLink(const QString&, const QVariant&, bool) override {}
    QString SettingsKey() const override { return QStringLiteral("\\Software\\Ovro\\Forms\\regX"); }
    void SaveSettings() override { ++Saved; }
    void LoadSettings() override {}
    int Saved = 0;
};

TEST(JournalKeyOf, TheNearestJournalAmongTheParents) {
    QWidget host;
    auto* journal = new TJournalStub;
    journal->setParent(&host);
    auto* panel = new QWidget(journal);
    auto* inner = new QWidget(panel);
    // The key of the nearest journal above the widget is returned with a trailing backslash added.
    EXPECT_EQ(JournalKeyOf(inner), QStringLiteral("\\Software\\Ovro\\Forms\\regX\\"));
    EXPECT_EQ(JournalKeyOf(journal), QString()) << "a journal is not its own parent";
    // Saving from the host reaches the journal among its children, and the journal saves its
    // settings once.
    SaveGridLayouts(&host, QStringLiteral("\\Test\\Layouts"));
    EXPECT_EQ(journal->Saved, 1) << "a nested journal saves its own settings";
}

using FillListTest = TBrowserTest;

TEST_F(FillListTest, NamesWithTheirIdsAndTheQueryLeftAsItWas) {
    TADOQuery query;
    query.SetConnection(&Connection);
    query.SQL().SetText(QStringLiteral("select id, Name from Currency order by id"));
    QComboBox list;
    // The old entry is replaced: after filling, the list holds just the three currencies with
    // their ids.
    list.addItem(QStringLiteral("старое"));
    FillListFromQuery(list.model(), query);
    EXPECT_FALSE(query.Active()) << "a closed query is closed again";
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(list.itemText(1), QStringLiteral("Доллар США"));
    EXPECT_EQ(IndexOfId(list.model(), 14), 2);

    // Second pass: the query is open and on its second row. The list gets the four accounts, but
    // without an id column no entry carries an id.
    query.SQL().SetText(QStringLiteral("select Name from Account order by id"));
    query.Open();
    query.Next();
    FillListFromQuery(list.model(), query);
    EXPECT_EQ(query.RecNo(), 2) << "an open query keeps its row";
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(IndexOfId(list.model(), 1), -1) << "no id column, no ids";
}

} // namespace
