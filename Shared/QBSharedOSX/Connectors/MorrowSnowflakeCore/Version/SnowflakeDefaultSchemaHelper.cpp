/*
 * Gives an empty, non-null schema name for every connection through one shared instance; the
 * connection passed in is ignored.
 */
#include "Version/SnowflakeDefaultSchemaHelper.h"

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QString>

#include <memory>

SnowflakeDefaultSchemaHelper& SnowflakeDefaultSchemaHelper::sharedInstance()
{
    static SnowflakeDefaultSchemaHelper helper;
    return helper;
}

QString SnowflakeDefaultSchemaHelper::schemaForDBC(const std::shared_ptr<MorrowDBC>&) const
{
    return QString(QLatin1String(""));
}
