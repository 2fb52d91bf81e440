/*
 * Tests the data-aware edit controls and a few other widgets over the in-memory money journal.
 * Each control gets its field through DataLink(), as a data source and a field name. It then shows
 * the current row's value and follows the data set's cursor. On commit or loss of focus it writes
 * the edited text back, which puts the row into edit state. The fixture makes a new journal for
 * each test, with its cursor on row id 1.
 */
#include "journal_fixture.h"

#include "platform/format/number_format.h"
#include "platform/widgets/check_tree.h"
#include "platform/widgets/date_time_edit.h"
#include "platform/widgets/db_edits.h"
#include "platform/widgets/db_lookup_combo.h"
#include "platform/widgets/journal_grid.h"
#include "platform/widgets/number_edit.h"
#include "platform/widgets/record_card.h"
#include "platform/widgets/status_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Sends the focus-out event directly, so the control commits without needing a shown window or
// real focus.
void LoseFocus(QWidget* widget) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(widget, &out);
}

// Runs the step and closes the error box it opens; returns the box's text.
QString ErrorShownBy(const std::function<void()>& step) {
    // The error box runs its own modal loop, so step() does not return until the box closes. A
    // timer started before step() fires inside that loop every 10 ms, finds the box as the active
    // modal widget, keeps its text and closes it. If no box opens, the text stays empty.
    QString text;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            poll.stop();
            text = box->text();
            box->close();
        }
    });
    poll.start(10);
    step();
    return text;
}

class EditControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal = CreateMoneyJournal();
        source.SetDataSet(journal.get());
    }
    std::unique_ptr<TClientDataSet> journal;
    TDataSource source;
};

TEST_F(EditControlsTest, TextEditMemoAndCheckBoxWriteIntoTheRow) {
    TDBEdit edit;
    edit.DataLink().SetDataSource(&source);
    edit.DataLink().SetFieldName("AccountFromName");
    TDBMemo memo;
    memo.DataLink().SetDataSource(&source);
    memo.DataLink().SetFieldName("Comment");
    TDBCheckBox check;
    check.DataLink().SetDataSource(&source);
    check.DataLink().SetFieldName("Checked");
    // Row id 1 is shown first; after Next the controls show row id 2.
    EXPECT_EQ(edit.text(), "Кошелёк");
    EXPECT_EQ(memo.toPlainText(), "продукты");
    EXPECT_TRUE(check.isChecked());
    journal->Next();
    EXPECT_EQ(edit.text(), "Карта");
    EXPECT_FALSE(check.isChecked());

    // Typing appends to the shown text, so the field gets "Карта Visa". The edits put the data set
    // into dsEdit, and Post stores all three.
    QTest::keyClicks(&edit, " Visa");
    LoseFocus(&edit);
    memo.setPlainText("книга\nи журнал");
    // Marks the document modified, as typing would, before the focus leaves.
    memo.document()->setModified(true);
    LoseFocus(&memo);
    check.click();
    EXPECT_EQ(journal->State(), dsEdit);
    journal->Post();
    EXPECT_EQ(journal->FieldByName("AccountFromName")->AsString(), "Карта Visa");
    EXPECT_EQ(journal->FieldByName("Comment")->AsString(), "книга\nи журнал");
    EXPECT_TRUE(journal->FieldByName("Checked")->AsBoolean());
}

