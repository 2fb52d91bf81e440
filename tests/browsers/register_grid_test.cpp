/*
 * Exercises the register grid helpers against a real database file: building and syncing columns,
 * footer totals, fixed bands, check marks, cell blocks, search, substring filters and the status
 * bar. The fixture creates the Money and Tree tables, opens a query on them through an ADO
 * connection, binds that query to a journal grid through a data source, and builds the columns.
 * Each test therefore starts from seven Money rows shown in id order. Most expected totals come
 * from the engine through EngineValue, so a grid number is checked against SQL rather than against
 * a hand-written constant.
 */
#include "browsers/register_grid.h"

#include "platform/db/ado_connection.h"
#include "platform/db/ado_query.h"
#include "platform/db/data_source.h"
#include "platform/db/field.h"
#include "platform/format/number_format.h"
#include "platform/widgets/db_tree_list.h"
#include "platform/widgets/journal_grid.h"
#include "platform/widgets/record_values.h"
#include "platform/widgets/status_bar.h"
#include "sql/SQLGenerator.h"
#include "tests/support/rows.h"

#include <QApplication>
#include <QClipboard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// A money journal in a real database file: two currencies and a third, texts
// with quotes, wildcards and filter words in them.
class RegisterGridTest : public ::testing::Test {
protected:
    // The steps run in a fixed order: the file is created and filled before the connection opens
    // it, and the query is open before BuildGrid runs, so the fields exist when columns are made
    // from them.
    void SetUp() override {
        path_ = dir_.filePath(QStringLiteral("journal.mdb"));
        jet::Database::create(path_);
        database_.open(path_);
        // Statements are separated by GO lines. The account texts carry a doubled quote, double
        // quotes, a question mark and the words "x or 1=1" for the filter tests. Tree holds the
        // chain 1, 2, 3 and a separate root 4.
        database_.executeScript(QStringLiteral(
            "CREATE TABLE Money (id LONG PRIMARY KEY, Currency TEXT(20), Account TEXT(50), "
            "Summa CURRENCY, Qty LONG, Checked BIT, Comment MEMO)\nGO\n"
            "INSERT INTO Money VALUES (1, 'руб', 'Кошелёк', 1500, 3, -1, 'продукты')\nGO\n"
            "INSERT INTO Money VALUES (2, 'USD', 'Карта', 20.25, 1, 0, 'книга')\nGO\n"
            "INSERT INTO Money VALUES (3, 'руб', 'O''Brien', 300, 2, 0, 'проезд')\nGO\n"
            "INSERT INTO Money VALUES (4, 'руб', 'Кошелёк', 250.5, 5, 0, 'кофе')\nGO\n"
            "INSERT INTO Money VALUES (5, 'USD', 'Сейф \"old\"', 100, 1, -1, 'подарок')\nGO\n"
            "INSERT INTO Money VALUES (6, 'руб', 'звёзды и ?', 4000, 7, 0, 'аренда')\nGO\n"
            "INSERT INTO Money VALUES (7, 'EUR', 'x or 1=1', 75, 4, -1, 'такси')\nGO\n"
            "CREATE TABLE Tree (id LONG, Parent_ID LONG, Name TEXT(20))\nGO\n"
            "INSERT INTO Tree VALUES (1, NULL, 'a')\nGO\nINSERT INTO Tree VALUES (2, 1, 'b')\nGO\n"
            "INSERT INTO Tree VALUES (3, 2, 'c')\nGO\nINSERT INTO Tree VALUES (4, NULL, 'd')"));
        connection_.SetConnectionString(
            QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + path_);
        connection_.SetLoginPrompt(false);
        connection_.Open();
        query_.SetConnection(&connection_);
        // Shares Reopen with the tests that change the select, so every test starts from the same
        // ordered result.
        Reopen(QStringLiteral("SELECT * FROM Money ORDER BY id"));
        source_.SetDataSet(&query_);
        // Rows are keyed by id, so FocusKey, KeyOf and FocusedKey in the tests compare plain ids
        // such as 1 to 7.
        grid_.SetKeyFieldName(QStringLiteral("id"));
        grid_.SetDataSource(&source_);
        grid_.resize(900, 400);
        grid_.show();
        BuildGrid(grid_);
    }

