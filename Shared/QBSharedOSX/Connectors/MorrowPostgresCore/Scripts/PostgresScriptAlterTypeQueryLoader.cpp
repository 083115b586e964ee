/*
 * Rebuilds the CREATE TYPE statement of a user-defined type from the server's catalogue. loadQuery
 * starts a list of lines with the header, adds one element holding the joined entries read on a
 * pooled connection, then adds the closing bracket. The enumeration flag decides the header, the
 * named query and the form of an entry, so these three have to change together.
 */
#include "Scripts/PostgresScriptAlterTypeQueryLoader.h"

#include "Scripts/PostgresScriptObjectQueryLoaders.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Designer/PostgresAlterTriggersLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

using Value = MorrowQueryTemplateValue;

// Types.

PostgresScriptAlterTypeQueryLoader::PostgresScriptAlterTypeQueryLoader(const QStringList& path, bool isEnumeration,
                                                                       const PostgresDetailsPointer& dbc)
    : MorrowQueryLoader(dbc)
    , m_path(path)
    , m_isEnumeration(isEnumeration)
{
}

PostgresScriptAlterTypeQueryLoader::~PostgresScriptAlterTypeQueryLoader() = default;

std::optional<QString> PostgresScriptAlterTypeQueryLoader::loadQuery(QBError* error)
{
    const auto details = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc());
    const auto escaper = PostgresScript::escaper(details);
    // An enumeration's header ends in AS ENUM and a composite type's in AS; the opening bracket
    // follows on its own line in both cases.
    QStringList lines{QStringLiteral("CREATE TYPE %1 AS%2\r\n(")
                          .arg(PostgresScriptObjectQueryLoaders::objectScriptSchemaAndName(details, m_path), m_isEnumeration ? QStringLiteral(" ENUM") : QString())};
    QBError poolError;
    const auto query = MorrowNamedQuery::filledQuery(
        details,
        m_isEnumeration ? QStringLiteral("Postgres_ListDetailsForEnumType")
                        : QStringLiteral("Postgres_ListDetailsForCustomType"),
        {{QStringLiteral("TYPE_SCHEMA"), Value::literal(m_path.value(0))},
         {QStringLiteral("TYPE_NAME"), Value::literal(m_path.value(m_path.size() - 1))}},
        &poolError);
    if (query)
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // Gathered apart from the lines so that the comma goes only between entries:
                // labels new and paid give two tabbed literals with a single comma after the
                // first.
                QStringList entries;
                const auto cursor = PostgresScript::run(*client, *query, blockError);
                while (cursor && cursor->next(blockError)) {
                    // The first column is an enumeration label, written as a string literal, or an
                    // attribute name, written as an identifier. For an attribute the second column
                    // is its type, which goes in unescaped because it is SQL text already; a null
                    // reads as an empty string.
                    const QString first = cursor->stringForColumnIndex(0).value_or(QString());
                    entries.append(m_isEnumeration ? QStringLiteral("\t%1").arg(escaper->escapeStringLiteral(first))
                                                   : QStringLiteral("\t%1 %2").arg(
                                                         escaper->escapeObject(first),
                                                         cursor->stringForColumnIndex(1).value_or(QString())));
                }
                lines.append(entries.join(QStringLiteral(",\r\n")));
            },
            m_isEnumeration ? QStringLiteral("PostgresScriptAlterUserEnumerationQueryLoader:loadQuery")
                            : QStringLiteral("PostgresScriptAlterTypeQueryLoader:loadQuery"),
            details, &poolError);
    QBSetError(error, poolError);
    // Added whether or not the read succeeded, so the brackets stay paired; the error tells a
    // failed read from a type without entries.
    lines.append(QStringLiteral(");"));
    return lines.join(QStringLiteral("\r\n"));
}
