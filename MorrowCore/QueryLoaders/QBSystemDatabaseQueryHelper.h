#pragma once

#include "MorrowCoreExport.h"

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class MorrowDBC;
class QBError;

// A connector's canned system queries, looked up by title (for example
// "List_ExportableDatabaseEntries" and "List_TempTablesForAutocomplete").
//
// A connector's helper names its resource: a JSON object from title to query
// text (":/MorrowSQLite/SQLiteBackingQueries.json"), read once per process
// and shared by every helper over it. Texts may hold placeholders such as
// {TABLE_NAME}; callers fill them with MorrowQueryTemplate, which escapes the
// values. A helper made without a resource answers no title, and asking it
// for a query is an abstract operation.
class MORROWCORE_EXPORT QBSystemDatabaseQueryHelper {
public:
    // The base ignores the details; connectors keep theirs.
    explicit QBSystemDatabaseQueryHelper(const std::shared_ptr<MorrowDBC>& dbc);
    QBSystemDatabaseQueryHelper(const std::shared_ptr<MorrowDBC>& dbc, const QString& resourcePath);
    virtual ~QBSystemDatabaseQueryHelper();

    // Empty without a resource.
    const QString& resourcePath() const { return m_resourcePath; }

    virtual bool hasQueryByTitle(const QString& title) const;
    // The query of the title, trimmed of white space and line breaks at both
    // ends; for an unknown title nothing, and *error names the title.
    virtual std::optional<QString> queryByTitle(const QString& title, QBError* error = nullptr) const;

    // The title-to-text table of a resource or file, read on first demand and
    // kept for the process. A missing or unreadable resource gives an empty
    // table, logged once.
    static std::shared_ptr<const QHash<QString, QString>> queriesFromResource(const QString& path);
    // Reads such a table from JSON; invalid JSON or a non-object gives an
    // empty table, and values that are not strings are left out.
    static QHash<QString, QString> queriesFromJSON(const QByteArray& json, QString* errorText = nullptr);

private:
    const QString m_resourcePath;
    const std::shared_ptr<const QHash<QString, QString>> m_queries;
};