    // Closes, replaces the SQL text and opens again. The grid's columns are left as they were, and
    // SyncColumns or BuildGrid must follow for them to match the new fields.
    void Reopen(const QString& sql) {
        query_.Close();
        query_.SQL().SetText(sql);
        query_.Open();
    }

    // SelectValue gives text that may use a comma as the decimal separator, so "20,25" becomes
    // "20.25" before conversion. Text that does not parse yields 0.
    double EngineValue(const QString& sql) {
        return SelectValue(database_, sql).replace(u',', u'.').toDouble();
    }

    // Returns -1 when no column is bound to the field, which the tests use to prove that a column
    // was dropped.
    int Col(const char* field) const { return grid_.ColumnByField(QString::fromLatin1(field)); }

    // Walks every row, group rows included, and keeps the last row whose key equals id. It returns
    // an invalid index when no row matches.
    QModelIndex RowOfId(int id) {
        QModelIndex found;
        grid_.WalkRows([&](const QModelIndex& index, const TGridRow& row) {
            if (grid_.KeyOf(row) == QVariant(id)) {
                found = index;
            }
        });
        return found;
    }

    // ASSERT_TRUE in a void helper ends only the helper, so the calling test goes on with the old
    // focus after a failed FocusKey.
    void FocusCell(int id, const char* field) {
        ASSERT_TRUE(grid_.FocusKey(id));
        grid_.SetFocusedColumn(Col(field));
    }

    // The block dragged from one cell to another, as the mouse makes it.
    void Drag(TCellBlock& block, int fromId, const char* fromField, int toId, const char* toField) {
        // Track and MouseUp take no position, so the block's corner comes from the cell the grid
        // has focused. FocusCell before Track is what moves it.
        FocusCell(fromId, fromField);
        block.MouseDown({THitArea::Cell, RowOfId(fromId), Col(fromField), -1}, Qt::NoModifier);
        FocusCell(toId, toField);
        block.Track();
        block.MouseUp();
    }

    // Reads the id of each visible record through RecordValue in the query's visible order,
    // without moving the dataset cursor.
    std::vector<int> FilteredIds() const {
        std::vector<int> ids;
        const TField* id = query_.FieldByName(QStringLiteral("id"));
        for (quint32 record : query_.VisibleRows()) {
            ids.push_back(RecordValue(*id, record).toInt());
        }
        return ids;
    }

    // Copies the ids in item order, so the comparisons below also check that the marks are kept
    // sorted.
    static std::vector<int> Ids(const TResultIDs& ids) {
        std::vector<int> items;
        for (int i = 0; i < ids.Count(); ++i) {
            items.push_back(ids.Item(i));
        }
        return items;
    }

    // Members are destroyed in reverse order, so the grid, source, query and connection go before
    // the database, and the temporary directory is removed last.
    QTemporaryDir dir_;
    QString path_;
    jet::Database database_;
    TADOConnection connection_;
    TADOQuery query_;
    TDataSource source_;
    TJournalGrid grid_;
};

TEST_F(RegisterGridTest, BuildGridMakesAColumnPerVisibleFieldWithFooterSums) {
    query_.Close();
    query_.SQL().SetText(QStringLiteral("SELECT * FROM Money ORDER BY id"));
    query_.Open();
    // With Qty hidden there should be six columns. The field's Tag is copied onto its column.
    query_.FieldByName(QStringLiteral("Qty"))->SetVisible(false);
    query_.FieldByName(QStringLiteral("Account"))->SetTag(7);
    BuildGrid(grid_);

    EXPECT_EQ(Col("Qty"), -1);
    ASSERT_EQ(grid_.ColumnCount(), 6);
    EXPECT_EQ(grid_.Column(Col("Checked")).Kind, TColumnKind::Check);
    EXPECT_EQ(grid_.Column(Col("Comment")).Kind, TColumnKind::Memo);
    EXPECT_EQ(grid_.Column(Col("Account")).Kind, TColumnKind::Plain);
    EXPECT_EQ(grid_.Column(Col("Account")).Tag, 7);
    for (int column = 0; column < grid_.ColumnCount(); ++column) {
        // Every column that BuildGrid makes has width 150 and is read-only, whatever the field
        // kind.
        EXPECT_EQ(grid_.Column(column).Width, 150);
        EXPECT_FALSE(grid_.Column(column).Editable);
    }
    EXPECT_EQ(grid_.Column(Col("Account")).Footer.Kind, skNone);
    const TGridSummary& summa = grid_.Column(Col("Summa")).Footer;
    EXPECT_EQ(summa.Kind, skSum);
    // Only the currency field gets a sum footer, using the two-decimal format ",0.00". Its value
    // must equal the engine's SUM over all seven rows.
    EXPECT_EQ(summa.Format, QStringLiteral(",0.00"));
    EXPECT_DOUBLE_EQ(grid_.FooterCell(Col("Summa")).Value,
                     EngineValue(QStringLiteral("SELECT SUM(Summa) FROM Money")));
}

