#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteAliasEntry.h>
#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/Highlighting/QBHighlightWordCache.h>
#include <MorrowCore/Highlighting/QBSyntaxHighlighter.h>
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>

#include <QString>
#include <QStringList>

class QRegularExpression;
class SQLHighligherDelegate;
class SQLSplitOptions;

// Cutting a script into statements, classifying one statement and taking
// out its comments. These know no connection: the dialect comes with the
// tokenizer options. Every call runs on the calling thread.
//
// The splitters answer consecutive pieces of the input: each starts where
// the previous one ended and includes the delimiter or batch word that ends
// it.
//
// An instance is the SQL highlighter of one editor: it colours comments,
// strings, numbers and variables by kind and plain words through the
// connection's temporary tables, the statement's aliases and the word caches
// its SQL delegate hands out, and answers the editor's questions about
// comments, strings and brackets.
class MORROWCORE_EXPORT SQLHighlighter : public QBSyntaxHighlighter {
    Q_OBJECT

public:
    SQLHighlighter() = default;
    explicit SQLHighlighter(QTextDocument* textStorage) : QBSyntaxHighlighter(textStorage) {}

    const SQLMetadataTokenizerOptionsPointer& sqlPreParsingOptions() const { return m_sqlPreParsingOptions; }
    void setSqlPreParsingOptions(const SQLMetadataTokenizerOptionsPointer& options)
    {
        m_sqlPreParsingOptions = options;
        forgetUnpairedBrackets(0);
    }
    // Not owned; cleared by its owner before it goes. Setting it refreshes the caches.
    SQLHighligherDelegate* sqlDelegate() const { return m_sqlDelegate; }
    void setSqlDelegate(SQLHighligherDelegate* delegate);
    const QBDatabaseAutocompleteEntryList& tempTables() const { return m_tempTables; }
    // Whether the list was taken (not when both lists are empty).
    bool setTempTables(const QBDatabaseAutocompleteEntryList& tables);
    const QList<QBDatabaseAutocompleteAliasEntryPtr>& aliases() const { return m_aliases; }
    // Whether the list was taken: not when it equals the present one.
    bool setAliases(const QList<QBDatabaseAutocompleteAliasEntryPtr>& aliases);
    const QStringList& cachedPossibleDatabases() const { return m_cachedPossibleDatabases; }

    void updateCache() override;
    QString highlighterTitle() const override;
    QList<QBTokenizerTokenPointer> parseString(const QString& string) override;
    void highlightParserStringType(const QBTokenizerTokenPointer& entry, QBHighlightable& highlightable,
                                   const CoderThemePointer& theme, QBRange temporaryRange) override;
    void highlightTextInString(QBHighlightable& highlightable, QBRange range) override;
    void highlightTextInString(QBHighlightable& highlightable, QBRange range, const CoderThemePointer& theme,
                               QBRange temporaryRange, const QList<QBHighlightWordCachePointer>& caches);
    void processByRegex(QBHighlightable& highlightable, QBRange range, const CoderThemePointer& theme,
                        QBRange temporaryRange, const QList<QBHighlightWordCachePointer>& caches);
    // The first colour a cache gives; invalid when none knows the word.
    static QColor colorForWord(const QString& word, QBRange wordRange, const QString& fullText,
                               const QList<QBHighlightWordCachePointer>& caches);
    static bool isStringATableOrAlias(const QString& string, const QList<QBHighlightWordCachePointer>& caches);
    static bool isStringAColumnName(const QString& string, const QList<QBHighlightWordCachePointer>& caches);
    bool needsToExpandParserStringType(const QBTokenizerTokenPointer& entry, const QString& targetString) const override;
    static bool sqlNeedsToExpandParserStringType(quint64 type, const QString& targetString);
    // Positions ascending.
    bool arePositionsInCommentOrString(const QList<qint64>& positions, quint64* resultType,
                                       qint64* firstLocation) override;
    bool shouldAutoCompleteTriggerForPositions(const QList<qint64>& positions) override;
    qint64 findMatchingBracket(QChar bracket, const QString& string, qint64 bracketPosition,
                               bool searchDirectionIsRight) override;
    static qint64 findMatchingBracketInString(const QString& string, bool searchRight, QChar bracketType,
                                              QChar alternateBracket);
    // Brackets pair outside comments, strings and quoted names as this
    // highlighter's entries cut them (the connection's options: a "#"
    // comment on MySQL, nested comments on PostgreSQL); a dollar-quoted body
    // is code, its brackets pair.
    bool pairsBracketsFromEntries() const override { return true; }
    bool entryHidesBrackets(quint64 type) const override;
    static QList<QBRange> splitStringByWhiteSpace(const QString& string);
    static QList<QBRange> splitStringByWhiteSpaceAndSymbols(const QString& string);
    static QList<QBRange> splitString(const QString& string, bool byWhiteSpace, bool andSymbols);

