#include "Autocomplete/QBTextViewCompletionDelegateHelperLogic.h"

#include "Autocomplete/QBAutocompleteHelper.h"
#include "Autocomplete/QBCompletionTableScope.h"
#include "Autocomplete/QBTextViewCompletionDelegateHelperLogicSupport.h"
#include "Client/MorrowDBC.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Concurrency/QBHandedOver.h>

#include <QScopeGuard>
#include <QThreadPool>

#include <algorithm>
#include <mutex>

namespace {

// Column matching is split over at most this many chunks and workers.
constexpr qsizetype kColumnChunks = 5;

QBAutocompleteWindowEntryPtr prefixCandidate(const std::shared_ptr<MorrowDBC>& dbc, const QString& text,
                                             const QString& parent, const QString& extraDetails,
                                             const QBDatabaseAutocompleteEntryPtr& parentObject)
{
    auto candidate = std::make_shared<QBAutocompleteEntryRequireTextEscaped>(dbc);
    candidate->setText(text);
    candidate->setParent(parent);
    candidate->setCompletionType(QBCompletionTypeColumns);
    candidate->setExtraDetails(extraDetails);
    // A column of a table of information_schema or pg_catalog ranks as the server's own.
    candidate->setIsSystemObject(parentObject && parentObject->isSystemObject());
    return std::make_shared<QBAutocompleteWindowEntry>(candidate, 1, parentObject);
}

} // namespace

QBAutocompleteWindowEntryList QBTextViewCompletionDelegateHelperLogic::processColumnCompletions(const QString& partial)
{
    using namespace QBCompletionCandidates;
    const MachTimer timer = MachTimer::startTimer();
    QBAutocompleteWindowEntryList candidates;
    const auto finished = [&] {
        QBLog(QStringLiteral("Autocomplete - processColumnCompletions (partial: [%1]) took %2 seconds (%3 results).")
                  .arg(partial, secondsText(timer))
                  .arg(candidates.size()));
        return candidates;
    };

    const auto helper = m_dbc->sharedAutocompleteHelper();
    const QBDatabaseAutocompleteEntryList columns =
        helper ? helper->columnsForDatabaseConnectionDetails(m_dbc, additionalDatabases().value_or(QStringList()))
               : QBDatabaseAutocompleteEntryList();
    if (columns.isEmpty()) {
        QBLog(QStringLiteral("Autocomplete - processColumnCompletions has no columns to process. Doing nothing."));
        return finished();
    }
    QBLog(QStringLiteral("Autocomplete - processColumnCompletions needs to process %1 columns.").arg(columns.size()));

    // The chunks QBArrayDivide would cut, as index ranges into the shared
    // list: copying the entries would cost more than matching most of them.
    const qsizetype chunkCount = std::min(kColumnChunks, columns.size());
    if (chunkCount <= 0) {
        QBLog(QStringLiteral("Autocomplete - processColumnCompletions QBArrayDivide had no results. Doing nothing."));
        return finished();
    }
    const qsizetype perChunk = columns.size() / chunkCount;
    {
        std::mutex candidatesLock;
        QThreadPool queue;
        queue.setMaxThreadCount(int(kColumnChunks));
        for (qsizetype chunk = 0; chunk < chunkCount; ++chunk) {
            const qsizetype begin = chunk * perChunk;
            const qsizetype end = chunk == chunkCount - 1 ? columns.size() : begin + perChunk;
            // The request's thread waits for every chunk below, so the logic
            // object outlives the work that reads it.
            QBHandedOver::start(queue, [this, &columns, begin, end, &partial, &candidates, &candidatesLock] {
                // The chunk's last step, after everything it made and freed:
                // the lock, which the request's thread takes once more after
                // the wait. The pool's wait is made of locks ThreadSanitizer
                // cannot see; this orders what the thread reads next after
                // the chunk for it too.
                const auto settle = qScopeGuard([&candidatesLock] { std::lock_guard lock(candidatesLock); });
                std::optional<QBCompletionTableScope> scope;
                if (columnScope())
                    scope.emplace(*columnScope());
                // The scope decides by the parent alone, and a table's
                // columns come one after another.
                const QBDatabaseAutocompleteEntry* lastParent = nullptr;
                bool lastParentKept = false;
                for (qsizetype index = begin; index < end; ++index) {
                    if (isCancelled())
                        return;
                    const QBDatabaseAutocompleteEntry& column = *columns.at(index);
                    if (scope) {
                        const QBDatabaseAutocompleteEntryPtr parent = column.entryParent();
                        if (!parent || parent.get() != lastParent) {
                            lastParentKept =
                                scope->keepsColumn(parent ? parent->entryName() : QString(), parent);
                            lastParent = parent.get();
                        }
                        if (!lastParentKept)
                            continue;
                    }
                    quint64 matchType = 0;
                    std::optional<QList<quint64>> letters;
                    if (!findMatch(partial, column.entryName(), Qt::CaseInsensitive, matchType, letters))
                        continue;
                    QBAutocompleteWindowEntryPtr candidate =
                        childCandidate(m_dbc, column, QBCompletionTypeColumns, matchType, letters);
                    std::lock_guard lock(candidatesLock);
                    candidates.append(std::move(candidate));
                }
            });
        }
        queue.waitForDone();
        std::lock_guard settled(candidatesLock);
    }

    // Columns of the statement's aliases and of the session's temporary
    // tables: few, and matched by prefix only.
    if (const auto& aliases = lazyLoadedTableAlias()) {
        for (const QBDatabaseAutocompleteAliasEntryPtr& alias : *aliases) {
            if (isCancelled())
                break;
            QBLog(QStringLiteral("Autocomplete - processColumnCompletions has %1 alias columns to process.")
                      .arg(alias->columns().size()));
            for (const QBAutocompleteAliasColumnPtr& column : alias->columns()) {
                if (!partial.isEmpty() && !column->columnName.startsWith(partial, Qt::CaseInsensitive))
                    continue;
                QBAutocompleteWindowEntryPtr candidate =
                    prefixCandidate(m_dbc, column->columnName, alias->aliasTableName(), column->dataTypeDisplay, alias);
                candidate->autocompleteEntry()->setIsAliasOrCTE(true);
                candidate->autocompleteEntry()->setValidRange(alias->queryRange());
                candidates.append(std::move(candidate));
            }
        }
    }
    if (const auto& tempTables = lazyTempTableEntries()) {
        for (const QBDatabaseAutocompleteEntryPtr& table : *tempTables) {
            if (isCancelled())
                break;
            const QBDatabaseAutocompleteEntryList children = table->entryChildren().value_or(QBDatabaseAutocompleteEntryList());
            QBLog(QStringLiteral("Autocomplete - processColumnCompletions has %1 temp tables columns to process.")
                      .arg(children.size()));
            for (const QBDatabaseAutocompleteEntryPtr& child : children) {
                if (!partial.isEmpty() && !child->entryName().startsWith(partial, Qt::CaseInsensitive))
                    continue;
                candidates.append(prefixCandidate(m_dbc, child->entryName(), table->entryName(), child->entryDetails(), table));
            }
        }
    }
    return finished();
}