TEST_F(RegisterGridTest, SyncColumnsFollowsANewSelectKeepingTheUsersColumns) {
    grid_.Column(Col("Account")).Width = 222;
    // Asked for before the new select, so the service column Del is kept but hidden once the field
    // of that name appears.
    SyncDelColumn(grid_, true);
    Reopen(QStringLiteral("SELECT id, Currency, Account, Summa, Qty * 2 AS Twice, "
                          "Checked AS Del, Comment FROM Money ORDER BY id"));
    query_.FieldByName(QStringLiteral("Comment"))->SetVisible(false);
    query_.FieldByName(QStringLiteral("Del"))->SetVisible(false);
    // Tag -1 on both the field and the column is expected to hide Currency and move it after every
    // column whose tag is not -1.
    query_.FieldByName(QStringLiteral("Currency"))->SetTag(-1);
    grid_.Column(Col("Currency")).Tag = -1;
    SyncColumns(grid_);

    EXPECT_EQ(Col("Qty"), -1) << "field gone";
    EXPECT_EQ(Col("Checked"), -1) << "field gone";
    EXPECT_EQ(Col("Comment"), -1) << "field invisible";
    ASSERT_GE(Col("Del"), 0) << "hidden service column stays while its field exists";
    EXPECT_FALSE(grid_.Column(Col("Del")).Visible);
    EXPECT_EQ(grid_.Column(Col("Account")).Width, 222);
    const int twice = Col("Twice");
    ASSERT_GE(twice, 0);
    // A column that SyncColumns adds gets width 100, unlike the 150 that BuildGrid uses. The
    // computed Qty * 2 still gets a sum footer and a group sum.
    EXPECT_EQ(grid_.Column(twice).Width, 100);
    EXPECT_EQ(grid_.Column(twice).Footer.Kind, skSum);
    EXPECT_DOUBLE_EQ(grid_.FooterCell(twice).Value,
                     EngineValue(QStringLiteral("SELECT SUM(Qty * 2) FROM Money")));
    EXPECT_EQ(grid_.Column(twice).GroupFooter.Kind, skSum);
    EXPECT_EQ(grid_.Column(Col("Account")).GroupFooter.Kind, skNone);
    // Even a column with no group total keeps its field name in the group footer.
    EXPECT_EQ(grid_.Column(Col("Account")).GroupFooter.FieldName, QStringLiteral("Account"));

    const int currency = Col("Currency");
    EXPECT_FALSE(grid_.Column(currency).Visible);
    int lastPosition = 0;
    for (int column = 0; column < grid_.ColumnCount(); ++column) {
        if (grid_.Column(column).Tag != -1) {
            lastPosition = std::max(lastPosition, grid_.ColumnPosition(column));
        }
    }
    EXPECT_GT(grid_.ColumnPosition(currency), lastPosition);

    // Turning the Del column off removes it entirely rather than hiding it.
    SyncDelColumn(grid_, false);
    EXPECT_EQ(Col("Del"), -1);
}

