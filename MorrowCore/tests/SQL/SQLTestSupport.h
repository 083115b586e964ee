/*
 * Shared helpers for the tokenizer tests: a comparable, printable token, a function that collects
 * a tokenizer's output, and option sets for four SQL dialects. tokensOf cuts the token texts out
 * of the string passed to it, so that must be the same text the tokenizer was built on.
 */
#pragma once

#include "SQL/SQLMetadataTokenizerOptions.h"
#include <QBCore/Tokenizer/QBTokenizerEnumerator.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>
#include <utility>
#include <vector>

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to sit in the namespace of
// QString, which these macros open when Qt is built with one.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* stream)
{
    *stream << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace SQLTest {

// A token as the tests compare it: its kind and its text.
struct Token {
    quint64 kind;
    QString text;
    bool operator==(const Token&) const = default;
};

inline std::ostream& operator<<(std::ostream& stream, const Token& token)
{
    return stream << token.kind << ":\"" << token.text.toStdString() << '"';
}

inline std::vector<Token> tokensOf(QBTokenizerEnumerator& tokenizer, const QString& text)
{
    std::vector<Token> tokens;
    tokenizer.enumerateTokensWithBlock([&](const QBTokenizerTokenPointer& token, quint64, bool&) {
        tokens.push_back({token->type(), text.mid(token->range().location, token->range().length)});
    });
    return tokens;
}

inline SQLMetadataTokenizerOptionsPointer mySQLOptions()
{
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    options->setHashMarksAreComments(true);
    // MySQL takes two dashes as a comment when white space follows, so "5--1" stays an expression.
    options->setSingleLineCommentsRequireSpace(true);
    options->setBackslashEscapesInStrings(true);
    return options;
}

inline SQLMetadataTokenizerOptionsPointer postgresOptions()
{
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    options->setAllowNestedMultilineComments(true);
    options->setIsPostgres(true);
    return options;
}

inline SQLMetadataTokenizerOptionsPointer msSQLOptions()
{
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    options->setAllowNestedMultilineComments(true);
    options->setIncludeMSSQLVariables(true);
    return options;
}

inline SQLMetadataTokenizerOptionsPointer oracleOptions()
{
    auto options = std::make_shared<SQLMetadataTokenizerOptions>();
    options->setHashMarksAreComments(true);
    options->setIsOracle(true);
    return options;
}

} // namespace SQLTest
