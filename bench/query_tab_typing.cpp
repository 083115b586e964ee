// Typing in the SQL editor of a query tab, as a user's keys go: each key
// press and release goes through the widget, then the event loop runs until
// the view has painted what the key changed (the colouring pass it queued
// included). Two tabs side by side, one with a 3 MB script shaped like a
// pg_dump (settings, CREATE TABLEs, INSERT lines, functions, constraints and
// indexes) and one with a 2-line script, pair by pair in one run: 200
// letters typed at the end of each; 100 PageDowns and 100 Downs from the
// top; 100 Rights from the middle; 100 Returns and 100 closing brackets at
// the end; 100 moves of the middle line down; and 100 PageDowns and 100
// moves of the middle line in a dump a fifth as long, against the 3 MB one. Targets: the 3 MB figures
// within 1.5 times the small ones, under 2 ms a key. The 2-line script shows
// no scroll bars and has nothing to scroll, and a movement key soon has
// nothing to move in it, so its figure is that of a key that repaints
// little; the 3 MB figure of a movement key is that of a screen of new lines
// laid out and painted, with both scroll bars.
#include "BenchSupport.h"
#include "CompletionConnection.h"
#include "DumpScript.h"

#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <QBSharedOSX/Documents/MainTabViewController.h>
#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Documents/QBTabViewItem.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Tabs/TabRecoveryFiles.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <chrono>

namespace {

constexpr qsizetype LargeScriptLength = 3 * 1024 * 1024;
constexpr int LettersTyped = 200;
constexpr int KeysPressed = 100;

QString smallScript()
{
    return QStringLiteral("SELECT id, total FROM public.orders_1\nWHERE customer_id = 42;\n");
}

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
    qint64 paints = 0;
};

// A query tab in a window of its own, on a placeholder connection with an
// in-memory completion cache, holding the script; shown, laid out, coloured.
// From a file, the tab is the one the application opens for a script file
// (its document compares each key's change with the file's text).
struct Tab {
    std::shared_ptr<CompletionBench::BenchDBC> dbc;
    QWidget window;
    QBQueryTabViewController* tab = nullptr;
    PaintCounter counter;
    QTemporaryDir folder;
    MainTabViewController* tabs = nullptr;

    explicit Tab(const QString& script, bool fromFile = false)
    {
        dbc = CompletionBench::makeConnection(2, 50, 6, [](int schema, int table) {
            return QStringLiteral("orders_%1_%2").arg(schema).arg(table);
        });
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        window.resize(1280, 800);
        if (fromFile) {
            TabRecoveryFiles::setRecoverPathBaseDirectory(folder.filePath(QStringLiteral("Recovery")));
            TabRecoveryFiles::setStateDirectory(folder.filePath(QStringLiteral("state")));
            MorrowAppStateHelper::sharedInstance().setHasRestoredState(true);
            SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
            const QString path = folder.filePath(QStringLiteral("dump.sql"));
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(script.toUtf8());
            file.close();
            tabs = new MainTabViewController(&window);
            layout->addWidget(tabs);
            window.show();
            QBError error;
            SQLDocument* document = SQLDocument::makeForURL(QUrl::fromLocalFile(path), &error);
            bool loaded = false;
            QObject::connect(document, &SQLDocument::queryLoaded, &window, [&loaded] { loaded = true; });
            tabs->addTabForDocument(document);
            QElapsedTimer waited;
            waited.start();
            while (!loaded && waited.elapsed() < 120000)
                QApplication::processEvents(QEventLoop::AllEvents, 5);
            tab = qobject_cast<QBQueryTabViewController*>(document->tabViewController());
            tab->setDbc(dbc);
        } else {
            tab = new QBQueryTabViewController(&window);
            layout->addWidget(tab);
            tab->loadViewIfNeeded();
            tab->setDbc(dbc);
            tab->setQueryText(script);
            window.show();
        }
        QBTextView* view = editor();
        view->viewport()->installEventFilter(&counter);
        view->setFocus();
        settle();
    }
    ~Tab()
    {
        editor()->viewport()->removeEventFilter(&counter);
        if (tabs) {
            // Typed into and not saved: closed without a question.
            for (QBTabViewItem* item : tabs->items())
                tabs->actuallyCloseTab(item);
            SQLDocument::setTabFactory({});
            return;
        }
        tab->cleanup();
    }
    QBTextView* editor() const { return tab->queryTextView(); }

