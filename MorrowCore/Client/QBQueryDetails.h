#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/Platform/QBRange.h>

#include <QList>
#include <QString>

#include <atomic>
#include <memory>

// One statement of a script as the splitter cut it: its text, where it stands
// in the editor (UTF-16 units), and whether it ran successfully. Made on the
// splitting thread, then read by the running client and the main thread; the
// client writes only the success flag.
class MORROWCORE_EXPORT QBQueryDetails {
public:
    QBQueryDetails() = default;
    QBQueryDetails(const QString& targetQuery, quint64 lineNumberOffset, QBRange queryRange);

    static std::shared_ptr<QBQueryDetails> detailsWithQuery(const QString& query, quint64 lineNumberOffset,
                                                            QBRange queryRange);
    // The statement the cursor belongs to, or null for an empty list.
    static std::shared_ptr<QBQueryDetails> queryDetailsFromArray(const QList<std::shared_ptr<QBQueryDetails>>& statements,
                                                                 qint64 cursorPosition, const QString& targetString);

    const QString& targetQuery() const { return m_targetQuery; }
    void setTargetQuery(const QString& value) { m_targetQuery = value; }
    quint64 lineNumberOffset() const { return m_lineNumberOffset; }
    void setLineNumberOffset(quint64 value) { m_lineNumberOffset = value; }
    QBRange queryRange() const { return m_queryRange; }
    void setQueryRange(QBRange value) { m_queryRange = value; }
    bool hasQueryExecutedSuccessfully() const { return m_hasQueryExecutedSuccessfully.load(); }
    void setHasQueryExecutedSuccessfully(bool value) { m_hasQueryExecutedSuccessfully.store(value); }

    // The editor's line (from 1) of line n (from 1) of a text the server
    // got: the statement's text as split, which may begin with the line
    // breaks the offset already counts, or that text trimmed at its start.
    quint64 editorLineOfLine(quint64 line, const QString& sentText) const;

    // "{location, length}".
    QString description() const;

private:
    QString m_targetQuery = QStringLiteral("");
    quint64 m_lineNumberOffset = 0;
    QBRange m_queryRange{0, 0};
    std::atomic<bool> m_hasQueryExecutedSuccessfully{false};
};

using QBQueryDetailsPointer = std::shared_ptr<QBQueryDetails>;
