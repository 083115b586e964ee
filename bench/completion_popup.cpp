// The completion popup of the SQL editor for "SELECT * FROM |" against a
// database of 10,000 tables: from the keystroke (the space after FROM, with
// no typing delay) until the popup is on screen, the completion engine's
// work off the main thread included. Offscreen.
#include "BenchSupport.h"
#include "CompletionConnection.h"

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <QBSharedOSX/Editor/Completion/QBTextViewCompletionsWindow.h>
#include <QBSharedOSX/Editor/QBTextView.h>

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>

namespace {

// Sends one space key to an SQL editor view and pumps the event loop until its completion window
// is visible, then makes that window paint. The connection, the completion source and the view are
// built once per run; each iteration resets text, cursor and focus with the clock paused, so the
// timed part runs from the key press to the painted list.
constexpr int SchemaCount = 10;
constexpr int TablesPerSchema = 1000;

std::shared_ptr<CompletionBench::BenchDBC> makeConnection()
{
    // No columns are made, and the schema number is part of the name, so the 10 x 1,000 table
    // names all differ: schema 3, table 42 gives table3_42.
    return CompletionBench::makeConnection(SchemaCount, TablesPerSchema, 0, [](int schema, int table) {
        return QStringLiteral("table%1_%2").arg(schema).arg(table);
    });
}

void CompletionPopupAfterFrom(benchmark::State& state)
{
    MorrowApplicationPreferences& preferences = MorrowApplicationPreferences::sharedInstance();
    preferences.setEnableAutocomplete(true);
    preferences.setAutocompleteDelay(0);
    const auto dbc = makeConnection();
    auto source = std::make_shared<QBTextViewCompletionDelegateHelper>();
    source->setDbc(dbc);
    QBTextView view;
    view.setPreferencesDelegate(&preferences);
    view.setSyntaxHighlighter(std::make_shared<SQLHighlighter>(view.document()));
    view.setCompletionDelegate(source.get());
    view.resize(1000, 700);
    view.show();
    view.activateWindow();
    view.setFocus();
    QApplication::processEvents();
    qint64 entries = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The wait below ends as soon as a popup is visible, so one left over from the previous
        // iteration would stop it at once.
        view.cleanupCompletion();
        view.setString(QStringLiteral("SELECT * FROM"));
        view.setSelectedRange(QBNXRange{view.textLength(), 0});
        view.activateWindow();
        view.setFocus();
        QApplication::processEvents();
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(&view, &press);
        const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + 10000;
        while (!view.isAutocompleteWindowVisible() && QDateTime::currentMSecsSinceEpoch() < deadline)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        // The loop also ends after 10 seconds, so visibility is asked again to tell a timeout from
        // success.
        if (!view.isAutocompleteWindowVisible()) {
            state.SkipWithError("the popup did not open");
            break;
        }
        // repaint() draws at once, where update() would only queue it, so the painting falls
        // inside the timed part.
        view.completionsWindow()->repaint();
        entries = view.completionsWindow()->completions().size();
    }
    view.setCompletionDelegate(nullptr);
    view.setPreferencesDelegate(nullptr);
    state.counters["entries"] = double(entries);
}

} // namespace

BENCHMARK(CompletionPopupAfterFrom)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(3);

int main(int argc, char** argv)
{
    // The platform plugin is chosen when QApplication is constructed, so this must come first; a
    // value already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return BenchSupport::runBenchmarks(argc, argv);
}
