/*
 * Runs the loading of tree entries and builds their children, menus and search scopes. loadCycle
 * takes the entry's semaphore, calls the loader on a background queue, then hands the list and
 * error to a finisher on the main thread, whose result becomes the entry's children. Loaders can
 * use entriesForRows to turn query rows into entries, and the finishers differ in what stays
 * visible after a failure.
 */
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <QAction>
#include <QMenu>

namespace QBDatabaseTreeLoading {
std::shared_ptr<MorrowDBC> copyOf(const std::shared_ptr<MorrowDBC>& dbc)
{
    return dbc ? dbc->copyWithZone() : nullptr;
}

bool isReadOnly(const std::shared_ptr<MorrowDBC>& dbc)
{
    return dbc && dbc->readOnly() != 0;
}

QString queryIdentifier(const QString& className, const QString& operation)
{
    return QStringLiteral("%1:%2").arg(className, operation);
}

std::optional<QString> storedQuery(const std::shared_ptr<MorrowDBC>& dbc, const QString& title)
{
    const std::shared_ptr<QBSystemDatabaseQueryHelper> queries = dbc ? dbc->queryLoader() : nullptr;
    return queries ? queries->queryByTitle(title) : std::nullopt;
}

void reportFailure(const std::shared_ptr<MorrowDBC>& dbc, const QString& domain, const QBError& error, const QString& query)
{
    // The error is rebuilt under the given domain but keeps its code and user info. Without
    // details or without an error nothing is reported.
    if (dbc && !error.isNull())
        dbc->reportSQLError(QBError(domain, error.code(), error.userInfo()), {{QStringLiteral("Query"), query}});
}

bool loadCycle(const QBDatabaseTreeEntryPointer& entry, QBSemaphore& semaphore, bool force, Loader loader, Finish finish)
{
    // An empty list still counts as loaded, as does a list holding just an error entry; such an
    // entry loads again only when forced.
    if (entry->childTreeEntries() && !force)
        return false;
    // A zero timeout makes this a try: the main thread is not held up by a running load, and the
    // caller hears true because that load will deliver the children.
    if (semaphore.wait(QBDispatchTimeNow) != 0)
        return true;
    entry->setIsLoadingAsync(true);
    if (auto reportTo = entry->delegate())
        reportTo->databaseTreeEntryDidBeginLoading(entry);
    // The queued work holds the entry weakly, so closing the tree can release it mid-load. The raw
    // semaphore pointer may therefore be used only while a locked entry is at hand.
    const std::weak_ptr<QBDatabaseTreeEntry> weakEntry = entry;
    QBSemaphore* const gate = &semaphore;
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([weakEntry, gate, loader = std::move(loader),
                                                                           finish = std::move(finish)] {
        if (!weakEntry.lock())
            return;
        QBError error;
        QBDatabaseTreeEntryList loaded = loader(&error);
        fc_executeOnMainThread([weakEntry, gate, loaded = std::move(loaded), error, finish] {
            // The semaphore lives with its entry: nothing waits on a gone one.
            const QBDatabaseTreeEntryPointer self = weakEntry.lock();
            if (!self)
                return;
            // The finisher runs before the children are replaced, so it can still look at the old
            // ones; errorWhenNothingShown and errorBesideShown depend on that.
            self->setChildTreeEntries(finish(self, loaded, error));
            self->setIsLoadingAsync(false);
            if (auto reportTo = self->delegate())
                reportTo->databaseTreeEntryDidFinishLoading(self);
            // Signalled last, so a forced reload requested from inside the delegate's finish call
            // starts nothing and gets true.
            gate->signal();
        });
    });
    return true;
}

QBDatabaseTreeEntryList errorReplacesList(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded,
                                          const QBError& error)
{
    // Rows read before the failure are dropped: three rows and an error leave just the error
    // entry.
    if (!error.isNull())
        return {entry->createErrorDetailsTreeEntry(error)};
    return loaded;
}

QBDatabaseTreeEntryList errorWhenListEmpty(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded,
                                           const QBError& error)
{
    // Partial results win over the error here: three rows and an error show the three rows, with
    // no error entry.
    if (!error.isNull() && loaded.isEmpty())
        return {entry->createErrorDetailsTreeEntry(error)};
    return loaded;
}

void adoptChild(const QBDatabaseTreeEntryPointer& child, const QBDatabaseTreeEntryPointer& parent)
{
    child->setParent(parent);
    child->setDelegate(parent->weakDelegate());
    // The child gets its own copy of the details instead of sharing the parent's object; null
    // details stay null.
    child->setDbc(copyOf(parent->dbc()));
}

QString orEmpty(const QString& text)
{
    return text.isNull() ? QString(QStringLiteral("")) : text;
}

void openScriptTab(QBDatabaseTreeEntry& entry, const std::shared_ptr<QBQueryLoader>& loader)
{
    // Does nothing when the entry's helper is missing or of another type.
    if (auto* helper = qobject_cast<QBDatabaseTreeContextHelper*>(entry.contextHelper()))
        helper->addQueryTabWithQueryLoader(QVariant::fromValue(loader));
}

QBDatabaseTreeEntryList entriesForRows(QBDatabaseTreeEntry& entry, const std::shared_ptr<MorrowDBC>& details, const QString& query,
                                       const QString& operation, const RowEntryMaker& make, QBError* error,
                                       const std::function<void()>& beginRun)
{
    const QBDatabaseTreeEntryPointer parent = entry.shared_from_this();
    QBDatabaseTreeEntryList entries;
    // The block captures locals by reference, so it must finish before executeQueryBlock returns.
    // Rows read before a failure stay in the list, leaving the finisher to decide about them.
    entry.executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Needed for the retry: if the connection drops after 40 rows and the second run reads
            // 100, the result is 100 entries, not 140.
            entries.clear();
            if (beginRun)
                beginRun();
            const auto rows = client->executeQuery(query, blockError);
            while (rows && rows->next(blockError)) {
                if (QBDatabaseTreeEntryPointer made = make(*rows)) {
                    // Unlike adoptChild, this sets no details on the child.
                    made->setParent(parent);
                    made->setDelegate(entry.weakDelegate());
                    entries.append(made);
                }
            }
        },
        queryIdentifier(entry.className(), operation), details, error);
    return entries;
}

