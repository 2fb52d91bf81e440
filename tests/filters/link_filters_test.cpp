// The link filters and the link selection on the demo budget database made
// by the program's own builder: the article tree, ticks with and without
// the rows below, saved conditions, the quick filter's settling time, and
// the dictionary browser's "Сменить" through the selection dialog.
#include "browsers/browser_class.h"
#include "browsers/browser_hooks.h"
#include "browsers/f_Browser.h"
#include "budget/database_builder.h"
#include "filters/f_SelectIdLink.h"
#include "filters/filter_editor_classes.h"
#include "filters/fr_LinkFilterEditor.h"
#include "filters/fr_QuickLinkFilter.h"
#include "filters/fr_SelectLink.h"
#include "filters/link_filters.h"
#include "meta/Dictionary.h"
#include "meta/MetaRegistrator.h"
#include "platform/db/ado_connection.h"
#include "platform/db/ado_query.h"
#include "platform/db/field.h"
#include "platform/widgets/db_tree_list.h"
#include "sql/SQLGeneratorAccess.h"
#include "tests/support/modal_answers.h"
#include "tests/support/rows.h"
#include "tests/support/session_database.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Ids = QList<int>;

// This is the qualified key name every editor gets, and all expected condition texts are built
// from it.
const QString Field = QStringLiteral("[Table_0].[GroupBudget_ID]");

// Fixture for the link filter tests: each test builds the demo budget database in a fresh
// temporary folder, opens a session on it and loads the GroupBudget dictionary; TearDown closes
// the session.
class LinkFilters : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        // The database kind is set before the database is built and the session is opened.
        DatabaseKind = dkAccess;
        const QString path = Dir.filePath(QStringLiteral("budget.mdb"));
        CreateBudgetDatabase(path, TDatabaseContent::Demo);
        OpenSessionDatabase(Connection, Generator, MetaGenerator, path);
        Articles = std::make_unique<TDictionary>(QStringLiteral("GroupBudget"));
        // Editor and the selection dialog tests both read Articles->Table, so it must exist.
        ASSERT_TRUE(Articles->Table);
    }
    void TearDown() override { CloseSessionDatabase(); }

    // Select returns the first column of each row as an int, sorted ascending, so comparisons do
    // not depend on the engine's row order.
    Ids Select(const QString& sql) {
        TADOQuery query;
        query.SetConnection(&Connection);
        query.SQL().SetText(sql);
        query.Open();
        Ids ids;
        for (query.First(); !query.Eof(); query.Next())
            ids << int(query.Fields().front()->AsInteger());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // ArticleId gives -1 when no article has that name, through value's default.
    int ArticleId(const QString& name) {
        const Ids ids =
            Select(QStringLiteral("select id from GroupBudget where Name = '") + name + u'\'');
        return ids.value(0, -1);
    }
    // The article and every article below it, walked level by level on
    // Parent_ID by the engine.
    Ids Subtree(int id) {
        // The result is sorted ascending, because the tests compare it element by element with
        // other id lists.
        Ids all{id};
        Ids level{id};
        while (!level.isEmpty()) {
            QStringList texts;
            for (int parent : level)
                texts << QString::number(parent);
            level = Select(QStringLiteral("select id from GroupBudget where Parent_ID in (") +
                           texts.join(u',') + u')');
            all += level;
        }
        std::sort(all.begin(), all.end());
        return all;
    }

    // A link editor on the article list as the filter window sets one up.
    template <class TEditor> TEditor* Editor() {
        auto* editor = new TEditor(&Window);
        // Name is the field the editor writes into its condition text; Field is used here so the
        // expected texts match.
        editor->Name = Field;
        editor->SetListSQL(Articles->Table->GetSelectSQL(true, true));
        editor->SetHasDel(true);
        // Every change the editor reports bumps Changes, and the tests count these.
        editor->OnChange = [this](TFrameFilterEditor*) { ++Changes; };
        // The window owns the editor, and it is shown so focus and visibility checks behave as
        // they do on screen.
        Window.setCentralWidget(editor);
        Window.resize(320, 420);
        Window.show();
        return editor;
    }

    // Reads the ticked ids in the order Checked holds them.
    static Ids Ticked(const TFrameLinkFilterEditor& editor) {
        Ids ids;
        for (int index = 0; index < editor.Checked.Count(); ++index)
            ids << editor.Checked.Item(index);
        return ids;
    }

    // Space on the focused row, with the keys held as given.
    static void Toggle(TLinkList& list, QTreeWidgetItem* item, Qt::KeyboardModifiers keys) {
        list.setCurrentItem(item);
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Space, keys);
    }

    // Typing as a keyboard does, letters of any alphabet.
    static void Type(QWidget* widget, const QString& text) {
        for (const QChar letter : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(letter),
                                Qt::NoModifier);
    }

    // Members are destroyed in reverse order, so the temporary folder is removed last, after the
    // connection to the database file inside it.
    QTemporaryDir Dir;
    TADOConnection Connection;
    TSQLGeneratorAccess Generator;
    TSQLGeneratorAccessMD MetaGenerator;
    std::unique_ptr<TDictionary> Articles;
    QMainWindow Window;
    int Changes = 0;
};

