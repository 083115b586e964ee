/*
 * Gives loaders shared hold of a connection and offers a factory for those whose text comes from a
 * function.
 */
#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>

#include <functional>
#include <memory>

// Only declared here, since the block loader's header includes this one for its base class.
class MorrowBlockQueryLoader;
class MorrowDBC;

// The loader base connectors subclass for scripts that need the connection.
class MORROWCORE_EXPORT MorrowQueryLoader : public QBQueryLoader {
public:
    using LoadQueryBlock = std::function<QString(QBError* error)>;

    explicit MorrowQueryLoader(std::shared_ptr<MorrowDBC> dbc);
    ~MorrowQueryLoader() override;

    static std::shared_ptr<MorrowBlockQueryLoader> queryLoaderWithBlock(LoadQueryBlock block,
                                                                       std::shared_ptr<MorrowDBC> dbc);

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }

private:
    // Set once at construction; shared ownership keeps the connection object alive as long as the
    // loader.
    const std::shared_ptr<MorrowDBC> m_dbc;
};
