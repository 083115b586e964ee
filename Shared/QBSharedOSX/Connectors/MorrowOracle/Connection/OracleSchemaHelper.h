#pragma once

#include "MorrowOracleExport.h"

#include <QString>
#include <QStringList>

#include <optional>

// The user's default schemas per saved connection, loaded by the first
// client that connects and reused by later ones, and the condition that
// hides the server's own schemas from catalogue queries, minus those the
// user works in. Any thread.
class MORROWORACLE_EXPORT OracleSchemaHelper {
public:
    // The 34 schemas Oracle creates for itself.
    static const QStringList& systemSchemas();
    // "<column> NOT IN ('ANONYMOUS',...)" without the connection's cached schemas.
    static QString skipSystemSchemasClause(const QString& column, const QString& connectionId);
    // None when nothing is cached; an empty list when an empty one was stored.
    static std::optional<QStringList> cachedSchemasForConnectionId(const QString& connectionId);
    static void setSchemas(const QStringList& schemas, const QString& connectionId);
    static void clearCacheForConnectionId(const QString& connectionId);
    static void clearAll();
};
