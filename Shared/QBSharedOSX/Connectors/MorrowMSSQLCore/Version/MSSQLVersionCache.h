#pragma once

#include "MorrowMSSQLCoreExport.h"

#include <QString>

#include <functional>
#include <optional>

// The server version text per host and port, read once per process: the
// first client of a server asks, later ones take the answer. A failed or
// empty read is not kept, so the next client asks again. Reads of one
// server wait for each other instead of asking twice.
class MORROWMSSQLCORE_EXPORT MSSQLVersionCache {
public:
    using Reader = std::function<std::optional<QString>()>;

    // The cached text, or the reader's answer (kept when not empty).
    static std::optional<QString> versionFor(const QString& hostAndPort, const Reader& read);
    static void clear();

    static bool isAzure(const QString& version);
    static bool isDataWarehouse(const QString& version);
    static bool isSQL2000(const QString& version);
};