    // Runs the event loop until a pass of it paints nothing more: the key's
    // own repaint and the one of the colouring pass it queued are done.
    void untilPainted()
    {
        for (int pass = 0;; ++pass) {
            const qint64 before = counter.paints;
            QApplication::processEvents();
            if (counter.paints == before && pass >= 1)
                return;
        }
    }
    // Everything the opening queued, timers included.
    void settle()
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 400)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    void key(Qt::Key key, const QString& text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QBTextView* view = editor();
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(view, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(view, &release);
        untilPainted();
    }
    // Seconds for the keys.
    double typeLetters(int count)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i) {
            const char16_t letter = u'a' + char16_t(i % 26);
            key(Qt::Key(Qt::Key_A + i % 26), QString(QChar(letter)));
        }
        return BenchSupport::secondsSince(start);
    }
    // Seconds for the keys, pressed in turn.
    double keys(int count, const QList<Qt::Key>& pressed, Qt::KeyboardModifiers modifiers, const QString& text)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < count; ++i)
            key(pressed.at(i % pressed.size()), text, modifiers);
        return BenchSupport::secondsSince(start);
    }
    // The caret at a fraction of the text's length, shown.
    void caretAt(double fraction)
    {
        QBTextView* view = editor();
        view->setSelectedRange(QBNXRange{qint64(double(view->textLength()) * fraction), 0});
        view->ensureCursorVisible();
        settle();
    }
};

void setPreferences()
{
    // As a user's preferences have them by default, colouring and line numbers on.
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    preferences.setEnableSyntaxHighlighting(true);
    preferences.setShowLineNumbers(true);
}

void report(benchmark::State& state, double large, double small, int keys)
{
    state.counters["large_ms_per_key"] = large * 1000.0 / keys;
    state.counters["small_ms_per_key"] = small * 1000.0 / keys;
    state.counters["ratio_large_vs_small"] = small > 0 ? large / small : 0;
}

// 200 letters typed at the end and in the middle of a 50 MB dump (1.3
// million lines) opened from its file, against the 2-line script.
void TypeLettersInFiftyMegabyteFile(benchmark::State& state)
{
    setPreferences();
    Tab large(BenchDump::copyScript(50 * 1000 * 1000), true);
    Tab small(smallScript());
    double largeSeconds = 0;
    double smallSeconds = 0;
    for (auto _ : state) {
        for (const double at : {1.0, 0.5}) {
            large.caretAt(at);
            small.caretAt(at);
            const double l = large.typeLetters(LettersTyped);
            const double s = small.typeLetters(LettersTyped);
            state.SetIterationTime(l);
            largeSeconds += l;
            smallSeconds += s;
        }
    }
    report(state, largeSeconds, smallSeconds, 2 * LettersTyped * int(state.iterations()));
    state.counters["length"] = double(large.editor()->textLength());
    state.counters["lines"] = double(large.editor()->document()->blockCount());
}

void TypeLettersAtEnd(benchmark::State& state)
{
    setPreferences();
    Tab large(BenchDump::script(LargeScriptLength));
    Tab small(smallScript());
    double largeSeconds = 0;
    double smallSeconds = 0;
    for (auto _ : state) {
        large.caretAt(1);
        small.caretAt(1);
        const double l = large.typeLetters(LettersTyped);
        const double s = small.typeLetters(LettersTyped);
        state.SetIterationTime(l);
        largeSeconds += l;
        smallSeconds += s;
    }
    report(state, largeSeconds, smallSeconds, LettersTyped * int(state.iterations()));
    state.counters["length"] = double(large.editor()->textLength());
}

