#pragma once

#include "MorrowCoreExport.h"

#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class MorrowQueryLoaderFinishedDelegate;
class QBError;

// Produces the text of a script, possibly slowly (server queries, files), so
// that the interface can open a tab at once and fill it in later. Made for
// one use; loaders live in std::shared_ptr.
class MORROWCORE_EXPORT QBQueryLoader : public std::enable_shared_from_this<QBQueryLoader> {
public:
    // (success, text, shouldFormat, error)
    using CompletionBlock = std::function<void(bool success, const QString& query, bool shouldFormat, const QBError& error)>;

    virtual ~QBQueryLoader();

    // The text, or nothing and the error. Runs on the calling thread and may block.
    virtual std::optional<QString> loadQuery(QBError* error = nullptr) = 0;
    // Loads on a global queue and reports to the delegate there; a loader
    // released before the work starts reports nothing.
    void beginLoadingQuery();
    // Loads on a global queue and calls the block there; the loader is kept until then.
    void loadQueryWithCompletionBlock(CompletionBlock block);

    std::shared_ptr<MorrowQueryLoaderFinishedDelegate> delegate() const;
    void setDelegate(const std::weak_ptr<MorrowQueryLoaderFinishedDelegate>& delegate);
    QString queryTitle() const;
    void setQueryTitle(const QString& title);
    // The most rows the loaded statement asks for (a table's first rows
    // opened from the tree); 0 when it names no such limit.
    quint64 rowLimit() const;
    void setRowLimit(quint64 limit);

protected:
    QBQueryLoader();

private:
    mutable std::mutex m_mutex;
    std::weak_ptr<MorrowQueryLoaderFinishedDelegate> m_delegate;
    QString m_queryTitle;
    quint64 m_rowLimit = 0;
};

using QBQueryLoaderPointer = std::shared_ptr<QBQueryLoader>;