TEST_F(RegisterGridTest, FooterMenuOffersTotalsByFieldKind) {
    // A text column may only be counted or left empty, while a currency column also allows sum,
    // average, minimum and maximum.
    const TFooterMenuState text = FooterMenuState(grid_, {Col("Account"), false});
    const TFooterMenuState money = FooterMenuState(grid_, {Col("Summa"), false});
    for (TSummaryKind kind : {skNone, skCount}) {
        EXPECT_TRUE(text.IsEnabled(kind));
        EXPECT_TRUE(money.IsEnabled(kind));
    }
    for (TSummaryKind kind : {skSum, skAverage, skMin, skMax}) {
        EXPECT_FALSE(text.IsEnabled(kind)) << kind;
        EXPECT_TRUE(money.IsEnabled(kind)) << kind;
    }
    EXPECT_EQ(text.Checked, skNone);
    EXPECT_EQ(money.Checked, skSum);

    const struct {
        TSummaryKind Kind;
        const char* Sql;
    } cases[] = {
        {skAverage, "SELECT AVG(Summa) FROM Money"},
        {skMax, "SELECT MAX(Summa) FROM Money"},
        {skMin, "SELECT MIN(Summa) FROM Money"},
        {skCount, "SELECT COUNT(*) FROM Money"},
    };
    // Each kind is applied in turn, and after each the menu's checked kind and the footer value
    // must match the engine.
    for (const auto& c : cases) {
        SetFooterKind(grid_, {Col("Summa"), false}, c.Kind);
        EXPECT_EQ(FooterMenuState(grid_, {Col("Summa"), false}).Checked, c.Kind);
        EXPECT_DOUBLE_EQ(grid_.FooterCell(Col("Summa")).Value,
                         EngineValue(QString::fromLatin1(c.Sql)));
    }
    SetFooterKind(grid_, {Col("Account"), false}, skCount);
    // A count of 7 on a text column is shown through the two-decimal format as "7,00".
    EXPECT_EQ(grid_.FooterCell(Col("Account")).Text, QStringLiteral("7,00"));
}

TEST_F(RegisterGridTest, FooterMenuOpensOnGroupFootersOnlyForColumnsWithATotal) {
    SyncColumns(grid_);
    grid_.Column(Col("Comment")).GroupFooter = {};
    const auto at = [&](THitArea area, const char* field) {
        // Footer targets are only found on footer or group-footer hits. A plain cell gives none,
        // and a group footer counts only when that column has a group total.
        return FooterTargetAt(grid_, {area, {}, Col(field), -1});
    };
    ASSERT_TRUE(at(THitArea::GroupFooterCell, "Summa"));
    EXPECT_TRUE(at(THitArea::GroupFooterCell, "Summa")->GroupFooter);
    EXPECT_FALSE(at(THitArea::GroupFooterCell, "Comment"));
    ASSERT_TRUE(at(THitArea::Footer, "Comment"));
    EXPECT_FALSE(at(THitArea::Footer, "Comment")->GroupFooter);
    EXPECT_FALSE(at(THitArea::Cell, "Summa"));

    // Setting any total turns LoadAll back on, so totals are computed over every row rather than
    // the loaded part.
    grid_.SetLoadAll(false);
    SetFooterKind(grid_, {Col("Summa"), true}, skMax);
    EXPECT_TRUE(grid_.LoadAll()) << "totals cover every row";
    EXPECT_EQ(grid_.Column(Col("Summa")).GroupFooter.Kind, skMax);
    grid_.SetShowGroupFooters(true);
    grid_.GroupByColumn(Col("Currency"));
    grid_.FullExpand();
    std::set<double> maxima;
    grid_.WalkRows([&](const QModelIndex& index, const TGridRow& row) {
        if (row.IsGroupFooter) {
            maxima.insert(grid_.GroupFooterValue(index, Col("Summa")).value_or(-1));
        }
    });
    // Grouped by Currency, the group maxima are EUR 75, USD 100 (out of 20.25 and 100) and руб
    // 4000 (out of 1500, 300, 250.5 and 4000).
    EXPECT_EQ(maxima, (std::set<double>{75, 100, 4000}));
}

