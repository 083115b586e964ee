#pragma once

#include "MorrowCoreExport.h"
#include <QBCore/Tokenizer/QBTokenizerToken.h>

// The kinds of SQL tokens; the numbers are stored and compared by the
// highlighter and the splitters.
enum SQLParsingState : quint64 {
    SQLParsingStateUnknown = 0,
    SQLParsingStateSingleLineCommentDashDash = 1,
    SQLParsingStateSingleLineCommentSlashSlash = 2,
    SQLParsingStateMultiLineComment = 3,
    SQLParsingStateSingleQuoteString = 4,
    SQLParsingStateDoubleQuoteString = 5,
    SQLParsingStateBacktickQuoted = 6,
    SQLParsingStateSquareBracketQuoted = 7,
    SQLParsingStateVariable = 8,
    SQLParsingStateNumeric = 9,
    // A PostgreSQL dollar-quoted body, tags included; only from a tokenizer
    // asked to read them (SQLMetadataTokenizer::setReadsDollarQuotes).
    SQLParsingStateDollarQuoted = 10,
};

// One token of the SQL tokenizer: its kind and its range.
class MORROWCORE_EXPORT SQLParserTokenizerToken : public QBTokenizerToken {
public:
    using QBTokenizerToken::QBTokenizerToken;

    // The kind's name; "Unknown type" above 10.
    static QString nameOfType(quint64 type);

    bool isComment() const override;
    QString typeString() const override;
    // "<kind name> {location, length}".
    QString description() const override;
};
