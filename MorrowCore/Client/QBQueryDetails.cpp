#include "QBQueryDetails.h"

QBQueryDetails::QBQueryDetails(const QString& query, quint64 lineNumberOffset, QBRange queryRange)
    : m_targetQuery(query)
    , m_lineNumberOffset(lineNumberOffset)
    , m_queryRange(queryRange)
{
}

std::shared_ptr<QBQueryDetails> QBQueryDetails::detailsWithQuery(const QString& query, quint64 lineNumberOffset,
                                                                 QBRange queryRange)
{
    return std::make_shared<QBQueryDetails>(query, lineNumberOffset, queryRange);
}

QString QBQueryDetails::description() const
{
    return QStringLiteral("{%1, %2}").arg(m_queryRange.location).arg(m_queryRange.length);
}
