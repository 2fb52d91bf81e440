/*
 * Tests TJournalGrid over the money journal, as a user and a screen reader meet it: columns built
 * from the fields, totals in footers and group footers, sorting, grouping, hit tests, search,
 * state images, colours, editing, bands and view switching. The fixture shows a 900×400 grid keyed
 * by id, and processEvents lays it out before any geometry is read. It also keeps the column
 * indexes of the fields most tests use. Expected money texts come from the ",0.00" FormatFloat
 * pattern, so they match the locale's separators.
 */
#include "journal_fixture.h"

#include "platform/format/number_format.h"
#include "platform/widgets/footer_bar.h"
#include "platform/widgets/grid_header.h"
#include "platform/widgets/group_panel.h"
#include "platform/widgets/journal_grid.h"

#include <QAccessible>
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <set>

namespace {

QString Money(double value) {
    return FormatFloat(",0.00", value);
}

class JournalGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        journal = CreateMoneyJournal();
        source.SetDataSet(journal.get());
        grid.resize(900, 400);
        grid.SetDataSource(&source);
        grid.SetKeyFieldName("id");
        grid.BuildColumns();
        grid.show();
        QApplication::processEvents();
        id = grid.ColumnByField("id");
        currency = grid.ColumnByField("CurrencyName");
        account = grid.ColumnByField("AccountFromName");
        summa = grid.ColumnByField("Summa");
        comment = grid.ColumnByField("Comment");
    }

    // Clicks a column header as the user does, with the keys held.
    void ClickHeader(int column, Qt::KeyboardModifiers keys = {}) {
        // Aims at the middle of the section, six pixels above the header's bottom edge, where the
        // column caption sits even when a band row is shown above it. The point is in the header
        // viewport's coordinates.
        QHeaderView* header = grid.Header();
        const QPoint centre(header->sectionViewportPosition(column) +
                                header->sectionSize(column) / 2,
                            header->height() - 6);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, keys, centre);
    }

    void DropColumn(QWidget* target, int column, QPoint at) {
        // The drag enter goes first, as in a real drag, then the drop at the same point. The mime
        // data names the column by its field name and outlives both events.
        std::unique_ptr<QMimeData> mime(CreateColumnMimeData(grid.Column(column).FieldName));
        QDragEnterEvent enter(at, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(at, Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QApplication::sendEvent(target, &drop);
    }

    QPoint CentreOf(const QModelIndex& index) const {
        const QRect rect = grid.View()->visualRect(index);
        return rect.center();
    }

    std::unique_ptr<TClientDataSet> journal;
    TDataSource source;
    TJournalGrid grid;
    // Each stays -1 until SetUp looks the column up.
    int id = -1, currency = -1, account = -1, summa = -1, comment = -1;
};

TEST_F(JournalGridTest, ColumnsFollowTheFieldsWithSumFootersOnNumbers) {
    ASSERT_EQ(grid.ColumnCount(), 6);
    EXPECT_EQ(grid.Column(grid.ColumnByField("Checked")).Kind, TColumnKind::Check);
    EXPECT_EQ(grid.Column(comment).Kind, TColumnKind::Memo);
    // The numeric Summa gets a sum footer by default; text columns get none.
    EXPECT_EQ(grid.Column(summa).Footer.Kind, skSum);
    EXPECT_EQ(grid.Column(currency).Footer.Kind, skNone);
    grid.SetShowFooter(true);
    // The sum footer adds 1500+20+300+250.5+100+4000 = 6170.5.
    EXPECT_EQ(grid.FooterCell(summa).Text, Money(6170.5));
    // Without sorting or grouping, rows show in stored order.
    EXPECT_EQ(ColumnTexts(grid, id), QStringList({"1", "2", "3", "4", "5", "6"}));
}

TEST_F(JournalGridTest, ScreenReadersReadCheckBoxesAsCheckedStates) {
    const int checked = grid.ColumnByField("Checked");
    // A screen reader walks this accessible table. Each check cell must report its state as
    // checked, matching the stored Checked values row by row, and at least one must be checked so
    // the match is not all zeros.
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(grid.View());
    ASSERT_NE(view, nullptr);
    QAccessibleTableInterface* table = view->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columnDescription(checked), grid.Column(checked).Caption);
    QStringList states;
    for (int row = 0; row < 6; ++row)
        states << (table->cellAt(row, checked)->state().checked ? "1" : "0");
    QStringList stored;
    for (journal->First(); !journal->Eof(); journal->Next())
        stored << (journal->FieldByName("Checked")->AsBoolean() ? "1" : "0");
    EXPECT_EQ(states, stored);
    EXPECT_TRUE(states.contains("1"));
    // Plain cells give their display text as the accessible name.
    EXPECT_EQ(table->cellAt(0, id)->text(QAccessible::Name), QStringLiteral("1"));

    const QModelIndex cell = grid.View()->model()->index(0, checked);
    // setData on a non-editable column returns false, so the check-state role writes nothing.
    EXPECT_FALSE(grid.View()->model()->setData(cell, Qt::Unchecked, Qt::CheckStateRole))
        << "a column that is not editable keeps its value";
}

