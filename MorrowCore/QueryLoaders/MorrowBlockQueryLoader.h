#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>

// A loader whose text comes from a block.
class MORROWCORE_EXPORT MorrowBlockQueryLoader : public MorrowQueryLoader {
public:
    MorrowBlockQueryLoader(LoadQueryBlock block, std::shared_ptr<MorrowDBC> dbc);

    // Nothing when the block set an error, whatever text it answered.
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    const LoadQueryBlock& loadQueryBlock() const { return m_loadQueryBlock; }

private:
    const LoadQueryBlock m_loadQueryBlock;
};
