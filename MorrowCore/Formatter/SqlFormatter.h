#pragma once

#include "MorrowCoreExport.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Pretty-prints one SQL statement: re-lines and re-indents it by fixed
// layout rules, never changing words, their letter case, comments or quoted
// texts. It reads the text with a tokenizer of its own, driven by fixed word
// lists of a MySQL-flavoured SQL; the literals of the other dialects
// (dollar quotes, E'', N'', U&'', q'[…]', brackets) are read whole.
//
// Not safe for two threads at once: the token cache is unsynchronised.
class MORROWCORE_EXPORT SqlFormatter {
public:
    enum TokenType : int {
        TOKEN_TYPE_WHITESPACE = 0,
        TOKEN_TYPE_WORD = 1,
        TOKEN_TYPE_QUOTE = 2,
        TOKEN_TYPE_BACKTICK_QUOTE = 3,
        TOKEN_TYPE_RESERVED = 4,
        TOKEN_TYPE_RESERVED_TOPLEVEL = 5,
        TOKEN_TYPE_RESERVED_NEWLINE = 6,
        TOKEN_TYPE_BOUNDARY = 7,
        TOKEN_TYPE_COMMENT = 8,
        TOKEN_TYPE_BLOCK_COMMENT = 9,
        TOKEN_TYPE_NUMBER = 10,
        TOKEN_TYPE_ERROR = 11,
        TOKEN_TYPE_VARIABLE = 12,
    };

    struct Token {
        int type = TOKEN_TYPE_WHITESPACE;
        QString value;
        // Position in the full token list; set by the layout pass only.
        qsizetype index = -1;
    };

    // An empty tab string means no indentation.
    explicit SqlFormatter(const QString& tabString);

    const QString& tabCharacter() const { return m_tabCharacter; }
    void setTabCharacter(const QString& value) { m_tabCharacter = value; }

    // The laid-out statement.
    QString format(const QString& string);

    // A backslash escapes the next character inside quotes (MySQL and its
    // kin; on by default). Off, as standard SQL has it, only E'' reads them.
    bool backslashEscapes() const { return m_backslashEscapes; }
    void setBackslashEscapes(bool value)
    {
        if (value != m_backslashEscapes)
            m_tokenCache.clear();
        m_backslashEscapes = value;
    }

    // Every token of the text, whitespace included, in text order. The values
    // joined give back the text, except that text which cannot be read on
    // ends the list as one error token.
    QList<Token> tokenize(const QString& string);

    qint64 cacheHits() const { return m_cacheHits; }
    qint64 cacheMisses() const { return m_cacheMisses; }

    static const QStringList& reservedWords();
    static const QStringList& reservedToplevelWords();
    static const QStringList& reservedNewlineWords();
    static const QStringList& functionWords();
    static const QStringList& boundaryTexts();

    static constexpr int maxCacheKeySize = 15;

private:
    Token nextToken(QStringView text, const Token* previous) const;

    QString m_tabCharacter;
    bool m_backslashEscapes = true;
    QHash<QString, Token> m_tokenCache;
    qint64 m_cacheHits = 0;
    qint64 m_cacheMisses = 0;
};
