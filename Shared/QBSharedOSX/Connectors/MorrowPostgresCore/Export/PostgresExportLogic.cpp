#include "Export/PostgresExportLogic.h"
#include "Export/PostgresExportSchemaCreationLogic.h"

#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Scripts/PostgresScriptObjectQueryLoaders.h"
#include "Scripts/PostgresScriptSupport.h"
#include "Scripts/PostgresScriptTableQueryLoaders.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Grid/MorrowExportObjectSettings.h>
#include <MorrowCore/Grid/MorrowExportScriptWriter.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>

#include <algorithm>

PostgresExportLogic::PostgresExportLogic(std::shared_ptr<MorrowDBC> dbc) : MorrowExportLogic(std::move(dbc)) {}

std::shared_ptr<MorrowExportSchemaCreationLogic> PostgresExportLogic::getSchemaCreationLogic()
{
    return std::make_shared<PostgresExportSchemaCreationLogic>(dbc());
}

QString PostgresExportLogic::exportLimitations() const
{
    return QStringLiteral(
        "The script holds the chosen tables (columns, defaults, primary and foreign keys, unique, check and "
        "exclusion constraints, indexes, their sequences and the types their columns use), their rows and the "
        "chosen views. It leaves out triggers, functions, rules, materialized views, partitions, table "
        "inheritance, privileges and comments: it is no full backup of the database.");
}

