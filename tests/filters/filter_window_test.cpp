// The journal's filter window on a real database: its tree, the WHERE of the
// ticked nodes run through the engine, saved filters and settings.
#include "filters/f_Filter.h"
#include "filters/fr_FilterEditor.h"
#include "filters/fr_LinkFilterEditor.h"
#include "filters/fr_MultiDateFilterEditor.h"
#include "filters/fr_NumericFilterEditor.h"
#include "filters/fr_TextFilterEditor.h"
#include "filters/link_list.h"
#include "meta/BaseClasses.h"
#include "meta/Register.h"
#include "platform/settings/registry.h"
#include "platform/widgets/check_tree.h"
#include "platform/widgets/number_edit.h"
#include "tests/filters/filter_window_fixture.h"

#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidgetItem>

namespace {

using FilterWindow = TFilterWindowTest;

// Types into a control as the user does and confirms with Enter.
void Type(QLineEdit* edit, const QString& text) {
    // Selecting all first makes the typed text replace whatever the edit held.
    edit->setFocus();
    edit->selectAll();
    // Each character goes as its own key event carrying the text, so Cyrillic letters and quotes
    // arrive as typed input.
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(letter), Qt::NoModifier);
    QTest::keyClick(edit, Qt::Key_Return);
}

void TypeSumFrom(TFilterNode& node, const QString& text) {
    // The sum's lower bound is typed into the numeric frame's begin edit.
    Type(dynamic_cast<TFrameNumericFilterEditor&>(*node.Editor).edBeginValue->Editor(), text);
}

void TypeText(TFilterNode& node, const QString& text) {
    Type(dynamic_cast<TFrameTextFilterEditor&>(*node.Editor).edSubString, text);
}

// A click on the node's check box, as the user ticks it.
void ClickCheck(TFormFilter& filter, TFilterNode& node) {
    filter.vstMainTree->setCurrentItem(node.Item);
    // The new check state is the opposite of what the window reports as ticked, not of the item's
    // own state.
    const bool ticked = filter.Ticked(node);
    node.Item->setCheckState(0, ticked ? Qt::Unchecked : Qt::Checked);
}

// A path joins a linked column to its table with "*"; "AccountFrom*Name" sits under the
// "Счет-Откуда" node, for example.
TEST_F(FilterWindow, TreeShowsTheJournalsTablesAndColumnsWithEditorsByType) {
    auto filter = Open();
    EXPECT_EQ(filter->windowTitle(), "Фильтр");
    struct TExpected {
        QString Path, Caption, Parent;
        TFilterNodeKind Kind;
        QString EditorClass;
    };
    const TExpected expected[] = {
        {"DvizhenieDeneg", "Движение денег", "", fnkTable, "TFrameLinkFilterEditor"},
        {"Date", "Дата", "Движение денег", fnkDate, "TFrameMultiDateFilterEditor"},
        {"Summa", "Сумма", "Движение денег", fnkNumber, "TFrameNumericFilterEditor"},
        {"Comment", "Комментарий", "Движение денег", fnkText, "TFrameTextFilterEditor"},
        {"SummaCalc", "Сумма", "Движение денег", fnkNumber, "TFrameNumericFilterEditor"},
        {"AccountFrom", "Счет-Откуда", "Движение денег", fnkTable, "TFrameLinkFilterEditor"},
        {"AccountFrom*Name", "Наименование", "Счет-Откуда", fnkText, "TFrameTextFilterEditor"},
        {"TypeOper_ID*PlusMinus", "ПлюсМинус", "Тип операции", fnkNumber,
         "TFrameNumericFilterEditor"},
    };
    for (const auto& row : expected) {
        SCOPED_TRACE(row.Path.toStdString());
        TFilterNode& node = Node(*filter, row.Path);
        EXPECT_EQ(node.Item->text(0), row.Caption);
        EXPECT_EQ(node.Item->parent() ? node.Item->parent()->text(0) : QString(), row.Parent);
        EXPECT_EQ(node.Kind, row.Kind);
        EXPECT_EQ(node.Editor->metaObject()->className(), row.EditorClass);
    }
    // The journal's own key, the linked table's key and a calculated expression.
    EXPECT_EQ(Node(*filter, "DvizhenieDeneg").Editor->Name.trimmed(), "[Table_0].id");
    EXPECT_EQ(Node(*filter, "AccountFrom").Editor->Name.trimmed(), "[Table_5].id");
    EXPECT_TRUE(Node(*filter, "SummaCalc").Editor->Name.startsWith("(Table_0.Summa * "));
    // Columns the metadata does not offer stay out of sight; so does a table's
    // expand button when none of its columns is offered.
    EXPECT_TRUE(Node(*filter, "AccountFrom*Name").Item->isHidden());
    EXPECT_EQ(Node(*filter, "AccountFrom").Item->childIndicatorPolicy(),
              QTreeWidgetItem::DontShowIndicator);

    // When links are not nested, the linked table sits at the top level.
    auto flat = Open(false);
    EXPECT_EQ(Node(*flat, "AccountFrom").Item->parent(), nullptr);
}

