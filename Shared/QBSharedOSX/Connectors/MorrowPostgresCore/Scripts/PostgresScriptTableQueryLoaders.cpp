/*
 * Provides the common inputs and row access for table scripts. The table path is turned into the
 * placeholder values a query template is filled with, and result columns are read back as plain
 * text.
 */
#include "Scripts/PostgresScriptTableQueryLoaders.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Designer/PostgresAlterColumnsLogic.h"
#include "Designer/PostgresAlterForeignKeysLogic.h"
#include "Scripts/PostgresScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowDeleteRowsScript.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <algorithm>
#include <map>

using PostgresScript::Values;
using Value = MorrowQueryTemplateValue;

namespace PostgresScriptTableQueryLoaders {

Values tableScriptValues(const QStringList& tablePath)
{
    // The table name is given both as a literal, for comparing with catalogue text, and as an
    // identifier, for use as a name in SQL. value() yields an empty string for an index outside
    // the list, so an empty path does not index out of range.
    return {{QStringLiteral("TABLE_SCHEMA"), Value::literal(tablePath.value(0))},
            {QStringLiteral("TABLE_NAME"), Value::literal(tablePath.value(tablePath.size() - 1))},
            {QStringLiteral("ESCAPED_TABLE_NAME"), Value::identifier(tablePath.value(tablePath.size() - 1))},
            {QStringLiteral("ESCAPED_TABLE_PATH"), Value::objectPath(tablePath)}};
}

QString tableScriptText(DatabaseResultSet& cursor, const QString& column)
{
    // NULL and an empty string look the same to the caller.
    return cursor.stringForColumn(column).value_or(QString());
}

} // namespace PostgresScriptTableQueryLoaders

