#pragma once

#include "MorrowCoreExport.h"
#include <MorrowHelpers/Connections/MorrowQueryLoaderFinishedDelegate.h>
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>

// Turns a loader's delegate calls into calls of one block.
class MORROWCORE_EXPORT QueryLoaderBlockHelper : public MorrowQueryLoaderFinishedDelegate {
public:
    explicit QueryLoaderBlockHelper(QBQueryLoader::CompletionBlock block = {});

    const QBQueryLoader::CompletionBlock& queryLoaderCompleteBlock() const { return m_block; }
    void setQueryLoaderCompleteBlock(QBQueryLoader::CompletionBlock block) { m_block = std::move(block); }

    void queryLoader(QBQueryLoader* loader, const QString& loadedQuery) override;
    void queryLoader(QBQueryLoader* loader, const QString& loadedQuery, bool shouldFormat) override;
    // Calls the block with the error's description as the text.
    void queryLoader(QBQueryLoader* loader, const QBError& error) override;

private:
    QBQueryLoader::CompletionBlock m_block;
};