// The footer is painted, so a reader gets its totals only through the
// footer's own accessible cells: those that show a value, in column order,
// named with their column's caption, and none for a hidden column.
TEST_F(JournalGridTest, ScreenReadersReadTheFooterTotals) {
    // A count footer with format "0" on id gives "6", so the names expected are the caption plus
    // ": 6" and the caption plus the summa total.
    grid.Column(id).Footer = {skCount, "", "0"};
    grid.SetShowFooter(true);
    // Footers are recomputed after the footer kind changes and before they are read.
    grid.RecomputeSummaries();
    auto* bar = grid.findChild<TFooterBar*>();
    ASSERT_NE(bar, nullptr);
    QAccessibleInterface* footer = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->role(), QAccessible::Footer);
    EXPECT_EQ(footer->text(QAccessible::Name), QStringLiteral("Итоги"));
    const auto spoken = [&] {
        QStringList texts;
        for (int index = 0; index < footer->childCount(); ++index) {
            QAccessibleInterface* cell = footer->child(index);
            EXPECT_EQ(cell->parent(), footer);
            EXPECT_EQ(footer->indexOfChild(cell), index);
            EXPECT_EQ(cell->role(), QAccessible::StaticText);
            texts << cell->text(QAccessible::Name);
        }
        return texts;
    };
    const QString idTotal = grid.Column(id).Caption + ": 6";
    const QString sumTotal = grid.Column(summa).Caption + ": " + Money(6170.5);
    EXPECT_EQ(spoken(), QStringList({idTotal, sumTotal}));
    // Asking twice for a child gives the same interface object, and childAt at the cell's centre
    // returns it too.
    EXPECT_EQ(footer->child(1), footer->child(1)) << "a reader finds the same cell again";
    const QRect sumCell = footer->child(1)->rect();
    EXPECT_EQ(footer->childAt(sumCell.center().x(), sumCell.center().y()), footer->child(1));

    // Hiding the id section drops its footer cell, leaving only the summa total.
    grid.Header()->setSectionHidden(id, true);
    EXPECT_EQ(spoken(), QStringList({sumTotal}));
}

// With a screen reader on, a widget's interface is made as soon as the widget
// announces its name, in its constructor: the first footer of the program
// must already be read as a footer then.
TEST(FooterBar, IsAFooterToAReaderFromItsConstruction) {
    // Accessibility is switched on before construction, so the interface is made while the bar is
    // being built, and the role must already be Footer then. It is switched off again so the other
    // tests run without it.
    QAccessible::setActive(true);
    TFooterBar bar;
    QAccessibleInterface* footer = QAccessible::queryAccessibleInterface(&bar);
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->role(), QAccessible::Footer);
    QAccessible::setActive(false);
}