TEST_F(LinkFilters, ConditionTextsAndTheirRoundTrips) {
    const struct {
        Ids Ticked;
        bool Empty;
        bool Inverted;
        QString Condition;
    } cases[] = {
        {{20, 3}, false, false, "( " + Field + " in (3,20) )"},
        {{}, true, false, "( " + Field + " is null  )"},
        {{3}, true, false, "( (" + Field + " in (3)) or " + Field + " is null  )"},
        {{3, 20}, false, true, " not ( " + Field + " in (3,20) )"},
        {{3}, true, true, " not ( (" + Field + " in (3)) or " + Field + " is null  )"},
        {{}, false, true, ""},
    };
    for (const auto& test : cases) {
        auto* editor = Editor<TFrameLinkFilterEditor>();
        editor->Prepare();
        for (int id : test.Ticked)
            Toggle(*editor->vstEditor, editor->vstEditor->ItemOfId(id), Qt::ControlModifier);
        editor->cbNull->setChecked(test.Empty);
        editor->cbInvert->setChecked(test.Inverted);
        EXPECT_EQ(editor->GetCondition(), test.Condition);
        // IsSet is true exactly when the condition text is not empty.
        EXPECT_EQ(editor->IsSet(), !test.Condition.isEmpty());

        // A second editor restores the first one's state through GetData and SetData, and must
        // rebuild the same condition and ticks.
        auto* restored = Editor<TFrameLinkFilterEditor>();
        restored->SetData(editor->GetData());
        EXPECT_TRUE(restored->Prepared) << "the list is read before the ids are ticked";
        EXPECT_EQ(restored->GetCondition(), test.Condition);
        // The boxes are restored only when the condition was not empty. In the last case Invert
        // was set but the text was empty, so the restored Invert box stays clear.
        EXPECT_EQ(restored->cbNull->isChecked(), test.Empty && !test.Condition.isEmpty());
        EXPECT_EQ(restored->cbInvert->isChecked(), test.Inverted && !test.Condition.isEmpty());
        for (int id : test.Ticked)
            EXPECT_TRUE(TLinkList::IsTicked(restored->vstEditor->ItemOfId(id)));
    }
}

TEST_F(LinkFilters, SavedTextGivesBackOnlyWholeIds) {
    auto* editor = Editor<TFrameLinkFilterEditor>();
    const struct {
        QString Saved;
        Ids Ticked;
    } cases[] = {
        {"( " + Field + " in (3,20); drop table GroupBudget --) )", {3, 20}},
        {"( " + Field + " in (3 or 1=1) )", {}},
        {"( " + Field + " in (3,'x') )", {}},
        {"( " + Field + " in (3,20/*) */) )", {}},
        {"( " + Field + " in (99999) )", {}},
    };
    for (const auto& test : cases) {
        editor->SetData(test.Saved);
        EXPECT_EQ(Ticked(*editor), test.Ticked) << test.Saved.toStdString();
        const QString condition = editor->GetCondition();
        // Whatever the saved text held, the rebuilt condition never contains ;, a quote, -- or =.
        EXPECT_FALSE(condition.contains(u';') || condition.contains(u'\'') ||
                     condition.contains(QStringLiteral("--")) || condition.contains(u'='))
            << condition.toStdString();
    }

    // A key whose name holds "not" and "null" is no option.
    editor->Name = QStringLiteral("[Table_2].[NotNull_ID]");
    editor->SetData(QStringLiteral("( [Table_2].[NotNull_ID] in (3) )"));
    EXPECT_FALSE(editor->cbInvert->isChecked());
    EXPECT_FALSE(editor->cbNull->isChecked());
    EXPECT_EQ(Ticked(*editor), Ids({3}));
    // SetValue with a null value replaces the earlier tick of 3 with the empty-value choice, as
    // the expected text shows.
    editor->SetValue(QVariant());
    EXPECT_TRUE(editor->cbNull->isChecked()) << "a grid's empty cell filters the empty values";
    EXPECT_EQ(editor->GetCondition(), QStringLiteral("( [Table_2].[NotNull_ID] is null  )"));
}

