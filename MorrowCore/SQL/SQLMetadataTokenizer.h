#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <QBCore/Tokenizer/QBTokenizer.h>
#include <QBCore/Tokenizer/QBTokenizerEnumerator.h>

#include <QString>

#include <optional>

// Cuts SQL text into comments, strings, quoted names, variables, numbers and
// the unknown text between them (SQLParsingState), in one forward pass. It
// does not parse SQL: keywords, names, operators and white space all stay in
// unknown tokens. Positions count UTF-16 code units.
//
// One instance belongs to one thread at a time. Stopping a walk through the
// block's stop flag also cancels the tokenizer's own options, so every later
// walk of it delivers nothing.
class MORROWCORE_EXPORT SQLMetadataTokenizer : public QBTokenizer, public QBTokenizerEnumerator {
public:
    // Keeps copies of both; without options every flag is off and nothing
    // stops the walk but the block.
    SQLMetadataTokenizer(const QString& string, const SQLMetadataTokenizerOptionsPointer& options);

    // The kind whose name this is (SQLParserTokenizerToken::typeString), 0
    // for any other text.
    static quint64 typeFromString(const QString& name);

    const QString& stringToParse() const { return m_stringToParse; }
    // The tokenizer's own copy, or none.
    const SQLMetadataTokenizerOptions* tokenizerOptions() const
    {
        return m_options ? &*m_options : nullptr;
    }

    // On, a PostgreSQL dollar-quoted body ("$$ ... $$", "$tag$ ... $tag$")
    // is one token of kind SQLParsingStateDollarQuoted, so that quotes and
    // comment marks inside it start nothing; an unclosed one runs to the
    // range's end. Off (the default), "$" is ordinary unknown text.
    bool readsDollarQuotes() const { return m_readsDollarQuotes; }
    void setReadsDollarQuotes(bool value) { m_readsDollarQuotes = value; }

    // On (the default), a number is a token of kind SQLParsingStateNumeric.
    // Off, its digits stay in the unknown text around it; every other token
    // is the same either way.
    bool readsNumbers() const { return m_readsNumbers; }
    void setReadsNumbers(bool value) { m_readsNumbers = value; }

    using QBTokenizerEnumerator::enumerateTokensWithBlock;
    void enumerateTokensWithBlock(const TokenBlock& block) override;
    // Tokens of kind SQLParsingState, each of non-zero length and wholly
    // inside the range; the number handed to the block is always 0. A range
    // should begin at a token boundary: every walk starts in the unknown state.
    void enumerateTokensWithBlock(const TokenBlock& block, QBRange range) override;

    // The same walk without token objects: emit(kind, location, length) is
    // called for each token and answers true to stop. Defined in
    // SQLMetadataTokenizerWalk.h, for the library's own hot paths.
    template <typename Emit>
    void walk(QBRange range, Emit&& emit);

private:
    QString m_stringToParse;
    std::optional<SQLMetadataTokenizerOptions> m_options;
    bool m_readsDollarQuotes = false;
    bool m_readsNumbers = true;
};