TEST_F(JournalGridTest, FooterKindsAndTheDrawCallback) {
    struct Case {
        TSummaryKind kind;
        QString text;
    };
    // Over Summa: min 20, max 4000, count 6 shown in the column's ",0.00" format, average 6170.5/6
    // ≈ 1028.42, empty for none, and sum 6170.5. Sum comes last, so the callback below starts from
    // the sum footer.
    const Case cases[] = {{skMin, Money(20)},  {skMax, Money(4000)},
                          {skCount, Money(6)}, {skAverage, Money(6170.5 / 6)},
                          {skNone, QString()}, {skSum, Money(6170.5)}};
    for (const Case& c : cases) {
        grid.Column(summa).Footer.Kind = c.kind;
        grid.RecomputeSummaries();
        EXPECT_EQ(grid.FooterCell(summa).Text, c.text) << c.kind;
    }
    // Set after the last recompute, the callback still shows in FooterCell, so it applies when a
    // cell is asked for. It bolds and prefixes only summa.
    grid.OnCustomDrawFooter = [&](TFooterCell& cell) {
        if (cell.Column == summa) {
            cell.Bold = true;
            cell.Text = "Итого: " + cell.Text;
        }
    };
    EXPECT_TRUE(grid.FooterCell(summa).Bold);
    EXPECT_EQ(grid.FooterCell(summa).Text, "Итого: " + Money(6170.5));
    EXPECT_FALSE(grid.FooterCell(currency).Bold);
}

TEST_F(JournalGridTest, HeaderClicksSortInLoadAllModeWithoutTouchingTheDataSet) {
    ClickHeader(summa);
    // Summa ascending: 20 (id 2), 100 (5), 250.5 (4), 300 (3), 1500 (1), 4000 (6); a second click
    // on the same header reverses it.
    EXPECT_EQ(ColumnTexts(grid, id), QStringList({"2", "5", "4", "3", "1", "6"}));
    ClickHeader(summa);
    EXPECT_EQ(ColumnTexts(grid, id), QStringList({"6", "1", "3", "4", "5", "2"}));
    // A plain click sorts by the new column alone; Shift adds a second key.
    ClickHeader(currency);
    ClickHeader(summa, Qt::ShiftModifier);
    EXPECT_EQ(grid.SortedColumns(), std::vector<int>({currency, summa}));
    // Currency first puts USD before руб, then summa ascends within each: 2, 5 and 4, 3, 1, 6.
    // Shift-clicking summa again flips only summa: 5, 2 and 6, 1, 3, 4.
    EXPECT_EQ(ColumnTexts(grid, id), QStringList({"2", "5", "4", "3", "1", "6"}));
    ClickHeader(summa, Qt::ShiftModifier);
    EXPECT_EQ(ColumnTexts(grid, id), QStringList({"5", "2", "6", "1", "3", "4"}));
    // Ctrl takes a column out of the sort.
    ClickHeader(currency, Qt::ControlModifier);
    EXPECT_EQ(grid.SortedColumns(), std::vector<int>({summa}));
    // With summa alone left, still descending from the last flip, the order is 6, 1, 3, 4, 5, 2.
    EXPECT_EQ(ColumnTexts(grid, id), QStringList({"6", "1", "3", "4", "5", "2"}));
    // The grid sorts its own rows; the data set's Sort stays empty.
    EXPECT_TRUE(journal->Sort().isEmpty());
}

TEST_F(JournalGridTest, OnDemandModeOnlyReportsHeaderClicks) {
    // With SetLoadAll(false) the grid does not sort. It passes the column and the keys to
    // OnHeaderClick, and the owner sorts the data set.
    grid.SetLoadAll(false);
    std::vector<std::pair<int, Qt::KeyboardModifiers>> clicks;
    grid.OnHeaderClick = [&](int column, Qt::KeyboardModifiers keys) {
        clicks.emplace_back(column, keys);
        journal->SetSort("Summa DESC");
    };
    ClickHeader(summa, Qt::ShiftModifier);
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].first, summa);
    EXPECT_EQ(clicks[0].second, Qt::ShiftModifier);
    // The rows come in the order the owner gave the data set.
    EXPECT_EQ(ColumnTexts(grid, id), QStringList({"6", "1", "3", "4", "5", "2"}));
}

