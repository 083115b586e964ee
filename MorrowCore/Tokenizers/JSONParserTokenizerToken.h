#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/Tokenizer/QBTokenizerToken.h>

// Kinds of JSON tokens: 1 punctuation ({ } [ ] : ,), 3 a string with its
// quotes, 4 a number.
enum JSONParsingState : quint64 {
    JSONParsingStateUnknown = 0,
    JSONParsingStatePunctuation = 1,
    JSONParsingStateString = 3,
    JSONParsingStateNumber = 4,
};

class MORROWCORE_EXPORT JSONParserTokenizerToken : public QBTokenizerToken {
public:
    using QBTokenizerToken::QBTokenizerToken;
};