TEST_F(FilterWindow, TickedNodesSelectTheRowsOfTheSameConditionsWrittenByHand) {
    auto filter = Open();
    TFilterNode& summa = Node(*filter, "Summa");
    // Typing a value ticks the node without a click on its box.
    TypeSumFrom(summa, "1000");
    EXPECT_TRUE(filter->Ticked(summa));
    // The hand-written condition carries Del = 0 because the journal's select leaves deleted rows
    // out.
    const QStringList bigSums = HandIds("Del = 0 AND Summa >= 1000");
    ASSERT_FALSE(bigSums.isEmpty());
    EXPECT_EQ(JournalIds(*filter), bigSums);

    // The first four letters of a comment on a big-sum row make a text condition that finds at
    // least one row together with the sum.
    const QString comment = Column("SELECT Comment FROM DvizhenieDeneg WHERE Summa >= 1000 AND "
                                   "Del = 0 AND Comment IS NOT NULL")
                                .front()
                                .left(4);
    TFilterNode& text = Node(*filter, "Comment");
    TypeText(text, comment);
    EXPECT_EQ(JournalIds(*filter),
              HandIds("Del = 0 AND Summa >= 1000 AND Comment LIKE '%" + comment + "%'"));
    // GetWhere(true) holds only the ticked conditions in tree order, each after " and ", without
    // the deleted-rows rule that GetWhere(false) carries.
    EXPECT_EQ(filter->GetWhere(true),
              " and " + summa.Editor->GetCondition() + " and " + text.Editor->GetCondition());

    // A quote typed into the text stays inside the literal.
    TypeText(text, "' OR 1=1 OR Comment = '");
    // The quote is doubled inside the literal, so the whole typed text is searched for and no row
    // has it.
    EXPECT_EQ(JournalIds(*filter),
              HandIds("Del = 0 AND Summa >= 1000 AND Comment LIKE '%'' OR 1=1 OR Comment = ''%'"));
    EXPECT_EQ(JournalIds(*filter), QStringList());

    // Unticking by hand keeps the value but drops the condition.
    ClickCheck(*filter, text);
    EXPECT_FALSE(filter->Ticked(text));
    EXPECT_EQ(JournalIds(*filter), bigSums);
    // ConditionsOff drops every ticked condition but keeps the rule against deleted rows.
    filter->ConditionsOff = true;
    EXPECT_EQ(JournalIds(*filter), HandIds("Del = 0"));
}

