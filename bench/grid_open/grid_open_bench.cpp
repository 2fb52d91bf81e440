// Binds the million-row money journal to the journal grid offscreen, in
// load-all mode, and measures in one run:
//   (a) the first paint and the scroll to the last row, against a plain
//       QTableView over a minimal model of the same rows and columns;
//   (b) a footer sum recompute and grouping by the currency name and then by
//       the source account name, against opening the data set.
// The last two lines read "grid/qt ratio: X" (the worst of (a)) and
// "grid/open ratio: Y" (the worst of (b)), ratios of medians.
//
//   grid_open_bench [--database FILE] [google benchmark flags]
//
// The database is the engine benchmark's (default: jet_query_bench.mdb in the
// working folder), generated once and kept.
#include "bench/support/budget_generator.h"
#include "bench/support/journal_sql.h"
#include "bench/support/timing.h"
#include "platform/db/ado_query.h"
#include "platform/db/data_source.h"
#include "platform/widgets/journal_grid.h"
#include "platform/widgets/record_values.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

namespace {

std::map<std::string, std::vector<double>> timings;

// Process CPU time since `start`: painting and opening are work of this
// process, and the wall clock would time the machine's other work as well.
double Seconds(double start) {
    return cpuSeconds() - start;
}

// The toolkit's floor: a table model that does nothing but hand out the
// stored cells' texts.
class TMinimalModel : public QAbstractTableModel {
public:
    explicit TMinimalModel(const TDataSet& set) : set_(set) {}
    int rowCount(const QModelIndex& = {}) const override { return set_.RecordCount(); }
    int columnCount(const QModelIndex& = {}) const override { return set_.FieldCount(); }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole) {
            return {};
        }
        return RecordDisplayText(*set_.Fields()[index.column()], set_.VisibleRows()[index.row()]);
    }

private:
    const TDataSet& set_;
};

void Paint(QWidget& widget) {
    widget.grab();
}

void OpenDataSet(TADOConnection& connection, TADOQuery& query) {
    query.SetConnection(&connection);
    query.SetParamCheck(false);
    query.SQL().SetText(MoneyJournalSql(true));
    query.Open();
}

// (a) for both views: the first paint, then the scroll to the last row.
template <typename Make>
void PaintAndScroll(benchmark::State& state, const std::string& name, Make make) {
    for (auto _ : state) {
        auto start = cpuSeconds();
        auto [widget, view] = make();
        widget->resize(1280, 800);
        widget->show();
        Paint(*widget);
        timings[name + " first paint"].push_back(Seconds(start));
        start = cpuSeconds();
        view->scrollToBottom();
        Paint(*widget);
        timings[name + " scroll to last"].push_back(Seconds(start));
        delete widget;
    }
}

void GridSummaryAndGrouping(benchmark::State& state, TDataSource& source) {
    for (auto _ : state) {
        TJournalGrid grid;
        grid.resize(1280, 800);
        grid.SetDataSource(&source);
        grid.BuildColumns();
        grid.SetShowFooter(true);
        grid.show();
        Paint(grid);
        const int summa = grid.ColumnByField("Summa");
        auto start = cpuSeconds();
        grid.RecomputeSummaries();
        benchmark::DoNotOptimize(grid.FooterCell(summa).Text);
        Paint(grid);
        timings["footer sum"].push_back(Seconds(start));
        start = cpuSeconds();
        grid.GroupByColumn(grid.ColumnByField("Currency_ID*Name"));
        grid.GroupByColumn(grid.ColumnByField("AccountFrom*Name"));
        Paint(grid);
        timings["grouping"].push_back(Seconds(start));
    }
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString path = takeDatabaseArgument(argc, argv);
    benchmark::Initialize(&argc, argv);
    ensureBudgetDatabase(path);

    TADOConnection connection;
    connection.SetConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + path);
    connection.SetLoginPrompt(false);
    connection.Open();
    // The set opened last is the one the grid shows.
    std::unique_ptr<TADOQuery> opened;
    for (int i = 0; i < TimedRuns; ++i) {
        opened = std::make_unique<TADOQuery>();
        const auto start = cpuSeconds();
        OpenDataSet(connection, *opened);
        timings["open data set"].push_back(Seconds(start));
    }
    TADOQuery& journal = *opened;
    TDataSource source;
    source.SetDataSet(&journal);
    std::printf("rows: %d, columns: %d\n", journal.RecordCount(), journal.FieldCount());

    benchmark::RegisterBenchmark("qt_table_view",
                                 [&](benchmark::State& state) {
                                     PaintAndScroll(state, "qt", [&] {
                                         auto* view = new QTableView;
                                         view->setModel(new TMinimalModel(journal));
                                         view->model()->setParent(view);
                                         return std::pair<QWidget*, QAbstractItemView*>(view, view);
                                     });
                                 })
        ->Iterations(1)
        ->Repetitions(TimedRuns)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("journal_grid",
                                 [&](benchmark::State& state) {
                                     PaintAndScroll(state, "grid", [&] {
                                         auto* grid = new TJournalGrid;
                                         grid->SetDataSource(&source);
                                         grid->BuildColumns();
                                         return std::pair<QWidget*, QAbstractItemView*>(
                                             grid, grid->View());
                                     });
                                 })
        ->Iterations(1)
        ->Repetitions(TimedRuns)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("grid_footer_and_grouping", GridSummaryAndGrouping,
                                 std::ref(source))
        ->Iterations(1)
        ->Repetitions(TimedRuns)
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    for (const auto& [name, values] : timings) {
        std::printf("%s: median %.1f ms\n", name.c_str(), median(values) * 1e3);
    }
    const auto ratio = [](const std::string& a, const std::string& b) {
        const double floor = median(timings[b]);
        return floor > 0 ? median(timings[a]) / floor : 0;
    };
    const double qtRatio = std::max(ratio("grid first paint", "qt first paint"),
                                    ratio("grid scroll to last", "qt scroll to last"));
    const double openRatio =
        std::max(ratio("footer sum", "open data set"), ratio("grouping", "open data set"));
    std::printf("grid/qt ratio: %.3f\n", qtRatio);
    std::printf("grid/open ratio: %.3f\n", openRatio);
    return 0;
}
