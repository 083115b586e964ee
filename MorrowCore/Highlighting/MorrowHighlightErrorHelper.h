#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>

#include <QString>
#include <QStringList>

class QBError;

// The user-information key under which an error carries the ranges of the
// editor's text that it names (a list of QBRange values).
MORROWCORE_EXPORT QString MorrowQueryErrorRangesKey();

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
