/*
 * Lists tables by running a named catalogue query through the connection pool and filtering its
 * rows on the client. The shorter overloads end in the one that takes a parent path, with an empty
 * schema meaning all schemas and an empty path meaning no parent filter. When a parent is given,
 * its object id is looked up first, because the rows name their parent by id. The rows that pass
 * are collected, and sorted at the end even after an error.
 */
#include "Tree/SQLPostgresTableLoader.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Scripts/PostgresScriptSupport.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <algorithm>

SQLPostgresTableLoader::SQLPostgresTableLoader(std::shared_ptr<MorrowDBC> dbc) : m_dbc(std::move(dbc)) {}

QList<SQLPostgresTable> SQLPostgresTableLoader::loadTables(bool allowInherited, QBError* error) const
{
    return loadTablesInSchema(QString(), allowInherited, QStringList(), error);
}

QList<SQLPostgresTable> SQLPostgresTableLoader::loadTablesInSchema(const QString& schema, bool allowInherited,
                                                                   QBError* error) const
{
    return loadTablesInSchema(schema, allowInherited, QStringList(), error);
}

QList<SQLPostgresTable> SQLPostgresTableLoader::loadTablesInSchema(const QString& schema, bool allowInherited,
                                                                   const QStringList& parentTablePath,
                                                                   QBError* error) const
{
    QBLog(QStringLiteral("SQLPostgresTableLoader::loadTablesInSchema loading."));
    const std::shared_ptr<MorrowEscapingProtocol> escaper = PostgresScript::escaper(m_dbc);
    // No value means no parent was asked for. Once a path is given this holds text, which the row
    // filter below compares with each row's parent id.
    std::optional<QString> parentId;
    if (!parentTablePath.isEmpty()) {
        // An unknown parent matches no table.
        parentId = QStringLiteral("Unknown");
        QBError parentError;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // The names go in as string literals and quote_ident turns them into identifiers
                // on the server, so a mixed-case name is not folded to lower case by the regclass
                // cast: public and Orders become public."Orders", whose oid is returned.
                const QString sql = QStringLiteral("SELECT (quote_ident(%1) || '.' || quote_ident(%2))::regclass::oid")
                                        .arg(escaper->escapeStringLiteral(parentTablePath.first()),
                                             escaper->escapeStringLiteral(parentTablePath.last()));
                const auto rows = PostgresScript::run(*client, sql, blockError);
                while (rows && rows->next(blockError))
                    parentId = rows->stringForColumnIndex(0).value_or(QString());
            },
            QStringLiteral("SQLPostgresTable:loadTablesInSchema"), m_dbc, &parentError,
            MorrowPoolRunOptions{.retryOnError = true});
    }

    const auto postgres = std::dynamic_pointer_cast<PostgresDatabaseConnectionDetails>(m_dbc);
    // Details that are not of the PostgreSQL class get the first query as well; only a connection
    // known to lack inherited tables gets the other.
    const QString title = !postgres || postgres->supportsInheritedTables()
                              ? QStringLiteral("Postgres_ListDatabaseTables")
                              : QStringLiteral("Postgres_ListDatabaseTablesPre9.4");
    // Schema public gives AND table_schema = 'public'; an empty schema leaves the placeholder
    // empty, so the query is not narrowed.
    const QString clause =
        schema.isEmpty() ? QString() : QStringLiteral("AND table_schema = %1").arg(escaper->escapeStringLiteral(schema));
    QList<SQLPostgresTable> tables;
    QString queryText;
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto query = MorrowNamedQuery::filledQuery(
                m_dbc, title, {{QStringLiteral("SCHEMA_CLAUSE"), MorrowQueryTemplateValue::clause(clause)}}, blockError);
            if (!query)
                return;
            // Kept outside the block so that the error report below can show the query that ran.
            queryText = *query;
            // The block may run again under retryOnError; without this, rows from a broken first
            // run would be listed twice.
            tables.clear();
            const auto rows = PostgresScript::run(*client, *query, blockError);
            while (rows && rows->next(blockError)) {
                // Columns are read by position: schema, name, object id, parent id. Both named
                // queries have to keep this order.
                const QString rowSchema = rows->stringForColumnIndex(0).value_or(QString());
                const std::optional<QString> name = rows->stringForColumnIndex(1);
                const QString parent = rows->stringForColumnIndex(3).value_or(QString());
                // This test comes before the parent test, so a parent path is useful only with
                // allowInherited. Without it the parent's children are dropped here, and the
                // tables left have no parent id to match.
                if (!allowInherited && !parent.isEmpty())
                    continue;
                if (parentId && !parentId->isEmpty() && parent != *parentId)
                    continue;
                // A table without a schema cannot be addressed by a [schema, table] path, so it is
                // logged and left out. A missing name does not drop the row; it becomes an empty
                // string.
                if (rowSchema.isEmpty()) {
                    QBLog(QStringLiteral("SQLPostgresTableLoader - Failed to get schemaName. Skipping table: %1.")
                              .arg(name.value_or(QStringLiteral("<null>"))));
                    continue;
                }
                tables.append({{rowSchema, name.value_or(QString())}, rows->stringForColumnIndex(2).value_or(QString())});
            }
        },
        QStringLiteral("SQLPostgresTableLoader:loadTablesInSchema"), m_dbc, &runError,
        MorrowPoolRunOptions{.retryOnError = true});
    // The rows read before the failure stay in the list, so a caller has to look at the error to
    // tell a partial list from a full one.
    if (!runError.isNull()) {
        PostgresScript::reportFailure(QStringLiteral("postgres.databaseTree.loadTables"), runError, queryText);
        QBLog(QStringLiteral("PostgresDatabaseTreeEntrySectionTables::loadTables has error:\r\n%1. Query was: %2")
                  .arg(runError.localizedDescription(), queryText));
        QBSetError(error, runError);
    } else {
        QBLog(QStringLiteral("PostgresDatabaseTreeEntrySectionTables::loadTables finished loading with %1 tables.")
                  .arg(tables.size()));
    }
    // Case is ignored, so customers comes before Orders. Names that differ only in case compare as
    // equal, and the stable sort leaves them in the order the server sent.
    std::stable_sort(tables.begin(), tables.end(), [](const SQLPostgresTable& a, const SQLPostgresTable& b) {
        const int bySchema = a.schema().compare(b.schema(), Qt::CaseInsensitive);
        if (bySchema != 0)
            return bySchema < 0;
        return a.tableName().compare(b.tableName(), Qt::CaseInsensitive) < 0;
    });
    return tables;
}