TEST_F(EditControlsTest, NumberEditFormatsRefusesNonNumbersAndKeepsTheText) {
    TNumberEdit number;
    number.SetDisplayFormat(",0.00");
    number.DataLink().SetDataSource(&source);
    number.DataLink().SetFieldName("Summa");
    // The expected text is made with the same FormatFloat pattern, so the check does not depend on
    // the locale's separators.
    EXPECT_EQ(number.Text(), FormatFloat(",0.00", 1500));
    int buttonClicks = 0;
    number.OnButtonClick = [&] { ++buttonClicks; };
    number.Button()->click();
    EXPECT_EQ(buttonClicks, 1);

    // QLineEdit::setText clears the modified flag, so the flag is set again for Commit to treat
    // the text as user input.
    number.Editor()->setText("12x");
    number.Editor()->setModified(true);
    // Committing text that is not a number shows an error and returns false. The typed text is
    // kept for correction, while Value and the row keep 1500 and the data set stays in browse.
    EXPECT_EQ(ErrorShownBy([&] { EXPECT_FALSE(number.Commit()); }), "\"12x\" не является числом");
    EXPECT_EQ(number.Text(), "12x");
    EXPECT_EQ(number.Value(), 1500.0);
    EXPECT_EQ(journal->State(), dsBrowse);

    // Spaces between digit groups and a comma as decimal separator are accepted: "1 234,5" gives
    // 1234.5.
    number.Editor()->setText("1 234,5");
    number.Editor()->setModified(true);
    EXPECT_TRUE(number.Commit());
    EXPECT_EQ(number.Value(), 1234.5);
    EXPECT_EQ(journal->FieldByName("Summa")->AsFloat(), 1234.5);
    // An emptied box is NULL.
    number.Editor()->clear();
    number.Editor()->setModified(true);
    EXPECT_TRUE(number.Commit());
    EXPECT_FALSE(number.Value().has_value());
    EXPECT_TRUE(journal->FieldByName("Summa")->IsNull());
}

TEST_F(EditControlsTest, DateTimeEditCanBeEmpty) {
    TDateTimeEdit edit;
    // A new edit is empty, and its Value is an invalid QVariant rather than a date.
    EXPECT_TRUE(edit.IsEmpty());
    EXPECT_FALSE(edit.Value().isValid());
    const QDateTime moment(QDate(2024, 3, 5), QTime(9, 7));
    edit.SetShowTime(true);
    edit.SetValue(moment);
    EXPECT_FALSE(edit.IsEmpty());
    EXPECT_EQ(edit.Value().toDateTime(), moment);
    // With the time shown, the text is day.month.year hours:minutes with leading zeros.
    EXPECT_EQ(edit.text(), "05.03.2024 09:07");
    edit.selectAll();
    // Deleting all the selected text makes the edit empty again.
    QTest::keyClick(&edit, Qt::Key_Delete);
    EXPECT_TRUE(edit.IsEmpty());
    EXPECT_EQ(edit.text().trimmed(), "");
}

TEST_F(EditControlsTest, LookupComboListsTheListSetAndStoresTheKey) {
    TClientDataSet currencies;
    currencies.FieldDefs().Add("id", ftInteger);
    currencies.FieldDefs().Add("Name", ftWideString, 20);
    currencies.CreateDataSet();
    // The ids 1 to 3 are the keys the combo writes into the journal's id field.
    for (const auto& [id, name] : {std::pair{1, "руб"}, {2, "USD"}, {3, "EUR"}}) {
        currencies.Append();
        currencies.FieldByName("id")->SetAsInteger(id);
        currencies.FieldByName("Name")->SetAsString(QString::fromUtf8(name));
        currencies.Post();
    }
    TDataSource listSource;
    listSource.SetDataSet(&currencies);
    TDBLookupCombo combo;
    combo.SetListSource(&listSource);
    combo.DataLink().SetDataSource(&source);
    combo.DataLink().SetFieldName("id");
    // ListTexts gives Name in the list set's row order. The combo shows the text of the row whose
    // id equals the journal's id, so 1 gives "руб".
    EXPECT_EQ(combo.ListTexts(), QStringList({"руб", "USD", "EUR"}));
    EXPECT_EQ(combo.Text(), "руб");
    combo.SetKeyValue(2);
    EXPECT_EQ(combo.Text(), "USD");
    // A key that is not in the list shows empty text.
    combo.SetKeyValue(42);
    EXPECT_EQ(combo.Text(), "");
    // The list follows its set.
    currencies.SetSort("Name");
    // Sorted by Name, the Latin names come before the Cyrillic one, so index 0 is now EUR, whose
    // id is 3.
    EXPECT_EQ(combo.ListTexts(), QStringList({"EUR", "USD", "руб"}));
    // Choosing a row writes its key into the edited row; Delete clears it.
    emit combo.ComboBox()->activated(0);
    EXPECT_EQ(journal->FieldByName("id")->AsInteger(), 3);
    QTest::keyClick(combo.ComboBox(), Qt::Key_Delete);
    EXPECT_TRUE(journal->FieldByName("id")->IsNull());
    EXPECT_FALSE(combo.KeyValue().isValid());
    EXPECT_FALSE(combo.BrowseButton()->isVisibleTo(&combo));
}