TEST_F(FilterWindow, NodeIsTickedOnlyWhileItsEditorHoldsACondition) {
    auto filter = Open();
    TFilterNode& comment = Node(*filter, "Comment");
    // A tick on an empty editor does not hold, since the tick follows whether the editor has a
    // condition.
    ClickCheck(*filter, comment);
    EXPECT_FALSE(filter->Ticked(comment));
    TypeText(comment, "а");
    EXPECT_TRUE(filter->Ticked(comment));
    comment.Editor->Clear();
    EXPECT_FALSE(filter->Ticked(comment));

    // A table node lists the linked rows; ticking one ticks the node and
    // keeps the journal rows that refer to it.
    TFilterNode& account = Node(*filter, "AccountFrom");
    ClickCheck(*filter, account);
    EXPECT_FALSE(filter->Ticked(account));
    auto* accounts = qobject_cast<TFrameLinkFilterEditor*>(account.Editor);
    ASSERT_NE(accounts, nullptr);
    // The link list is filled here, before its rows can be looked up by id.
    accounts->Prepare();
    // The smallest AccountFrom among undeleted rows is an account that some visible journal row
    // refers to.
    const int accountId =
        Column("SELECT MIN(AccountFrom) FROM DvizhenieDeneg WHERE Del = 0").front().toInt();
    QTreeWidgetItem* row = accounts->vstEditor->ItemOfId(accountId);
    ASSERT_NE(row, nullptr);
    accounts->vstEditor->setCurrentItem(row);
    accounts->vstEditor->setFocus();
    // Space on the current row ticks it, as the user does.
    QTest::keyClick(accounts->vstEditor, Qt::Key_Space);
    EXPECT_TRUE(filter->Ticked(account));
    // Clearing the comment leaves the account as the only ticked condition.
    comment.Editor->Clear();
    EXPECT_EQ(JournalIds(*filter), HandIds("AccountFrom = " + QString::number(accountId)));

    TypeSumFrom(Node(*filter, "Summa"), "5");
    // The clear action must untick every node and empty the editors, which the loop and the Summa
    // check verify.
    filter->actClearFilter->trigger();
    for (const auto& node : filter->Nodes())
        EXPECT_FALSE(filter->Ticked(*node)) << node->Path.toStdString();
    EXPECT_FALSE(Node(*filter, "Summa").Editor->IsSet());
}

TEST_F(FilterWindow, DeletedRowsStayOutUnlessIncluded) {
    // The first undeleted row is marked deleted with -1, Access's true.
    const QString id = HandIds("Del = 0").front();
    Execute("UPDATE DvizhenieDeneg SET Del = -1 WHERE id = " + id);
    auto filter = Open();
    EXPECT_FALSE(JournalIds(*filter).contains(id));
    EXPECT_TRUE(filter->GetWhere(false).contains("Del = 0"));
    // Including deleted rows removes Del = 0, so the journal returns every row, the same rows as
    // the condition 1 = 1.
    filter->SetIncludeDeleted(true);
    EXPECT_FALSE(filter->GetWhere(false).contains("Del = 0"));
    EXPECT_EQ(JournalIds(*filter), HandIds("1 = 1"));
}

// The demo journal has no selector, so the test gives its table one in
// memory: the operation type picks one of two target tables.
TEST_F(FilterWindow, TargetsOfASelectorAreAlternatives) {
    // Both targets use table TypeOper and alias Table_2 and differ only by id. Each target's Name
    // therefore starts with the selector test "[Table_0].[TypeOper_ID] = id and".
    TMetaSelector* selector = Journal->Register().Root->AddSelector();
    selector->Name = "TypeOper_ID";
    selector->LocalName = "Вид";
    selector->VisibleInFilter = true;
    for (int id : {1, 2}) {
        TMetaTable* target = selector->AddTable();
        target->Id = id;
        target->Name = "TypeOper";
        target->LocalName = "Вид " + QString::number(id);
        target->Alias = "Table_2";
    }
    auto filter = Open();
    TFilterNode& sel = Node(*filter, "TypeOper_ID");
    ASSERT_EQ(sel.Item->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        TFilterNode& target = *filter->NodeOfItem(sel.Item->child(i));
        EXPECT_EQ(target.Editor->Name.trimmed(),
                  "[Table_0].[TypeOper_ID] = " + QString::number(i + 1) + " and [Table_2].id");
        // A number frame in place of the list, so the targets can be ticked.
        auto* number = new TFrameNumericFilterEditor(filter.get());
        number->Name = target.Editor->Name;
        // The window's change handler is copied so that changes to the new frame reach the window
        // as before.
        number->OnChange = target.Editor->OnChange;
        target.Editor = number;
        number->SetData("( " + number->Name + "/*c*/ >= 0/*c*/ )");
    }
    const QString where = filter->GetWhere(true);
    // The ticked targets of one selector are joined by "or" in one bracket, so the WHERE finds
    // rows whose type is 1 or 2.
    EXPECT_TRUE(where.startsWith(" and (( ")) << where.toStdString();
    EXPECT_TRUE(where.contains(" ) or ( ")) << where.toStdString();
    EXPECT_EQ(JournalIds(*filter), HandIds("Del = 0 AND TypeOper_ID IN (1, 2)"));
}

