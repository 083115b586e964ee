#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/Platform/QBRange.h>
#include <MorrowCore/SQL/MorrowQueryRangeTableResult.h>

#include <QList>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>

class MorrowDBC;
class QBQuerySplitter;

// Text helpers over one statement in a connection's dialect: the statement
// under the caret, the last keyword of interest before it (for completion)
// and the tables a statement names (to load their keys). May run on a
// background queue; cancel comes from any thread.
class MORROWCORE_EXPORT MorrowQueryRangeHelper {
public:
    explicit MorrowQueryRangeHelper(const std::shared_ptr<MorrowDBC>& dbc);
    ~MorrowQueryRangeHelper();

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    void cancel();

    // The range of the statement under the caret; the last statement's when
    // none holds it; {QBNotFound, QBNotFound} past the text's end or when
    // cancelled.
    QBRange findCurrentQueryRange(const QString& text, qint64 currentCursorPosition);
    // The last of SELECT, INSERT, UPDATE, FROM, JOIN, ON, WHERE, ALTER, WITH,
    // HAVING, SET, GROUP BY and ORDER BY before the caret, as written.
    std::optional<QString> getLastKeywordWeCareAboutFromString(const QString& text, QBRange range,
                                                               qint64 currentCursorPosition, const MorrowDBC* dbc);
    // The tables of a SELECT (or WITH) or an UPDATE; none for other statements.
    std::optional<QList<MorrowQueryRangeTableResult>> getTablesFromString(const QString& text, QBRange range,
                                                                          const MorrowDBC* dbc);

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
    std::atomic<bool> m_cancelled{false};
    std::mutex m_splitterLock;
    std::shared_ptr<QBQuerySplitter> m_splitter;
};
