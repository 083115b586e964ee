#pragma once

#include "QBCoreExport.h"
#include <QBCore/Tokenizer/QBTokenizerToken.h>

#include <QList>

// The base of every tokenizer. A subclass that can walk its tokens also
// derives from QBTokenizerEnumerator.
class QBCORE_EXPORT QBTokenizer {
public:
    virtual ~QBTokenizer();

    // Every token in order. Calling it on a tokenizer that is no
    // QBTokenizerEnumerator is a programming error: it logs and aborts.
    QList<QBTokenizerTokenPointer> allTokens();
};