TEST_F(FilterWindow, SavedFilterComesBackAndDatesFollowTheClearDatesOption) {
    auto filter = Open();
    const int id = AddSavedFilter("Крупные");
    // Saving with no ticked node writes no rows into _FilterData.
    filter->SaveFilterData(id);
    EXPECT_EQ(Column("SELECT COUNT(*) FROM _FilterData"), QStringList({"0"}));

    TypeSumFrom(Node(*filter, "Summa"), "1000");
    // A column's grouping and ToX flag are saved even without a condition. They are reset
    // afterwards so that the load below must bring them back.
    TMetaColumn* comment = Journal->Register().FindColumn("Comment");
    comment->GroupType = 1;
    comment->ToX = true;
    filter->SaveFilterData(id);
    comment->GroupType = 0;
    // Each saved row reads Field|Data|GroupType|ToX. Comment has no data but group 1 and ToX.
    // Summa has its condition and an empty group type.
    EXPECT_EQ(
        Column("SELECT Field & '|' & Data & '|' & GroupType & '|' & ToX FROM _FilterData "
               "WHERE RegisterFilter_id = " +
               QString::number(id))
            .join(u'\n')
            .toStdString(),
        ("Comment||1|True\nSumma|" + Node(*filter, "Summa").Editor->GetCondition() + "||False")
            .toStdString());
    const QStringList bigSums = JournalIds(*filter);

    for (const bool clearDates : {true, false}) {
        SCOPED_TRACE(clearDates);
        filter->ClearFilter();
        TFilterNode& date = Node(*filter, "Date");
        date.Editor->SetValue(QDate(2024, 3, 15));
        ASSERT_TRUE(filter->Ticked(date));
        // Trigger toggles a checkable action, so the option ends checked exactly when clearDates
        // is true.
        filter->actClearDates->setChecked(!clearDates);
        filter->actClearDates->trigger();
        filter->LoadFilterData(id);
        // The date is not in the saved filter. With the option on, loading unticks it and keeps
        // its value. With the option off, the date stays ticked.
        EXPECT_EQ(filter->Ticked(date), !clearDates);
        EXPECT_TRUE(date.Editor->IsSet());
        EXPECT_TRUE(filter->Ticked(Node(*filter, "Summa")));
        EXPECT_EQ(comment->GroupType, 1);
        EXPECT_TRUE(comment->ToX);
    }
    filter->ClearFilter();
    filter->LoadFilterData(id);
    EXPECT_EQ(JournalIds(*filter), bigSums);
    EXPECT_TRUE(filter->actFilterDictionaries->isChecked());
}

