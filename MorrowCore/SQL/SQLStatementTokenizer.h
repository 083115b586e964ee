#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>
#include <QBCore/Tokenizer/QBTokenizer.h>
#include <QBCore/Tokenizer/QBTokenizerEnumerator.h>

#include <QString>
#include <QStringList>

#include <optional>

// Turns SQL text into words: comments are dropped, strings and quoted names
// come whole (as SQLParserTokenizerToken of kinds 4 to 7), and all other text
// is split at white space and at each character of the split symbols (plain
// QBTokenizerToken of kind 0).
class MORROWCORE_EXPORT SQLStatementTokenizer : public QBTokenizer, public QBTokenizerEnumerator {
public:
    // Without options the SQL tokenizer runs with every flag off.
    SQLStatementTokenizer(const QString& string, const SQLMetadataTokenizerOptionsPointer& options,
                          const QString& splitSymbols);

    // The text of the first word of the range, if there is one.
    static std::optional<QString> firstStatementFromQuery(const QString& query, QBRange range);
    // The texts of the first `count` words of the range (fewer when it has fewer).
    static QStringList firstXStatements(quint64 count, const QString& query, QBRange range);

    const QString& targetString() const { return m_targetString; }
    const QString& splitSymbols() const { return m_splitSymbols; }

    using QBTokenizerEnumerator::enumerateTokensWithBlock;
    void enumerateTokensWithBlock(const TokenBlock& block) override;
    // The number handed to the block counts the words delivered from 0.
    void enumerateTokensWithBlock(const TokenBlock& block, QBRange range) override;

private:
    QString m_targetString;
    SQLMetadataTokenizerOptionsPointer m_options;
    QString m_splitSymbols;
};
