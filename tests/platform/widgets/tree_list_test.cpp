/*
 * Tests for TDBTreeList, which shows records of a client dataset as a tree. Each record hangs
 * under the record whose id equals its Parent_ID. The fixture fills six articles in two branches,
 * binds the tree to them through a data source and shows it. Tests read the shown hierarchy as
 * "level:name" strings. Drops are sent to the view's model the way the view itself hands them
 * over, and the resulting Parent_ID values are read back from the dataset.
 */
#include "journal_fixture.h"

#include "platform/widgets/db_tree_list.h"
#include "platform/widgets/grid_header.h"

#include <QApplication>
#include <QHeaderView>
#include <QMimeData>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// Parent 0 leaves Parent_ID unassigned (see Add), so the record is a root.
struct TArticle {
    int Id;
    int Parent; // 0 for none
    const char* Name;
    double Summa;
};

class TreeListTest : public ::testing::Test {
protected:
    void SetUp() override {
        articles.FieldDefs().Add("id", ftInteger);
        articles.FieldDefs().Add("Parent_ID", ftInteger);
        articles.FieldDefs().Add("Name", ftWideString, 50);
        articles.FieldDefs().Add("Summa", ftFloat);
        articles.CreateDataSet();
        // Two branches: Расходы(1) with Еда(2), which holds Кафе(4), and Транспорт(3); Доходы(5)
        // with Зарплата(6).
        for (const TArticle& row :
             {TArticle{1, 0, "Расходы", 0}, TArticle{2, 1, "Еда", 100},
              TArticle{3, 1, "Транспорт", 50}, TArticle{4, 2, "Кафе", 30},
              TArticle{5, 0, "Доходы", 0}, TArticle{6, 5, "Зарплата", 1000}}) {
            Add(row);
        }
        // The dataset is filled, and the key and parent field names are set, before the source is
        // attached and the columns are built.
        source.SetDataSet(&articles);
        tree.resize(600, 400);
        tree.SetKeyFieldName("id");
        tree.SetParentFieldName("Parent_ID");
        tree.SetDataSource(&source);
        tree.BuildColumns();
        tree.show();
        // Column index of Name, used to find rows and read their text.
        name = tree.ColumnByField("Name");
    }

    void Add(const TArticle& row) {
        articles.Append();
        articles.FieldByName("id")->SetAsInteger(row.Id);
        // Roots keep Parent_ID null, and ParentOf then returns a null QVariant for them.
        if (row.Parent != 0) {
            articles.FieldByName("Parent_ID")->SetAsInteger(row.Parent);
        }
        articles.FieldByName("Name")->SetAsString(QString::fromUtf8(row.Name));
        articles.FieldByName("Summa")->SetAsFloat(row.Summa);
        articles.Post();
    }

    // Rows in walk order, depth first. For example, Кафе under Еда under Расходы reads "2:Кафе".
    QStringList Nodes() const {
        QStringList nodes;
        tree.WalkRows([&](const QModelIndex& index, const TGridRow& row) {
            nodes << QString::number(row.Level) + ":" + tree.DisplayText(index, name);
        });
        return nodes;
    }

    // Drags the named rows onto the target row (empty: the free area) as the
    // view hands a drop to its model.
    void Drag(const QStringList& names, const QString& target) {
        QModelIndexList dragged;
        for (const QString& text : names) {
            dragged << FindRow(tree, name, text);
        }
        QAbstractItemModel* model = tree.View()->model();
        // The caller owns the QMimeData that mimeData returns; the unique_ptr deletes it after the
        // drop.
        std::unique_ptr<QMimeData> mime(model->mimeData(dragged));
        const QModelIndex onto = target.isEmpty() ? QModelIndex() : FindRow(tree, name, target);
        // Row and column -1 with a valid parent mean a drop onto that item; an invalid index means
        // the free area, i.e. the root.
        model->dropMimeData(mime.get(), Qt::MoveAction, -1, -1, onto);
    }

    QVariant ParentOf(int id) {
        // Locate moves the dataset cursor to the record, so the field read below belongs to that
        // id.
        EXPECT_TRUE(articles.Locate("id", id));
        return articles.FieldByName("Parent_ID")->Value();
    }

    TClientDataSet articles;
    TDataSource source;
    TDBTreeList tree;
    // Set by SetUp; -1 until then.
    int name = -1;
};

