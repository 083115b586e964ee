/*
 * Supplies a scripted connection, so that completion code runs without a database server. One
 * shared script object holds the helper, words, temporary-table rows and failure text; the
 * connection, its copies, its query loaders and its clients all read that same object, so a change
 * to it shows in each of them. A listing goes from the connection's query loader to a client,
 * which ignores the SQL and answers from the script. The remaining functions build linked cache
 * entries and keep the event loop running while a test waits.
 */
#pragma once

#include "Autocomplete/QBAutocompleteHelper.h"
#include "Autocomplete/QBTTAutocompleteHelperLoader.h"
#include "Client/MorrowMemoryResultSet.h"
#include "Scripted/ScriptedClient.h"
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include "QueryLoaders/QBSystemDatabaseQueryHelper.h"
#include "SQL/QBQuerySplitter.h"
#include "SQL/SQLMetadataTokenizerOptions.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <functional>
#include <mutex>

namespace CompletionTest {

// Runs the main queue until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()>& condition, int milliseconds = 5000)
{
    // The condition is tested before the clock, so one that already holds returns true at once,
    // even with a limit of 0. The limit is checked between rounds, so a wait can overrun it by the
    // length of a round.
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > milliseconds)
            return false;
        // Work queued to the calling thread runs only while events are processed; a plain sleep
        // would keep the awaited callback from ever arriving.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

// Lets the main queue run for the given time.
inline void spin(int milliseconds)
{
    // The condition never holds, so the wait always ends by the time limit and its false result is
    // dropped.
    waitFor([] { return false; }, milliseconds);
}

inline double now()
{
    // Seconds with a fraction: 1500 milliseconds become 1.5. Dividing by 1000.0 keeps the
    // milliseconds.
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

inline QString uniqueId()
{
    // Each call gives a new value, so connections made in different tests do not share an id.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// What a completion test's connection answers: its helper, dialect and the
// session's temporary-table listing.
struct CompletionScript {
    // Null until a test or fixture assigns it; the connection hands it out as it is at the time of
    // the call.
    std::shared_ptr<QBAutocompleteHelper> helper;
    QStringList keywords{QStringLiteral("select"), QStringLiteral("from"), QStringLiteral("where"),
                         QStringLiteral("as"), QStringLiteral("with"), QStringLiteral("join"),
                         QStringLiteral("on"), QStringLiteral("group"), QStringLiteral("by")};
    QStringList functions{QStringLiteral("count"), QStringLiteral("sum")};
    // When false, the loader reports that it has no listing query, whatever title is asked for.
    bool hasTempTableQuery = true;
    // Rows of the temporary-table listing: table, column, details.
    QList<QStringList> tempTableRows;
    // Non-empty: the listing fails with this description.
    QString queryFailure;
    // Counts failed queries as well as successful ones. It is atomic because clients may run
    // queries on another thread.
    std::atomic<int> queries{0};
    // Used in place of the base loader when set.
    std::shared_ptr<QBTTAutocompleteHelperLoader> ttLoader;
};

class CompletionQueryLoader : public QBSystemDatabaseQueryHelper {
public:
    explicit CompletionQueryLoader(std::shared_ptr<CompletionScript> script)
        : QBSystemDatabaseQueryHelper(nullptr), m_script(std::move(script))
    {
    }
    bool hasQueryByTitle(const QString& title) const override
    {
        // Both conditions must hold, and the title comparison is case-sensitive.
        return m_script->hasTempTableQuery && title == QStringLiteral("List_TempTablesForAutocomplete");
    }
    std::optional<QString> queryByTitle(const QString& title, QBError* = nullptr) const override
    {
        // Using the same test as hasQueryByTitle keeps the two answers consistent. No error is
        // filled in for an unknown title; the missing value is the only sign.
        if (!hasQueryByTitle(title))
            return std::nullopt;
        // The client never reads this text. Its three columns match, in order, the headings of the
        // result set the client returns.
        return QStringLiteral("SELECT table_name, column_name, data_type FROM temp_columns");
    }

private:
    std::shared_ptr<CompletionScript> m_script;
};

class CompletionDBC;

class CompletionClient : public ScriptedClient {
public:
    CompletionClient(const std::shared_ptr<ScriptedDBC>& dbc, std::shared_ptr<CompletionScript> script)
        : ScriptedClient(dbc), m_script(std::move(script))
    {
    }
    std::shared_ptr<DatabaseResultSet> executeQuery(const QString&, QBError* error = nullptr) override
    {
        // Counted before the failure check, so a test can see that a failing listing was
        // attempted.
        ++m_script->queries;
        if (!m_script->queryFailure.isEmpty()) {
            // Callers may pass no error object; the null result still reports the failure.
            if (error)
                *error = scriptedError(m_script->queryFailure);
            return nullptr;
        }
        QList<QVariantList> rows;
        // Each string becomes one cell, so a scripted row needs three strings to fill the three
        // columns below. The constant view keeps the loop from detaching the shared list.
        for (const QStringList& row : std::as_const(m_script->tempTableRows))
            rows.append(QVariantList(row.cbegin(), row.cend()));
        return std::make_shared<MorrowMemoryResultSet>(
            QStringList{QStringLiteral("table_name"), QStringLiteral("column_name"), QStringLiteral("data_type")}, rows);
    }

private:
    std::shared_ptr<CompletionScript> m_script;
};

// Connection details whose class shares one scripted completion helper.
class CompletionDBC : public ScriptedDBC {
public:
    explicit CompletionDBC(std::shared_ptr<CompletionScript> script) : m_script(std::move(script)) {}

    // The default id is evaluated at every call, so two connections made without an explicit id
    // have different ones. Pass the same id and database to make two that look up the same cache.
    static std::shared_ptr<CompletionDBC> make(const std::shared_ptr<CompletionScript>& script,
                                               const QString& connectionId = uniqueId(),
                                               const QString& database = QStringLiteral("shop"))
    {
        auto dbc = std::make_shared<CompletionDBC>(script);
        dbc->setConnectionId(connectionId);
        dbc->setHost(QStringLiteral("dbhost"));
        dbc->setUsername(QStringLiteral("alice"));
        dbc->setDatabase(database);
        return dbc;
    }

    const std::shared_ptr<CompletionScript>& script() const { return m_script; }
    std::shared_ptr<QBAutocompleteHelper> sharedAutocompleteHelper() const override { return m_script->helper; }
    QStringList sqlKeywords() const override { return m_script->keywords; }
    QStringList sqlFunctions() const override { return m_script->functions; }
    QStringList functionsAndKeywords() const override
    {
        // Merged first and then sorted as one list without regard to case: "select", "from" and
        // "count" come out as "count", "from", "select". Words are not deduplicated.
        QStringList all = m_script->keywords + m_script->functions;
        all.sort(Qt::CaseInsensitive);
        return all;
    }
    SQLMetadataTokenizerOptionsPointer createPreParserOptions() const override
    {
        return std::make_shared<SQLMetadataTokenizerOptions>();
    }
    std::shared_ptr<QBSystemDatabaseQueryHelper> queryLoader() override
    {
        return std::make_shared<CompletionQueryLoader>(m_script);
    }
    std::shared_ptr<QBTTAutocompleteHelperLoader> createTTAutocompleteHelerLoader() override
    {
        // The script's loader is read at each call, so a test can set it after the connection was
        // made.
        return m_script->ttLoader ? m_script->ttLoader : ScriptedDBC::createTTAutocompleteHelerLoader();
    }
    std::shared_ptr<MorrowDatabaseClient> createNewClient() override
    {
        // shared_from_this needs an object that is already owned by a shared pointer, so these
        // connections must be created with make_shared or make, not on the stack.
        return std::make_shared<CompletionClient>(std::static_pointer_cast<ScriptedDBC>(shared_from_this()), m_script);
    }
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        // The copy points to the same script, so queries run through a copy are counted in the
        // same place and scripted changes reach it too.
        auto copy = std::make_shared<CompletionDBC>(m_script);
        copyBaseFieldsTo(*copy);
        return copy;
    }

private:
    std::shared_ptr<CompletionScript> m_script;
};

// Completion details that can also split statements, so the statement
// range, the last keyword and the statement's tables are read as in an editor.
class SplittingCompletionDBC : public CompletionDBC {
public:
    using CompletionDBC::CompletionDBC;

    std::shared_ptr<QBQuerySplitter> createQuerySplitter(bool requiresFullSplit) override
    {
        // The splitter is given this connection through shared_from_this, so the same ownership
        // rule applies as for creating clients.
        auto splitter = std::make_shared<QBQuerySplitter>(createPreParserOptions(), shared_from_this());
        splitter->setRequiresFullSplit(requiresFullSplit);
        return splitter;
    }
    QStringList defaultSchemas() const override { return schemas; }
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        // Without this override a copy would be a plain CompletionDBC, losing the splitter and the
        // default schemas.
        auto copy = std::make_shared<SplittingCompletionDBC>(script());
        copyBaseFieldsTo(*copy);
        copy->schemas = schemas;
        return copy;
    }

    // Not part of the base fields, so copyWithZone has to carry it over by hand.
    QStringList schemas;
};

// A connector helper that only serves the caches a test puts in.
class CacheOnlyHelper : public QBAutocompleteHelper {
public:
    void doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc, LoadFinishedBlock onFinished) override
    {
        // Answers inside the call with no cache and no error, so a lookup that finds nothing
        // stored ends at once without a connection.
        onFinished(dbc, std::nullopt, nullptr);
    }
};

