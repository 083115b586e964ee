#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class MorrowDBC;
class MorrowEscapingProtocol;
class PostgresDatabaseConnectionDetails;
class QBError;
class QBSemaphore;
class QMenu;

// What the entries of the PostgreSQL tree share: the class table of the
// tree state, named queries, failure reports, the loading cycle and the
// folders of a database or schema.
namespace PostgresDatabaseTree {

// Adds every PostgreSQL entry class to the tree-state class table; later calls do nothing.
MORROWPOSTGRESMACOS_EXPORT void registerClasses();

MORROWPOSTGRESMACOS_EXPORT std::shared_ptr<PostgresDatabaseConnectionDetails> postgresDetails(const std::shared_ptr<MorrowDBC>& dbc);
MORROWPOSTGRESMACOS_EXPORT std::shared_ptr<MorrowDBC> copyOf(const std::shared_ptr<MorrowDBC>& dbc);
MORROWPOSTGRESMACOS_EXPORT bool isReadOnly(const std::shared_ptr<MorrowDBC>& dbc);
// The connection's escaper; PostgreSQL's shared one without details.
MORROWPOSTGRESMACOS_EXPORT std::shared_ptr<MorrowEscapingProtocol> escaperFor(const std::shared_ptr<MorrowDBC>& dbc);
// "<class>:<operation>", the pool's name for a catalogue query.
MORROWPOSTGRESMACOS_EXPORT QString queryIdentifier(const QString& className, const QString& operation);

// The named query as stored (templates for new objects); none for an unknown title.
MORROWPOSTGRESMACOS_EXPORT std::optional<QString> storedQuery(const std::shared_ptr<MorrowDBC>& dbc, const QString& title);
// The named query with its placeholders filled in one pass; none and the error when it cannot be made.
MORROWPOSTGRESMACOS_EXPORT std::optional<QString> filledQuery(const std::shared_ptr<MorrowDBC>& dbc, const QString& title,
                                                              const QHash<QString, MorrowQueryTemplateValue>& values,
                                                              QBError* error);
// "<column> = '<schema>'" with the schema as a literal; `otherwise` for no schema.
MORROWPOSTGRESMACOS_EXPORT QString schemaCondition(const std::shared_ptr<MorrowDBC>& dbc, const QString& column,
                                                   const QString& schema, const QString& otherwise);
// The failure reported once, under the operation's own domain with the query.
MORROWPOSTGRESMACOS_EXPORT void reportFailure(const std::shared_ptr<MorrowDBC>& dbc, const QString& domain, const QBError& error,
                                              const QString& query);

// The loading cycle of the tree's entries: nothing when children exist and
// no reload is forced (false); a second request while one load runs starts
// nothing (true); otherwise the loader runs on a worker and `finish` makes
// the children from its list and error on the main thread, where the
// entry's loading mark and the delegate's calls happen too.
using Loader = std::function<QBDatabaseTreeEntryList(QBError* error)>;
using Finish = std::function<QBDatabaseTreeEntryList(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded,
                                                     const QBError& error)>;
MORROWPOSTGRESMACOS_EXPORT bool loadCycle(const QBDatabaseTreeEntryPointer& entry, QBSemaphore& semaphore, bool force,
                                          Loader loader, Finish finish);
// The finishers the entries use: the error entry in place of the list, or
// only when the list came back empty.
MORROWPOSTGRESMACOS_EXPORT QBDatabaseTreeEntryList errorReplacesList(const QBDatabaseTreeEntryPointer& entry,
                                                                     const QBDatabaseTreeEntryList& loaded, const QBError& error);
MORROWPOSTGRESMACOS_EXPORT QBDatabaseTreeEntryList errorWhenListEmpty(const QBDatabaseTreeEntryPointer& entry,
                                                                      const QBDatabaseTreeEntryList& loaded, const QBError& error);

// The folders of a database (no schema) or of one schema, in their order,
// those the server cannot have left out; each gets the parent, its delegate
// and a copy of its details.
MORROWPOSTGRESMACOS_EXPORT QBDatabaseTreeEntryList makeFolders(const QString& parentSchema, const QBDatabaseTreeEntryPointer& parent);

// "AND n.nspname = '<schema>'" for a schema's folder, nothing for every schema.
MORROWPOSTGRESMACOS_EXPORT MorrowQueryTemplateValue namespaceClause(const std::shared_ptr<MorrowDBC>& dbc, const QString& schema);
// An empty text for a null one, as the tree state stores texts.
MORROWPOSTGRESMACOS_EXPORT QString orEmpty(const QString& text);
// A new query tab of the entry's connection holding the loader's script.
MORROWPOSTGRESMACOS_EXPORT void openScriptTab(QBDatabaseTreeEntry& entry, const std::shared_ptr<QBQueryLoader>& loader);

// Items whose action nothing answers yet stay in the menu, disabled.
MORROWPOSTGRESMACOS_EXPORT void disableUnansweredItems(QMenu* menu);

// A localized, case-insensitive order of two texts.
MORROWPOSTGRESMACOS_EXPORT bool localizedLessThan(const QString& first, const QString& second);

} // namespace PostgresDatabaseTree
