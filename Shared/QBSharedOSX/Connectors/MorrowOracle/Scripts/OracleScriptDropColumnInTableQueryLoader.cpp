/*
 * Produces the statement that drops one column by filling the named query "Table_DropColumn" with
 * the table path and the column name. The SQL text is not written here but comes from the
 * connection's query loader, so that loader is asked first whether it has the title.
 */
#include "Scripts/OracleScriptDropColumnInTableQueryLoader.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowNamedQuery.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

OracleScriptDropColumnInTableQueryLoader::OracleScriptDropColumnInTableQueryLoader(const QString& columnName,
                                                                                   const QStringList& tablePath,
                                                                                   std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc))
    , m_targetColumnName(columnName)
    , m_targetTablePath(tablePath)
{
}

OracleScriptDropColumnInTableQueryLoader::~OracleScriptDropColumnInTableQueryLoader() = default;

std::optional<QString> OracleScriptDropColumnInTableQueryLoader::loadQuery(QBError* error)
{
    const QString title = QStringLiteral("Table_DropColumn");
    // Checked before filling, so that a missing template gives its own error, code 1001 in the
    // domain "oracle.script", and nullopt.
    if (!dbc()->queryLoader()->hasQueryByTitle(title)) {
        // An error needs a domain to count as one.
        QBSetError(error, QBError::withDescription(QStringLiteral("oracle.script"), 1001,
                                                   QStringLiteral("Could not find Table_DropColumn query")));
        return std::nullopt;
    }
    // The table goes in as an object path of several parts, the column as a single identifier; a
    // column name containing a dot must not be split like a path.
    return MorrowNamedQuery::filledQuery(dbc(), title,
                                           {{QStringLiteral("TABLE_PATH"), MorrowQueryTemplateValue::objectPath(m_targetTablePath)},
                                            {QStringLiteral("COLUMN_NAME"), MorrowQueryTemplateValue::identifier(m_targetColumnName)}},
                                           error);
}