TEST_F(JournalGridTest, DroppingHeadersOnTheGroupPanelGroupsTheRows) {
    grid.SetShowGroupPanel(true);
    int groupingChanges = 0;
    grid.OnGroupingChanged = [&] { ++groupingChanges; };
    // Dropping a header on the group panel groups by that column and calls OnGroupingChanged once;
    // two currencies give two top-level rows.
    DropColumn(grid.GroupPanel(), currency, {5, 5});
    EXPECT_EQ(groupingChanges, 1);
    EXPECT_EQ(grid.GroupColumns(), std::vector<int>({currency}));
    EXPECT_EQ(grid.RowCount(), 2);
    grid.FullCollapse();
    QStringList top;
    for (int row = 0; row < grid.RowCount(); ++row) {
        top << grid.DisplayText(grid.View()->model()->index(row, 0), 0);
    }
    // Group rows read the value plus the row count: USD has 2 and руб 4.
    EXPECT_EQ(top, QStringList({"USD (строк: 2)", "руб (строк: 4)"}));
    // A second level dropped after the first.
    DropColumn(grid.GroupPanel(), account, {grid.GroupPanel()->width() - 5, 5});
    EXPECT_EQ(grid.GroupColumns(), std::vector<int>({currency, account}));
    QStringList rows;
    grid.WalkRows([&](const QModelIndex& index, const TGridRow& row) {
        rows << QString::number(row.Level) + ":" + grid.DisplayText(index, id);
    });
    // Level 0 is the currency group, 1 the account group and 2 the data rows. Data rows keep their
    // stored order inside a group, so руб/Карта holds 3 then 6.
    EXPECT_EQ(rows,
              QStringList({"0:USD (строк: 2)", "1:Карта (строк: 1)", "2:2", "1:Сейф (строк: 1)",
                           "2:5", "0:руб (строк: 4)", "1:Карта (строк: 2)", "2:3", "2:6",
                           "1:Кошелёк (строк: 2)", "2:1", "2:4"}));
    // The grouping columns leave the view while they group.
    const std::vector<int> visible = grid.VisibleColumns();
    EXPECT_EQ(std::count(visible.begin(), visible.end(), currency), 0);
    grid.FullExpand();
    // FullExpand opens the nested account groups too, not only the top level.
    EXPECT_TRUE(grid.TreeView()->isExpanded(FindRow(grid, 0, "Кошелёк (строк: 2)")));
    grid.FullCollapse();
    EXPECT_FALSE(grid.TreeView()->isExpanded(grid.View()->model()->index(0, 0)));
    // Without currency the grouping is by account alone: Карта, Кошелёк and Сейф make three top
    // rows.
    grid.UngroupColumn(currency);
    EXPECT_EQ(grid.RowCount(), 3);
}

TEST_F(JournalGridTest, GroupFootersTotalEachGroupAndAreHitTested) {
    // USD gets count 2 and sum 20+100 = 120; руб gets count 4 and sum 1500+300+250.5+4000 =
    // 6050.5.
    grid.Column(summa).GroupFooter = {skSum, "", ",0.00"};
    grid.Column(id).GroupFooter = {skCount, "", "0"};
    grid.GroupByColumn(currency);
    grid.SetShowGroupFooters(true);
    grid.FullExpand();
    QStringList footers;
    QModelIndex lastFooter;
    grid.WalkRows([&](const QModelIndex& index, const TGridRow& row) {
        if (row.IsGroupFooter) {
            footers << grid.DisplayText(index, id) + "|" + grid.DisplayText(index, summa);
            lastFooter = index;
        }
    });
    EXPECT_EQ(footers, QStringList({"2|" + Money(120), "4|" + Money(6050.5)}));
    // The footer is scrolled into view first, so its visual rect mapped into grid coordinates is
    // on screen for HitTest. GroupFooterValue then gives the raw number behind the hit cell.
    grid.View()->scrollTo(lastFooter.siblingAtColumn(summa));
    const QPoint at =
        grid.View()->viewport()->mapTo(&grid, CentreOf(lastFooter.siblingAtColumn(summa)));
    const THitInfo hit = grid.HitTest(at);
    EXPECT_EQ(hit.Area, THitArea::GroupFooterCell);
    EXPECT_EQ(hit.Column, summa);
    EXPECT_EQ(grid.GroupFooterValue(hit.Index, summa), 6050.5);
}