TEST_F(TreeListTest, NodesHangUnderTheirParentsWithLevels) {
    EXPECT_TRUE(tree.IsHierarchical());
    EXPECT_TRUE(tree.TreeView()->rootIsDecorated());
    EXPECT_EQ(Nodes(), QStringList({"0:Расходы", "1:Еда", "2:Кафе", "1:Транспорт", "0:Доходы",
                                    "1:Зарплата"}));
    tree.FullExpand();
    EXPECT_TRUE(tree.TreeView()->isExpanded(FindRow(tree, name, "Еда")));
    tree.FullCollapse();
    EXPECT_FALSE(tree.TreeView()->isExpanded(FindRow(tree, name, "Расходы")));
    // The cursor moved by code opens the way to its row.
    ASSERT_TRUE(articles.Locate("id", 4));
    // Moving the dataset cursor from code moves the tree focus as well; keys come back as qint64.
    EXPECT_EQ(tree.FocusedKey(), QVariant(qint64(4)));
    EXPECT_TRUE(tree.TreeView()->isExpanded(FindRow(tree, name, "Еда")));
}

TEST_F(TreeListTest, WithoutAParentFieldTheRowsAreAFlatList) {
    tree.SetParentFieldName("");
    EXPECT_FALSE(tree.IsHierarchical());
    EXPECT_FALSE(tree.TreeView()->rootIsDecorated());
    EXPECT_EQ(tree.RowCount(), 6);
    EXPECT_EQ(Nodes(), QStringList({"0:Расходы", "0:Еда", "0:Транспорт", "0:Кафе", "0:Доходы",
                                    "0:Зарплата"}));
}

// Nine rows mean none was dropped: parent 99 does not exist, and 8 and 9 point at each other, so
// at least one of them must surface as a root.
TEST_F(TreeListTest, OrphansAndLoopsOfParentsBecomeRoots) {
    Add({7, 99, "Сирота", 0});
    Add({8, 9, "Петля А", 0});
    Add({9, 8, "Петля Б", 0});
    const QStringList nodes = Nodes();
    EXPECT_EQ(nodes.size(), 9);
    EXPECT_TRUE(nodes.contains("0:Сирота"));
    EXPECT_TRUE(nodes.contains("0:Петля А") || nodes.contains("0:Петля Б"));
}

TEST_F(TreeListTest, DraggedRowsTakeTheTargetAsTheirParent) {
    Drag({"Кафе"}, "Транспорт");
    EXPECT_EQ(ParentOf(4), QVariant(qint64(3)));
    EXPECT_EQ(Nodes(), QStringList({"0:Расходы", "1:Еда", "1:Транспорт", "2:Кафе", "0:Доходы",
                                    "1:Зарплата"}));
    // A row is never hung under itself or under its own descendants.
    Drag({"Расходы", "Зарплата"}, "Кафе");
    EXPECT_TRUE(ParentOf(1).isNull());
    EXPECT_EQ(ParentOf(6), QVariant(qint64(4)));
    // Dropped on the free area, a row becomes a root.
    Drag({"Еда"}, "");
    EXPECT_TRUE(ParentOf(2).isNull());
    // Every edit was posted, leaving the dataset in browse state.
    EXPECT_EQ(articles.State(), dsBrowse);
}

TEST_F(TreeListTest, TheOwnerMayTakeOverADrop) {
    QVariantList movedKeys;
    QVariant newParent;
    // Returning true tells the tree the owner handled the move, so the dataset keeps Кафе under
    // Еда (2).
    tree.OnDragDropNodes = [&](const QVariantList& keys, const QVariant& parent) {
        movedKeys = keys;
        newParent = parent;
        return true;
    };
    Drag({"Кафе"}, "Доходы");
    EXPECT_EQ(movedKeys, QVariantList({qint64(4)}));
    EXPECT_EQ(newParent, QVariant(qint64(5)));
    EXPECT_EQ(ParentOf(4), QVariant(qint64(2)));
}

TEST_F(TreeListTest, PastingOntoOneOfTheCutRowsSkipsThatRow) {
    // The return is the number of rows moved: 3 onto itself is skipped and only 6 moves, giving 1.
    EXPECT_EQ(tree.MoveNodes({qint64(3), qint64(6)}, qint64(3)), 1);
    EXPECT_EQ(ParentOf(3), QVariant(qint64(1)));
    EXPECT_EQ(ParentOf(6), QVariant(qint64(3)));
    EXPECT_EQ(tree.MoveNodes({qint64(6)}, QVariant()), 1);
    EXPECT_TRUE(ParentOf(6).isNull());
}

TEST_F(TreeListTest, HeaderClicksSortSiblingsAndTheFooterTotalsAllNodes) {
    QHeaderView* header = tree.Header();
    // Clicks 10 px into the Name section, at half the header height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      {header->sectionViewportPosition(name) + 10, header->height() / 2});
    // Only siblings are reordered: Доходы now comes before Расходы, and each child stays under its
    // parent.
    EXPECT_EQ(Nodes(), QStringList({"0:Доходы", "1:Зарплата", "0:Расходы", "1:Еда", "2:Кафе",
                                    "1:Транспорт"}));
    tree.SetShowFooter(true);
    // The footer sums every node, nested ones included: 0+100+50+30+0+1000 = 1180.
    EXPECT_EQ(tree.FooterCell(tree.ColumnByField("Summa")).Value, 1180.0);
}

} // namespace
