/*
 * Gets the query text by running the stored block, and lets the error it sets decide whether that
 * text counts.
 */
#include "MorrowBlockQueryLoader.h"

#include <QBCore/Platform/QBError.h>

MorrowBlockQueryLoader::MorrowBlockQueryLoader(LoadQueryBlock block, std::shared_ptr<MorrowDBC> dbc)
    : MorrowQueryLoader(std::move(dbc)), m_loadQueryBlock(std::move(block))
{
}

std::optional<QString> MorrowBlockQueryLoader::loadQuery(QBError* error)
{
    // Calling an empty std::function would throw, so a missing block gives an empty query instead.
    if (!m_loadQueryBlock)
        return QString();
    const QString query = m_loadQueryBlock(error);
    if (error && !error->isNull())
        return std::nullopt;
    return query;
}
