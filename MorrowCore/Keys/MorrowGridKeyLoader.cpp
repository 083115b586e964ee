/*
 * Finds the foreign keys of a grid's source table, first in the process-wide cache and then
 * through the connector's reader, and hands them to the helper's delegate. Queued work carries
 * helper and delegate as weak pointers, so it keeps neither alive while waiting, but it holds the
 * connection details strongly. Primary keys are not looked up here, only forwarded.
 */
#include "MorrowGridKeyLoader.h"

#include "Grid/MorrowResultSetViewControllerHelper.h"
#include "Grid/MorrowResultSetViewControllerHelperDelegate.h"
#include "Keys/MorrowForeignKeyCache.h"
#include "Keys/MorrowForeignKeyModel.h"
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>

#include <QSet>

namespace MorrowGridKeyLoader {

namespace {

void reportForeignKeys(const std::weak_ptr<MorrowResultSetViewControllerHelperDelegate>& delegate,
                       const ForeignKeys& keys)
{
    if (const auto receiver = delegate.lock())
        receiver->loadedForeignKeys(keys);
}

// The delegate is taken when the load starts: the grid may close the helper
// (which drops its delegate) while the load runs.
void loadForeignKeysFor(const std::weak_ptr<MorrowResultSetViewControllerHelper>& helper,
                        const std::shared_ptr<MorrowDBC>& dbc,
                        const std::weak_ptr<MorrowResultSetViewControllerHelperDelegate>& delegate,
                        const QStringList& tablePath, const ForeignKeyReader& reader)
{
    if (!dbc || tablePath.isEmpty() || !reader)
        return;
    MorrowForeignKeyCache& cache = MorrowForeignKeyCache::sharedInstance();
    // Only the presence of a list is tested, so an empty one is still a hit and the reader is
    // skipped.
    if (const std::optional<MorrowForeignKeyList> cached = cache.foreignKeysForDBC(dbc, tablePath)) {
        ForeignKeys keys;
        for (const auto& key : *cached) {
            if (key)
                keys.append(key->copyWithZone());
        }
        reportForeignKeys(delegate, keys);
        return;
    }
    const std::optional<ForeignKeys> read = reader(dbc, tablePath);
    // Leaving the cache untouched lets the next load ask the engine again.
    if (!read)
        return;
    MorrowForeignKeyList cachedKeys;
    for (const auto& key : *read)
        cachedKeys.append(key);
    // Stored before the empty check, so a table without foreign keys is remembered too.
    cache.setForeignKeys(cachedKeys, dbc, tablePath);
    if (read->isEmpty())
        return;
    // The closure owns its list because read ends with this function.
    fc_executeOnMainThread([helper, delegate, keys = *read] {
        if (helper.lock())
            reportForeignKeys(delegate, keys);
    });
}

} // namespace

void loadForeignKeysInBackground(const std::shared_ptr<MorrowResultSetViewControllerHelper>& helper,
                                 const QStringList& tablePath, ForeignKeyReader reader)
{
    if (!helper)
        return;
    const std::weak_ptr<MorrowResultSetViewControllerHelper> weakHelper = helper;
    const std::shared_ptr<MorrowDBC> dbc = helper->dbc();
    // Details and delegate are fetched on the caller's thread; the queued task only tests whether
    // the helper still exists.
    const std::weak_ptr<MorrowResultSetViewControllerHelperDelegate> delegate = helper->delegate();
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)
        ->async([weakHelper, dbc, delegate, tablePath, reader = std::move(reader)] {
            if (weakHelper.lock())
                loadForeignKeysFor(weakHelper, dbc, delegate, tablePath, reader);
        });
}

void loadForeignKeys(const std::weak_ptr<MorrowResultSetViewControllerHelper>& helper,
                     const std::shared_ptr<MorrowDBC>& dbc, const QStringList& tablePath,
                     const ForeignKeyReader& reader)
{
    const auto strong = helper.lock();
    // A released helper gives an empty delegate, yet the load still runs and fills the cache for
    // later callers.
    loadForeignKeysFor(helper, dbc, strong ? strong->delegate() : nullptr, tablePath, reader);
}

void reportPrimaryKeys(const std::weak_ptr<MorrowResultSetViewControllerHelper>& helper, const QStringList& tablePath,
                       const QStringList& keyColumns)
{
    fc_executeOnMainThread([helper, tablePath, keyColumns] {
        const auto strong = helper.lock();
        if (!strong)
            return;
        // The set drops order and duplicates: b, a, a arrives as {a, b}.
        if (const auto delegate = strong->delegate())
            delegate->loadedPrimaryKeysForTablePath(tablePath, QSet<QString>(keyColumns.cbegin(), keyColumns.cend()));
    });
}

} // namespace MorrowGridKeyLoader
