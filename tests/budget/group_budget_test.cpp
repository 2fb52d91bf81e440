/*
 * Tests the budget articles browser by driving it as a user would and checking the database behind
 * it. Each test opens the demo budget, opens the browser registered as "GroupBudget" and shows it.
 * The tests then check four things: how the tree is shown and locked, how siblings are reordered,
 * how subtree ids are listed, and how deletion and new articles are handled. The fixture's helpers
 * read rows back by name through SQL (Id, Ord) and read the tree as it is drawn (Children). Where
 * a test changes tables directly through Connection, it calls RefreshData before reading the tree
 * again.
 */
#include "browsers/browser_class.h"
#include "budget/f_GroupBudget.h"
#include "budget/f_GroupBudgetEdit.h"
#include "platform/db/ado_data_set.h"
#include "platform/widgets/db_tree_list.h"
#include "tests/budget/cash_fixture.h"
#include "tests/support/modal_answers.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

class GroupBudgetTest : public TCashDatabaseTest {
protected:
    void SetUp() override {
        OpenBudget(TDatabaseContent::Demo);
        // The dynamic_cast gives null when the opened browser is not a TFormGroupBudget, and the
        // assertion below then stops the test before Browser is used.
        Browser.reset(
            dynamic_cast<TFormGroupBudget*>(OpenBrowserByName(QStringLiteral("GroupBudget"))));
        ASSERT_TRUE(Browser) << "GroupBudget does not open the articles window";
        Browser->show();
    }
    void TearDown() override {
        // The window is destroyed before the base fixture's teardown runs, so the browser never
        // outlives it.
        Browser.reset();
        TCashDatabaseTest::TearDown();
    }

    int Id(const QString& name) {
        // The name is quoted straight into the SQL. An unknown name makes toInt return 0, which
        // Children reads as "the roots".
        return Value(QStringLiteral("SELECT id FROM GroupBudget WHERE Name = '%1'").arg(name))
            .toInt();
    }
    QString Ord(const QString& name) {
        return Value(QStringLiteral("SELECT Ord FROM GroupBudget WHERE Name = '%1'").arg(name));
    }
    // The names of the article's children as the tree shows them (the roots
    // for 0).
    QStringList Children(int parentId) {
        // An id of 0 gives an invalid index, and siblingAtColumn(0) of an invalid index stays
        // invalid, so the loop walks the top level.
        const QModelIndex parent = parentId ? Browser->NodeOfKey(parentId) : QModelIndex();
        const QAbstractItemModel* model = Browser->tlMain->View()->model();
        // Rows hang off column 0 of the model, but the text is read from the Name field's column.
        const int column = Browser->tlMain->ColumnByField(QStringLiteral("Name"));
        QStringList names;
        for (int row = 0; row < model->rowCount(parent.siblingAtColumn(0)); ++row)
            names << Browser->tlMain->DisplayText(model->index(row, 0, parent.siblingAtColumn(0)),
                                                  column);
        return names;
    }
    void Focus(const QString& name) {
        ASSERT_TRUE(Browser->tlMain->FocusKey(Id(name))) << name.toStdString();
        QTest::qWait(150); // the delayed after-scroll updates the actions
    }
    QStringList Answer(const std::function<void()>& step) {
        TModalAnswers answers;
        // Every modal box raised inside step is answered and recorded, and the caller compares the
        // recorded texts in order, such as "InfoBox: ..." or "ConfirmBox: ...".
        answers.Run(step);
        return answers.Messages;
    }

    std::unique_ptr<TFormGroupBudget> Browser;
};