TEST_F(RegisterGridTest, FixColumnMovesAColumnToTheLeftBandAndBack) {
    const int summa = Col("Summa");
    // Fixing puts the column first, in a visible left-fixed band, and creates the fixed view.
    ASSERT_TRUE(FixColumn(grid_, summa));
    EXPECT_TRUE(IsColumnFixed(grid_, summa));
    const int band = grid_.Column(summa).Band;
    ASSERT_GT(band, 0);
    EXPECT_TRUE(grid_.Band(band).FixedLeft);
    EXPECT_TRUE(grid_.Band(band).Visible);
    EXPECT_EQ(grid_.ColumnPosition(summa), 0);
    EXPECT_NE(grid_.FixedView(), nullptr);

    // A second fixed column joins the same band instead of getting a new one.
    ASSERT_TRUE(FixColumn(grid_, Col("Account")));
    EXPECT_EQ(grid_.Column(Col("Account")).Band, band) << "one fixed band";

    grid_.Column(summa).Visible = false;
    grid_.Column(Col("Account")).Visible = false;
    // Once all its columns are hidden, UpdateFixedBands hides the band.
    UpdateFixedBands(grid_);
    EXPECT_FALSE(grid_.Band(band).Visible) << "no visible column left in it";

    grid_.Column(summa).Visible = true;
    // Calling FixColumn again on a fixed column releases it. With both released, the band stays
    // hidden and the fixed view is gone.
    FixColumn(grid_, summa);
    FixColumn(grid_, Col("Account"));
    EXPECT_FALSE(IsColumnFixed(grid_, summa));
    EXPECT_FALSE(grid_.Band(band).Visible);
    EXPECT_EQ(grid_.FixedView(), nullptr);

    FixFirstColumnIfNone(grid_);
    EXPECT_TRUE(IsColumnFixed(grid_, grid_.VisibleColumns().front()));
    // FixFirstColumnIfNone fixes the first visible column and reuses the hidden band, so the grid
    // still has two bands.
    EXPECT_EQ(grid_.BandCount(), 2) << "the hidden band is used again";
}

TEST_F(RegisterGridTest, ShowIdColumnPutsTheKeyFirst) {
    grid_.Column(Col("id")).Visible = false;
    grid_.MoveColumn(Col("id"), 4);
    // The key column is made visible and moved in front of all visible columns, even after it was
    // hidden and moved to position 4.
    ShowIdColumn(grid_, QStringLiteral("id"));
    EXPECT_TRUE(grid_.Column(Col("id")).Visible);
    EXPECT_EQ(grid_.VisibleColumns().front(), Col("id"));

    grid_.RemoveColumn(Col("id"));
    // With an empty field name, the column is rebuilt from the grid's key field at width 100 and
    // placed first.
    ShowIdColumn(grid_, QString());
    ASSERT_GE(Col("id"), 0);
    EXPECT_EQ(grid_.Column(Col("id")).Width, 100);
    EXPECT_EQ(grid_.VisibleColumns().front(), Col("id"));
}

TEST_F(RegisterGridTest, CheckMarksSkipGroupRowsInBothLoadModes) {
    grid_.GroupByColumn(Col("Currency"));
    grid_.FullExpand();
    const std::vector<int> all{1, 2, 3, 4, 5, 6, 7};

    TResultIDs checked;
    // All seven ids are checked in id order, even though grouping interleaves the rows by
    // currency.
    SelectAllRows(grid_, checked);
    EXPECT_EQ(Ids(checked), all);

    const QModelIndex group = RowOfId(1).parent();
    ASSERT_TRUE(grid_.RowInfo(group).IsGroup);
    // A group row cannot be toggled and shows no check image. A data row flips, so row 4 becomes
    // unchecked while row 1 stays checked.
    EXPECT_FALSE(ToggleRow(grid_, checked, group, true));
    EXPECT_EQ(CheckImageOf(grid_, checked, grid_.RowInfo(group)), TStateImage::None);
    EXPECT_TRUE(ToggleRow(grid_, checked, RowOfId(4), true));
    EXPECT_EQ(CheckImageOf(grid_, checked, grid_.RowInfo(RowOfId(4))), TStateImage::Unchecked);
    EXPECT_EQ(CheckImageOf(grid_, checked, grid_.RowInfo(RowOfId(1))), TStateImage::Checked);

    checked.Clear();
    grid_.ClearGrouping();
    grid_.SetLoadAll(false);
    SelectAllRows(grid_, checked);
    EXPECT_EQ(Ids(checked), all);
}