    // Cuts at the current delimiter (";" at first) outside comments, strings
    // and quoted names; BEGIN ... END blocks are not cut (inside one, CASE and
    // UNTIL nest; a closing word outside every block is plain text; where the
    // options say BEGIN starts transactions, only bodies of routines,
    // triggers and events, labelled blocks and BEGIN NOT ATOMIC are blocks),
    // "DELIMITER" lines change the delimiter (outside PostgreSQL) and
    // dollar-quoted bodies stay whole (PostgreSQL). The pieces depend on the
    // text alone: after a cut, what follows splits as it would on its own
    // line. A trailing blank piece is dropped. A split cancelled through the
    // split options answers the pieces cut so far.
    static QStringList splitQueriesBySemiQuote(const QString& query, const SQLMetadataTokenizerOptionsPointer& options,
                                               SQLSplitOptions* splitOptions = nullptr);
    // The same pieces as ranges of the text, for callers that copy out only
    // what they keep.
    static QList<QBRange> splitRangesBySemiQuote(const QString& query, const SQLMetadataTokenizerOptionsPointer& options,
                                                 SQLSplitOptions* splitOptions = nullptr);
    // The delimiter in force after the text, as splitQueriesBySemiQuote reads
    // its "DELIMITER" lines: ";" unless one changed it.
    static QString delimiterAfter(const QString& query, const SQLMetadataTokenizerOptionsPointer& options);
    // Cuts after each match of capture group 2 of the expression (the batch
    // word) that lies outside comments, strings and quoted names. Pieces are
    // not trimmed.
    static QStringList splitQueries(const QString& query, const SQLMetadataTokenizerOptionsPointer& options,
                                    const QRegularExpression& delimiterExpression);
    // Batches separated by "GO" alone at the start of a line.
    static QStringList splitMSSQLQueries2(const QString& query, const SQLMetadataTokenizerOptionsPointer& options);
    // Batches separated by lines that start with the word (such as "/"),
    // taken literally.
    static QStringList splitQuery(const QString& query, const QString& delimiter,
                                  const SQLMetadataTokenizerOptionsPointer& options);

    // Whether the statement's first word, past comments, is SELECT, VALUES,
    // WITH, EXPLAIN or PRAGMA; an EXPLAIN also sets *isExplain (never clears it).
    static bool isQuerySelectStatement(const QString& query, const SQLMetadataTokenizerOptionsPointer& options,
                                       bool* isExplain = nullptr);
    // Whether the first word is UPDATE, DELETE, EXPLAIN or PRAGMA.
    static bool isQueryUpdateOrDeleteStatement(const QString& query, const SQLMetadataTokenizerOptionsPointer& options);
    // The text with every comment replaced by "\r\n".
    static QString removeCommentsFromString(const QString& query, const SQLMetadataTokenizerOptionsPointer& options);

private:
    SQLMetadataTokenizerOptionsPointer m_sqlPreParsingOptions;
    SQLHighligherDelegate* m_sqlDelegate = nullptr;
    QBDatabaseAutocompleteEntryList m_tempTables;
    QList<QBDatabaseAutocompleteAliasEntryPtr> m_aliases;
    QStringList m_cachedPossibleDatabases;
};
