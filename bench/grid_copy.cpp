// The grid's text copies and filter on large selections, without widgets:
// a delimited copy of 1,000,000 cells (the size that goes to the background)
// and a two-rule filter over 100,000 rows.
#include <QBSharedOSX/Grid/QBCopyPasteTableView.h>
#include <QBSharedOSX/Grid/QBFilterTableViewLogic.h>

#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>

#include "BenchSupport.h"

#include <QCoreApplication>

namespace {

void BM_DelimitedCopyMillionCells(benchmark::State& state)
{
    const qint64 rows = 100000;
    const qint64 columns = 10;
    QList<QBRowAndCol> cells;
    cells.reserve(rows * columns);
    // Cells are listed row by row, with the columns ascending inside each row. The list is built
    // before the timed loop, so only the copy is measured.
    for (qint64 r = 0; r < rows; ++r)
        for (qint64 c = 0; c < columns; ++c)
            cells.append(QBRowAndCol(r, c));
    QStringList titles;
    for (qint64 c = 0; c < columns; ++c)
        titles.append(QStringLiteral("column_%1").arg(c));
    // Odd columns give text holding the delimiter, even ones a number: row 3 gives "text, 3" in
    // column 5 and 12 in column 4.
    auto value = [](qint64 r, qint64 c) {
        return c % 2 ? QVariant(QStringLiteral("text, %1").arg(r)) : QVariant(r * c);
    };
    for (auto _ : state) {
        const auto text = QBCopyPasteTableView::delimitedText(cells, value, titles, true, u',', u'"', true, nullptr);
        benchmark::DoNotOptimize(text);
    }
    // Counts cells, so the reported rate is cells per second, not rows.
    state.SetItemsProcessed(state.iterations() * rows * columns);
}
BENCHMARK(BM_DelimitedCopyMillionCells)->Unit(benchmark::kMillisecond);

void BM_FilterHundredThousandRows(benchmark::State& state)
{
    QBFilterTableViewLogic logic;
    logic.setColumnNames({QStringLiteral("id"), QStringLiteral("name")});
    logic.setColumnTypes({MorrowGridDataTypeInteger, MorrowGridDataTypeText});
    // Each rule is a column name, an operator and a value, all as text. Row 507 meets both rules,
    // row 508 only the first and row 7 only the second.
    logic.setPredicateValues(QList<QStringList>{{QStringLiteral("id"), QStringLiteral(">"), QStringLiteral("500")},
                                                {QStringLiteral("name"), QStringLiteral("contains"), QStringLiteral("7")}});
    QList<QVariantList> rows;
    for (qint64 r = 0; r < 100000; ++r)
        rows.append({QVariant(r), QVariant(QStringLiteral("name %1").arg(r))});
    for (auto _ : state) {
        qint64 kept = 0;
        // Summing the matches gives the loop a result that depends on every call, which
        // DoNotOptimize then keeps alive.
        for (const QVariantList& row : rows)
            kept += logic.doesRowMatchFilter(row) ? 1 : 0;
        benchmark::DoNotOptimize(kept);
    }
    // The rate covers every row tested, whether or not it was kept.
    state.SetItemsProcessed(state.iterations() * rows.size());
}
BENCHMARK(BM_FilterHundredThousandRows)->Unit(benchmark::kMillisecond);

} // namespace

// A QCoreApplication has no GUI support, so nothing run from here may create a widget.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return BenchSupport::runBenchmarks(argc, argv);
}