// A table entry with its columns, under a schema when one is given.
inline QBDatabaseAutocompleteEntryPtr makeTable(const QString& name, const QStringList& columns,
                                                const QBDatabaseAutocompleteEntryPtr& schema = nullptr,
                                                QBDatabaseAutocompleteEntryList* allColumns = nullptr)
{
    auto table = QBAutocompleteHelper::createEntryNamed(name, QString(), 4);
    if (schema) {
        // The link is set in both directions: the parent gives the path upwards, the child list
        // the way down. Setting only one would leave the tree half connected.
        table->setEntryParent(schema);
        schema->addChild(table);
    }
    for (const QString& column : columns) {
        auto entry = QBAutocompleteHelper::createEntryNamed(column, QStringLiteral("int"), 8);
        entry->setEntryParent(table);
        table->addChild(entry);
        // Appended without clearing, so one list can collect the columns of several tables.
        if (allColumns)
            allColumns->append(entry);
    }
    return table;
}

// A loaded cache (type 1, stamped now) of the tables, all in one schema.
inline QBAutocompleteEntryCachePtr makeCache(const QString& schemaName,
                                             const QList<std::pair<QString, QStringList>>& tables,
                                             qint32 cacheType = 1)
{
    auto cache = std::make_shared<QBAutocompleteEntryCache>(QStringList{QStringLiteral("select")},
                                                            QStringList{QStringLiteral("count")});
    QBDatabaseAutocompleteEntryList schemas;
    QBDatabaseAutocompleteEntryPtr schema;
    // With an empty name the schema list stays empty and the tables get no parent.
    if (!schemaName.isEmpty()) {
        schema = QBAutocompleteHelper::createEntryNamed(schemaName, QString(), 2);
        schemas.append(schema);
    }
    QBDatabaseAutocompleteEntryList tableEntries;
    QBDatabaseAutocompleteEntryList columns;
    // For orders (id, customer_id) and customers (id, name) the shared list ends up with four
    // entries, "id" twice, each with its own table as parent. The loop must finish before the
    // columns are given to the cache.
    for (const auto& [name, columnNames] : tables)
        tableEntries.append(makeTable(name, columnNames, schema, &columns));
    cache->setSchemas(schemas);
    cache->setTables(tableEntries);
    cache->setColumns(columns);
    cache->setCacheType(cacheType);
    cache->setCacheTimestamp(now());
    return cache;
}

} // namespace CompletionTest