TEST_F(JournalGridTest, FooterAndHeaderHitTests) {
    grid.SetShowFooter(true);
    QApplication::processEvents();
    TFooterBar* footer = grid.Footer();
    // Both points aim a few pixels into the summa section, one in the footer and one in the
    // header.
    const int x = grid.Header()->sectionViewportPosition(summa) + 10;
    THitInfo hit = grid.HitTest(footer->mapTo(&grid, QPoint(x + footer->x() + 2, 5)));
    EXPECT_EQ(hit.Area, THitArea::Footer);
    EXPECT_EQ(hit.Column, summa);
    hit = grid.HitTest(grid.Header()->mapTo(&grid, QPoint(x, 5)));
    EXPECT_EQ(hit.Area, THitArea::Header);
    EXPECT_EQ(hit.Column, summa);
}

TEST_F(JournalGridTest, TypingSearchesTheFocusedColumn) {
    grid.View()->setFocus();
    grid.View()->setCurrentIndex(grid.View()->model()->index(0, comment));
    // Letters typed in a comment cell search that column by prefix; only "аренда" (id 6) starts
    // with "аре". Each letter goes as a key event carrying text and no key code.
    for (const QChar letter : QString("аре")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, letter);
        QApplication::sendEvent(grid.View(), &press);
    }
    EXPECT_EQ(grid.FocusedKey(), QVariant(qint64(6)));
    // The data set's cursor follows the focused row.
    EXPECT_EQ(journal->FieldByName("id")->AsInteger(), 6);
}

TEST_F(JournalGridTest, CodeMovingTheCursorMovesTheFocus) {
    // Locate on the data set moves the grid's focus, and FocusKey on the grid moves the data set's
    // cursor.
    ASSERT_TRUE(journal->Locate("id", 4));
    EXPECT_EQ(grid.FocusedKey(), QVariant(qint64(4)));
    EXPECT_TRUE(grid.FocusKey(2));
    EXPECT_EQ(journal->FieldByName("id")->AsInteger(), 2);
    // Rows the grid sorted itself stand away from their stored places.
    ClickHeader(summa);
    for (const int key : {4, 1, 6}) {
        ASSERT_TRUE(journal->Locate("id", key));
        EXPECT_EQ(grid.FocusedKey(), QVariant(qint64(key)));
        // After the sort the focused row is the key's place in display order; for example, id 4 is
        // at index 2 of 2, 5, 4, 3, 1, 6.
        EXPECT_EQ(grid.View()->currentIndex().row(),
                  ColumnTexts(grid, id).indexOf(QString::number(key)));
    }
}

TEST_F(JournalGridTest, StateImagesFollowTheOwnersCheckedKeys) {
    std::set<qint64> checked;
    grid.SetStateImagesVisible(true);
    // The grid keeps no check marks. It asks OnGetStateImage for each row's image, and a click on
    // the image calls OnStateImageClick, which here toggles the key in the set.
    grid.OnGetStateImage = [&](const TGridRow& row) {
        return checked.count(grid.KeyOf(row).toLongLong()) ? TStateImage::Checked
                                                           : TStateImage::Unchecked;
    };
    grid.OnStateImageClick = [&](const TGridRow& row, Qt::KeyboardModifiers) {
        const qint64 key = grid.KeyOf(row).toLongLong();
        if (!checked.erase(key)) {
            checked.insert(key);
        }
    };
    const QModelIndex third = FindRow(grid, id, "3");
    const QPoint image = grid.StateImageRect(third).center();
    EXPECT_EQ(grid.HitTest(grid.View()->viewport()->mapTo(&grid, image)).Area,
              THitArea::StateImage);
    // A click inside StateImageRect adds id 3, the image on the row's first visible column then
    // reads Checked, and a second click removes it.
    QTest::mouseClick(grid.View()->viewport(), Qt::LeftButton, {}, image);
    EXPECT_EQ(checked, std::set<qint64>({3}));
    EXPECT_EQ(grid.StateImageOf(third.siblingAtColumn(grid.VisibleColumns().front())),
              TStateImage::Checked);
    QTest::mouseClick(grid.View()->viewport(), Qt::LeftButton, {}, image);
    EXPECT_TRUE(checked.empty());
    // A click on the cell itself is no state-image click.
    QTest::mouseClick(grid.View()->viewport(), Qt::LeftButton, {},
                      CentreOf(third.siblingAtColumn(summa)));
    EXPECT_TRUE(checked.empty());
}

