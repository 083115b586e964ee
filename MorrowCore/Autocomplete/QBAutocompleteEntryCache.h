#pragma once

#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>

#include <QStringList>

#include <optional>

// The completion data of one database of one connection: its schema, table
// and column entries, the dialect's keywords and functions, and what a build
// derives from them (sorted name sets, the database entry, ids, parent links).
// No lock of its own: a loader fills and builds it before publishing it.
class MORROWCORE_EXPORT QBAutocompleteEntryCache {
public:
    // Keywords and functions are ordered sets, kept as they are handed in.
    QBAutocompleteEntryCache(const QStringList& keywords, const QStringList& functions);
    ~QBAutocompleteEntryCache();
    QBAutocompleteEntryCache(const QBAutocompleteEntryCache&) = delete;
    QBAutocompleteEntryCache& operator=(const QBAutocompleteEntryCache&) = delete;

    void setKeywords(const QStringList& keywords, const QStringList& functions);
    const std::optional<QStringList>& defaultSchemas() const { return m_defaultSchemas; }
    void setDefaultSchemas(const std::optional<QStringList>& value) { m_defaultSchemas = value; }

    // Derives the name sets, the database entry (for a non-empty name), the
    // ids and the parent links; may run again on the same cache.
    void createCacheForDatabase(const QString& database);
    // Equal when the three built name sets are equal in members and order.
    bool isEqual(const QBAutocompleteEntryCache& other) const;

    const QStringList& builtinkeywords() const { return m_builtinKeywords; }
    const QStringList& builtinFunctions() const { return m_builtinFunctions; }
    // Absent before the first build.
    const std::optional<QStringList>& schemaNames() const { return m_cachedSchemaNames; }
    const std::optional<QStringList>& tableNames() const { return m_cachedTableNames; }
    const std::optional<QStringList>& columnNames() const { return m_cachedColumnNames; }
    const QBDatabaseAutocompleteEntryPtr& databaseEntry() const { return m_databaseEntry; }
    // The children reached by walking the dotted path (no unescaping) from the
    // database entry, the schemas and the tables; absent for a null path.
    std::optional<QBDatabaseAutocompleteEntryList> entriesForParentNamed(const QString& path) const;

    const QBDatabaseAutocompleteEntryList& schemas() const { return m_schemas; }
    void setSchemas(const QBDatabaseAutocompleteEntryList& value) { m_schemas = value; }
    const QBDatabaseAutocompleteEntryList& tables() const { return m_tables; }
    void setTables(const QBDatabaseAutocompleteEntryList& value) { m_tables = value; }
    const QBDatabaseAutocompleteEntryList& columns() const { return m_columns; }
    void setColumns(const QBDatabaseAutocompleteEntryList& value) { m_columns = value; }
    double cacheTimestamp() const { return m_cacheTimestamp; }
    void setCacheTimestamp(double value) { m_cacheTimestamp = value; }
    // 1: loaded from the database or the metadata store; 0: any other origin.
    qint32 cacheType() const { return m_cacheType; }
    void setCacheType(qint32 value) { m_cacheType = value; }

    // Names sorted ignoring case (plain comparison for ASCII names, the
    // locale's otherwise) with exact duplicates dropped.
    static QStringList sortedNameSet(const QBDatabaseAutocompleteEntryList& entries);

private:
    std::optional<QStringList> m_defaultSchemas;
    QStringList m_builtinKeywords;
    QStringList m_builtinFunctions;
    std::optional<QStringList> m_cachedSchemaNames;
    std::optional<QStringList> m_cachedTableNames;
    std::optional<QStringList> m_cachedColumnNames;
    QBDatabaseAutocompleteEntryPtr m_databaseEntry;
    qint32 m_cacheType = 0;
    QBDatabaseAutocompleteEntryList m_schemas;
    QBDatabaseAutocompleteEntryList m_tables;
    QBDatabaseAutocompleteEntryList m_columns;
    double m_cacheTimestamp = 0;
};

using QBAutocompleteEntryCachePtr = std::shared_ptr<QBAutocompleteEntryCache>;
