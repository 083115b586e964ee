#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>

#include <QString>
#include <QStringList>

class QRegularExpression;
class SQLSplitOptions;

// Cutting a script into statements, classifying one statement and taking
// out its comments. These know no connection: the dialect comes with the
// tokenizer options. Every call runs on the calling thread.
//
// The splitters answer consecutive pieces of the input: each starts where
// the previous one ended and includes the delimiter or batch word that ends
// it.
class MORROWCORE_EXPORT SQLHighlighter {
public:
    // Cuts at the current delimiter (";" at first) outside comments, strings
    // and quoted names; BEGIN ... END blocks are not cut (inside one, CASE and
    // UNTIL nest; a closing word outside every block is plain text),
    // "DELIMITER" lines change the delimiter (outside PostgreSQL) and
    // dollar-quoted bodies stay whole (PostgreSQL). The pieces depend on the
    // text alone: after a cut, what follows splits as it would on its own
    // line. A trailing blank piece is dropped. A split cancelled through the
    // split options answers the pieces cut so far.
    static QStringList splitQueriesBySemiQuote(const QString& query, const SQLMetadataTokenizerOptionsPointer& options,
                                               SQLSplitOptions* splitOptions = nullptr);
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
};
