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
