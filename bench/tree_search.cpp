// The database tree's search over a connection whose metadata store holds
// 200,000 columns (2,000 tables of 100 columns in 20 schemas): from a typed
// letter and Return in the search field until the result tree is painted.
// Offscreen.
#include "BenchSupport.h"

#include <MorrowCore/Dummy/MorrowDummyDBC.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <QBSharedOSX/Tree/QBCatalogTreeEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeScopeTabViewController.h>

#include <QApplication>
#include <QKeyEvent>
#include <QStandardPaths>

namespace {

// Two benchmarks each fill a metadata store of their own under the same ConnectionId and delete it
// when done. One calls the store's search directly; the other sends key events to a real tree
// page, which takes its connection and root entry from a delegate, and stops the clock once the
// tree is painted. The gap between the two times is roughly what the page adds around the search.
// Both delete the store's contents before filling it, so rows from an earlier run do not mix in.
constexpr int Schemas = 20;
constexpr int TablesPerSchema = 100;
constexpr int ColumnsPerTable = 100;
const QString ConnectionId = QStringLiteral("bench-tree-search");

// The qualified calls go straight to MorrowDBC, past whatever MorrowDummyDBC does with the
// database name, so the name set by the benchmark is the one read back. copyWithZone() returns a
// BenchDBC so that copies keep these overrides.
class BenchDBC : public MorrowDummyDBC {
public:
    QString database() const override { return MorrowDBC::database(); }
    void setDatabase(const QString& value) override { MorrowDBC::setDatabase(value); }
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        auto copy = std::make_shared<BenchDBC>();
        copyBaseFieldsTo(*copy);
        return copy;
    }
};

// The page is given a plain pointer to this object, so it has to outlive the page. root must be
// set, with its connection, before the page asks, because allConnections() dereferences it.
class Roots : public QBDatabaseTreeScopeTabViewControllerDelegate {
public:
    QList<std::shared_ptr<MorrowDBC>> allConnections() const override { return {root->dbc()}; }
    QBDatabaseTreeEntryList rootTreeEntries() const override { return {root}; }
    void selectedConnectionChanged(const std::shared_ptr<MorrowDBC>&) override {}
    QBDatabaseTreeEntryPointer root;
};

void fillStore(MorrowMetadataStore& store)
{
    static const QStringList words = {QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("created"),
                                      QStringLiteral("updated"), QStringLiteral("amount"), QStringLiteral("status"),
                                      QStringLiteral("owner"), QStringLiteral("price"), QStringLiteral("code"),
                                      QStringLiteral("total")};
    store.performBatch([&] {
        for (int s = 0; s < Schemas; ++s) {
            const QString schema = QStringLiteral("schema%1").arg(s);
            for (int t = 0; t < TablesPerSchema; ++t) {
                const QString table = QStringLiteral("table_%1_%2").arg(s).arg(t);
                store.insertObjectWithDatabaseName(QStringLiteral("warehouse"), std::nullopt, 4, table, schema, std::nullopt, std::nullopt, false, 0);
                for (int c = 0; c < ColumnsPerTable; ++c) {
                    // The names repeat in every table: column 0 is id_0, column 11 is name_11 and
                    // column 99 is total_99. The number keeps them distinct within a table, since
                    // each word is used ten times there.
                    store.insertObjectWithDatabaseName(QStringLiteral("warehouse"), std::nullopt, 8,
                                                       QStringLiteral("%1_%2").arg(words.at(c % words.size())).arg(c), schema,
                                                       table, QStringLiteral("integer"), false, c);
                }
            }
        }
    });
}

