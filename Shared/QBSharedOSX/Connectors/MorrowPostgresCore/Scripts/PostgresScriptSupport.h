#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Client/MorrowNamedQuery.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>

#include <QHash>
#include <QString>

#include <memory>
#include <optional>

class DatabaseResultSet;
class MorrowDatabaseClient;
class MorrowDBC;
class MorrowEscapingProtocol;
class QBError;

// Every single quote doubled, for a value written inside '...'.
MORROWPOSTGRESCORE_EXPORT QString QBEscapeSqlLiteral(const QString& text);
// The sequence text of a "nextval('<text>'::regclass)" default (any letter
// case); nothing when the text holds no such call. The text stops at the
// first quote, so a sequence whose name holds one is not matched.
MORROWPOSTGRESCORE_EXPORT std::optional<QString> QBExtractNextvalRegclassText(const QString& text);

// What the PostgreSQL script generators share: named catalogue queries
// filled in one pass, the escaper and the texts standing in for a
// definition that cannot be read.
namespace PostgresScript {

using Values = QHash<QString, MorrowQueryTemplateValue>;

MORROWPOSTGRESCORE_EXPORT std::shared_ptr<MorrowEscapingProtocol> escaper(const std::shared_ptr<MorrowDBC>& dbc);
// Runs the query on the client; nothing when it fails (error set).
MORROWPOSTGRESCORE_EXPORT std::shared_ptr<DatabaseResultSet> run(MorrowDatabaseClient& client, const QString& sql,
                                                                QBError* error);
// "/*\r\n* Error loading <kind> definition.\r\n* <message>\r\n*/".
MORROWPOSTGRESCORE_EXPORT QString failureText(const QString& kind, const QBError& error);
// Reports a loader's failure under a domain of its own, with the query.
MORROWPOSTGRESCORE_EXPORT void reportFailure(const QString& domain, const QBError& error, const QString& query);
// A comment as an escape-string literal: E'...' with every backslash doubled
// and every single quote written as \'.
MORROWPOSTGRESCORE_EXPORT QString commentLiteral(const QString& comment);
// The escaped path of a sequence named for a table's column, in the table's
// schema (a sequence owned by a column must live beside its table).
MORROWPOSTGRESCORE_EXPORT QString sequencePathBeside(const QStringList& tablePath, const QString& name,
                                                     const MorrowEscapingProtocol& escaper);
// The identity clause of a column from the catalogue's identity kind ("a"
// always, another letter by default, empty for none); START and INCREMENT
// are written for an always-identity only, with WITH and BY when asked.
MORROWPOSTGRESCORE_EXPORT QString identityClause(const QString& kind, const QString& start, const QString& increment,
                                                 bool withAndBy);
// The options of a sequence as CREATE SEQUENCE writes them after its name
// (" AS integer START WITH 1 ... NO CYCLE"), from the current row of the
// "Sequence_Options" query.
MORROWPOSTGRESCORE_EXPORT QString sequenceOptionClauses(DatabaseResultSet& options);
// Every CR LF, then every lone CR, turned into LF.
MORROWPOSTGRESCORE_EXPORT QString withLineFeeds(QString text);

} // namespace PostgresScript