TEST_F(JournalGridTest, RowAndCellColoursComeFromTheCallbacks) {
    const QColor expensive(255, 200, 200);
    const QColor checkedGreen(171, 239, 200);
    // Rows over 1000 are ids 1 (1500) and 6 (4000). On id 1 the cell style wins for the currency
    // cell, which is green, while its summa cell keeps the row's red.
    grid.OnGetRowStyle = [&](const TGridRow& row, TCellStyle& style) {
        if (grid.RecordValue(row.Record, "Summa").toDouble() > 1000) {
            style.Background = expensive;
        }
    };
    grid.OnGetCellStyle = [&](const TGridRow& row, int column, TCellStyle& style) {
        if (column == currency && grid.RecordValue(row.Record, "Checked").toBool()) {
            style.Background = checkedGreen;
        }
    };
    // Focus goes to id 2, a row that is not sampled, so the focus highlight covers none of the
    // pixels read.
    grid.FocusKey(2);
    QApplication::processEvents();
    const QImage shot = grid.View()->viewport()->grab().toImage();
    const auto pixel = [&](const QString& key, int column) {
        const QRect cell = grid.View()->visualRect(FindRow(grid, id, key).siblingAtColumn(column));
        // Numbers stand at the right, text at the left: the other end is bare.
        const int x = column == summa ? cell.left() + 3 : cell.right() - 3;
        return QColor(shot.pixel(x, cell.center().y()));
    };
    EXPECT_EQ(pixel("6", summa), expensive);
    EXPECT_EQ(pixel("1", currency), checkedGreen);
    EXPECT_EQ(pixel("1", summa), expensive);
    // id 3's Summa is 300, under the limit.
    EXPECT_NE(pixel("3", summa), expensive);
    // Export and printing read the same colours row by row.
    QStringList coloured;
    grid.WalkRows([&](const QModelIndex& index, const TGridRow& row) {
        if (grid.RowStyle(row).Background == expensive) {
            coloured << grid.DisplayText(index, id);
        }
    });
    // RowStyle gives the same background outside painting, so ids 1 and 6 come out in display
    // order.
    EXPECT_EQ(coloured, QStringList({"1", "6"}));
}

TEST_F(JournalGridTest, AnEditedCellIsPostedWhenTheUserLeavesTheRow) {
    grid.BeginUpdate();
    grid.Column(comment).Editable = true;
    grid.EndUpdate();
    const QModelIndex cell = FindRow(grid, id, "3").siblingAtColumn(comment);
    grid.View()->setCurrentIndex(cell);
    grid.View()->setFocus();
    // Return opens a line editor on the current cell; typing into it alone leaves the data set in
    // browse.
    QTest::keyClick(grid.View(), Qt::Key_Return);
    auto* editor = grid.View()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("такси");
    EXPECT_EQ(journal->State(), dsBrowse);
    // Leaving the row commits the editor and posts the row.
    QTest::mouseClick(grid.View()->viewport(), Qt::LeftButton, {},
                      CentreOf(FindRow(grid, id, "5").siblingAtColumn(summa)));
    QApplication::processEvents();
    // Clicking a cell of another row closes the editor, writes the text and posts the row. The set
    // is then back in browse, the comment is stored and shown, and id 5 has the focus.
    EXPECT_EQ(journal->State(), dsBrowse);
    EXPECT_EQ(grid.FocusedKey(), QVariant(qint64(5)));
    ASSERT_TRUE(journal->Locate("id", 3));
    EXPECT_EQ(journal->FieldByName("Comment")->AsString(), "такси");
    EXPECT_EQ(grid.DisplayText(FindRow(grid, id, "3"), comment), "такси");
    // A column that is not editable opens no editor.
    grid.View()->setCurrentIndex(FindRow(grid, id, "3").siblingAtColumn(summa));
    QTest::keyClick(grid.View(), Qt::Key_Return);
    EXPECT_EQ(grid.View()->viewport()->findChild<QLineEdit*>(), nullptr);
}