void TypedLetterToResultTree(benchmark::State& state)
{
    // Switches Qt's standard paths to their test locations, which has to happen before a store is
    // looked up.
    QStandardPaths::setTestModeEnabled(true);
    QBCatalogTreeEntries::registerClasses();
    MorrowMetadataStore::removeStoreForConnectionId(ConnectionId);
    auto store = MorrowMetadataStore::storeForConnectionId(ConnectionId);
    store->deleteStore();
    MorrowMetadataStore::removeStoreForConnectionId(ConnectionId);
    store = MorrowMetadataStore::storeForConnectionId(ConnectionId);
    fillStore(*store);
    // The bound counts the columns alone, 20 * 100 * 100 = 200,000; the 2,000 tables come on top.
    if (store->objectCount() < Schemas * TablesPerSchema * ColumnsPerTable) {
        state.SkipWithError("the metadata store was not filled");
        return;
    }
    auto dbc = std::make_shared<BenchDBC>();
    dbc->setConnectionId(ConnectionId);
    dbc->setDatabase(QStringLiteral("warehouse"));
    auto root = QBDatabaseTreeEntry::create<QBCatalogServerRoot>();
    root->setDbc(dbc);
    root->setDisplayName(QStringLiteral("warehouse"));
    // Declared before the page, so it is destroyed after it.
    Roots roots;
    roots.root = root;

    QBDatabaseTreeScopeTabViewController page(nullptr);
    page.setDelegate(&roots);
    page.resize(380, 800);
    page.show();
    // Handles the events of the first show here, so that initial layout and painting are not
    // charged to the first search.
    QApplication::processEvents();
    // The letter changes on every pass, so no search repeats the one just before it. Each letter
    // occurs in at least one of the column words; 20 iterations use each of them five times.
    const QStringList letters = {QStringLiteral("s"), QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("o")};
    int turn = 0;
    qint64 shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        page.searchField()->clear();
        page.searchField()->setFocus();
        // Lets the effects of clearing the field run off the clock, so that each timed search
        // starts from an empty field.
        QApplication::processEvents();
        const QString letter = letters.at(turn++ % letters.size());
        state.ResumeTiming();
        // Qt's key codes for letters are the upper-case characters, so "s" is sent as key 0x53
        // (Qt::Key_S), while the event's text stays lower case and is what gets typed.
        QKeyEvent key(QEvent::KeyPress, letter.at(0).toUpper().unicode(), Qt::NoModifier, letter);
        QApplication::sendEvent(page.searchField(), &key);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(page.searchField(), &enter);
        // repaint() paints at once instead of queueing an update; processEvents() then runs what
        // the key presses left in the event queue, still on the clock.
        page.repaint();
        QApplication::processEvents();
        state.PauseTiming();
        QBDatabaseTreeModel* model = page.treeWrapperViewController()->treeModel();
        // Counts the children of the first top-level row. An empty model gives 0, which is treated
        // as a failed search, so that a fast but empty result is not reported as a good time.
        shown = model->rowCount() > 0 ? model->rowCount(model->index(0, 0)) : 0;
        if (shown == 0) {
            state.SkipWithError("the search showed nothing");
            break;
        }
        // The next pass begins with PauseTiming(), which needs a running timer.
        state.ResumeTiming();
    }
    state.counters["schemas_shown"] = double(shown);
    state.counters["objects"] = double(store->objectCount());
    store->deleteStore();
    MorrowMetadataStore::removeStoreForConnectionId(ConnectionId);
}

// The store's part alone: the name search the page asks for one letter.
void StoreSearchForOneLetter(benchmark::State& state)
{
    QStandardPaths::setTestModeEnabled(true);
    MorrowMetadataStore::removeStoreForConnectionId(ConnectionId);
    auto store = MorrowMetadataStore::storeForConnectionId(ConnectionId);
    store->deleteStore();
    MorrowMetadataStore::removeStoreForConnectionId(ConnectionId);
    store = MorrowMetadataStore::storeForConnectionId(ConnectionId);
    fillStore(*store);
    qint64 hits = 0;
    // Uses the page's own result limit, so that this time can be set against the full path above.
    // Building and freeing the result list is included.
    for (auto _ : state)
        hits = store->searchWithQuery(QStringLiteral("s"), QStringLiteral("warehouse"), std::nullopt,
                                      QBDatabaseTreeScopeTabViewController::kMetadataSearchLimit)
                   .size();
    state.counters["hits"] = double(hits);
    store->deleteStore();
    MorrowMetadataStore::removeStoreForConnectionId(ConnectionId);
}

} // namespace

BENCHMARK(StoreSearchForOneLetter)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
// Wall-clock time also counts waiting and work done on other threads, which the main thread's CPU
// time would miss. Each of the three repetitions runs the whole function again, filling the store
// anew outside the timed loop.
BENCHMARK(TypedLetterToResultTree)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20)->Repetitions(3);

int main(int argc, char** argv)
{
    // QApplication picks its platform plugin when constructed, so the variable has to be set
    // before that. A value already in the environment wins, which allows a run on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    return BenchSupport::runBenchmarks(argc, argv);
}
