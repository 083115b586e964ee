// The SQL editor with a generated 10 MB script (9,999,000 UTF-16 units):
// opening it (text set, laid out, shown, parsed and the visible part
// coloured, offscreen), and one character typed at its end and at its
// middle, each keystroke followed by the colouring pass and the paint the
// view makes after it. Targets: open under 1 s, a keystroke under 16 ms.
//
// A 50 MB file shaped like a pg_dump (1.3 million lines), each beside its
// baseline in one run: opened as a script file in a query tab (read on the
// worker, decoded, put in the editor) to the first paint that shows its
// text, against reading and decoding the file alone, within 2 times (and
// the memory the open tab holds per byte of the file, and the time until
// its whole text is in, which goes in a piece at a time); and a
// search of the find bar over it (the count of matches as the word's last
// letter is typed, then the next one selected; and, apart, its first letter,
// when the bar reads the text it searches), against `grep -c` of the same
// word over the file, within 2 times; and the main thread's part of its
// autosave after an edit, against writing its copy on the spot.
#include "BenchSupport.h"
#include "DumpScript.h"

#include <MorrowCore/Highlighting/QBHighlightWordCacheHelper.h>
#include <MorrowCore/Highlighting/SQLHighligherDelegate.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <QBSharedOSX/Documents/MainTabViewController.h>
#include <QBSharedOSX/Documents/MorrowAppStateHelper.h>
#include <QBSharedOSX/Documents/SQLDocument.h>
#include <QBSharedOSX/Editor/QBTextFindBar.h>
#include <QBSharedOSX/Editor/QBTextView.h>
#include <QBSharedOSX/Query/QBQueryTabViewController.h>
#include <QBSharedOSX/Tabs/TabRecoveryFiles.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>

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

constexpr qsizetype DumpLength = 50 * 1000 * 1000;

// The dump written once as a UTF-8 file.
const QString& dumpFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("dump50.sql"));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(BenchDump::copyScript(DumpLength).toUtf8());
        return file;
    }();
    return path;
}

// Stamps the end of the first paint of the editor that shows text.
class TextPaintWatcher : public QObject {
public:
    TextPaintWatcher(QBTextView* editor, std::chrono::steady_clock::time_point start)
        : m_editor(editor), m_start(start)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && seconds < 0 && m_editor->textLength() > 0)
            QTimer::singleShot(0, this, [this] {
                if (seconds < 0)
                    seconds = BenchSupport::secondsSince(m_start);
            });
        return QObject::eventFilter(watched, event);
    }
    double seconds = -1;

private:
    QBTextView* m_editor;
    std::chrono::steady_clock::time_point m_start;
};

// A window of query tabs, as the application makes them for script files.
struct ScriptWindow {
    QTemporaryDir state;
    MainTabViewController tabs;

