#pragma once

#include "QBSharedExport.h"

#include <MorrowCore/SQL/SQLMetadataTokenizerOptions.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QBDatabaseResultSetHelper;
class QBQueryDetails;

// What a finished run did: the statements that ran (those that got a result
// set), and when it failed, the editor line (from 1) of the statement it
// stopped at (its first code, past the comments in front of it, read with
// the dialect's options) and how many statements after it were not run.
struct QBSHARED_EXPORT QBQueryRunCount {
    quint64 run = 0;
    quint64 notRun = 0;
    std::optional<quint64> stoppedAtLine;

    static QBQueryRunCount count(const QList<std::shared_ptr<QBQueryDetails>>& statements,
                                 const QBDatabaseResultSetHelper& holder, bool failed,
                                 const SQLMetadataTokenizerOptionsPointer& options = nullptr);
    // The line (from 1) of the statement's first code, past the comments in
    // front of it.
    static quint64 firstCodeLine(const QBQueryDetails& statement, const SQLMetadataTokenizerOptionsPointer& options);
    // "Stopped at the error on line 5: 2 statements not run."; empty when the
    // run did not stop at a statement.
    QString stoppedText() const;
};
