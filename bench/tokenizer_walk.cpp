// The editor tokenizes on every keystroke: the character walk and the word
// split over a large SQL text, beside a plain memchr line count as the floor.
#include <QBCore/Extensions/StringFastEnumeration.h>
#include <QBCore/Tokenizer/QBWhitespaceTokenizer.h>

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QString>

#include <cstring>

namespace {

// Three benchmarks share one 50 MiB ASCII text, built once in function-local statics: sqlBytes()
// makes the bytes and sqlText() converts them to UTF-16. Each benchmark fetches its text before
// the timed loop, so neither building nor converting is measured. Throughput is reported against
// TextSize in all three, although the two QString benchmarks read two bytes in memory per
// character.
constexpr qsizetype TextSize = 50 * 1024 * 1024;

const QByteArray& sqlBytes()
{
    static const QByteArray bytes = [] {
        const QByteArray statements[] = {
            "SELECT o.id, o.total, c.name FROM orders o JOIN customers c ON c.id = o.customer_id WHERE o.total > 100;\n",
            "UPDATE \"items\" SET price = price * 1.05, note = 'raised (5%)' WHERE category IN ('a', 'b');\n",
            "INSERT INTO log(level, message) VALUES (3, 'done'), (2, 'warn: [disk] 90/100');\n",
            "\t-- comment line with tabs\n",
        };
        QByteArray text;
        text.reserve(TextSize + 256);
        for (int i = 0; text.size() < TextSize; ++i)
            text += statements[i % 4];
        // The last append can overshoot, and this cuts the text to exactly TextSize, possibly in
        // the middle of a statement. Every statement is ASCII, so no character is split and the
        // QString has TextSize code units too.
        text.truncate(TextSize);
        return text;
    }();
    return bytes;
}

const QString& sqlText()
{
    static const QString text = QString::fromUtf8(sqlBytes());
    return text;
}

void CharacterWalk(benchmark::State& state)
{
    const QString& text = sqlText();
    for (auto _ : state) {
        qint64 lines = 0;
        QBString::enumerateCharactersWithBlock(text, [&lines](char16_t, char16_t current, char16_t, qint64, bool&) {
            lines += current == u'\n';
        });
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * TextSize);
}

void WordSplit(benchmark::State& state)
{
    const QString& text = sqlText();
    for (auto _ : state) {
        qint64 tokens = 0;
        // Built inside the loop, so each pass walks from the start of the text and the tokenizer's
        // construction is part of the time.
        QBWhitespaceTokenizer tokenizer(text, true, true);
        tokenizer.enumerateTokensWithBlock([&tokens](const QBTokenizerTokenPointer&, quint64, bool&) { ++tokens; });
        benchmark::DoNotOptimize(tokens);
    }
    state.SetBytesProcessed(state.iterations() * TextSize);
}

void MemchrLineCount(benchmark::State& state)
{
    const QByteArray& bytes = sqlBytes();
    for (auto _ : state) {
        qint64 lines = 0;
        const char* position = bytes.constData();
        const char* end = position + bytes.size();
        while ((position = static_cast<const char*>(std::memchr(position, '\n', end - position)))) {
            ++lines;
            // Steps past the newline just found, or memchr would return it forever. After a final
            // newline the remaining length is 0, memchr returns null and the loop ends.
            ++position;
        }
        benchmark::DoNotOptimize(lines);
    }
    state.SetBytesProcessed(state.iterations() * TextSize);
}

} // namespace

BENCHMARK(CharacterWalk)->Unit(benchmark::kMillisecond);
BENCHMARK(WordSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(MemchrLineCount)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
