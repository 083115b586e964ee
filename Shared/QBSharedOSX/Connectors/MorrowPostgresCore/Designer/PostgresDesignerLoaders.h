#pragma once

#include <MorrowPostgresCore/Scripts/PostgresScriptSupport.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class DatabaseResultSet;
class MorrowDatabaseClient;
class MorrowDBC;
class QBError;

// What the designer's loaders share: the placeholders of their named
// queries and the run through the pool.
namespace PostgresDesignerLoaders {
// The placeholders of a designer query. Only the index, foreign-key and
// trigger queries read a one-element path as a table of the search path's
// first schema.
PostgresScript::Values designerLoaderValues(const QStringList& tablePath, bool searchPathSchema);

QString designerLoaderText(DatabaseResultSet& rows, const QString& column);

bool designerLoaderHasColumn(DatabaseResultSet& rows, const QString& column);

// Runs the named query through the pool and hands its rows to the reader;
// a failure is reported under the domain with the query and the path.
void designerLoaderRows(const std::shared_ptr<MorrowDBC>& dbc, const QString& title, const PostgresScript::Values& values,
                        const QString& identifier, const QString& domain, const QStringList& tablePath,
                        const std::function<void(DatabaseResultSet&, QBError*)>& read, QBError* error,
                        bool retry = false, const std::function<void(MorrowDatabaseClient&)>& prelude = {});
} // namespace PostgresDesignerLoaders