TEST_F(GroupBudgetTest, ShowsTheArticleTreeInItsOrderWithRootsLocked) {
    EXPECT_EQ(Browser->windowTitle(), QStringLiteral("Группы бюджета"));
    EXPECT_EQ(Children(0), QStringList({QStringLiteral("Доходы"), QStringLiteral("Расходы"),
                                        QStringLiteral("Перемещение")}));
    // Reversing the stored order reverses the shown one: siblings follow Ord, not id.
    Connection.Execute(QStringLiteral("UPDATE GroupBudget SET Ord = 100 - Ord WHERE Parent_ID = %1")
                           .arg(Id(QStringLiteral("Коммунальные платежи"))));
    // The table was changed behind the browser, so it is reloaded. With 100 - Ord, the orders 1,
    // 2, 3 would become 99, 98, 97, which shows the tree sorts by Ord.
    Browser->RefreshData();
    EXPECT_EQ(Children(Id(QStringLiteral("Коммунальные платежи"))),
              QStringList({QStringLiteral("Интернет и связь"), QStringLiteral("Электричество"),
                           QStringLiteral("Квартплата")}));
    // Only the Name column is shown.
    EXPECT_EQ(Browser->tlMain->VisibleColumns().size(), 1u);
    EXPECT_FALSE(Browser->actPasteToRoot->isVisible());

    // On a root article only adding a child is allowed; adding a sibling, editing and deleting are
    // all disabled.
    Focus(QStringLiteral("Расходы"));
    EXPECT_FALSE(Browser->actAdd->isEnabled());
    EXPECT_FALSE(Browser->actEdit->isEnabled());
    EXPECT_FALSE(Browser->actDel->isEnabled());
    EXPECT_TRUE(Browser->actAddChild->isEnabled());
    Focus(QStringLiteral("Продукты"));
    EXPECT_TRUE(Browser->actAdd->isEnabled());
    EXPECT_TRUE(Browser->actEdit->isEnabled());
    EXPECT_TRUE(Browser->actDel->isEnabled());
    EXPECT_FALSE(Browser->actPasteToRoot->isVisible());
}

TEST_F(GroupBudgetTest, MovesAnArticleAmongItsSiblings) {
    const int utilities = Id(QStringLiteral("Коммунальные платежи"));
    const QStringList before = Children(utilities);
    ASSERT_EQ(before.size(), 3);

    Focus(before[0]);
    // The Up and Down states are read while the context menu is open, and the menu is hidden again
    // before the handlers run.
    Browser->pmMain->popup({0, 0});
    EXPECT_FALSE(Browser->actUp->isEnabled()) << "the first child cannot go up";
    EXPECT_TRUE(Browser->actDown->isEnabled());
    Browser->pmMain->hide();
    const QString firstOrd = Ord(before[0]);
    // The handler is called directly, not through the disabled action, so this shows that it does
    // nothing on the first child: both the order and the stored Ord stay the same.
    Browser->actUpExecute();
    EXPECT_EQ(Children(utilities), before);
    EXPECT_EQ(Ord(before[0]), firstOrd);

    Focus(before[2]);
    EXPECT_FALSE(Browser->actDown->isEnabled()) << "the last child cannot go down";
    Browser->actDownExecute();
    EXPECT_EQ(Children(utilities), before);

    Focus(before[1]);
    const QString middleOrd = Ord(before[1]);
    // Moving the middle child up swaps the stored Ord values of the two siblings. The moved row
    // takes the first child's old Ord, and the first child takes the middle one's.
    Browser->actUp->trigger();
    EXPECT_EQ(Children(utilities), QStringList({before[1], before[0], before[2]}));
    EXPECT_EQ(Ord(before[1]), firstOrd);
    EXPECT_EQ(Ord(before[0]), middleOrd);
    EXPECT_EQ(Browser->tlMain->FocusedKey().toInt(), Id(before[1])) << "focus follows the row";

    // Moving back down undoes the swap.
    Browser->actDown->trigger();
    EXPECT_EQ(Children(utilities), before);
}

