/*
 * Answers for a snapshot that moves no rows itself, and reduces statements to a comparable key.
 */
#include "Export/MorrowExportSnapshot.h"

MorrowExportSnapshot::~MorrowExportSnapshot() = default;

bool MorrowExportSnapshot::beginStraightCopies()
{
    return false;
}

std::optional<bool> MorrowExportSnapshot::runStraightCopy(const QString&, MorrowDatabaseClient&, QBError*)
{
    return std::nullopt;
}

QString MorrowExportSnapshot::straightCopyKey(const QString& statement)
{
    QString key = statement.trimmed();
    // "-- a\n-- b\nX;;" becomes "X"; a comment without a line end leaves an empty key.
    while (key.startsWith(QLatin1String("--"))) {
        const qsizetype end = key.indexOf(u'\n');
        key = end < 0 ? QString() : key.mid(end + 1).trimmed();
    }
    while (key.endsWith(u';'))
        key = key.chopped(1).trimmed();
    return key;
}
