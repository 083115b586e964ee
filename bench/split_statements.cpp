// Every query run starts with a split: the statement splitter over a 100 MB
// script (as strings, and as the ranges the query splitter takes), beside a
// plain memchr line count (the floor) and SQLite's own sqlite3_complete used
// as a splitter over the same text.
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizer.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>

#include "BenchSupport.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstring>
#include <limits>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

constexpr qsizetype ScriptSize = 100 * 1000 * 1000;

// A mix of INSERTs, procedure bodies with BEGIN ... END, dollar-quoted
// functions, comments and strings holding delimiters.
const QByteArray& scriptBytes()
{
    static const QByteArray bytes = [] {
        const char* const templates[] = {
            "INSERT INTO orders (id, customer, note, total) VALUES (%d, 'Customer %d', 'said: \"ok; thanks\"', 12.5);\n",
            "INSERT INTO log (level, message) VALUES (3, 'done'), (2, 'warn: disk 90%%; id %d');\n",
            "-- nightly batch %d; do not edit\n"
            "/* block comment; with a delimiter */ UPDATE stock SET qty = qty - 1 WHERE item = 'A;B' AND id = %d;\n",
            "CREATE PROCEDURE refresh_%d()\nBEGIN\n  DECLARE n INT DEFAULT 0;\n  IF n > 0 THEN\n"
            "    UPDATE t SET a = a + 1 WHERE b = %d;\n  END IF;\n"
            "  SELECT CASE WHEN n = 0 THEN 'none' ELSE 'some' END;\nEND;\n",
            "CREATE FUNCTION f_%d() RETURNS int AS $$\nBEGIN\n  RETURN %d; -- the answer; always\nEND;\n"
            "$$ LANGUAGE plpgsql;\n",
            "CREATE FUNCTION g_%d() RETURNS text AS $body$ SELECT 'x;y' || %d; $body$ LANGUAGE sql;\n",
            "SELECT o.id, o.total, c.name FROM orders o JOIN customers c ON c.id = o.customer WHERE o.id > %d "
            "ORDER BY %d;\n",
        };
        const int weights[] = {4, 3, 1, 1, 1, 1, 2};
        QByteArray text;
        text.reserve(ScriptSize + 1024);
        char line[512];
        for (int i = 0; text.size() < ScriptSize; ++i) {
            for (int kind = 0; kind < int(std::size(templates)); ++kind) {
                for (int repeat = 0; repeat < weights[kind]; ++repeat) {
                    const int length = std::snprintf(line, sizeof line, templates[kind], i, i);
                    text.append(line, length);
                }
            }
        }
        // Cut at a line end so that the last statement is whole.
        text.truncate(text.lastIndexOf('\n', ScriptSize) + 1);
        return text;
    }();
    return bytes;
}

const QString& scriptText()
{
    static const QString text = QString::fromUtf8(scriptBytes());
    return text;
}

void StatementSplitter(benchmark::State& state)
{
    const QString& text = scriptText();
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    options->setAllowNestedMultilineComments(true);
    options->setIsPostgres(true);
    // One untimed split first: the pieces' memory is then the process's own,
    // as in an application that splits again and again, and the first
    // touch of fresh pages (very slow on virtual machines) is not measured.
    qsizetype statements = SQLHighlighter::splitQueriesBySemiQuote(text, options).size();
    for (auto _ : state) {
        const QStringList pieces = SQLHighlighter::splitQueriesBySemiQuote(text, options);
        statements = pieces.size();
        benchmark::DoNotOptimize(statements);
    }
    state.counters["statements"] = double(statements);
    state.SetBytesProcessed(state.iterations() * scriptBytes().size());
}

// The same split as ranges of the script, as the query splitter takes it:
// each statement is copied once, by the caller that keeps it.
void StatementRanges(benchmark::State& state)
{
    const QString& text = scriptText();
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    options->setAllowNestedMultilineComments(true);
    options->setIsPostgres(true);
    qsizetype statements = 0;
    for (auto _ : state) {
        const QList<QBRange> ranges = SQLHighlighter::splitRangesBySemiQuote(text, options);
        statements = ranges.size();
        benchmark::DoNotOptimize(statements);
    }
    state.counters["statements"] = double(statements);
    state.SetBytesProcessed(state.iterations() * scriptBytes().size());
}