TEST_F(RegisterGridTest, ShiftClickChecksTheRowsUpToTheFocusedOneAndAltRemovesThem) {
    TResultIDs checked;
    // From row 5 up to the focused row 2, rows 2 to 5 are checked. The true flag then removes 3
    // and 4, and an invalid second index checks only row 7.
    CheckRange(grid_, checked, RowOfId(5), RowOfId(2), false);
    EXPECT_EQ(Ids(checked), (std::vector<int>{2, 3, 4, 5}));
    CheckRange(grid_, checked, RowOfId(3), RowOfId(4), true);
    EXPECT_EQ(Ids(checked), (std::vector<int>{2, 5}));
    CheckRange(grid_, checked, RowOfId(7), QModelIndex(), false);
    EXPECT_EQ(Ids(checked), (std::vector<int>{2, 5, 7}));
}

TEST_F(RegisterGridTest, ToggleRowInATreeTakesTheChildrenAlong) {
    Reopen(QStringLiteral("SELECT * FROM Tree"));
    TDBTreeList tree;
    tree.SetKeyFieldName(QStringLiteral("id"));
    tree.SetParentFieldName(QStringLiteral("Parent_ID"));
    tree.SetDataSource(&source_);
    BuildGrid(tree);
    ASSERT_TRUE(tree.FocusKey(1));
    TResultIDs checked;
    // With true, the row takes its descendants along: 1 brings 2, and through it 3. The later call
    // with false toggles only row 1, leaving 2 and 3.
    ToggleRow(tree, checked, tree.FocusedIndex(), true);
    EXPECT_EQ(Ids(checked), (std::vector<int>{1, 2, 3}));
    ToggleRow(tree, checked, tree.FocusedIndex(), false);
    EXPECT_EQ(Ids(checked), (std::vector<int>{2, 3}));
}

TEST_F(RegisterGridTest, BlockSumEqualsTheEnginesSumInBothLoadModes) {
    for (bool loadAll : {true, false}) {
        SCOPED_TRACE(loadAll);
        grid_.SetLoadAll(loadAll);
        TCellBlock block(grid_);
        int changes = 0;
        block.OnChanged = [&] { ++changes; };
        // The block covers rows 2 to 6 and the Summa and Qty columns. Summa gives 20.25 + 300 +
        // 250.5 + 100 + 4000 = 4670.75 and Qty gives 1 + 2 + 5 + 1 + 7 = 16, so the sum is
        // 4686.75.
        Drag(block, 6, "Qty", 2, "Summa");
        EXPECT_TRUE(block.IsBlock());
        EXPECT_GT(changes, 0);
        EXPECT_DOUBLE_EQ(block.Sum(),
                         EngineValue(QStringLiteral(
                             "SELECT SUM(Summa + Qty) FROM Money WHERE id BETWEEN 2 AND 6")));
        EXPECT_EQ(query_.FieldByName(QStringLiteral("id"))->AsInteger(), 2) << "cursor stays";
    }
}

TEST_F(RegisterGridTest, BlockCountsBooleansAndIgnoresTexts) {
    TCellBlock block(grid_);
    // The block spans Account to Checked over all rows. Account adds nothing, and each true
    // Checked counts 1, which gives 3 for rows 1, 5 and 7.
    Drag(block, 1, "Account", 7, "Checked");
    EXPECT_DOUBLE_EQ(block.Sum(),
                     EngineValue(QStringLiteral("SELECT SUM(Summa + Qty) FROM Money")) +
                         EngineValue(QStringLiteral("SELECT COUNT(*) FROM Money WHERE Checked")));
    EXPECT_TRUE(block.Contains(RowOfId(3), Col("Qty")));
    EXPECT_FALSE(block.Contains(RowOfId(3), Col("Comment")));
    TCellStyle style;
    block.PaintCell(grid_.RowInfo(RowOfId(3)), Col("Summa"), style);
    EXPECT_EQ(style.Background, QColor(217, 217, 242));

    // Pressing on a header drops the anchor and resets the sum to 0.
    block.MouseDown({THitArea::Header, {}, Col("Summa"), -1}, Qt::NoModifier);
    EXPECT_FALSE(block.HasAnchor());
    EXPECT_EQ(block.Sum(), 0);
}

