#pragma once

#include "QBCoreExport.h"
#include <QBCore/Platform/QBRange.h>
#include <QBCore/Tokenizer/QBTokenizerToken.h>

#include <functional>

// What a concrete tokenizer offers: a walk over its tokens. The block gets
// the token, a tokenizer-specific number and a stop flag that ends the walk.
class QBCORE_EXPORT QBTokenizerEnumerator {
public:
    using TokenBlock = std::function<void(const QBTokenizerTokenPointer& token, quint64 value, bool& stop)>;

    virtual ~QBTokenizerEnumerator();

    virtual void enumerateTokensWithBlock(const TokenBlock& block) = 0;
    virtual void enumerateTokensWithBlock(const TokenBlock& block, QBRange range) = 0;
};