TEST_F(GroupBudgetTest, MovingBetweenSiblingsOfTheSameOrderMakesTheOrderStrict) {
    const int transport = Id(QStringLiteral("Транспорт"));
    // Both children of Транспорт now share Ord 7, so their order is not strict.
    Connection.Execute(
        QStringLiteral("UPDATE GroupBudget SET Ord = 7 WHERE Parent_ID = %1").arg(transport));
    Browser->RefreshData();
    const QStringList before = Children(transport);
    ASSERT_EQ(before.size(), 2);

    Focus(before[1]);
    Browser->actUp->trigger();
    // With equal orders the moved row gets one less than the shared value: 7 and 7 become 6 for
    // the moved row and 7 for the other.
    EXPECT_EQ(Ord(before[1]), QStringLiteral("6"));
    EXPECT_EQ(Ord(before[0]), QStringLiteral("7"));
    EXPECT_EQ(Children(transport), QStringList({before[1], before[0]}));

    Connection.Execute(
        QStringLiteral("UPDATE GroupBudget SET Ord = 7 WHERE Parent_ID = %1").arg(transport));
    Browser->RefreshData();
    Focus(Children(transport)[0]);
    const QString moved = Children(transport)[0];
    // Moving down with equal orders gives the moved row one more than the shared value, 7 + 1 = 8,
    // which puts it last.
    Browser->actDown->trigger();
    EXPECT_EQ(Ord(moved), QStringLiteral("8"));
    EXPECT_EQ(Children(transport).last(), moved);
}

TEST_F(GroupBudgetTest, SubtreeIdsGoLevelByLevelAndIncludeDeletedArticles) {
    const int expense = Id(QStringLiteral("Расходы"));
    const int utilities = Id(QStringLiteral("Коммунальные платежи"));
    // Adds a deleted grandchild with id 900 under Квартплата, two levels below Коммунальные
    // платежи.
    Connection.Execute(QStringLiteral("INSERT INTO GroupBudget (id, Parent_ID, Name, Ord, del) "
                                      "VALUES (900, %1, 'Вода', 900, 1)")
                           .arg(Id(QStringLiteral("Квартплата"))));
    // The list is joined with ", " and starts with the given id itself.
    const QStringList ids = TFormGroupBudget::SubtreeIds(utilities).split(QStringLiteral(", "));
    EXPECT_EQ(ids.first(), QString::number(utilities));
    // 5 = the article itself + its three children + the deleted grandchild 900.
    EXPECT_EQ(ids.size(), 5);
    EXPECT_EQ(ids.last(), QStringLiteral("900")) << "the grandchild comes after the children";
    // A leaf gives only its own id.
    EXPECT_EQ(TFormGroupBudget::SubtreeIds(900), QStringLiteral("900"));
    EXPECT_TRUE(TFormGroupBudget::SubtreeIds(expense)
                    .split(QStringLiteral(", "))
                    .contains(QStringLiteral("900")));
}

TEST_F(GroupBudgetTest, ExtraConditionRestrictsTheTreeToASubtree) {
    const int income = Id(QStringLiteral("Доходы"));
    // The fragment is appended to the browser's query with a leading " and", and it names the
    // query's table as [Table_0].
    Browser->ExtraCondition =
        QStringLiteral(" and [Table_0].[id] in (%1)").arg(TFormGroupBudget::SubtreeIds(income));
    Browser->RefreshData();
    EXPECT_EQ(Children(0), QStringList({QStringLiteral("Доходы")}));
    EXPECT_TRUE(Children(income).contains(QStringLiteral("Зарплата")));
    // A condition of spaces only restricts nothing, so all three roots come back.
    Browser->ExtraCondition = QStringLiteral("   ");
    Browser->RefreshData();
    EXPECT_EQ(Children(0).size(), 3);
}

