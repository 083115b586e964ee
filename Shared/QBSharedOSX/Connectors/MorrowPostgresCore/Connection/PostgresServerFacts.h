#pragma once

#include "MorrowPostgresCoreExport.h"

#include <QString>
#include <QStringList>

#include <optional>

class MorrowDBCCache;

// What a client learns about its server when it connects, kept per saved
// connection (connection id) for the life of the process, so every other
// client and the details read it without asking the server again.
class MORROWPOSTGRESCORE_EXPORT PostgresServerFacts {
public:
    static MorrowDBCCache& versionCache();
    static MorrowDBCCache& externalTablesCache();
    static MorrowDBCCache& foreignTablesCache();
    static MorrowDBCCache& materializedViewsCache();
    static MorrowDBCCache& redshiftCache();

    static std::optional<QStringList> defaultSchemas(const QString& connectionId);
    static void setDefaultSchemas(const QString& connectionId, const QStringList& schemas);

    // A cached flag; false when nothing is cached.
    static bool flag(MorrowDBCCache& cache, const QString& connectionId);
};