TEST_F(EditControlsTest, RecordCardShowsTheCurrentRowAndMovesGridColumns) {
    TJournalGrid grid;
    grid.SetDataSource(&source);
    grid.BuildColumns();
    grid.BeginUpdate();
    // With the id column's Tag set to -1, the card built from the grid lists every other column
    // but not id.
    grid.Column(grid.ColumnByField("id")).Tag = -1;
    grid.EndUpdate();
    TRecordCard card;
    card.AttachGrid(&grid);
    EXPECT_EQ(card.Captions(),
              QStringList({"CurrencyName", "AccountFromName", "Summa", "Checked", "Comment"}));
    // ValueText takes the card's row index: 1 is AccountFromName and 3 is Checked, shown as "True"
    // or "False".
    EXPECT_EQ(card.ValueText(1), "Кошелёк");
    EXPECT_EQ(card.ValueText(3), "True");
    journal->Next();
    EXPECT_EQ(card.ValueText(1), "Карта");
    EXPECT_EQ(card.ValueText(3), "False");
    // Dropped on a row above, a row goes before it, and the grid follows.
    card.MoveRow(2, 0);
    EXPECT_EQ(card.Captions().first(), "Summa");
    // The move is checked in the grid as well: Summa now stands before CurrencyName among the
    // visible columns.
    const std::vector<int> columns = grid.VisibleColumns();
    const auto summa = std::find(columns.begin(), columns.end(), grid.ColumnByField("Summa"));
    const auto currency =
        std::find(columns.begin(), columns.end(), grid.ColumnByField("CurrencyName"));
    EXPECT_LT(summa, currency);
}

TEST_F(EditControlsTest, RecordCardOverADataSetFollowsItsFields) {
    TRecordCard card;
    card.AttachDataSource(&source);
    // Attached to the data source, the card has one row per field, 6 here; hiding a field and
    // calling Rebuild drops its row.
    EXPECT_EQ(card.Captions().size(), 6);
    journal->FieldByName("Comment")->SetVisible(false);
    card.Rebuild();
    EXPECT_FALSE(card.Captions().contains("Comment"));
}

TEST(StatusBar, PanelsKeepTheirWidthsAndOneStretches) {
    TStatusBar bar;
    bar.resize(600, 24);
    // AddPanel returns the panel's index; -1 asks for the stretching panel and 120 for a fixed
    // width.
    const int message = bar.AddPanel(-1);
    const int rows = bar.AddPanel(120);
    bar.SetPanelText(rows, "Строк: 6");
    bar.show();
    QApplication::processEvents();
    EXPECT_EQ(bar.PanelText(rows), "Строк: 6");
    EXPECT_EQ(bar.PanelWidth(rows), 120);
    // The labels are taken by panel index, which relies on one QLabel per panel in the order
    // added. Of the 600 pixels, the stretching panel gets more than 300 once the 120 are taken.
    EXPECT_EQ(bar.findChildren<QLabel*>()[rows]->width(), 120);
    EXPECT_GT(bar.findChildren<QLabel*>()[message]->width(), 300);
}

TEST(CheckTree, TicksReachTheOwnerButFillingDoesNot) {
    TCheckTree tree;
    QStringList ticked;
    tree.OnChecked = [&](QTreeWidgetItem* node) { ticked << node->text(0); };
    QTreeWidgetItem* filter = tree.AddNode(nullptr, {"Фильтр", "слева"}, true);
    QTreeWidgetItem* info = tree.AddNode(filter, {"Информация", "справа"}, false);
    // An image in column 1 leaves the tree at the two columns the node texts gave.
    tree.SetImage(info, 1, QIcon());
    EXPECT_EQ(tree.columnCount(), 2);
    EXPECT_TRUE(ticked.isEmpty());
    // A check state changed on the item reaches OnChecked with that node; filling the tree with
    // AddNode did not.
    info->setCheckState(0, Qt::Checked);
    EXPECT_EQ(ticked, QStringList({"Информация"}));
    EXPECT_TRUE(tree.Checked(info));
    // SetChecked from code does not call OnChecked, so the list stays at one entry.
    tree.SetChecked(filter, false);
    EXPECT_EQ(ticked.size(), 1);
}

} // namespace
