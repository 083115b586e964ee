#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/SQL/QBBatchQuerySplitter.h>

// Cuts a SQL Server script into the units a query tab runs: batches ended by
// a "GO" line, and inside a batch its statements where running them one by
// one is safe (no variables declared, no upper-case GO word left in it). A
// batch ended by an upper-case GO runs whole, GO included: the client drops
// it before sending.
class MORROWMSSQLCORE_EXPORT MSSQLQuerySplitter : public QBBatchQuerySplitter {
public:
    using QBBatchQuerySplitter::QBBatchQuerySplitter;

    // A text longer than this is cut here unless a full split is required.
    static constexpr qint64 kPartialSplitLength = 10000;

    QString batchDelimiter() const override;
    QList<QBQueryDetailsPointer> doSplitQuery(const QString& text) override;
};
