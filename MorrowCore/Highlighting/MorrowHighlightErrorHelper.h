#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>

#include <QBCore/Platform/QBRange.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QBError;
class QTextDocument;

// The user-information key under which an error carries the ranges of the
// editor's text that it names (a list of QBRange values).
MORROWCORE_EXPORT QString MorrowQueryErrorRangesKey();
// The ranges an error carries under that key; none when it carries none.
MORROWCORE_EXPORT std::optional<QList<QBRange>> MorrowQueryErrorRanges(const QBError& error);
// The stretches of a document that carry the error mark, in order, touching
// ones joined.
MORROWCORE_EXPORT QList<QBRange> MorrowMarkedErrorRanges(QTextDocument* document);

// Finds where a table or column that a server error names stands in the
// failed statement and attaches those ranges to the error, for the query tab
// to underline. Runs on the client's thread and keeps no state.
//
// The dialect comes with the tokenizer options that the connection details
// make (createPreParserOptions).
class MORROWCORE_EXPORT MorrowHighlightErrorHelper {
public:
    // A non-empty column wins over the table path. The place is the server's
    // "where clause", "order clause" or "field list", or empty. The offset is
    // the statement's start in the editor's text. True when ranges were
    // attached; otherwise the error is left as it was.
    static bool highlightError(QBError* error, const QStringList& tablePath, const QString& column,
                               const QString& locationInQuery, const SQLMetadataTokenizerOptionsPointer& options,
                               const QString& query, qint64 offset);
    static bool highlightError(QBError* error, const QStringList& tablePath,
                               const SQLMetadataTokenizerOptionsPointer& options, const QString& query, qint64 offset);
    static bool highlightError(QBError* error, const QString& column, const QString& locationInQuery,
                               const SQLMetadataTokenizerOptionsPointer& options, const QString& query, qint64 offset);

    // The forms for a server that names the failing word or place of the
    // statement itself ("near X: syntax error", a character position). The
    // statement is the failed statement's text and the offset its start in
    // the editor's text. True when a range was attached; otherwise the error
    // is left as it was.
    //
    // The word's one occurrence outside strings, quoted names and comments
    // (letter case kept); nothing when it stands there more than once, or
    // not at all.
    static bool highlightWordInStatement(QBError* error, const QString& word,
                                         const SQLMetadataTokenizerOptionsPointer& options, const QString& statement,
                                         qint64 offset);
    // A range of the statement (from 0), cut to the statement's length; an
    // empty or outside one is no place.
    static bool highlightRangeInStatement(QBError* error, QBRange rangeInStatement, const QString& statement,
                                          qint64 offset);
    // Attaches the ranges (editor positions) under MorrowQueryErrorRangesKey,
    // replacing any the error carried. No ranges: the error is left as it was.
    static bool attachRanges(QBError* error, const QList<QBRange>& ranges);
};
