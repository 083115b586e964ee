// The SQL editor with a generated 10 MB script (9,999,000 UTF-16 units, just
// under the highlighting limit): opening it (text set, laid out, shown,
// parsed and the visible part coloured, offscreen), and one character typed
// at its end and at its middle, each keystroke followed by the colouring
// pass and the paint the view makes after it. Targets: open under 1 s, a
// keystroke under 16 ms.
#include "BenchSupport.h"

#include <MorrowCore/Highlighting/QBHighlightWordCacheHelper.h>
#include <MorrowCore/Highlighting/SQLHighligherDelegate.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <QBSharedOSX/Editor/QBTextView.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>

namespace {

constexpr qsizetype ScriptLength = 9'999'000;

QString script()
{
    const QString lines[] = {
        QStringLiteral("INSERT INTO orders (id, customer_id, total, status) VALUES (%1, 42, 199.95, 'shipped');"),
        QStringLiteral("-- batch %1 of the nightly import"),
        QStringLiteral("UPDATE customers SET last_order_id = %1 WHERE id = 42 AND region <> \"north\";"),
        QStringLiteral("SELECT o.id, SUM(i.price * i.quantity) FROM orders o JOIN items i ON i.order_id = o.id "
                       "WHERE o.id = %1 GROUP BY o.id; /* check */"),
    };
    QString text;
    text.reserve(ScriptLength + 200);
    for (int i = 0; text.size() < ScriptLength; ++i) {
        text += lines[i % 4].arg(i);
        text += u'\n';
    }
    text.truncate(ScriptLength);
    return text;
}

class FallbackCaches : public SQLHighligherDelegate {
public:
    QList<QBHighlightWordCachePointer> highlightCachesWithExtraDatabases(const QStringList&) override
    {
        return {QBHighlightWordCacheHelper::fallbackCache()};
    }
    std::optional<QStringList> tableNames() override { return std::nullopt; }
    std::optional<QStringList> columnNames() override { return std::nullopt; }
};

struct Editor {
    FallbackCaches caches;
    std::unique_ptr<QBTextView> view;
    std::shared_ptr<SQLHighlighter> highlighter;

    ~Editor()
    {
        if (highlighter)
            highlighter->setSqlDelegate(nullptr);
    }
};

// What opening a script does: a new editor, its highlighter, the text, the
// window shown and the visible part coloured.
std::unique_ptr<Editor> open(const QString& text)
{
    // As a user's preferences have it by default: colouring on.
    MorrowApplicationPreferences::sharedInstance().setEnableSyntaxHighlighting(true);
    MorrowApplicationPreferences::sharedInstance().setShowLineNumbers(true);
    MorrowApplicationPreferences::sharedInstance().setQueryEditorLineWrap(true);
    auto editor = std::make_unique<Editor>();
    editor->view = std::make_unique<QBTextView>();
    editor->highlighter = std::make_shared<SQLHighlighter>(editor->view->document());
    editor->highlighter->setSqlDelegate(&editor->caches);
    editor->view->setSyntaxHighlighter(editor->highlighter);
    editor->view->resize(1280, 800);
    editor->view->setPlainText(text);
    editor->view->show();
    QApplication::processEvents();
    editor->view->doHighlightCurrentVisibileRange(false);
    editor->view->viewport()->repaint();
    return editor;
}

void typeOneCharacter(QBTextView& view)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&view, &press);
    // The colouring pass the edit queued, then the paint.
    view.doHighlightCurrentVisibileRange(false);
    view.viewport()->repaint();
}

void OpenTenMegabyteScript(benchmark::State& state)
{
    const QString text = script();
    qint64 entries = 0;
    for (auto _ : state) {
        const std::unique_ptr<Editor> editor = open(text);
        entries = editor->highlighter->syntaxHighlightEntries().count();
        state.PauseTiming();
        editor->view->cleanup();
        state.ResumeTiming();
    }
    state.counters["entries"] = double(entries);
}

void typeAt(benchmark::State& state, double fraction)
{
    const std::unique_ptr<Editor> editor = open(script());
    QBTextView& view = *editor->view;
    const qint64 position = qint64(double(view.textLength()) * fraction);
    view.setSelectedRange(QBNXRange{position, 0});
    view.scrollRangeToVisible(QBNXRange{position, 0});
    QApplication::processEvents();
    view.doHighlightCurrentVisibileRange(false);
    for (auto _ : state)
        typeOneCharacter(view);
    QApplication::processEvents();
    state.counters["length"] = double(view.textLength());
    state.counters["entries"] = double(editor->highlighter->syntaxHighlightEntries().count());
}

void TypeAtEnd(benchmark::State& state)
{
    typeAt(state, 1.0);
}

void TypeAtMiddle(benchmark::State& state)
{
    typeAt(state, 0.5);
}

} // namespace

BENCHMARK(OpenTenMegabyteScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(TypeAtEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50)->Repetitions(3);
BENCHMARK(TypeAtMiddle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50)->Repetitions(3);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return BenchSupport::runBenchmarks(argc, argv);
}
