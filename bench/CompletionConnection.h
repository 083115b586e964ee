/*
 * Builds a database connection whose completion entries are generated in a loop instead of being
 * read from a server. makeConnection creates the connection, fills a cache with linked schema,
 * table and column entries, and registers that cache with the connection's helper as its last
 * step. The helper's own load reports completion without fetching, so what a benchmark finds comes
 * from the registered cache. One helper serves the whole process, shared by each connection made
 * here.
 */
#pragma once

#include <MorrowCore/Autocomplete/QBAutocompleteEntry.h>
#include <MorrowCore/Autocomplete/QBAutocompleteEntryCache.h>
#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Dummy/MorrowDummyDBC.h>

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>

// A connection of the placeholder dialect whose completion cache is built in
// memory, as the completion benchmarks ask for it: schemas of tables, and
// columns when asked.
namespace CompletionBench {

class BenchAutocompleteHelper : public QBAutocompleteHelper {
public:
    // Calls back before returning and adds no entries, so a load neither waits nor changes a cache
    // already set.
    void doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc, LoadFinishedBlock onFinished) override
    {
        onFinished(dbc, std::nullopt, nullptr);
    }
};

// The placeholder dialect with a completion helper of its own.
class BenchDBC : public MorrowDummyDBC {
public:
    std::shared_ptr<QBAutocompleteHelper> sharedAutocompleteHelper() const override
    {
        // Connections and their copies get this same object, so a cache set through one is held
        // where the others look; the connection id and database given to setCache tell them apart.
        static const std::shared_ptr<QBAutocompleteHelper> helper = std::make_shared<BenchAutocompleteHelper>();
        return helper;
    }
    std::shared_ptr<MorrowDBC> copyWithZone() const override
    {
        // Must be a BenchDBC: a copy of the base type would lose the override above and with it
        // this helper.
        auto copy = std::make_shared<BenchDBC>();
        copyBaseFieldsTo(*copy);
        return copy;
    }
};

// tableName(schema, table) names each table; every table gets columnsPerTable
// int columns "column0"...
inline std::shared_ptr<BenchDBC> makeConnection(int schemaCount, int tablesPerSchema, int columnsPerTable,
                                                const std::function<QString(int schema, int table)>& tableName)
{
    auto dbc = std::make_shared<BenchDBC>();
    auto cache = std::make_shared<QBAutocompleteEntryCache>(dbc->sqlKeywords(), dbc->sqlFunctions());
    QBDatabaseAutocompleteEntryList schemas;
    QBDatabaseAutocompleteEntryList tables;
    QBDatabaseAutocompleteEntryList columns;
    schemas.reserve(schemaCount);
    tables.reserve(schemaCount * tablesPerSchema);
    // The product is computed in int, so the three counts together must stay within its range: 10
    // schemas of 100 tables with 20 columns make 20,000 entries.
    columns.reserve(schemaCount * tablesPerSchema * columnsPerTable);
    for (int s = 0; s < schemaCount; ++s) {
        auto schema = QBAutocompleteHelper::createEntryNamed(QStringLiteral("schema%1").arg(s), QString(),
                                                             QBCompletionTypeSchemas);
        schemas.append(schema);
        for (int t = 0; t < tablesPerSchema; ++t) {
            auto table = QBAutocompleteHelper::createEntryNamed(tableName(s, t), QString(), QBCompletionTypeTables);
            // Linked in both directions, and also put in the flat list that setTables receives.
            table->setEntryParent(schema);
            schema->addChild(table);
            tables.append(table);
            for (int c = 0; c < columnsPerTable; ++c) {
                auto column = QBAutocompleteHelper::createEntryNamed(QStringLiteral("column%1").arg(c),
                                                                     QStringLiteral("int"), QBCompletionTypeColumns);
                column->setEntryParent(table);
                table->addChild(column);
                columns.append(column);
            }
        }
    }
    cache->setSchemas(schemas);
    cache->setTables(tables);
    // With zero columns per table the cache is given no column list at all, not an empty one.
    if (columnsPerTable > 0)
        cache->setColumns(columns);
    cache->setCacheType(1);
    // Milliseconds become fractional seconds: 1500 gives 1.5.
    cache->setCacheTimestamp(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0);
    dbc->sharedAutocompleteHelper()->setCache(cache, dbc->connectionId(), dbc->database());
    return dbc;
}

} // namespace CompletionBench