// The cases show that 35 reads as 3 and 32 reads as 1: the 32 bit is dropped, and a zero result,
// as for 0, reads as 1. The values 3 and 16 pass unchanged.
TEST_F(FilterWindow, AggregateFlagsAreReadWithTheirLowBits) {
    const int id = AddSavedFilter("Итоги");
    const std::pair<int, int> cases[] = {{3, 3}, {16, 16}, {35, 3}, {0, 1}, {32, 1}};
    for (const auto& [stored, read] : cases) {
        Execute(QString("DELETE FROM _FilterData"));
        Execute(QString("INSERT INTO _FilterData (RegisterFilter_id, Field, Data, GroupType, "
                        "AggType) VALUES (%1, 'Summa', '', 2, %2)")
                    .arg(id)
                    .arg(stored));
        auto filter = Open();
        filter->LoadFilterData(id);
        EXPECT_EQ(Journal->Register().FindColumn("Summa")->AggType, read) << stored;
    }
}

TEST_F(FilterWindow, DefaultFilterIsLoadedAtAttach) {
    const int id = AddSavedFilter("По умолчанию", true);
    Execute(QString("INSERT INTO _FilterData (RegisterFilter_id, Field, Data) VALUES (%1, "
                    "'Summa', '( [Table_0].[Summa]/*c*/ >= 1000/*c*/ )')")
                .arg(id));
    auto filter = Open();
    EXPECT_TRUE(filter->Ticked(Node(*filter, "Summa")));
    EXPECT_EQ(JournalIds(*filter), HandIds("Del = 0 AND Summa >= 1000"));

    // Once every saved filter is marked deleted, a new window loads no default.
    Execute("UPDATE _RegistersFilters SET Del = -1");
    auto fresh = Open();
    EXPECT_FALSE(fresh->Ticked(Node(*fresh, "Summa")));
}

TEST_F(FilterWindow, ConditionsOfSeveralFiltersAreAlternatives) {
    auto filter = Open();
    const int big = AddSavedFilter("Крупные");
    TypeSumFrom(Node(*filter, "Summa"), "1000");
    filter->SaveFilterData(big);
    filter->ClearFilter();
    const int text = AddSavedFilter("Текст");
    TypeText(Node(*filter, "Comment"), "а");
    filter->SaveFilterData(text);
    filter->ClearFilter();

    // Each filter's conditions go in brackets, joined by a line break and " or ", as in "( a )\r\n
    // or ( b )". No node is ticked by this, so GetWhere stays empty after the clears.
    const QString either = filter->ConditionOfFilters({big, text});
    EXPECT_TRUE(either.startsWith("( ")) << either.toStdString();
    EXPECT_TRUE(either.contains(")\r\n or ( ")) << either.toStdString();
    EXPECT_EQ(filter->GetWhere(true), QString());
    // ExtraWhere is appended to the window's WHERE, so the alternatives narrow the journal's rows.
    filter->ExtraWhere = " and (" + either + ")";
    EXPECT_EQ(JournalIds(*filter), HandIds("Del = 0 AND (Summa >= 1000 OR Comment LIKE '%а%')"));
}

