/*
 * Stores the connection for derived loaders and makes block loaders. The factory is defined here
 * because make_shared needs the complete MorrowBlockQueryLoader, which the header only declares.
 */
#include "MorrowQueryLoader.h"

#include "Client/MorrowDBC.h"
#include "QueryLoaders/MorrowBlockQueryLoader.h"

MorrowQueryLoader::MorrowQueryLoader(std::shared_ptr<MorrowDBC> dbc) : m_dbc(std::move(dbc)) {}

MorrowQueryLoader::~MorrowQueryLoader() = default;

std::shared_ptr<MorrowBlockQueryLoader> MorrowQueryLoader::queryLoaderWithBlock(LoadQueryBlock block,
                                                                               std::shared_ptr<MorrowDBC> dbc)
{
    return std::make_shared<MorrowBlockQueryLoader>(std::move(block), std::move(dbc));
}
