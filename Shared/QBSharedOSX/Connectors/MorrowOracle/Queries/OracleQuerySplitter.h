#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/SQL/QBBatchQuerySplitter.h>

#include <QStringList>

// Cuts an Oracle script into statements: plain SQL ends at ";", a PL/SQL
// unit (BEGIN or DECLARE blocks, CREATE [OR REPLACE] [EDITIONABLE]
// PROCEDURE, FUNCTION, PACKAGE [BODY], TRIGGER or TYPE) at a line that holds
// only "/". SQL*Plus directive lines (PROMPT, SET, ...) are not read for
// words. Each statement keeps its terminator and the text before it; the
// SQL*Plus preprocessor cleans it before it runs.
class MORROWORACLE_EXPORT OracleQuerySplitter : public QBBatchQuerySplitter {
public:
    using QBBatchQuerySplitter::QBBatchQuerySplitter;

    // Partial splits stop here.
    static constexpr qint64 PartialSplitLength = 10000;

    // The details' delimiter when one is set, else "/".
    QString batchDelimiter() const override;
    QList<QBQueryDetailsPointer> doSplitQuery(const QString& text) override;
    bool shouldRemoveWhitespace() const override { return false; }

    // The words, upper case, open a PL/SQL unit.
    static bool isPLSQLBlockStartWithTokens(const QStringList& words);
    static bool isSQLPlusDirectiveLine(const QString& word);
    // Whether the line holding the position is only "/" (white space aside).
    static bool isStandaloneSlash(const QString& text, qint64 position, bool inPLSQLBlock);
};
