#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class MorrowDBC;

// The SQLite connector's catalogue queries by title, read once per process
// from the library's resource ":/MorrowSQLite/SQLiteBackingQueries.json" (an
// object from title to query text). Callers run the texts themselves.
//
// "DatabaseTree_ColumnsInTable" holds "{TABLE_NAME}" inside a single-quoted
// literal: replace it by the table name with each single quote doubled.
class MORROWSQLITE_EXPORT SQLiteSystemDatabaseQueries : public QBSystemDatabaseQueryHelper {
public:
    explicit SQLiteSystemDatabaseQueries(const std::shared_ptr<MorrowDBC>& dbc);
    ~SQLiteSystemDatabaseQueries() override;

    // Stored for callers; the lookups do not use it.
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }

    bool hasQueryByTitle(const QString& title) const override;
    // Trimmed of white space and line breaks at both ends; nothing for an
    // unknown title or when the resource is missing.
    std::optional<QString> queryByTitle(const QString& title) const override;

    // The title-to-text table as read from the resource (empty when missing).
    static const QHash<QString, QString>& queries();
    // Reads such a table from JSON; invalid JSON or a non-object gives an
    // empty table, and values that are not strings are left out.
    static QHash<QString, QString> queriesFromJSON(const QByteArray& json);

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
};
