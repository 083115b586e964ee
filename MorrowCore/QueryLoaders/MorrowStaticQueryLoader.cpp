#include "MorrowStaticQueryLoader.h"

MorrowStaticQueryLoader::MorrowStaticQueryLoader() : m_resultQuery(QLatin1String("")) {}

MorrowStaticQueryLoader::MorrowStaticQueryLoader(const QString& query) : m_resultQuery(query) {}

std::optional<QString> MorrowStaticQueryLoader::loadQuery(QBError*)
{
    return resultQuery();
}

QString MorrowStaticQueryLoader::resultQuery() const
{
    std::lock_guard lock(m_queryMutex);
    return m_resultQuery;
}

void MorrowStaticQueryLoader::setResultQuery(const QString& query)
{
    std::lock_guard lock(m_queryMutex);
    m_resultQuery = query;
}
