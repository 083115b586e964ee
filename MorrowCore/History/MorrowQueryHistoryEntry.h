#pragma once

#include "MorrowCoreExport.h"

#include <QDateTime>
#include <QString>

// One remembered statement as the history popover shows it.
class MORROWCORE_EXPORT MorrowQueryHistoryEntry {
public:
    const QString& query() const { return m_query; }
    void setQuery(const QString& value) { m_query = value; }
    // A title given by the code that added the entry ("Update records"); null when none.
    const QString& systemQueryTitle() const { return m_systemQueryTitle; }
    void setSystemQueryTitle(const QString& value) { m_systemQueryTitle = value; }
    const QDateTime& queryDate() const { return m_queryDate; }
    void setQueryDate(const QDateTime& value) { m_queryDate = value; }

private:
    QString m_query;
    QString m_systemQueryTitle;
    QDateTime m_queryDate;
};
