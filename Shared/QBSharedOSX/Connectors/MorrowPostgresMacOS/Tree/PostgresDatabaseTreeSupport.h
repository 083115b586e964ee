#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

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

// Runs the query for the entry on a pooled client of the details (once more
// on a lost connection, from the start) and makes a child of the entry for
// each row; `make` may skip a row by answering null. The error is the run's.
using RowEntryMaker = std::function<QBDatabaseTreeEntryPointer(DatabaseResultSet& row)>;
MORROWPOSTGRESMACOS_EXPORT QBDatabaseTreeEntryList entriesForRows(QBDatabaseTreeEntry& entry, const std::shared_ptr<MorrowDBC>& details,
                                                                  const QString& query, const QString& operation,
                                                                  const RowEntryMaker& make, QBError* error);

// The search scope of a folder: its hits are entries of the given type (ignoring case), below the parent's scope.
MORROWPOSTGRESMACOS_EXPORT std::shared_ptr<QBDatabaseTreeSearchScope> folderSearchScope(QBDatabaseTreeEntry& folder, const QString& name,
                                                                                     const QString& entryType);

// "New query", a separator and "Refresh": the menu of most folders.
MORROWPOSTGRESMACOS_EXPORT QMenu* queryAndRefreshMenu(QBDatabaseTreeEntry& entry, QWidget* parent);

// The finisher of entries whose reload keeps what it could read: the error
// entry alone only when nothing is shown yet.
MORROWPOSTGRESMACOS_EXPORT QBDatabaseTreeEntryList errorWhenNothingShown(const QBDatabaseTreeEntryPointer& entry,
                                                                         const QBDatabaseTreeEntryList& loaded, const QBError& error);

// The loading cycle with one of the entry's own loaders, given the entry's details.
template <class Entry>
bool loadWith(Entry& entry, QBSemaphore& semaphore, bool force,
              QBDatabaseTreeEntryList (Entry::*loader)(const std::shared_ptr<MorrowDBC>&, QBError*), Finish finish)
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakEntry = entry.weak_from_this();
    const std::shared_ptr<MorrowDBC> details = entry.dbc();
    return loadCycle(
        entry.shared_from_this(), semaphore, force,
        [weakEntry, details, loader](QBError* error) {
            const auto self = std::static_pointer_cast<Entry>(weakEntry.lock());
            return self ? (self.get()->*loader)(details, error) : QBDatabaseTreeEntryList();
        },
        std::move(finish));
}

} // namespace PostgresDatabaseTree

// A folder of one schema's objects, or of every schema's when the schema is
// empty: the folder image, children to load and the schema in the tree state.
class MORROWPOSTGRESMACOS_EXPORT PostgresDatabaseTreeSchemaFolder : public QBDatabaseTreeEntry {
public:
    const QString& parentSchema() const { return m_parentSchema; }
    void setParentSchema(const QString& schema) { m_parentSchema = schema; }
    QIcon image() const override;
    bool canHaveChildren() const override { return true; }
    QMenu* menu(QWidget* parent) override { return PostgresDatabaseTree::queryAndRefreshMenu(*this, parent); }

    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;

private:
    QString m_parentSchema;
};