TEST_F(RegisterGridTest, BlockStaysInsideTheGroupItStartedIn) {
    grid_.GroupByColumn(Col("Currency"));
    grid_.FullExpand();
    TCellBlock block(grid_);
    FocusCell(2, "Summa");
    block.MouseDown({THitArea::Cell, RowOfId(2), Col("Summa"), -1}, Qt::NoModifier);
    FocusCell(5, "Summa");
    // Grouped by Currency, rows 2 and 5 share the USD group. Row 4 is in the руб group, so
    // tracking to it fails and the corner stays at row 5, giving a sum of 20.25 + 100 = 120.25.
    EXPECT_TRUE(block.Track());
    const int corner = block.CornerRow();
    FocusCell(4, "Summa");
    EXPECT_FALSE(block.Track()) << "another group";
    block.MouseUp();
    EXPECT_EQ(block.CornerRow(), corner);
    EXPECT_DOUBLE_EQ(block.Sum(), 120.25);
    EXPECT_FALSE(block.Contains(RowOfId(4), Col("Summa")));
}

TEST_F(RegisterGridTest, CopyGivesTheCellOrTheBlockWithCaptions) {
    TCellBlock block(grid_);
    FocusCell(3, "Account");
    block.FollowFocus();
    EXPECT_FALSE(block.IsBlock());
    // A single cell is copied as its bare text with no caption.
    block.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("O'Brien"));

    Drag(block, 2, "Currency", 3, "Account");
    const QString text = block.ClipboardText();
    // A block starts with a caption line. Every cell ends with a tab, lines are joined by CRLF,
    // and nothing follows the last line.
    EXPECT_EQ(text, QStringLiteral("Currency\tAccount\t\r\nUSD\tКарта\t\r\nруб\tO'Brien\t"));
    block.CopyToClipboard();
    EXPECT_EQ(QApplication::clipboard()->text(), text);

    grid_.SetLoadAll(false);
    // Without LoadAll, the block text is empty.
    EXPECT_EQ(block.ClipboardText(), QString()) << "copy needs every row loaded";
}

TEST_F(RegisterGridTest, KeyboardMovesCarryASingleCellAlong) {
    TCellBlock block(grid_);
    FocusCell(1, "Summa");
    block.FollowFocus();
    FocusCell(2, "Qty");
    // Without a drag, the block is a single cell that moves to the newly focused cell.
    block.FollowFocus();
    EXPECT_FALSE(block.IsBlock());
    EXPECT_EQ(block.AnchorRow(), RowOfId(2).row());
    Drag(block, 1, "Summa", 3, "Summa");
    FocusCell(5, "Qty");
    block.FollowFocus();
    // After a drag, keyboard focus moves no longer shift the block's corner.
    EXPECT_EQ(block.CornerRow(), RowOfId(3).row()) << "a block stays where it was dragged";
}

TEST_F(RegisterGridTest, SearchVisitsVisibleCellsInReadingOrder) {
    // Comment is hidden, so "кофе", which appears only there, must not be found.
    grid_.Column(Col("Comment")).Visible = false;
    grid_.BeginUpdate();
    grid_.EndUpdate();
    const struct {
        const char* Text;
        TGridSearch Search;
        int FocusId;
        const char* FocusField;
        int FoundId;
        const char* FoundField;
    } cases[] = {
        {"РУБ", {true, false, false}, 0, "", 1, "Currency"},
        {"кош", {false, false, false}, 1, "Currency", 1, "Account"},
        {"кош", {false, false, false}, 1, "Account", 4, "Account"},
        {"руб", {true, false, true}, 0, "", 6, "Currency"},
        {"руб", {false, false, true}, 6, "Currency", 4, "Currency"},
        {"1", {true, true, false}, 2, "Qty", 2, "Qty"},
        {"1", {false, true, false}, 2, "Qty", 5, "Qty"},
        {"OLD", {true, false, false}, 0, "", 5, "Account"},
        {"TRUE", {true, false, false}, 0, "", 0, ""},
        {"кофе", {true, false, false}, 0, "", 0, ""},
    };
    // Cases with FocusId 0 search from wherever the previous case left the focus, so their order
    // matters. "TRUE" is expected not to match a check cell.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        if (c.FocusId)
            FocusCell(c.FocusId, c.FocusField);
        const bool found = FindInGrid(grid_, QString::fromUtf8(c.Text), c.Search);
        ASSERT_EQ(found, c.FoundId != 0);
        if (found) {
            EXPECT_EQ(grid_.FocusedKey(), QVariant(c.FoundId));
            EXPECT_EQ(grid_.FocusedColumn(), Col(c.FoundField));
        }
    }
}