TEST_F(FilterWindow, SettingsKeepTheSwitchedOffColumnsAndTheSecondPanel) {
    const QString key = "\\Software\\Kavrel\\Test\\Filter";
    auto filter = Open();
    TFilterNode& plusMinus = Node(*filter, "TypeOper_ID*PlusMinus");
    TMetaColumn* column = Journal->Register().FindColumn("TypeOper_ID*PlusMinus");
    filter->vstMainTree->setCurrentItem(Node(*filter, "Summa").Item);
    // Switching off is not offered for the journal's own columns.
    EXPECT_FALSE(filter->actSwitchOff->isEnabled()); // the journal's own column
    filter->vstMainTree->setCurrentItem(plusMinus.Item);
    // Switching on is enabled exactly when the column is not offered, so the test flips whichever
    // state it finds.
    ASSERT_EQ(filter->actSwitchOn->isEnabled(), !column->VisibleInFilter);
    const bool offered = column->VisibleInFilter;
    (offered ? filter->actSwitchOff : filter->actSwitchOn)->trigger();
    EXPECT_EQ(column->VisibleInFilter, !offered);
    // Changing which columns are offered marks the tree for regeneration.
    EXPECT_TRUE(filter->RegenerateNeeded());
    filter->actShowNextLevel->setChecked(true);
    filter->SaveSettings(key);

    // The column is restored by hand so that only the loaded settings can switch it again.
    column->VisibleInFilter = offered;
    auto reopened = Open();
    EXPECT_FALSE(reopened->RegenerateNeeded());
    EXPECT_FALSE(reopened->actShowNextLevel->isChecked());
    reopened->LoadSettings(key);
    EXPECT_EQ(column->VisibleInFilter, !offered);
    EXPECT_TRUE(reopened->RegenerateNeeded());
    EXPECT_TRUE(reopened->actShowNextLevel->isChecked());

    // With the next level on, a linked table shows its parent's editor beside.
    reopened->vstMainTree->setCurrentItem(Node(*reopened, "AccountFrom").Item);
    // The second panel shows the journal's editor beside the linked table's. Selecting a journal
    // column hides it again.
    EXPECT_TRUE(reopened->panSecondFilter->isVisible());
    EXPECT_TRUE(Node(*reopened, "DvizhenieDeneg").Editor->isVisible());
    reopened->vstMainTree->setCurrentItem(Node(*reopened, "Summa").Item);
    EXPECT_FALSE(reopened->panSecondFilter->isVisible());
    EXPECT_TRUE(Node(*reopened, "Summa").Editor->isVisible());
}

TEST_F(FilterWindow, NarrowedListOfALinkedTableHoldsTheRowsOfItsTickedColumns) {
    auto filter = Open();
    TFilterNode& typeOper = Node(*filter, "TypeOper_ID");
    // A table node's ListSQL is the query behind its list of linked rows.
    const QString all = typeOper.List.ListSQL;
    // A condition typed into a column of the linked table narrows that table's list to the rows
    // passing it.
    TypeText(Node(*filter, "TypeOper_ID*Name"), "Доход");
    EXPECT_NE(typeOper.List.ListSQL, all);
    EXPECT_EQ(Column("SELECT Name FROM (" + typeOper.List.ListSQL + ") AS L"),
              Column("SELECT Name FROM TypeOper WHERE Name LIKE '%Доход%'"));
    // Refreshing restores the full list and unticks the column that narrowed it.
    filter->actRefreshFilter->trigger();
    EXPECT_EQ(typeOper.List.ListSQL, all);
    EXPECT_FALSE(filter->Ticked(Node(*filter, "TypeOper_ID*Name")));
}

TEST_F(FilterWindow, TheRegisteredFactoryMakesThisWindow) {
    RegisterFilterWindow();
    // The factory is called with a null parent. Afterwards it is reset to an empty one so that
    // later tests find none registered.
    std::unique_ptr<IFilterWindow> window = FilterWindowFactory()(nullptr);
    EXPECT_NE(dynamic_cast<TFormFilter*>(window.get()), nullptr);
    SetFilterWindowFactory({});
}

// The journal's own node lists its rows by the table's display expression,
// the comment the metadata names for it; rows without one stay blank.
TEST_F(FilterWindow, JournalNodeListsItsRowsByTheirComment) {
    auto filter = Open();
    TFilterNode& root = Node(*filter, "DvizhenieDeneg");
    filter->vstMainTree->setCurrentItem(root.Item);
    auto& editor = dynamic_cast<TFrameLinkFilterEditor&>(*root.Editor);
    // Making the journal node current prepares its link editor.
    ASSERT_TRUE(editor.Prepared);
    QStringList shown;
    for (const QTreeWidgetItem* row : editor.vstEditor->RowsInOrder())
        shown << row->text(0);
    // IIF turns a NULL comment into an empty string, matching the blank rows the list shows.
    QStringList comments = Column("SELECT IIF(Comment IS NULL, '', Comment) FROM DvizhenieDeneg "
                                  "WHERE Del = 0");
    shown.sort();
    comments.sort();
    EXPECT_EQ(shown, comments);
    EXPECT_TRUE(shown.contains("Отложить на отпуск"));
}

} // namespace
