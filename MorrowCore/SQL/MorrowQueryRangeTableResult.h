#pragma once

#include "MorrowCoreExport.h"

#include <QString>
#include <QStringList>

// One table named in a statement: its path, outermost part first (a
// bracketed or quoted part keeps its brackets or quotes).
class MORROWCORE_EXPORT MorrowQueryRangeTableResult {
public:
    MorrowQueryRangeTableResult(const QStringList& tablePath, const QString& alias)
        : m_tablePath(tablePath)
        , m_alias(alias)
    {
    }

    const QStringList& tablePath() const { return m_tablePath; }
    // Empty: the range helper does not read aliases.
    const QString& alias() const { return m_alias; }

    bool operator==(const MorrowQueryRangeTableResult&) const = default;

private:
    QStringList m_tablePath;
    QString m_alias;
};