// Presses of a key from a point of each script (a fraction of its length).
// The small script is the 2-line one unless another is given.
void pressKeys(benchmark::State& state, const QList<Qt::Key>& pressed, Qt::KeyboardModifiers modifiers,
               double fraction, const QString& text = QString(), const QString& smallText = smallScript())
{
    setPreferences();
    Tab large(BenchDump::script(LargeScriptLength));
    Tab small(smallText);
    double largeSeconds = 0;
    double smallSeconds = 0;
    for (auto _ : state) {
        large.caretAt(fraction);
        small.caretAt(fraction);
        const double l = large.keys(KeysPressed, pressed, modifiers, text);
        const double s = small.keys(KeysPressed, pressed, modifiers, text);
        state.SetIterationTime(l);
        largeSeconds += l;
        smallSeconds += s;
    }
    report(state, largeSeconds, smallSeconds, KeysPressed * int(state.iterations()));
}

void PageDownFromTop(benchmark::State& state)
{
    pressKeys(state, {Qt::Key_PageDown}, Qt::NoModifier, 0);
}

// Against a dump a fifth as long, which still has a screen of new lines
// below every one of the 100 presses: what the script's length adds to a
// key that lays out and paints a screen.
void PageDownFromTopInAFifthOfTheLength(benchmark::State& state)
{
    pressKeys(state, {Qt::Key_PageDown}, Qt::NoModifier, 0, QString(), BenchDump::script(LargeScriptLength / 5));
}

void DownFromTop(benchmark::State& state)
{
    pressKeys(state, {Qt::Key_Down}, Qt::NoModifier, 0);
}

void RightFromMiddle(benchmark::State& state)
{
    pressKeys(state, {Qt::Key_Right}, Qt::NoModifier, 0.5);
}

// Return at the end: a new line indented as the one above.
void ReturnsAtEnd(benchmark::State& state)
{
    pressKeys(state, {Qt::Key_Return}, Qt::NoModifier, 1, QStringLiteral("\r"));
}

// ')' at the end: the bracket it closes is looked for and flashed.
void CloseBracketsAtEnd(benchmark::State& state)
{
    pressKeys(state, {Qt::Key_ParenRight}, Qt::NoModifier, 1, QStringLiteral(")"));
}

// Alt+Down: the caret's line moved down past the next one.
void MoveLineDownFromMiddle(benchmark::State& state)
{
    pressKeys(state, {Qt::Key_Down}, Qt::AltModifier, 0.5);
}

// The same moves in the middle of a dump a fifth as long, whose middle
// lines are alike: what the script's length adds to a line's move.
void MoveLineDownFromMiddleInAFifthOfTheLength(benchmark::State& state)
{
    pressKeys(state, {Qt::Key_Down}, Qt::AltModifier, 0.5, QString(), BenchDump::script(LargeScriptLength / 5));
}

// Alt+Down and Alt+Up in turn from the first line: the line moves at every
// press in either script (a 2-line one has room for one move down), so the
// two figures compare the same work.
void MoveLineDownAndUpFromTop(benchmark::State& state)
{
    pressKeys(state, {Qt::Key_Down, Qt::Key_Up}, Qt::AltModifier, 0);
}

} // namespace

BENCHMARK(TypeLettersInFiftyMegabyteFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(TypeLettersAtEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(PageDownFromTop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(PageDownFromTopInAFifthOfTheLength)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(DownFromTop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(RightFromMiddle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(ReturnsAtEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(CloseBracketsAtEnd)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(MoveLineDownFromMiddle)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(MoveLineDownFromMiddleInAFifthOfTheLength)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(MoveLineDownAndUpFromTop)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The tabs' recovery files and settings stay out of the user's folders.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
    QApplication application(argc, argv);
    return BenchSupport::runBenchmarks(argc, argv);
}