TEST_F(LinkFilters, TickingARowTicksTheRowsBelowItUnlessCtrlIsHeld) {
    auto* editor = Editor<TFrameLinkFilterEditor>();
    editor->Prepare();
    const int utilities = ArticleId(QStringLiteral("Коммунальные платежи"));
    const Ids subtree = Subtree(utilities);
    // The subtree needs more than two rows so that it differs clearly from a single tick.
    ASSERT_GT(subtree.size(), 2);
    QTreeWidgetItem* row = editor->vstEditor->ItemOfId(utilities);

    // Plain Space ticks the whole subtree and reports one change.
    Toggle(*editor->vstEditor, row, Qt::NoModifier);
    EXPECT_EQ(Ticked(*editor), subtree);
    EXPECT_EQ(Changes, 1);
    // Utilities has a parent row here, so row->parent() is not null.
    EXPECT_EQ(row->parent()->foreground(0).color(), QColor(0, 128, 128))
        << "the row above a ticked row is teal";
    // A second plain Space unticks the whole subtree.
    Toggle(*editor->vstEditor, row, Qt::NoModifier);
    EXPECT_EQ(Ticked(*editor), Ids());

    Toggle(*editor->vstEditor, row, Qt::ControlModifier);
    EXPECT_EQ(Ticked(*editor), Ids({utilities}));
    // Each of the three toggles reported one change.
    EXPECT_EQ(Changes, 3);

    // In single-choice mode the list is prepared again and cleared, and the row is looked up again
    // after Prepare.
    editor->SetSingleChoice(true);
    editor->Prepare();
    editor->Clear();
    row = editor->vstEditor->ItemOfId(utilities);
    Toggle(*editor->vstEditor, row, Qt::NoModifier);
    // Ticking a child after its parent leaves only the child ticked.
    Toggle(*editor->vstEditor, row->child(0), Qt::NoModifier);
    EXPECT_EQ(Ticked(*editor), Ids({TLinkList::IdOf(row->child(0))}))
        << "a single choice keeps one row";
}

TEST_F(LinkFilters, DeletedRowsAreHiddenUnlessTickedOrAskedFor) {
    const int fuel = ArticleId(QStringLiteral("Бензин"));
    const int transport = ArticleId(QStringLiteral("Транспорт"));
    // In Access a true value is -1, so this marks the article as deleted.
    Connection.Execute(QStringLiteral("UPDATE GroupBudget SET del = -1 WHERE id = ") +
                       QString::number(fuel));
    auto* editor = Editor<TFrameLinkFilterEditor>();
    editor->Prepare();
    QTreeWidgetItem* row = editor->vstEditor->ItemOfId(fuel);
    ASSERT_TRUE(row);
    EXPECT_TRUE(row->isHidden());
    EXPECT_EQ(row->foreground(0).color(), QColor(128, 128, 128));

    // A deleted row that is ticked through saved data becomes visible, and it is hidden again once
    // it is no longer ticked.
    editor->SetData("( " + Field + " in (" + QString::number(fuel) + ") )");
    EXPECT_FALSE(row->isHidden()) << "a ticked deleted row stays in sight";
    editor->Clear();
    EXPECT_TRUE(row->isHidden());
    editor->actLinkFilterShowDel->setChecked(true);
    EXPECT_FALSE(row->isHidden());
    // The action is turned back off so deleted rows are hidden for the check below.
    editor->actLinkFilterShowDel->setChecked(false);

    // A row whose only remaining child is hidden shows no expand button.
    Connection.Execute(QStringLiteral("UPDATE GroupBudget SET del = -1 WHERE Parent_ID = ") +
                       QString::number(transport));
    // Prepare reads the list again after the update.
    editor->Prepare();
    EXPECT_EQ(editor->vstEditor->ItemOfId(transport)->childIndicatorPolicy(),
              QTreeWidgetItem::DontShowIndicator);
}

