#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <MorrowCore/Client/MorrowNamedQuery.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DatabaseResultSet;
class MorrowDBC;
class MorrowEscapingProtocol;
class PostgresDatabaseConnectionDetails;
class QBError;
class QBSemaphore;
class QMenu;
class QWidget;

// What the entries of the PostgreSQL tree share: the class table of the
// tree state, named queries, failure reports, the loading cycle and the
// folders of a database or schema.
namespace PostgresDatabaseTree {

using namespace QBDatabaseTreeLoading;

// Adds every PostgreSQL entry class to the tree-state class table; later calls do nothing.
MORROWPOSTGRESMACOS_EXPORT void registerClasses();

MORROWPOSTGRESMACOS_EXPORT std::shared_ptr<PostgresDatabaseConnectionDetails> postgresDetails(const std::shared_ptr<MorrowDBC>& dbc);
// The connection's escaper; PostgreSQL's shared one without details.
MORROWPOSTGRESMACOS_EXPORT std::shared_ptr<MorrowEscapingProtocol> escaperFor(const std::shared_ptr<MorrowDBC>& dbc);

// "<column> = '<schema>'" with the schema as a literal; `otherwise` for no schema.
MORROWPOSTGRESMACOS_EXPORT QString schemaCondition(const std::shared_ptr<MorrowDBC>& dbc, const QString& column,
                                                   const QString& schema, const QString& otherwise);

// The folders of a database (no schema) or of one schema, in their order,
// those the server cannot have left out; each gets the parent, its delegate
// and a copy of its details.
MORROWPOSTGRESMACOS_EXPORT QBDatabaseTreeEntryList makeFolders(const QString& parentSchema, const QBDatabaseTreeEntryPointer& parent);

// "AND n.nspname = '<schema>'" for a schema's folder, nothing for every schema.
MORROWPOSTGRESMACOS_EXPORT MorrowQueryTemplateValue namespaceClause(const std::shared_ptr<MorrowDBC>& dbc, const QString& schema);

} // namespace PostgresDatabaseTree

