#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>

#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class DatabaseResultSet;
class MorrowDatabaseClient;
class MorrowDBC;
class QBError;

// The error domain and code of a table whose engine has no foreign keys.
inline constexpr qint64 MySQLForeignKeysUnsupportedCode = 10000;
MORROWMYSQLCORE_EXPORT QString mySQLForeignKeysErrorDomain();

// What the designer's loaders share: the placeholders of their named
// queries, reading a row and the run through the pool.
namespace MySQLDesignerLoaders {
using DesignerValues = QHash<QString, MorrowQueryTemplateValue>;

// A one-element path names a table of the connection's current database.
DesignerValues designerQueryValues(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc);

std::optional<quint64> designerColumnIndex(DatabaseResultSet& rows, const QString& name);

QString designerString(DatabaseResultSet& rows, const QString& name);

bool designerBool(DatabaseResultSet& rows, const QString& name);

// Runs the named query through the pool, on the calling thread, and hands
// its rows to the reader.
void designerLoadRows(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const DesignerValues& values,
                      const QString& identifier,
                      const std::function<void(MorrowDatabaseClient&, DatabaseResultSet&, QBError*)>& read,
                      QBError* error, const std::function<bool(MorrowDatabaseClient&, QBError*)>& before = {});
} // namespace MySQLDesignerLoaders