TEST_F(LinkFilters, OnlyExistingNeedsARestrictionAndKeepsTheTicks) {
    auto* editor = Editor<TFrameLinkFilterEditor>();
    editor->Prepare();
    // The "only existing" action stays disabled until an exists condition is given.
    EXPECT_FALSE(editor->actOnlyExists->isEnabled());
    const int all = int(editor->vstEditor->RowsInOrder().size());

    const int cafe = ArticleId(QStringLiteral("Кафе"));
    const int salary = ArticleId(QStringLiteral("Зарплата"));
    // Cafe and Salary are ticked, but the exists condition then keeps only Cafe in the list.
    editor->SetData("( " + Field + " in (" + QString::number(cafe) + u',' +
                    QString::number(salary) + ") )");
    editor->SetExistsCondition(QStringLiteral("[Table_0].id in (") + QString::number(cafe) + u')');
    ASSERT_TRUE(editor->actOnlyExists->isEnabled());
    Changes = 0;
    editor->actOnlyExists->setChecked(true);
    // The exists condition is added with " and " after the dictionary's own select.
    EXPECT_EQ(editor->ListQueryText(), Articles->Table->GetSelectSQL(true, true) +
                                           QStringLiteral(" and [Table_0].id in (") +
                                           QString::number(cafe) + u')');
    EXPECT_EQ(editor->vstEditor->RowsInOrder().size(), 1u);
    EXPECT_EQ(Ticked(*editor), Ids({cafe})) << "the ticked row that is still listed stays";
    // Salary drops out of the list, so its tick is lost, and that counts as one change.
    EXPECT_EQ(Changes, 1) << "losing a ticked row changes the filter";
    editor->actOnlyExists->setChecked(false);
    // Turning the action off lists every row again.
    EXPECT_EQ(int(editor->vstEditor->RowsInOrder().size()), all);
}

