#include "QBSharedTestSupport.h"

#include "Documents/Document.h"
#include "Documents/MainTabViewController.h"
#include "Tabs/TabModel.h"
#include "Tabs/TabViewController.h"

#include <MorrowCore/Rating/MorrowRateHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include "Scripted/ScriptedCatalogue.h"
#include "Scripted/ScriptedClient.h"
#include "Scripted/ScriptedInterface.h"

#include "MorrowTestSupport.h"
#include "Query/QBQueryTabViewController.h"

#include <QHeaderView>
#include <QLabel>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTableWidget>
#include <QTemporaryDir>

#include <vector>
#include <QTreeWidget>

TestTabDocument::TestTabDocument(const QString& title, const QUrl& url)
    : m_title(title)
    , m_url(url)
{
    setDisplayName(title);
    // The title decides the starting edit state: "Query 1 *" begins with one change counted, while
    // "Query 1" and "Query 1*" (no space) begin with none.
    if (title.endsWith(QStringLiteral(" *")))
        updateChangeCount(ChangeType::Done);
}

TestTabDocument::~TestTabDocument() = default;

void TestTabDocument::setTitle(const QString& title)
{
    m_title = title;
    // A document may not have a tab controller or model yet. The new title is then just stored,
    // and tabTitle() still returns it.
    if (tabViewController() && tabViewController()->tabModel())
        tabViewController()->tabModel()->setTitle(title);
}

RecordingDialogProvider::RecordingDialogProvider()
{
    // The slot holds one provider, and the destructor sets it to null instead of putting an
    // earlier one back, so keep one provider alive at a time.
    QBDialogProvider::setShared(this);
}

RecordingDialogProvider::~RecordingDialogProvider()
{
    // Held accessory views belong to the provider. A test may use them but must not delete them,
    // or they would be deleted twice here.
    qDeleteAll(heldAccessoryViews);
    QBDialogProvider::setShared(nullptr);
}

void RecordingDialogProvider::beginAlert(QWidget*, const QBAlert& alert, AlertCompletion completion)
{
    alerts.append(alert);
    // Never shown, so never owned by an alert: a held alert's stays for the
    // test to use until the provider goes.
    if (holdAlerts && alert.accessoryView) {
        heldAccessoryViews.append(alert.accessoryView);
    } else {
        delete alert.accessoryView;
        // The recorded copy still points at the view just deleted, so it is cleared. A test
        // reading alerts later finds null, not a dangling pointer.
        alerts.last().accessoryView = nullptr;
    }
    if (holdAlerts) {
        // The alert stays unanswered until the test calls the stored completion itself. An empty
        // completion is stored too, so check it before calling.
        heldAlerts.append(std::move(completion));
        return;
    }
    if (completion)
        completion(response);
}

void RecordingDialogProvider::beginSheet(QWidget*, QDialog* sheet)
{
    // The list holds QPointers and takes no ownership: an entry turns null once its sheet is
    // deleted elsewhere.
    sheets.append(sheet);
}

LogCapture::LogCapture()
{
    QBSetBeingUnitTested(false);
    QBLogHelper::sharedInstance().setDelegate(this);
}

LogCapture::~LogCapture()
{
    QBLogHelper::sharedInstance().setDelegate(nullptr);
}

bool LogCapture::logMessageType(QBLogHelper&, quint64, const QString& message)
{
    // Messages can arrive on worker threads while a test reads, so each access to m_messages takes
    // this mutex.
    std::lock_guard lock(m_mutex);
    m_messages.append(message);
    return true;
}

QStringList LogCapture::messages() const
{
    std::lock_guard lock(m_mutex);
    // The copy is made under the lock, so later messages do not change the list a caller already
    // holds.
    return m_messages;
}

void LogCapture::clear()
{
    std::lock_guard lock(m_mutex);
    m_messages.clear();
}

