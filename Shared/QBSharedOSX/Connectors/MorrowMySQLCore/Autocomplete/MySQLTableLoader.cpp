/*
 * Lists the current database's table names through the connection's named query "ListTables",
 * checking first that the query exists and then turning each row into a one-element list.
 */
#include "Autocomplete/MySQLTableLoader.h"

#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Metadata/MorrowMetadataStore.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <QBCore/Platform/QBError.h>

MySQLTableLoader::MySQLTableLoader(std::shared_ptr<MorrowDBC> dbc) : m_dbc(std::move(dbc)) {}

QList<QStringList> MySQLTableLoader::loadTables(QBError* error) const
{
    QList<QStringList> tables;
    // The lookup's own error is dropped by passing nullptr; the caller gets the one built below,
    // with an empty list.
    if (!m_dbc->queryLoader()->queryByTitle(QStringLiteral("ListTables"), nullptr)) {
        QBSetError(error, QBError::withDescription(QStringLiteral("MySQLTableLoader"), -1,
                                                   QStringLiteral("Query for 'ListTables' not found.")));
        return tables;
    }
    // A NULL name becomes an empty string, so rows and list elements stay one to one.
    MySQLScript::forEachRowOfNamedQuery(
        m_dbc, QStringLiteral("ListTables"), MySQLScript::objectValues({m_dbc->database(), QString()}),
        QStringLiteral("QBDatabaseImportHelper:doImportWithMappings:"),
        [&](DatabaseResultSet& rows) { tables.append({rows.stringForColumnIndex(0).value_or(QString())}); }, error);
    return tables;
}