void TokenizerWalk(benchmark::State& state)
{
    const QString& text = scriptText();
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    options->setAllowNestedMultilineComments(true);
    for (auto _ : state) {
        qint64 tokens = 0;
        SQLMetadataTokenizer tokenizer(text, options);
        tokenizer.enumerateTokensWithBlock([&tokens](const QBTokenizerTokenPointer&, quint64, bool&) { ++tokens; });
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(state.iterations() * scriptBytes().size());
}

void MemchrLineCount(benchmark::State& state)
{
    const QByteArray& bytes = scriptBytes();
    for (auto _ : state) {
        qint64 lines = 0;
        const char* position = bytes.constData();
        const char* end = position + bytes.size();
        while ((position = static_cast<const char*>(std::memchr(position, '\n', end - position)))) {
            ++lines;
            ++position;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * scriptBytes().size());
}

// SQLite's own way of cutting a script, as its shell does: gather the
// input line by line and, after each line holding a ";", ask
// sqlite3_complete whether what was gathered ends in a whole statement. The
// shell hands that text to its prepare loop, which takes it apart one
// statement at a time: gathered text can hold several (two on one line), so
// it is cut at each ";" that completes a statement; the blanks and comments
// after the last stay with it. Like the splitter above, it answers every
// statement's text.
void cutStatements(std::string& gathered, std::vector<std::string>& pieces)
{
    const std::size_t first = gathered.find(';');
    std::size_t from = 0;
    if (gathered.find(';', first + 1) != std::string::npos) {
        std::size_t pending = std::string::npos; // the end of a statement not yet handed out
        for (std::size_t semicolon = first; semicolon != std::string::npos;
             semicolon = gathered.find(';', semicolon + 1)) {
            // Asked from the start of the statement this ";" may end.
            const std::size_t statementStart = pending == std::string::npos ? from : pending;
            const char saved = gathered[semicolon + 1];
            gathered[semicolon + 1] = '\0';
            const bool complete = sqlite3_complete(gathered.c_str() + statementStart);
            gathered[semicolon + 1] = saved;
            if (complete) {
                if (pending != std::string::npos) {
                    pieces.emplace_back(gathered, from, pending - from);
                    from = pending;
                }
                pending = semicolon + 1;
            }
        }
    }
    // The only or the last statement, with what follows it.
    if (from == 0)
        pieces.push_back(std::move(gathered));
    else
        pieces.emplace_back(gathered, from);
    gathered = std::string();
}

void SQLiteCompleteSplitter(benchmark::State& state)
{
    const QByteArray& bytes = scriptBytes();
    const char* data = bytes.constData();
    const char* end = data + bytes.size();
    qsizetype statements = 0;
    auto split = [&] {
        std::vector<std::string> pieces;
        std::string gathered;
        const char* line = data;
        while (line < end) {
            const char* lineEnd = static_cast<const char*>(std::memchr(line, '\n', end - line));
            lineEnd = lineEnd ? lineEnd + 1 : end;
            gathered.append(line, lineEnd - line);
            if (std::memchr(line, ';', lineEnd - line) && sqlite3_complete(gathered.c_str()))
                cutStatements(gathered, pieces);
            line = lineEnd;
        }
        // A trailing blank rest is dropped, as the splitter above drops it.
        if (gathered.find_first_not_of(" \t\r\n") != std::string::npos)
            pieces.push_back(std::move(gathered));
        return pieces;
    };
    // Untimed once, as for the splitter above.
    split();
    for (auto _ : state) {
        const std::vector<std::string> pieces = split();
        statements = qsizetype(pieces.size());
        benchmark::DoNotOptimize(statements);
    }
    state.counters["statements"] = double(statements);
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(StatementSplitter)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(StatementRanges)->Unit(benchmark::kMillisecond)->MinTime(3);
BENCHMARK(TokenizerWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(MemchrLineCount)->Unit(benchmark::kMillisecond);
BENCHMARK(SQLiteCompleteSplitter)->Unit(benchmark::kMillisecond)->MinTime(3);

int main(int argc, char** argv)
{
    // Both splitters hand out every statement as a string of its own: keep
    // freed memory in the process, as a long-running application's heap is,
    // so that the kernel's first touch of fresh pages (slow on virtual
    // machines) is not what is measured.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    return BenchSupport::runBenchmarks(argc, argv);
}
