#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class DatabaseResultSet;
class MorrowDBC;
class QBError;
class QBSemaphore;
class QMenu;
class QWidget;
struct MorrowMetadataObject;

// What the entries of every server connector's tree share: the loading
// cycle (one load at a time, on a worker, children changed on the main
// thread), rows made into entries, folder scopes and the common menus.
namespace QBDatabaseTreeLoading {

QBSHARED_EXPORT std::shared_ptr<MorrowDBC> copyOf(const std::shared_ptr<MorrowDBC>& dbc);
QBSHARED_EXPORT bool isReadOnly(const std::shared_ptr<MorrowDBC>& dbc);
// "<class>:<operation>", the pool's name for a catalogue query.
QBSHARED_EXPORT QString queryIdentifier(const QString& className, const QString& operation);
// The named query as stored (templates for new objects); none for an unknown title.
QBSHARED_EXPORT std::optional<QString> storedQuery(const std::shared_ptr<MorrowDBC>& dbc, const QString& title);
// The failure reported once, under the operation's own domain with the query.
QBSHARED_EXPORT void reportFailure(const std::shared_ptr<MorrowDBC>& dbc, const QString& domain, const QBError& error,
                                   const QString& query);

// The loading cycle of the tree's entries: nothing when children exist and
// no reload is forced (false); a second request while one load runs starts
// nothing (true); otherwise the loader runs on a worker and `finish` makes
// the children from its list and error on the main thread, where the
// entry's loading mark and the delegate's calls happen too. The worker
// never waits for the main thread.
using Loader = std::function<QBDatabaseTreeEntryList(QBError* error)>;
using Finish = std::function<QBDatabaseTreeEntryList(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded,
                                                     const QBError& error)>;
QBSHARED_EXPORT bool loadCycle(const QBDatabaseTreeEntryPointer& entry, QBSemaphore& semaphore, bool force, Loader loader,
                               Finish finish);
// The finishers: the error entry in place of the list; only when the list
// came back empty; only when nothing is shown yet (a failed reload keeps
// what it could read); or the old children kept beside the error entry.
QBSHARED_EXPORT QBDatabaseTreeEntryList errorReplacesList(const QBDatabaseTreeEntryPointer& entry,
                                                          const QBDatabaseTreeEntryList& loaded, const QBError& error);
QBSHARED_EXPORT QBDatabaseTreeEntryList errorWhenListEmpty(const QBDatabaseTreeEntryPointer& entry,
                                                           const QBDatabaseTreeEntryList& loaded, const QBError& error);
QBSHARED_EXPORT QBDatabaseTreeEntryList errorWhenNothingShown(const QBDatabaseTreeEntryPointer& entry,
                                                              const QBDatabaseTreeEntryList& loaded, const QBError& error);
QBSHARED_EXPORT QBDatabaseTreeEntryList errorBesideShown(const QBDatabaseTreeEntryPointer& entry,
                                                         const QBDatabaseTreeEntryList& loaded, const QBError& error);
// Two that show no error entry, the failure having been reported: the list
// as the loader read it; nothing at all when the load failed.
QBSHARED_EXPORT QBDatabaseTreeEntryList loadedAsIs(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded,
                                                   const QBError& error);
QBSHARED_EXPORT QBDatabaseTreeEntryList nothingOnFailure(const QBDatabaseTreeEntryPointer& entry,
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

// Children made at once on the main thread; the outline, which may have
// asked for the rows before, is told to show them.
QBSHARED_EXPORT void setChildrenNow(QBDatabaseTreeEntry& entry, const QBDatabaseTreeEntryList& children);

// A new child of the parent: the parent, its delegate and a copy of its details.
QBSHARED_EXPORT void adoptChild(const QBDatabaseTreeEntryPointer& child, const QBDatabaseTreeEntryPointer& parent);

// An empty text for a null one, as the tree state stores texts.
QBSHARED_EXPORT QString orEmpty(const QString& text);
// A new query tab of the entry's connection holding the loader's script.
QBSHARED_EXPORT void openScriptTab(QBDatabaseTreeEntry& entry, const std::shared_ptr<QBQueryLoader>& loader);
// The detail line of a column hit of the metadata store: "PK" (keys only),
// the hit's details and "null" or "not null", joined by ", ".
QBSHARED_EXPORT QString metadataColumnDetails(const MorrowMetadataObject& column);
// The table of a column hit: its schema and table name, each when known.
QBSHARED_EXPORT QStringList metadataTablePath(const MorrowMetadataObject& column);
// A metadata hit below the parent (its delegate and a copy of its details),
// marked as a search result; a hit of a kind without entry (null) is a plain
// entry with the hit's name, not marked.
QBSHARED_EXPORT QBDatabaseTreeEntryPointer adoptMetadataHit(QBDatabaseTreeEntryPointer made, const MorrowMetadataObject& object,
                                                            const QBDatabaseTreeEntryPointer& parent);
// A localized, case-insensitive order of two texts.
QBSHARED_EXPORT bool localizedLessThan(const QString& first, const QString& second);

// Runs the query for the entry on a pooled client of the details (once more
// on a lost connection, from the start) and makes a child of the entry for
// each row; `make` may skip a row by answering null. The error is the run's.
// `beginRun`, when given, runs before each run, so a maker that groups rows
// starts afresh after a retry.
using RowEntryMaker = std::function<QBDatabaseTreeEntryPointer(DatabaseResultSet& row)>;
QBSHARED_EXPORT QBDatabaseTreeEntryList entriesForRows(QBDatabaseTreeEntry& entry, const std::shared_ptr<MorrowDBC>& details,
                                                       const QString& query, const QString& operation, const RowEntryMaker& make,
                                                       QBError* error, const std::function<void()>& beginRun = {});

// The search scope of a folder: its hits are entries of the given type (ignoring case), below the parent's scope.
QBSHARED_EXPORT std::shared_ptr<QBDatabaseTreeSearchScope> folderSearchScope(QBDatabaseTreeEntry& folder, const QString& name,
                                                                             const QString& entryType, bool canHaveChildren = false);
// The search scope of a schema's entry: its hits are the paths whose first part is the schema (ignoring case).
QBSHARED_EXPORT std::shared_ptr<QBDatabaseTreeSearchScope> schemaSearchScope(QBDatabaseTreeEntry& schemaEntry, const QString& schema);
// "New query", a separator and "Refresh": the menu of most folders.
QBSHARED_EXPORT QMenu* queryAndRefreshMenu(QBDatabaseTreeEntry& entry, QWidget* parent);

} // namespace QBDatabaseTreeLoading

