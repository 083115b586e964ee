#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Scripts/OracleScriptSupport.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class DatabaseResultSet;
class MorrowDBC;
class MorrowDBCInterfaceFactories;
class QBError;
class QMenu;

// What the Oracle tree's entries share: the registration of their classes
// and factories, the schema clauses of the catalogue queries, the queries
// filled and run, and the [owner, name] paths handed to the scripts.
namespace OracleDatabaseTree {

// Adds every Oracle entry class to the tree-state class table; later calls do nothing.
MORROWORACLE_EXPORT void registerClasses();
// Registers the classes and gives the factories the Oracle tree's root and context helper.
MORROWORACLE_EXPORT void addTreeToFactories(MorrowDBCInterfaceFactories& factories);
// Registers the root and the context helper on the Oracle details alone.
MORROWORACLE_EXPORT void registerTree();

// A column's text, empty for NULL.
MORROWORACLE_EXPORT QString text(DatabaseResultSet& row, int column);
// The condition over the column: equal to the schema as a literal, or, for
// no schema, the exclusion of the system schemas of the connection.
MORROWORACLE_EXPORT MorrowQueryTemplateValue schemaClause(const std::shared_ptr<MorrowDBC>& dbc, const QString& schema,
                                                          const QString& column);
// [owner, name], or [name] for an owner an older saved tree did not keep.
MORROWORACLE_EXPORT QStringList unitPath(const QString& owner, const QString& name);
// A path as the tree state stores it: the list, or the empty text for none;
// read back, anything but a list is no path.
MORROWORACLE_EXPORT QVariant storedPath(const QStringList& path);
MORROWORACLE_EXPORT QStringList pathFromStore(const QVariant& value);
// The error of an entry whose saved state lost the name it lists for.
MORROWORACLE_EXPORT QBError missingNameError();

// Fills the named query and makes a child of the entry for each row; a
// query that could not be filled is not sent. A failure is reported under
// the domain (none: not reported) and left in the error.
MORROWORACLE_EXPORT QBDatabaseTreeEntryList catalogEntries(QBDatabaseTreeEntry& entry, const std::shared_ptr<MorrowDBC>& dbc,
                                                           const QString& title, const OracleScriptSupport::Values& values,
                                                           const QString& operation, const QString& domain,
                                                           const QBDatabaseTreeLoading::RowEntryMaker& make, QBError* error,
                                                           const std::function<void()>& beginRun = {});

// "Script as" entries: a title, a tab-title format filled with the entry's
// display name and the generator; disabled when the target was lost.
MORROWORACLE_EXPORT void addScriptItem(QBDatabaseTreeEntry& entry, QMenu* menu, const QString& title, const QString& tabTitle,
                                       const std::shared_ptr<QBQueryLoader>& loader, bool enabled = true);

} // namespace OracleDatabaseTree
