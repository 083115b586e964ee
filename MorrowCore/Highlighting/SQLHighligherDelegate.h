#pragma once

#include <MorrowCore/Highlighting/QBHighlightWordCache.h>
#include "MorrowCoreExport.h"

#include <QList>
#include <QStringList>

#include <optional>

// Where the SQL highlighter gets its word caches and object names: the SQL
// editor's completion source answers it. The optional lists answer
// std::nullopt when the source does not know them.
class MORROWCORE_EXPORT SQLHighligherDelegate {
public:
    virtual ~SQLHighligherDelegate();

    // The caches to consult, in order.
    virtual QList<QBHighlightWordCachePointer> highlightCachesWithExtraDatabases(const QStringList& databases) = 0;
    // None when the source has no tables for the connection.
    virtual std::optional<QStringList> tableNames() = 0;
    virtual std::optional<QStringList> columnNames() = 0;

    virtual std::optional<QStringList> databaseNames() { return std::nullopt; }
    virtual std::optional<QStringList> schemaNames() { return std::nullopt; }
    virtual std::optional<QStringList> userFunctions() { return std::nullopt; }
};