    ScriptWindow()
    {
        TabRecoveryFiles::setRecoverPathBaseDirectory(state.filePath(QStringLiteral("Recovery")));
        TabRecoveryFiles::setStateDirectory(state.filePath(QStringLiteral("state")));
        MorrowAppStateHelper::sharedInstance().setHasRestoredState(true);
        SQLDocument::setTabFactory([] { return new QBQueryTabViewController(); });
        MorrowApplicationPreferences::sharedInstance().setEnableSyntaxHighlighting(true);
        MorrowApplicationPreferences::sharedInstance().setShowLineNumbers(true);
        tabs.resize(1280, 800);
        tabs.show();
    }
    ~ScriptWindow()
    {
        tabs.closeAllTabs();
        SQLDocument::setTabFactory({});
    }
    // Opens the file in a tab; the seconds to the first paint of its text,
    // and when asked for, to its whole text in the editor (a long one goes
    // in a piece at a time after its first screen).
    double open(const QString& path, SQLDocument** opened = nullptr, double* whole = nullptr)
    {
        const auto start = std::chrono::steady_clock::now();
        QBError error;
        SQLDocument* document = SQLDocument::makeForURL(QUrl::fromLocalFile(path), &error);
        if (!document)
            return -1;
        bool loaded = false;
        QObject::connect(document, &SQLDocument::queryLoaded, &tabs, [&loaded] { loaded = true; });
        tabs.addTabForDocument(document);
        auto* tab = qobject_cast<QBQueryTabViewController*>(document->tabViewController());
        if (!tab)
            return -1;
        TextPaintWatcher watcher(tab->queryTextView(), start);
        tab->queryTextView()->viewport()->installEventFilter(&watcher);
        QElapsedTimer waited;
        waited.start();
        while (watcher.seconds < 0 && waited.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        tab->queryTextView()->viewport()->removeEventFilter(&watcher);
        while (!loaded && waited.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (whole)
            *whole = loaded ? BenchSupport::secondsSince(start) : -1;
        if (opened)
            *opened = document;
        return watcher.seconds;
    }
};

void OpenFiftyMegabyteFile(benchmark::State& state)
{
    const QString path = dumpFile();
    double readSeconds = 0;
    double openSeconds = 0;
    double wholeSeconds = 0;
    qint64 length = 0;
    for (auto _ : state) {
        // The baseline: what reading and decoding the file takes.
        auto start = std::chrono::steady_clock::now();
        QString text;
        QString reason;
        if (!SQLDocument::readScriptFile(path, &text, &reason)) {
            state.SkipWithError(reason.toStdString().c_str());
            return;
        }
        readSeconds += BenchSupport::secondsSince(start);
        length = text.size();
        text.clear();
        text.squeeze();
        const long long before = BenchSupport::statusKilobytes("VmRSS") - BenchSupport::lazyFreeKilobytes();
        ScriptWindow window;
        double whole = 0;
        const double opened = window.open(path, nullptr, &whole);
        wholeSeconds += whole;
        // What the open tab holds, per byte of the file, once it is whole.
        const long long after = BenchSupport::statusKilobytes("VmRSS") - BenchSupport::lazyFreeKilobytes();
        state.counters["memory_bytes_per_file_byte"] = double(after - before) * 1024.0 / double(QFileInfo(path).size());
        if (opened < 0) {
            state.SkipWithError("the file's text was never painted");
            return;
        }
        state.SetIterationTime(opened);
        openSeconds += opened;
    }
    const double runs = double(state.iterations());
    state.counters["read_decode_ms"] = readSeconds * 1000.0 / runs;
    state.counters["open_to_paint_ms"] = openSeconds * 1000.0 / runs;
    state.counters["open_to_whole_text_ms"] = wholeSeconds * 1000.0 / runs;
    state.counters["ratio_open_vs_read"] = readSeconds > 0 ? openSeconds / readSeconds : 0;
    state.counters["length"] = double(length);
}

// Seconds of `grep -c word file`, and the count it printed.
double grepCount(const QString& word, const QString& path, QString* count)
{
    const auto start = std::chrono::steady_clock::now();
    QProcess grep;
    grep.start(QStringLiteral("grep"), {QStringLiteral("-c"), word, path});
    grep.waitForFinished(-1);
    const double seconds = BenchSupport::secondsSince(start);
    *count = QString::fromUtf8(grep.readAllStandardOutput()).trimmed();
    return seconds;
}

void FindInFiftyMegabyteFile(benchmark::State& state)
{
    const QString path = dumpFile();
    ScriptWindow window;
    SQLDocument* document = nullptr;
    if (window.open(path, &document) < 0 || !document) {
        state.SkipWithError("the file did not open");
        return;
    }
    QBTextView* view = qobject_cast<QBQueryTabViewController*>(document->tabViewController())->queryTextView();
    view->performReplacePanelAction();
    view->findBar()->hideBar();
    QBTextFindBar* bar = view->findBar();
    // A word of every INSERT line, and one of a few lines only.
    const QStringList words = {QStringLiteral("shipped"), QStringLiteral("orders_123_pkey")};
    double firstSeconds = 0;
    double findSeconds = 0;
    double grepSeconds = 0;
    qint64 found = 0;
    QString grepped;
    for (auto _ : state) {
        for (const QString& word : words) {
            grepSeconds += grepCount(word, path, &grepped);
            bar->showBar();
            // The first letter typed: the bar reads the text it searches.
            auto start = std::chrono::steady_clock::now();
            bar->searchField()->setText(word.left(1));
            QApplication::processEvents();
            firstSeconds += BenchSupport::secondsSince(start);
            // The rest of the word: its count, then Return selects the next match.
            start = std::chrono::steady_clock::now();
            bar->searchField()->setText(word);
            bar->findNext(false);
            QApplication::processEvents();
            const double seconds = BenchSupport::secondsSince(start);
            findSeconds += seconds;
            state.SetIterationTime(seconds);
            found = bar->matches().size();
            bar->searchField()->clear();
            bar->hideBar();
        }
    }
    const double runs = double(state.iterations());
    state.counters["find_ms"] = findSeconds * 1000.0 / runs;
    state.counters["first_letter_ms"] = firstSeconds * 1000.0 / runs;
    state.counters["grep_c_ms"] = grepSeconds * 1000.0 / runs;
    state.counters["ratio_find_vs_grep"] = grepSeconds > 0 ? findSeconds / grepSeconds : 0;
    state.counters["ratio_first_letter_vs_grep"] = grepSeconds > 0 ? firstSeconds / grepSeconds : 0;
    state.counters["last_matches"] = double(found);
}

// The autosave of the 50 MB dump after an edit: what the main thread spends
// on it (the snapshot of the text; the copy is encoded and written on a
// worker), against writing the copy on the spot as autosave() does (the
// text read out of the editor, encoded and written), within 0.1 times.
void AutosaveFiftyMegabyteFile(benchmark::State& state)
{
    const QString path = dumpFile();
    ScriptWindow window;
    SQLDocument* document = nullptr;
    if (window.open(path, &document) < 0 || !document) {
        state.SkipWithError("the file did not open");
        return;
    }
    QBTextView* view = qobject_cast<QBQueryTabViewController*>(document->tabViewController())->queryTextView();
    double backgroundSeconds = 0;
    double onTheSpotSeconds = 0;
    for (auto _ : state) {
        view->setSelectedRange(QBNXRange{view->textLength() / 2, 0});
        QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QApplication::sendEvent(view, &press);
        auto start = std::chrono::steady_clock::now();
        if (!document->autosaveInBackground()) {
            state.SkipWithError("the copy was not written off the main thread");
            return;
        }
        const double background = BenchSupport::secondsSince(start);
        backgroundSeconds += background;
        state.SetIterationTime(background);
        // The baseline, once the worker's copy is written (autosave() waits for it first).
        document->autosave();
        start = std::chrono::steady_clock::now();
        document->autosave();
        onTheSpotSeconds += BenchSupport::secondsSince(start);
    }
    const double runs = double(state.iterations());
    state.counters["main_thread_ms"] = backgroundSeconds * 1000.0 / runs;
    state.counters["on_the_spot_ms"] = onTheSpotSeconds * 1000.0 / runs;
    state.counters["ratio_main_thread_vs_on_the_spot"] = onTheSpotSeconds > 0 ? backgroundSeconds / onTheSpotSeconds : 0;
}

} // namespace

BENCHMARK(OpenFiftyMegabyteFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(FindInFiftyMegabyteFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(AutosaveFiftyMegabyteFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(OpenTenMegabyteScript)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(3);
BENCHMARK(TypeAtEnd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50)->Repetitions(3);
BENCHMARK(TypeAtMiddle)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50)->Repetitions(3);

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
