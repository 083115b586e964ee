// The completion popup of the SQL editor for "SELECT * FROM |" against a
// database of 10,000 tables: from the keystroke (the space after FROM, with
// no typing delay) until the popup is on screen, the completion engine's
// work off the main thread included. Offscreen.
#include "BenchSupport.h"

#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Dummy/MorrowDummyDBC.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <QBSharedOSX/Editor/Completion/QBTextViewCompletionsWindow.h>
#include <QBSharedOSX/Editor/QBTextView.h>

#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>

namespace {

constexpr int SchemaCount = 10;
constexpr int TablesPerSchema = 1000;

class BenchAutocompleteHelper : public QBAutocompleteHelper {
public:
    void doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc, LoadFinishedBlock onFinished) override
    {
        onFinished(dbc, std::nullopt, nullptr);
    }
};

class BenchDBC : public MorrowDummyDBC {
public:
    std::shared_ptr<QBAutocompleteHelper> sharedAutocompleteHelper() const override
    {
        static const std::shared_ptr<QBAutocompleteHelper> helper = std::make_shared<BenchAutocompleteHelper>();
        return helper;
    }
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        auto copy = std::make_shared<BenchDBC>();
        copyBaseFieldsTo(*copy);
        return copy;
    }
};

std::shared_ptr<BenchDBC> makeConnection()
{
    auto dbc = std::make_shared<BenchDBC>();
    auto cache = std::make_shared<QBAutocompleteEntryCache>(dbc->sqlKeywords(), dbc->sqlFunctions());
    QBDatabaseAutocompleteEntryList schemas;
    QBDatabaseAutocompleteEntryList tables;
    for (int s = 0; s < SchemaCount; ++s) {
        auto schema = QBAutocompleteHelper::createEntryNamed(QStringLiteral("schema%1").arg(s), QString(),
                                                             QBCompletionTypeSchemas);
        schemas.append(schema);
        for (int t = 0; t < TablesPerSchema; ++t) {
            auto table = QBAutocompleteHelper::createEntryNamed(QStringLiteral("table%1_%2").arg(s).arg(t), QString(),
                                                                QBCompletionTypeTables);
            table->setEntryParent(schema);
            schema->addChild(table);
            tables.append(table);
        }
    }
    cache->setSchemas(schemas);
    cache->setTables(tables);
    cache->setCacheType(1);
    cache->setCacheTimestamp(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    dbc->sharedAutocompleteHelper()->setCache(cache, dbc->connectionId(), dbc->database());
    return dbc;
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
        if (!view.isAutocompleteWindowVisible()) {
            state.SkipWithError("the popup did not open");
            break;
        }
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return BenchSupport::runBenchmarks(argc, argv);
}
