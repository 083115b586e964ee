/*
 * Keeps one process-wide map from connection id to schema names and builds the SQL condition that
 * hides Oracle's own schemas. Lists stored with setSchemas() are read back by
 * skipSystemSchemasClause(), which takes the names they contain out of the exclusion. Each access
 * to the map holds the same mutex, and readers receive copies, so a list stays usable after its
 * entry is replaced or cleared.
 */
#include "Connection/OracleSchemaHelper.h"

#include <QHash>

#include <mutex>

namespace {

// Hold the lock for every read or write of the map; QHash does no locking of its own.
struct OracleSchemaCache {
    std::mutex lock;
    QHash<QString, QStringList> schemas;
};

OracleSchemaCache& oracleSchemaCache()
{
    // Built on the first call, and C++ makes that initialisation safe when several threads arrive
    // at once.
    static OracleSchemaCache cache;
    return cache;
}

} // namespace

const QStringList& OracleSchemaHelper::systemSchemas()
{
    static const QStringList names = {
        QStringLiteral("ANONYMOUS"),    QStringLiteral("APPQOSSYS"),          QStringLiteral("AUDSYS"),
        QStringLiteral("CTXSYS"),       QStringLiteral("DBSFWUSER"),          QStringLiteral("DBSNMP"),
        QStringLiteral("DIP"),          QStringLiteral("DVF"),                QStringLiteral("DVSYS"),
        QStringLiteral("EXFSYS"),       QStringLiteral("GSMADMIN_INTERNAL"),  QStringLiteral("GSMCATUSER"),
        QStringLiteral("GSMUSER"),      QStringLiteral("LBACSYS"),            QStringLiteral("MDSYS"),
        QStringLiteral("MGDSYS"),       QStringLiteral("OJVMSYS"),            QStringLiteral("OLAPSYS"),
        QStringLiteral("ORACLE_OCM"),   QStringLiteral("ORDDATA"),            QStringLiteral("ORDPLUGINS"),
        QStringLiteral("ORDSYS"),       QStringLiteral("OUTLN"),              QStringLiteral("RDSADMIN"),
        QStringLiteral("SI_INFORMTN_SCHEMA"), QStringLiteral("SYS"),          QStringLiteral("SYSBACKUP"),
        QStringLiteral("SYSDG"),        QStringLiteral("SYSKM"),              QStringLiteral("SYSTEM"),
        QStringLiteral("TSMSYS"),       QStringLiteral("WMSYS"),              QStringLiteral("XDB"),
        QStringLiteral("XS$NULL"),
    };
    return names;
}

QString OracleSchemaHelper::skipSystemSchemasClause(const QString& column, const QString& connectionId)
{
    // With a null id, or nothing cached, the list is empty and all the system schemas are
    // excluded.
    const QStringList cached =
        connectionId.isNull() ? QStringList() : cachedSchemasForConnectionId(connectionId).value_or(QStringList());
    QStringList quoted;
    for (const QString& name : systemSchemas()) {
        // The match is case-sensitive. With MDSYS and HR cached, 'MDSYS' is left out of the
        // exclusion and so becomes visible, while HR changes nothing because it is not a system
        // schema.
        if (!cached.contains(name))
            quoted.append(u'\'' + name + u'\'');
    }
    // The column goes in unquoted, so the caller passes it as it should appear in SQL. Giving both
    // texts to one arg() call keeps a percent sign in the first from being taken for a
    // placeholder.
    return QStringLiteral("%1 NOT IN (%2)").arg(column, quoted.join(u','));
}

std::optional<QStringList> OracleSchemaHelper::cachedSchemasForConnectionId(const QString& connectionId)
{
    auto& cache = oracleSchemaCache();
    std::lock_guard guard(cache.lock);
    const auto found = cache.schemas.constFind(connectionId);
    if (found == cache.schemas.cend())
        return std::nullopt;
    // The copy is made before the guard releases the lock.
    return *found;
}

void OracleSchemaHelper::setSchemas(const QStringList& schemas, const QString& connectionId)
{
    if (connectionId.isNull())
        return;
    auto& cache = oracleSchemaCache();
    std::lock_guard guard(cache.lock);
    cache.schemas.insert(connectionId, schemas);
}

void OracleSchemaHelper::clearCacheForConnectionId(const QString& connectionId)
{
    auto& cache = oracleSchemaCache();
    std::lock_guard guard(cache.lock);
    cache.schemas.remove(connectionId);
}

void OracleSchemaHelper::clearAll()
{
    auto& cache = oracleSchemaCache();
    std::lock_guard guard(cache.lock);
    cache.schemas.clear();
}