TEST_F(JournalGridTest, HeadersDraggedWithinTheHeaderMoveTheColumn) {
    std::vector<std::pair<int, int>> drops;
    grid.OnColumnHeaderDropped = [&](int column, int position) {
        drops.emplace_back(column, position);
    };
    // A drop at x = 2, on the left edge of the first section, reports position 0 and makes summa
    // the first visible column.
    DropColumn(grid.Header()->viewport(), summa, {2, 5});
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], std::make_pair(summa, 0));
    EXPECT_EQ(grid.VisibleColumns().front(), summa);
}

TEST_F(JournalGridTest, BandsKeepTheirColumnsTogetherAndTheFixedBandFirst) {
    // A column joins a band by taking the index AddBand returned. Once bands are shown, the fixed
    // band comes first with account, and a point 3 pixels below the header's top lands in the band
    // row.
    const int fixed = grid.AddBand({"Счёт", true, true});
    grid.BeginUpdate();
    grid.Column(account).Band = fixed;
    grid.EndUpdate();
    grid.SetShowBands(true);
    EXPECT_EQ(grid.VisibleColumns().front(), account);
    EXPECT_TRUE(grid.Header()->ShowsBands());
    const THitInfo hit = grid.HitTest(grid.Header()->mapTo(&grid, QPoint(5, 3)));
    EXPECT_EQ(hit.Area, THitArea::Band);
    EXPECT_EQ(hit.Band, 0); // the first band shown is the fixed one
}

TEST_F(JournalGridTest, FlatRowsShowInATableAndGroupedRowsInATree) {
    grid.BeginUpdate();
    grid.Column(summa).Width = 77;
    grid.EndUpdate();
    grid.MoveColumn(summa, 0);
    ASSERT_TRUE(grid.FocusKey(4));
    // Flat rows use a QTableView and TreeView() is null. Grouping swaps in a tree with the same
    // row height, and ClearGrouping swaps back.
    EXPECT_EQ(grid.TreeView(), nullptr);
    EXPECT_NE(qobject_cast<QTableView*>(grid.View()), nullptr);
    const int rowHeight = grid.View()->visualRect(FindRow(grid, id, "4")).height();
    grid.GroupByColumn(currency);
    ASSERT_NE(grid.TreeView(), nullptr);
    grid.FullExpand();
    QApplication::processEvents();
    EXPECT_EQ(grid.View()->visualRect(FindRow(grid, id, "4")).height(), rowHeight);
    grid.ClearGrouping();
    EXPECT_EQ(grid.TreeView(), nullptr);
    // The columns and the focused row come along each time.
    EXPECT_EQ(grid.VisibleColumns().front(), summa);
    EXPECT_EQ(grid.Header()->sectionSize(summa), 77);
    EXPECT_EQ(grid.FocusedKey(), QVariant(qint64(4)));
    // Rows sized each by its own text need the tree too.
    grid.SetRowAutoHeight(true);
    EXPECT_NE(grid.TreeView(), nullptr);
    grid.SetRowAutoHeight(false);
    EXPECT_EQ(grid.TreeView(), nullptr);
    EXPECT_EQ(grid.FocusedKey(), QVariant(qint64(4)));
}

