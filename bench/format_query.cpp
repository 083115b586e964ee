// Format Query over a 5,000-line script (the size that once held the window
// for seconds), with upper-case keywords as the preference offers, beside
// the statement split every run of the same script makes: the ratio says
// what laying the text out costs over reading it once.
#include <MorrowCore/Formatter/MorrowQueryFormatter.h>
#include <MorrowCore/Formatter/MorrowQueryFormatterSettings.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QString>
#include <QStringList>

namespace {

constexpr int ScriptLines = 5000;

// Joins, subqueries, CASE, inserts, comments on their own lines and after
// code, strings holding keywords and delimiters.
const QString& script()
{
    static const QString text = [] {
        const QStringList templates{
            QStringLiteral("select o.id, o.total, c.name as customer_%1 from orders o join customers c on c.id = o.customer"),
            QStringLiteral("where o.created > '2024-01-0%1' and o.status in ('paid', 'shipped; done') order by o.total desc;"),
            QStringLiteral("-- nightly totals %1"),
            QStringLiteral("insert into totals (day, amount) select date(created), sum(total) from orders group by 1 having sum(total) > %1;"),
            QStringLiteral("update stock set qty = qty - 1 where item = 'select %1' and exists (select 1 from holds h where h.item = stock.item);"),
            QStringLiteral("select case when n > %1 then 'many' else 'few' end as size, count(*) from (select count(*) n from items group by kind) k"),
            QStringLiteral("group by size; /* counts by %1 */"),
        };
        QString text;
        for (int line = 0; line < ScriptLines; ++line)
            text += templates.at(line % templates.size()).arg(line % 9 + 1) + u'\n';
        return text;
    }();
    return text;
}

MorrowQueryFormatterSettingsPointer settings()
{
    auto settings = std::make_shared<MorrowQueryFormatterSettings>();
    settings->keywords = {QStringLiteral("select"), QStringLiteral("from"),  QStringLiteral("where"), QStringLiteral("join"),
                          QStringLiteral("on"),     QStringLiteral("and"),   QStringLiteral("order"), QStringLiteral("by"),
                          QStringLiteral("group"),  QStringLiteral("case"),  QStringLiteral("when"),  QStringLiteral("then"),
                          QStringLiteral("else"),   QStringLiteral("end"),   QStringLiteral("insert"), QStringLiteral("into"),
                          QStringLiteral("update"), QStringLiteral("set"),   QStringLiteral("exists"), QStringLiteral("having"),
                          QStringLiteral("as"),     QStringLiteral("in"),    QStringLiteral("desc")};
    settings->keywords.sort();
    settings->keywordAction = MorrowQueryFormatterActionUppercase;
    settings->tabString = QStringLiteral("    ");
    return settings;
}

void FormatQuery5000Lines(benchmark::State& state)
{
    const QString& text = script();
    qsizetype length = 0;
    for (auto _ : state) {
        const QString formatted = MorrowQueryFormatter::prettyPrintQuery(text, settings());
        length = formatted.size();
        benchmark::DoNotOptimize(length);
    }
    state.counters["lines"] = ScriptLines;
    state.counters["formatted_chars"] = double(length);
}

// The floor: the split that any run of the script makes.
void StatementSplit5000Lines(benchmark::State& state)
{
    const QString& text = script();
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    qsizetype statements = 0;
    for (auto _ : state) {
        statements = SQLHighlighter::splitQueriesBySemiQuote(text, options).size();
        benchmark::DoNotOptimize(statements);
    }
    state.counters["statements"] = double(statements);
}

BENCHMARK(FormatQuery5000Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(StatementSplit5000Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    // The formatter's preferences read the theme's fonts.
    QGuiApplication application(argc, argv);
    return BenchSupport::runBenchmarks(argc, argv);
}
