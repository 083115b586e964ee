#pragma once

#include "MorrowCoreExport.h"
#include "Platform/QBRange.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>

// One statement of a split script: its text, where it stands in the editor
// and whether it ran. Made on the splitting thread, then read by the client
// that runs it and by the main thread; the client writes only
// hasQueryExecutedSuccessfully.
class MORROWCORE_EXPORT QBQueryDetails {
public:
    QBQueryDetails() = default;
    QBQueryDetails(const QString& query, quint64 lineNumberOffset, QBRange queryRange);

    static std::shared_ptr<QBQueryDetails> detailsWithQuery(const QString& query, quint64 lineNumberOffset,
                                                            QBRange queryRange);

    const QString& targetQuery() const { return m_targetQuery; }
    void setTargetQuery(const QString& query) { m_targetQuery = query; }
    // The editor line the statement starts on, counting line feeds from 0.
    quint64 lineNumberOffset() const { return m_lineNumberOffset; }
    void setLineNumberOffset(quint64 line) { m_lineNumberOffset = line; }
    QBRange queryRange() const { return m_queryRange; }
    void setQueryRange(QBRange range) { m_queryRange = range; }
    bool hasQueryExecutedSuccessfully() const { return m_hasQueryExecutedSuccessfully.load(); }
    void setHasQueryExecutedSuccessfully(bool value) { m_hasQueryExecutedSuccessfully.store(value); }

    // "{location, length}".
    QString description() const;

private:
    QString m_targetQuery;
    quint64 m_lineNumberOffset = 0;
    QBRange m_queryRange{0, 0};
    std::atomic<bool> m_hasQueryExecutedSuccessfully{false};
};

using QBQueryDetailsPointer = std::shared_ptr<QBQueryDetails>;
