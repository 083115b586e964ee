#pragma once

#include <MorrowPostgresCore/Scripts/PostgresScriptSupport.h>

#include <QString>
#include <QStringList>

#include <memory>

class DatabaseResultSet;
class PostgresDatabaseConnectionDetails;

// The details the table and object scripts are made with.
using PostgresDetailsPointer = std::shared_ptr<PostgresDatabaseConnectionDetails>;

// What the table script loaders share.
namespace PostgresScriptTableQueryLoaders {
PostgresScript::Values tableScriptValues(const QStringList& tablePath);

QString tableScriptText(DatabaseResultSet& cursor, const QString& column);
} // namespace PostgresScriptTableQueryLoaders
