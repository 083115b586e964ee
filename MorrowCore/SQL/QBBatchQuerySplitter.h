#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/SQL/QBQuerySplitter.h>

// The base of splitters for dialects whose scripts are cut into batches by a
// word on a line of its own (SQL Server's "GO", Oracle's "/"). A subclass
// answers its word from batchDelimiter and overrides doSplitQuery to cut the
// script into batches, taking each batch's statements from
// processIndividualSelects when it answers some and the whole batch as one
// statement otherwise.
class MORROWCORE_EXPORT QBBatchQuerySplitter : public QBQuerySplitter {
public:
    using QBQuerySplitter::QBQuerySplitter;

    // The batch word; none (empty) in the base.
    virtual QString batchDelimiter() const;
    // The statements of one batch, shifted by its start in the script; none
    // when the batch must run whole (it declares variables, or a batch word
    // stands at a line start inside it).
    std::optional<QList<QBQueryDetailsPointer>> processIndividualSelects(const QString& batch, qint64 queryStartPosition);
};