std::shared_ptr<QBDatabaseTreeSearchScope> folderSearchScope(QBDatabaseTreeEntry& folder, const QString& name, const QString& entryType,
                                                             bool canHaveChildren)
{
    const QBDatabaseTreeEntryPointer up = folder.parent();
    return std::make_shared<QBDatabaseTreeSearchScope>(
        3, name, up ? up->searchScope() : nullptr, canHaveChildren,
        [entryType](const QString& type, const std::shared_ptr<MorrowDBC>&, const QStringList&) {
            return type.compare(entryType, Qt::CaseInsensitive) == 0;
        });
}

std::shared_ptr<QBDatabaseTreeSearchScope> schemaSearchScope(QBDatabaseTreeEntry& schemaEntry, const QString& schema)
{
    const QBDatabaseTreeEntryPointer up = schemaEntry.parent();
    return std::make_shared<QBDatabaseTreeSearchScope>(
        3, schemaEntry.displayName(), up ? up->searchScope() : nullptr, true,
        [schema](const QString&, const std::shared_ptr<MorrowDBC>&, const QStringList& path) {
            // The empty check must come first, since first() needs an element. For the schema
            // "Sales", the path "sales", "orders" matches and "orders" alone does not.
            return !path.isEmpty() && path.first().compare(schema, Qt::CaseInsensitive) == 0;
        });
}

