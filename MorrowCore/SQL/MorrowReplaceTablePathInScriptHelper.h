#pragma once

#include "MorrowCoreExport.h"

#include <QString>
#include <QStringList>

class MorrowDBC;

// Rewrites a script's references to one table as references to another (the
// duplicate-table window rewrites a CREATE script for the copy this way).
class MORROWCORE_EXPORT MorrowReplaceTablePathInScriptHelper {
public:
    // Paths are object paths, outermost first, escaped with the connection's
    // escaper. Names are replaced outside comments and string literals
    // only; a longer dotted name keeps its further parts (s.t.col for s.t).
    QString replaceTablePath(const QStringList& tablePath, const QStringList& newTablePath, const QString& query,
                             const MorrowDBC* dbc) const;
};
