// One typed character at 1,000 carets spread over a 100,000-line script: the
// key press as the view receives it (every caret's insertion in one undo
// step, the carets set afterwards), and the same followed by painting the
// visible area. A keystroke should fit in a frame (16 ms).
#include "BenchSupport.h"

#include <QBNXMultiCursorTextView/QBNXMultiCursorTextView.h>

#include <QApplication>
#include <QFont>
#include <QKeyEvent>
#include <QTextBlock>

namespace {

constexpr int LineCount = 100'000;
constexpr int CaretCount = 1'000;

QString script()
{
    const QString lines[] = {
        QStringLiteral("SELECT o.id, o.total, c.name FROM orders o JOIN customers c ON c.id = o.customer_id"),
        QStringLiteral("  WHERE o.total > 100 AND o.status <> 'cancelled'"),
        QStringLiteral("  ORDER BY o.created_at DESC;"),
        QStringLiteral("UPDATE items SET price = price * 1.05 WHERE category IN ('a', 'b');"),
    };
    QStringList all;
    all.reserve(LineCount);
    for (int i = 0; i < LineCount; ++i)
        all.append(lines[i % 4]);
    return all.join(u'\n');
}

// A shown view holding the script with a caret in column 10 of every 100th line.
std::unique_ptr<QBNXMultiCursorTextView> makeView()
{
    auto view = std::make_unique<QBNXMultiCursorTextView>();
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(13);
    view->setFont(font);
    view->resize(1280, 800);
    view->setPlainText(script());
    view->show();
    QApplication::processEvents();
    QList<QBNXRange> carets;
    for (int i = 0; i < CaretCount; ++i)
        carets.append(QBNXRange{view->document()->findBlockByNumber(i * (LineCount / CaretCount)).position() + 10, 0});
    view->setSelectedRanges(carets);
    QApplication::processEvents();
    return view;
}

void typeOneCharacter(QBNXMultiCursorTextView& view)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&view, &press);
}

void TypeAtThousandCarets(benchmark::State& state)
{
    const std::unique_ptr<QBNXMultiCursorTextView> view = makeView();
    if (view->insertionRanges().size() != CaretCount) {
        state.SkipWithError("the carets were not set");
        return;
    }
    for (auto _ : state)
        typeOneCharacter(*view);
    state.counters["carets"] = double(view->insertionRanges().size());
}

void TypeAtThousandCaretsAndPaint(benchmark::State& state)
{
    const std::unique_ptr<QBNXMultiCursorTextView> view = makeView();
    for (auto _ : state) {
        typeOneCharacter(*view);
        view->viewport()->repaint();
    }
    state.counters["carets"] = double(view->insertionRanges().size());
}

} // namespace

BENCHMARK(TypeAtThousandCarets)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(TypeAtThousandCaretsAndPaint)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return BenchSupport::runBenchmarks(argc, argv);
}
