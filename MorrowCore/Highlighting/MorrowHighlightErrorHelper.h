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
};