QMenu* queryAndRefreshMenu(QBDatabaseTreeEntry& entry, QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(entry.newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(entry.refreshMenuItem(made));
    // Has to follow the adding of the items, as it works on those already in the menu.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

QBDatabaseTreeEntryList errorWhenNothingShown(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded,
                                              const QBError& error)
{
    // This tests the children on show, not the loaded list. With five shown, a reload that reads
    // two rows and fails leaves those two; with none shown, the error entry replaces even the rows
    // that were read.
    if (!error.isNull() && entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()).isEmpty())
        return {entry->createErrorDetailsTreeEntry(error)};
    return loaded;
}

QString metadataColumnDetails(const MorrowMetadataObject& column)
{
    QStringList parts;
    if (column.isPrimaryKey)
        parts.append(QStringLiteral("PK"));
    if (!column.details.value_or(QString()).isEmpty())
        parts.append(*column.details);
    // Nullability is appended for every column, so the line is never empty. A key with details
    // "int" that is not nullable gives "PK, int, not null".
    parts.append(column.isNullable ? QStringLiteral("null") : QStringLiteral("not null"));
    return parts.join(QStringLiteral(", "));
}

QStringList metadataTablePath(const MorrowMetadataObject& column)
{
    QStringList path;
    // A missing schema leaves no gap, so the first part may be the table name.
    if (!column.schemaName.value_or(QString()).isEmpty())
        path.append(*column.schemaName);
    if (!column.tableName.value_or(QString()).isEmpty())
        path.append(*column.tableName);
    return path;
}

QBDatabaseTreeEntryPointer adoptMetadataHit(QBDatabaseTreeEntryPointer made, const MorrowMetadataObject& object,
                                            const QBDatabaseTreeEntryPointer& parent)
{
    // Noted before the fallback entry is made, because afterwards the pointer is never null.
    const bool hit = made != nullptr;
    if (!made) {
        made = QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>();
        made->setDisplayName(object.name);
    }
    adoptChild(made, parent);
    made->setIsSearchResult(hit);
    return made;
}

bool localizedLessThan(const QString& first, const QString& second)
{
    // Texts differing only in case compare as equal, so neither sorts before the other.
    return QString::localeAwareCompare(first.toCaseFolded(), second.toCaseFolded()) < 0;
}

QBDatabaseTreeEntryList errorBesideShown(const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded,
                                         const QBError& error)
{
    if (error.isNull())
        return loaded;
    // A failed reload must not look loaded: what was shown stays, with the error beside it.
    QBDatabaseTreeEntryList kept;
    for (const QBDatabaseTreeEntryPointer& child : entry->childTreeEntries().value_or(QBDatabaseTreeEntryList())) {
        // Earlier error entries are left out so that repeated failures do not pile up: four tables
        // and an error become four tables and the new error. Rows from the failed load are
        // ignored.
        if (child->className() != QStringLiteral("QBDatabaseTreeEntryErrorDetails"))
            kept.append(child);
    }
    kept.append(entry->createErrorDetailsTreeEntry(error));
    return kept;
}

QBDatabaseTreeEntryList loadedAsIs(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryList& loaded, const QBError&)
{
    return loaded;
}

QBDatabaseTreeEntryList nothingOnFailure(const QBDatabaseTreeEntryPointer&, const QBDatabaseTreeEntryList& loaded,
                                         const QBError& error)
{
    // Even rows read before the failure are discarded.
    return error.isNull() ? loaded : QBDatabaseTreeEntryList();
}

void setChildrenNow(QBDatabaseTreeEntry& entry, const QBDatabaseTreeEntryList& children)
{
    // The children are set before the delegate is told, so it finds the new rows. The semaphore
    // and loading mark of loadCycle are not touched.
    entry.setChildTreeEntries(children);
    if (auto reportTo = entry.delegate())
        reportTo->databaseTreeEntryDidFinishLoading(entry.shared_from_this());
}

} // namespace QBDatabaseTreeLoading