TEST_F(GroupBudgetTest, DeletionIsRefusedWhileTheSubtreeHasLiveOperations) {
    // The text is compared exactly, including the \r\n line break.
    const QString refused = QStringLiteral("InfoBox: Данная группа не может быть удалена,\r\n"
                                           "т.к. по ней существуют операции!");
    const QString utilities = QStringLiteral("Коммунальные платежи");
    // Precondition: the child Электричество has live operations, which the refusal below depends
    // on.
    ASSERT_NE(Value(QStringLiteral("SELECT Count(*) FROM DvizhenieDeneg WHERE Del = 0 AND "
                                   "GroupBudget_ID = %1")
                        .arg(Id(QStringLiteral("Электричество")))),
              QStringLiteral("0"));
    // The parent has no operations of its own: its children's block it.
    Connection.Execute(QStringLiteral("UPDATE DvizhenieDeneg SET GroupBudget_ID = %1 WHERE "
                                      "GroupBudget_ID = %2")
                           .arg(Id(QStringLiteral("Электричество")))
                           .arg(Id(utilities)));
    Focus(utilities);
    // The deletion is refused with a single InfoBox and no confirmation. The del flag is compared
    // with the engine's own SELECT 0, so both sides are written in the same form.
    EXPECT_EQ(Answer([&] { Browser->actDel->trigger(); }), QStringList({refused}));
    EXPECT_EQ(Value(QStringLiteral("SELECT del FROM GroupBudget WHERE Name = '%1'").arg(utilities)),
              Value(QStringLiteral("SELECT 0")));

    // Deleted operations do not block.
    Connection.Execute(
        QStringLiteral("UPDATE DvizhenieDeneg SET Del = 1 WHERE GroupBudget_ID IN (%1)")
            .arg(TFormGroupBudget::SubtreeIds(Id(utilities))));
    Focus(utilities);
    // Now a single confirmation is asked. After it, the article's del is no longer 0 and the
    // article leaves the tree under Расходы.
    const QStringList messages = Answer([&] { Browser->actDel->trigger(); });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("ConfirmBox:")));
    EXPECT_NE(Value(QStringLiteral("SELECT del FROM GroupBudget WHERE Name = '%1'").arg(utilities)),
              Value(QStringLiteral("SELECT 0")));
    EXPECT_FALSE(Children(Id(QStringLiteral("Расходы"))).contains(utilities));
}

TEST_F(GroupBudgetTest, ANewArticleIsOrderedAfterTheGreatestId) {
    // An order far above every id tells max(id) + 1 from max(Ord) + 1.
    Connection.Execute(QStringLiteral("UPDATE GroupBudget SET Ord = 5000 WHERE Name = 'Кафе'"));
    // The greatest id is read before the new article is added.
    const int maxId = Value(QStringLiteral("SELECT Max(id) FROM GroupBudget")).toInt();
    // Focuses a root, where only Add child is enabled.
    Focus(QStringLiteral("Расходы"));
    TModalAnswers answers;
    // Fills the edit dialog and presses OK. A failed ASSERT_TRUE inside the lambda leaves only the
    // lambda, not the test.
    answers.OnDialog = [](QDialog* dialog) {
        auto* form = qobject_cast<TFormGroupBudgetEdit*>(dialog);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->windowTitle(), QStringLiteral("Добавление"));
        form->edName->setText(QStringLiteral("Книги"));
        form->btnOK->click();
    };
    answers.Run([&] { Browser->actAddChild->trigger(); });
    // The new order is maxId + 1, not 5001, so it comes from the ids and not from the existing
    // orders.
    EXPECT_EQ(Ord(QStringLiteral("Книги")), QString::number(maxId + 1));
    EXPECT_EQ(Value(QStringLiteral("SELECT Parent_ID FROM GroupBudget WHERE Name = 'Книги'")),
              QString::number(Id(QStringLiteral("Расходы"))));
    EXPECT_TRUE(Children(Id(QStringLiteral("Расходы"))).contains(QStringLiteral("Книги")));

    // Changing a name keeps the order.
    Focus(QStringLiteral("Книги"));
    TModalAnswers rename;
    rename.OnDialog = [](QDialog* dialog) {
        auto* form = qobject_cast<TFormGroupBudgetEdit*>(dialog);
        ASSERT_TRUE(form);
        EXPECT_EQ(form->edName->text(), QStringLiteral("Книги"));
        form->edName->setText(QStringLiteral("Журналы"));
        form->btnOK->click();
    };
    // Editing the name leaves Ord at maxId + 1.
    rename.Run([&] { Browser->actEdit->trigger(); });
    EXPECT_EQ(Ord(QStringLiteral("Журналы")), QString::number(maxId + 1));
}

} // namespace
