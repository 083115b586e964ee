#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class DatabaseResultSet;
class MorrowDatabaseClient;
class MorrowDBC;
class QBError;

// What the Snowflake loaders share: named catalogue queries filled through
// the escaper, running a text on a client, and failure reports.
namespace SnowflakeScript {

using Values = QHash<QString, MorrowQueryTemplateValue>;

// The named query with its placeholders filled; nothing and the error for an
// unknown title, a placeholder without a value, or a value that would end a
// $$ block of the text early.
MORROWSNOWFLAKECORE_EXPORT std::optional<QString> namedQuery(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                                             const Values& values, QBError* error);
// Runs the text on the client; nothing when it fails (error set).
MORROWSNOWFLAKECORE_EXPORT std::shared_ptr<DatabaseResultSet> run(MorrowDatabaseClient& client, const QString& sql,
                                                                 QBError* error);
// Every single quote doubled, for a name written inside '...'.
MORROWSNOWFLAKECORE_EXPORT QString quoteDoubled(const QString& text);
// Reports a failure under a domain of its own, with the query.
MORROWSNOWFLAKECORE_EXPORT void reportFailure(const QString& domain, const QBError& error, const QString& query);

// The first column of every row of the query, joined: GET_DDL's answer.
MORROWSNOWFLAKECORE_EXPORT std::optional<QString> readDDL(const std::shared_ptr<MorrowDBC>& dbc, const QString& query,
                                                          const QString& identifier, bool retry, QBError* error);
// SELECT GET_DDL of the object of the kind at the path.
MORROWSNOWFLAKECORE_EXPORT QString ddlQuery(const QString& kind, const QStringList& path,
                                            const std::shared_ptr<MorrowDBC>& dbc);
} // namespace SnowflakeScript