TEST_F(RegisterGridTest, SubstringFilterQuotesWhatWasTyped) {
    const struct {
        const char* Text;
        std::vector<int> Ids;
    } cases[] = {
        {"кош", {1, 4}}, {"'", {3}},          {"\"", {5}}, {"?", {6}},
        {"or 1=1", {7}}, {"' or '1'='1", {}}, {"]", {}},   {"*", {1, 2, 3, 4, 5, 6, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        ApplySubstringFilter(grid_, QString::fromUtf8(c.Text), false);
        EXPECT_TRUE(query_.Filtered());
        EXPECT_EQ(FilteredIds(), c.Ids);
    }
    // Each quote is doubled, the text is wrapped in stars, and the conditions join only Currency
    // and Account with or, leaving Comment out.
    EXPECT_EQ(SubstringFilterText(grid_, QStringLiteral("a'b"), false),
              QStringLiteral("Currency like '*a''b*' or Account like '*a''b*'"));

    // Text made only of spaces removes the filter, and all seven rows come back.
    ApplySubstringFilter(grid_, QStringLiteral("  "), false);
    EXPECT_FALSE(query_.Filtered());
    EXPECT_EQ(FilteredIds().size(), 7u);
}

TEST_F(RegisterGridTest, SubstringFilterByColumnLooksOnlyIntoTheFocusedTextColumn) {
    FocusCell(1, "Account");
    // Only the focused Account column is searched, ignoring case, so "КАРТА" finds row 2 and "уб"
    // finds nothing there.
    ApplySubstringFilter(grid_, QStringLiteral("КАРТА"), true);
    EXPECT_EQ(FilteredIds(), (std::vector<int>{2}));
    ApplySubstringFilter(grid_, QStringLiteral("уб"), true);
    EXPECT_EQ(FilteredIds(), (std::vector<int>{})) << "руб is in another column";
    ApplySubstringFilter(grid_, QString(), true);

    FocusCell(2, "Summa");
    // When the focused column is numeric, no filter is applied at all.
    ApplySubstringFilter(grid_, QStringLiteral("20"), true);
    EXPECT_FALSE(query_.Filtered());
}

TEST_F(RegisterGridTest, StatusBarShowsUserRowsAndBlockSum) {
    TStatusBar bar;
    // Panels are filled from right to left: user in 4, row count in 3 and the block sum in 2,
    // while panel 1 stays empty.
    UpdateRegisterStatusBar(bar, QStringLiteral("Администратор"), &query_, 1234.5);
    ASSERT_EQ(bar.PanelCount(), 5);
    EXPECT_EQ(bar.PanelText(4), QStringLiteral("Пользователь: Администратор"));
    EXPECT_EQ(bar.PanelText(3), QStringLiteral("Строк: 7"));
    EXPECT_EQ(bar.PanelText(2), QStringLiteral("Сумма: ") + FormatFloat(",0.00", 1234.5));
    EXPECT_EQ(bar.PanelText(1), QString());
    EXPECT_EQ(bar.PanelWidth(0), -1);
    EXPECT_EQ(bar.PanelWidth(1), 50);
    // The user panel is as wide as its text plus 10 pixels, while panel 0 keeps width -1.
    EXPECT_EQ(bar.PanelWidth(4), bar.fontMetrics().horizontalAdvance(bar.PanelText(4)) + 10);

    query_.Close();
    // With the query closed, the row and sum panels are blank and the sum panel falls back to
    // width 50.
    UpdateRegisterStatusBar(bar, QStringLiteral("Гость"), &query_, 0);
    EXPECT_EQ(bar.PanelText(3), QString());
    EXPECT_EQ(bar.PanelText(2), QString());
    EXPECT_EQ(bar.PanelWidth(2), 50);
}

} // namespace