TEST_F(JournalGridTest, TheFixedBandStaysInPlaceWhenTheRowsScrollSideways) {
    // Rows 7 to 60 make the grid scroll down, and the smaller size below makes it scroll sideways.
    for (int key = 7; key <= 60; ++key) {
        AddJournalRow(*journal, {key, "руб", "Сейф", double(key), false, "запас"});
    }
    grid.resize(500, 300);
    const int fixed = grid.AddBand({"Счёт", true, true});
    grid.BeginUpdate();
    grid.Column(account).Band = fixed;
    grid.EndUpdate();
    grid.SetShowBands(true);
    grid.SetShowFooter(true);
    grid.FocusKey(3);
    QApplication::processEvents();
    // The fixed band's columns live in a view of their own beside the scrolling one.
    QAbstractItemView* fixedView = grid.FixedView();
    ASSERT_NE(fixedView, nullptr);
    const QModelIndex row = FindRow(grid, id, "3");
    const auto onGrid = [&](QAbstractItemView* view, const QModelIndex& index) {
        return view->viewport()->mapTo(&grid, view->visualRect(index).center());
    };
    const QPoint fixedCell = onGrid(fixedView, row.siblingAtColumn(account));
    const QPoint scrolledCell = onGrid(grid.View(), row.siblingAtColumn(summa));
    const QRect fixedArea(fixedView->mapTo(&grid, QPoint()), fixedView->size());
    // The fixed area is grabbed so it can be compared pixel for pixel after the scroll.
    const QImage before = grid.grab(fixedArea).toImage();

    grid.View()->horizontalScrollBar()->setValue(120);
    QApplication::processEvents();
    EXPECT_EQ(onGrid(fixedView, row.siblingAtColumn(account)), fixedCell);
    // After a 120-pixel scroll the fixed cell stays put, while the summa cell moves left by
    // exactly 120.
    EXPECT_EQ(onGrid(grid.View(), row.siblingAtColumn(summa)), scrolledCell - QPoint(120, 0));
    EXPECT_EQ(grid.grab(fixedArea).toImage(), before);
    // Hit tests name what is shown: the fixed cell, the moved one, the band.
    THitInfo hit = grid.HitTest(fixedCell);
    EXPECT_EQ(hit.Area, THitArea::Cell);
    EXPECT_EQ(hit.Column, account);
    hit = grid.HitTest(scrolledCell - QPoint(120, 0));
    EXPECT_EQ(hit.Column, summa);
    EXPECT_EQ(grid.HitTest(fixedView->mapTo(&grid, QPoint(5, 3))).Band, 0);
    const QPoint footer = grid.Footer()->mapTo(&grid, QPoint(0, 5));
    // In the footer only x matters: under the fixed cell the hit names account, and under the
    // moved summa cell it names summa.
    hit = grid.HitTest({fixedCell.x(), footer.y()});
    EXPECT_EQ(hit.Area, THitArea::Footer);
    EXPECT_EQ(hit.Column, account);
    EXPECT_EQ(grid.HitTest({scrolledCell.x() - 120, footer.y()}).Column, summa);
    // A cell made current by the keys comes out from under the fixed columns.
    grid.View()->setFocus();
    grid.SetFocusedColumn(currency);
    grid.View()->horizontalScrollBar()->setValue(120);
    // Left from currency reaches id, the first scrolling column. The view then scrolls so that
    // cell's left edge is at or right of the fixed view's width, not under it.
    QTest::keyClick(grid.View(), Qt::Key_Left);
    ASSERT_EQ(grid.FocusedColumn(), id);
    EXPECT_GE(grid.View()->visualRect(grid.FocusedIndex()).left(), fixedView->width());

    // The rows scroll up and down together, and a click in the fixed
    // columns focuses its row.
    grid.View()->verticalScrollBar()->setValue(20);
    QApplication::processEvents();
    const QModelIndex low = FindRow(grid, id, "30");
    // The same row sits at the same height in both views after a vertical scroll.
    EXPECT_EQ(onGrid(fixedView, low.siblingAtColumn(account)).y(),
              onGrid(grid.View(), low.siblingAtColumn(summa)).y());
    // A click in the fixed view focuses that row and moves the data set's cursor to id 30.
    QTest::mouseClick(fixedView->viewport(), Qt::LeftButton, {},
                      fixedView->visualRect(low.siblingAtColumn(account)).center());
    EXPECT_EQ(grid.FocusedKey(), QVariant(qint64(30)));
    EXPECT_EQ(journal->FieldByName("id")->AsInteger(), 30);
}

TEST_F(JournalGridTest, BestFitAndAutoWidth) {
    grid.BeginUpdate();
    grid.Column(account).Width = 20;
    grid.EndUpdate();
    // BestFit widens the account column from 20 to at least the width of "Кошелёк", one of its
    // texts.
    grid.BestFit();
    const int textWidth = grid.fontMetrics().horizontalAdvance("Кошелёк");
    EXPECT_GE(grid.Column(account).Width, textWidth);
    grid.SetAutoWidth(true);
    QApplication::processEvents();
    int total = 0;
    for (int column : grid.VisibleColumns()) {
        total += grid.Header()->sectionSize(column);
    }
    // With AutoWidth on, the visible sections fill the viewport, allowing one pixel of difference
    // per column.
    EXPECT_NEAR(total, grid.View()->viewport()->width(), grid.ColumnCount());
}

} // namespace
