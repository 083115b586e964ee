#pragma once

#include "MorrowCoreExport.h"

#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class MorrowDBC;
class MorrowForeignKeyModel;
class MorrowResultSetViewControllerHelper;

// How a connector's result-grid helper finds the keys of a result's source
// table without blocking the main thread and reports them to the grid (its
// delegate) on the main thread. The connector supplies only how its engine
// reads them; the shared foreign-key cache, the threads and the helper's
// lifetime are handled here. Nothing is reported for a helper released in
// the meantime.
namespace MorrowGridKeyLoader {

using ForeignKeys = QList<std::shared_ptr<MorrowForeignKeyModel>>;
// Reads a table's foreign keys from the engine; nothing when the table is
// not found (then nothing is cached or reported). Runs off the main thread.
using ForeignKeyReader =
    std::function<std::optional<ForeignKeys>(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& tablePath)>;

// On a global queue, loadForeignKeys for the helper's details and delegate
// as they are now.
MORROWCORE_EXPORT void loadForeignKeysInBackground(const std::shared_ptr<MorrowResultSetViewControllerHelper>& helper,
                                                   const QStringList& tablePath, ForeignKeyReader reader);
// On the calling thread: keys the cache holds are reported at once (copies,
// as the cached ones are shared); otherwise the reader's keys are cached
// and, when there are any, reported on the main thread.
MORROWCORE_EXPORT void loadForeignKeys(const std::weak_ptr<MorrowResultSetViewControllerHelper>& helper,
                                       const std::shared_ptr<MorrowDBC>& dbc, const QStringList& tablePath,
                                       const ForeignKeyReader& reader);
// Reports the primary-key column names on the main thread (at once when
// called there).
MORROWCORE_EXPORT void reportPrimaryKeys(const std::weak_ptr<MorrowResultSetViewControllerHelper>& helper,
                                         const QStringList& tablePath, const QStringList& keyColumns);

} // namespace MorrowGridKeyLoader
