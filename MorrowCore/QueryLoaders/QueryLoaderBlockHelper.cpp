#include "QueryLoaderBlockHelper.h"

#include <QBCore/Platform/QBError.h>

QueryLoaderBlockHelper::QueryLoaderBlockHelper(QBQueryLoader::CompletionBlock block) : m_block(std::move(block)) {}

void QueryLoaderBlockHelper::queryLoader(QBQueryLoader*, const QString& loadedQuery)
{
    if (m_block)
        m_block(true, loadedQuery, false, QBError());
}

void QueryLoaderBlockHelper::queryLoader(QBQueryLoader*, const QString& loadedQuery, bool shouldFormat)
{
    if (m_block)
        m_block(true, loadedQuery, shouldFormat, QBError());
}

void QueryLoaderBlockHelper::queryLoader(QBQueryLoader*, const QBError& error)
{
    if (m_block)
        m_block(false, error.localizedDescription(), false, error);
}