QWidget* makeHostWindow(const QString& title)
{
    // The window has no parent, so the caller must delete it. The widgets below are its
    // descendants and go with it.
    auto* window = new QMainWindow;
    window->setWindowTitle(title);
    // A splitter places children in the order they are created: the tree comes before the right
    // half, and the editor before the grid.
    auto* split = new QSplitter(window);
    auto* tree = new QTreeWidget(split);
    tree->setHeaderHidden(true);
    auto* root = new QTreeWidgetItem(tree, {QStringLiteral("orders.sqlite")});
    for (const char* table : {"customers", "order_items", "orders", "products", "regions", "shipments"}) {
        auto* item = new QTreeWidgetItem(root, {QString::fromLatin1(table)});
        if (qstrcmp(table, "orders") == 0) {
            for (const char* column : {"id", "customer_id", "total_amount", "status", "created_at"})
                new QTreeWidgetItem(item, {QString::fromLatin1(column)});
            item->setExpanded(true);
        }
    }
    root->setExpanded(true);
    auto* right = new QSplitter(Qt::Vertical, split);
    auto* editor = new QPlainTextEdit(right);
    editor->setPlainText(QStringLiteral("SELECT o.id, c.name, o.total_amount, o.status, o.created_at\n"
                                        "  FROM orders o\n"
                                        "  JOIN customers c ON c.id = o.customer_id\n"
                                        " WHERE o.created_at >= '2024-01-01'\n"
                                        " ORDER BY o.created_at DESC;"));
    auto* grid = new QTableWidget(24, 5, right);
    grid->setHorizontalHeaderLabels({QStringLiteral("id"), QStringLiteral("name"), QStringLiteral("total_amount"),
                                     QStringLiteral("status"), QStringLiteral("created_at")});
    const QStringList names = {QStringLiteral("Ada Lovelace"),  QStringLiteral("Grace Hopper"),
                               QStringLiteral("Alan Turing"),   QStringLiteral("Edsger Dijkstra"),
                               QStringLiteral("Barbara Liskov"), QStringLiteral("Donald Knuth")};
    const QStringList statuses = {QStringLiteral("shipped"), QStringLiteral("paid"), QStringLiteral("pending")};
    for (int row = 0; row < grid->rowCount(); ++row) {
        auto* id = new QTableWidgetItem(QString::number(10432 - row));
        id->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(row, 0, id);
        // The modulo repeats the short lists over 24 rows: row 7 takes name 1 (7 % 6) and status 1
        // (7 % 3).
        grid->setItem(row, 1, new QTableWidgetItem(names.at(row % names.size())));
        auto* total = new QTableWidgetItem(QString::number(1249.5 - row * 37.25, 'f', 2));
        total->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(row, 2, total);
        grid->setItem(row, 3, new QTableWidgetItem(statuses.at(row % statuses.size())));
        // The day falls and the minute rises with the row, both padded to two digits. Row 0 gives
        // "2024-03-28 14:00" and row 23 gives "2024-03-05 14:46".
        grid->setItem(row, 4, new QTableWidgetItem(QStringLiteral("2024-03-%1 14:%2")
                                                        .arg(28 - row % 27, 2, 10, QLatin1Char('0'))
                                                        .arg(row * 2 % 60, 2, 10, QLatin1Char('0'))));
    }
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setColumnWidth(1, 200);
    grid->setColumnWidth(2, 140);
    // The sizes add up to the window's own: 260 + 540 = 800 high, 260 + 1020 = 1280 wide.
    right->setSizes({260, 540});
    split->setSizes({260, 1020});
    window->setCentralWidget(split);
    window->resize(1280, 800);
    return window;
}

void RecordingDialogProvider::beginOpenPanel(QWidget*, const QStringList&, OpenCompletion completion)
{
    ++openPanels;
    if (completion)
        completion(openAnswer);
}

void RecordingDialogProvider::beginSavePanel(QWidget*, const QBSavePanelOptions& options, SaveCompletion completion)
{
    savePanels.append(options);
    if (completion)
        completion(saveAnswer);
}

ScriptedTable scriptedCatalogueTable(const QString& database, const QString& name, const QStringList& columns)
{
    ScriptedTable table;
    for (const QString& column : columns) {
        table.columns.append(column.section(u' ', 0, 0));
        // The first space splits name from type, and later spaces stay in the type: "total
        // numeric(10, 2)" gives "total" and "numeric(10, 2)". A text without a space gives an
        // empty type.
        table.types.append(column.section(u' ', 1));
    }
    table.primaryKey = {table.columns.value(0)};
    table.database = database;
    table.name = name;
    return table;
}

std::shared_ptr<ScriptedDBC> scriptedCatalogueDetails(const QString& connectionId, const QList<ScriptedTable>& tables)
{
    ScriptedInterface::registerInterface();
    auto server = std::make_shared<ScriptedServer>();
    server->catalogue = std::make_shared<ScriptedCatalogue>(tables);
    auto dbc = ScriptedDBC::make(connectionId, std::move(server));
    // value(0) yields a default table for an empty list, so that call gets the default table's
    // database instead of an index failure.
    dbc->setDatabase(tables.value(0).database);
    return dbc;
}

void closeDocumentAndTabs(Document* document)
{
    for (TabViewController* tab : document->mainTabController()->allTabViewControllers()) {
        // Each query tab gets up to ten seconds. The result is not checked, so closing goes ahead
        // even when a worker is still active.
        if (auto* query = qobject_cast<QBQueryTabViewController*>(tab))
            MorrowTest::waitUntil([&] { return !query->runState()->workerActive.load(); }, std::chrono::seconds(10));
    }
    document->mainTabController()->closeAllTabs();
    document->close();
}

void startFreshRatingCounters(const QString& version)
{
    static QTemporaryDir folder;
    // setUp gets a raw pointer, so old stores are kept, and unique_ptr keeps their addresses fixed
    // as the vector grows. Declared after the folder, they are destroyed before it is removed.
    static std::vector<std::unique_ptr<QBUserDefaults>> stores;
    // The count before the push names the file: the first call uses rating-0.ini, the second
    // rating-1.ini, so no call sees earlier counters.
    stores.push_back(std::make_unique<QBUserDefaults>(folder.filePath(QStringLiteral("rating-%1.ini").arg(stores.size()))));
    MorrowRateHelper::setUp({QBCloudStorage(QString(), QString()), stores.back().get(), version});
}

#include "moc_QBSharedTestSupport.cpp"