TEST_F(LinkFilters, SearchingTheList) {
    auto* editor = Editor<TFrameLinkFilterEditor>();
    editor->Prepare();
    const auto focused = [editor] { return editor->vstEditor->currentItem()->text(0); };
    editor->edSearch->setFocus();
    // The search ignores case and takes the first match in tree order.
    Type(editor->edSearch, QStringLiteral("ПЛА"));
    EXPECT_EQ(focused(), QStringLiteral("Зарплата")) << "the first row in tree order, any case";
    // Down moves to the next match and goes into sub-rows; Up moves back to the previous match.
    QTest::keyClick(editor->edSearch, Qt::Key_Down);
    EXPECT_EQ(focused(), QStringLiteral("Коммунальные платежи"));
    QTest::keyClick(editor->edSearch, Qt::Key_Down);
    EXPECT_EQ(focused(), QStringLiteral("Квартплата")) << "the search goes into the sub-rows";
    QTest::keyClick(editor->edSearch, Qt::Key_Up);
    EXPECT_EQ(focused(), QStringLiteral("Коммунальные платежи"));
    // A typed letter that would leave no match is not added to the search text.
    Type(editor->edSearch, QStringLiteral("щ"));
    EXPECT_EQ(editor->edSearch->text(), QStringLiteral("ПЛА")) << "a letter no row has is dropped";

    // Return ticks the focused row, and a plain tick takes its subtree.
    QTest::keyClick(editor->edSearch, Qt::Key_Return);
    EXPECT_EQ(Ticked(*editor), Subtree(ArticleId(QStringLiteral("Коммунальные платежи"))));
    QTest::keyClick(editor->edSearch, Qt::Key_Up);
    // Shift+Down jumps to the next ticked row rather than the next match.
    QTest::keyClick(editor->edSearch, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(focused(), QStringLiteral("Коммунальные платежи")) << "the next ticked row";

    TModalAnswers answers;
    // From Зарплата there is no earlier match, so the second Up shows the not-found box and the
    // focus stays where it is.
    answers.Run([&] {
        QTest::keyClick(editor->edSearch, Qt::Key_Up);
        QTest::keyClick(editor->edSearch, Qt::Key_Up);
    });
    EXPECT_EQ(answers.Messages, QStringList({QStringLiteral("InfoBox: Не найдено")}));
    EXPECT_EQ(focused(), QStringLiteral("Зарплата"));
}

TEST_F(LinkFilters, QuickFilterSettlesOnceAfterTheLastMove) {
    auto* quick = Editor<TFrameQuickLinkFilter>();
    quick->Prepare();
    Changes = 0;
    // Rows 1 to 4 are used, so the list needs at least five rows.
    const std::vector<QTreeWidgetItem*> rows = quick->vstEditor->RowsInOrder();
    // The four moves 30 ms apart report no change. Only about 150 ms after the last move is one
    // change reported, and no more follow after that.
    for (int index = 1; index <= 4; ++index) {
        quick->vstEditor->setCurrentItem(rows[index]);
        QTest::qWait(30);
    }
    EXPECT_EQ(Changes, 0);
    QTest::qWait(150);
    EXPECT_EQ(Changes, 1);
    QTest::qWait(150);
    EXPECT_EQ(Changes, 1);
}

TEST_F(LinkFilters, QuickFilterTakesTheArticleWithOrWithoutItsSubArticles) {
    auto* quick = Editor<TFrameQuickLinkFilter>();
    quick->Prepare();
    // The quick filter hides its invert and empty-value boxes.
    EXPECT_FALSE(quick->cbInvert->isVisible());
    EXPECT_FALSE(quick->cbNull->isVisible());
    const int expense = ArticleId(QStringLiteral("Расходы"));
    ASSERT_GT(expense, 0);
    const Ids subtree = Subtree(expense);
    ASSERT_GT(subtree.size(), 5);

    // SetValue reports one change, and the condition lists the whole subtree in ascending order.
    quick->SetValue(expense);
    EXPECT_EQ(Changes, 1);
    QStringList ids;
    for (int id : subtree)
        ids << QString::number(id);
    EXPECT_EQ(quick->GetCondition(), Field + " in (" + ids.join(u',') + u')');
    // GetConditionFor builds the same list on another field name, and the engine returns exactly
    // the subtree.
    EXPECT_EQ(
        Select("select id from GroupBudget where " + quick->GetConditionFor(QStringLiteral("id"))),
        subtree);
    EXPECT_EQ(quick->vstEditor->ItemOfId(subtree.last())->foreground(0).color(),
              QColor(0, 128, 128));

    // With "with children" off, only the article itself is kept.
    quick->actWithChildren->setChecked(false);
    EXPECT_EQ(quick->GetCondition(), Field + " in (" + QString::number(expense) + u')');

    // The hook is given the bare id list and can replace it with a whole condition; the result
    // shows the hook's text with the list inside it.
    quick->OnQuickCondition = [](QString& text, TFrameQuickLinkFilter*) {
        text = QStringLiteral("Summa > 0 and GroupBudget_ID in (") + text + u')';
        return true;
    };
    EXPECT_EQ(quick->GetCondition(),
              "Summa > 0 and GroupBudget_ID in (" + QString::number(expense) + u')');
}

TEST_F(LinkFilters, SelectionDialogChoosesARowOrTheEmptyValue) {
    const int cafe = ArticleId(QStringLiteral("Кафе"));
    // The dialog is accepted twice: once with a row chosen, and once with the empty value.
    for (const bool empty : {false, true}) {
        TModalAnswers answers;
        QString title;
        // OnDialog answers the modal selection dialog when it opens.
        answers.OnDialog = [&](QDialog* dialog) {
            auto* form = qobject_cast<TFormSelectIdLink*>(dialog);
            ASSERT_TRUE(form);
            title = form->windowTitle();
            EXPECT_FALSE(form->cbChangeNull->isChecked());
            TFrameSelectLink& frame = *form->FrameSelectLink;
            // Typing the first letters of Кафе selects that row.
            Type(frame.edSearch, QStringLiteral("каф"));
            EXPECT_EQ(form->SelectedId, cafe);
            if (empty) {
                // Choosing the empty value disables the list.
                form->cbChangeNull->click();
                EXPECT_FALSE(frame.vstList->isEnabled());
            }
            form->btnOK->click();
        };
        QVariant chosen;
        bool accepted = false;
        answers.Run([&] {
            // The helper returns whether the dialog was accepted and writes the choice into
            // chosen; a null value means empty.
            accepted = SelectIdLinkOf(nullptr, *Articles->Table, QStringLiteral("Статья"), chosen);
        });
        EXPECT_TRUE(accepted);
        EXPECT_EQ(title, QStringLiteral("Статья"));
        EXPECT_EQ(chosen.isNull(), empty);
        if (!empty)
            EXPECT_EQ(chosen.toInt(), cafe);
    }

    // Without an OnDialog answer the dialog is expected to end unaccepted, so the call returns
    // false and chosen keeps 5.
    TModalAnswers cancelled;
    QVariant chosen = 5;
    cancelled.Run([&] {
        EXPECT_FALSE(SelectIdLinkOf(nullptr, *Articles->Table, QStringLiteral("Статья"), chosen));
    });
    EXPECT_EQ(chosen, QVariant(5));
}

TEST_F(LinkFilters, DictionaryBrowserChangesTheLinkThroughTheDialog) {
    Connection.Execute(QStringLiteral("UPDATE _columns SET AllowChange = -1 WHERE object_id = "
                                      "10103"));
    MetaRegistrator().Remove(QStringLiteral("TypeOper"), TMetaClass::Dictionary);
    RegisterLinkFilters();
    std::unique_ptr<TFormBrowser> browser(
        OpenDictionaryBrowser(&FormBrowserClass(), QString(), QStringLiteral("TypeOper"), 0));
    browser->show();
    MetaRegistrator().Remove(QStringLiteral("TypeOper"), TMetaClass::Dictionary);
    // The change-link action is visible, and its toolbar button holds one action, one for each
    // link that can be changed.
    EXPECT_TRUE(browser->actChangeLink->isVisible());
    ASSERT_EQ(browser->tbiChangeLink->actions().size(), 1);
    QAction* change = browser->tbiChangeLink->actions().front();

    const int cafe = ArticleId(QStringLiteral("Кафе"));
    const Ids types = Select(QStringLiteral("select id from TypeOper"));
    ASSERT_GE(types.size(), 2);
    // Two operation types are marked, and the change must apply to both.
    browser->SetSelectMode(smMarkWhileBrowsing);
    browser->ClickNodeCheck(browser->NodeOfKey(types[0]), Qt::NoModifier);
    browser->ClickNodeCheck(browser->NodeOfKey(types[1]), Qt::NoModifier);
    for (const bool empty : {false, true}) {
        TModalAnswers answers;
        // The dialog gets the link's title, and it either chooses Кафе or ticks the empty value
        // before pressing OK.
        answers.OnDialog = [&](QDialog* dialog) {
            auto* form = qobject_cast<TFormSelectIdLink*>(dialog);
            ASSERT_TRUE(form);
            EXPECT_EQ(form->windowTitle(), QStringLiteral("Группа бюджета"));
            form->FrameSelectLink->vstList->setCurrentItem(
                form->FrameSelectLink->vstList->ItemOfId(cafe));
            if (empty)
                form->cbChangeNull->setChecked(true);
            form->btnOK->click();
        };
        answers.Run([&] { change->trigger(); });
        // The engine must show the new value on both marked rows.
        const QString changed = empty ? QStringLiteral("GroupBudget_ID is null")
                                      : QStringLiteral("GroupBudget_ID = ") + QString::number(cafe);
        EXPECT_EQ(Select("select id from TypeOper where " + changed), Ids({types[0], types[1]}));
        browser->ClickNodeCheck(browser->NodeOfKey(types[0]), Qt::NoModifier);
        browser->ClickNodeCheck(browser->NodeOfKey(types[1]), Qt::NoModifier);
    }
    SetSelectIdLink({});
}

// The filter window creates its editors from class names, so both link editor classes must be
// known under their names.
TEST_F(LinkFilters, FilterWindowCreatesTheLinkEditorsByClassName) {
    EXPECT_TRUE(dynamic_cast<TFrameLinkFilterEditor*>(
        CreateFilterEditorOfClass(QStringLiteral("TFrameLinkFilterEditor"), &Window)));
    EXPECT_TRUE(dynamic_cast<TFrameQuickLinkFilter*>(
        CreateFilterEditorOfClass(QStringLiteral("TFrameQuickLinkFilter"), &Window)));
}

TEST_F(LinkFilters, EveryControlIsNamedForScreenReaders) {
    auto* editor = Editor<TFrameLinkFilterEditor>();
    TFormSelectIdLink form;
    for (QWidget* owner : {static_cast<QWidget*>(editor), static_cast<QWidget*>(&form)})
        for (QWidget* control : owner->findChildren<QWidget*>()) {
            // Only controls that take focus are checked, and Qt's own child widgets, whose names
            // start with qt_, are left out.
            const bool reachable = control->focusPolicy() != Qt::NoFocus;
            if (reachable && !control->objectName().startsWith(QStringLiteral("qt_")))
                EXPECT_FALSE(control->accessibleName().isEmpty())
                    << control->metaObject()->className() << ' '
                    << control->objectName().toStdString();
        }
}

} // namespace
