/*
 * Supplies the SQL Server part of the sample list: how an entry is read and where the list comes
 * from.
 */
#include "Samples/MSSQLSampleHelper.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

void readMSSQLSample(SQLRecentConnection& connection, const QJsonObject& entry)
{
    MorrowSampleList::readDatabase<MSSQLRecentConnection>(connection, entry);
    // The cast holds because the list's factory below makes this type.
    auto& mssql = static_cast<MSSQLRecentConnection&>(connection);
    const QJsonValue hidden = entry.value(MSSQLRecentConnection::hiddenSchemasKey);
    // An empty array also counts, so an entry can hide nothing; any other value falls through to
    // the id check.
    if (hidden.isArray()) {
        QStringList schemas;
        for (const QJsonValue& schema : hidden.toArray()) {
            if (schema.isString())
                schemas.append(schema.toString());
        }
        mssql.setHiddenSchemas(schemas);
    } else if (mssql.connectionId() == MSSQLSampleHelper::makersSampleId) {
        mssql.setHiddenSchemas(QStringList{QStringLiteral("dbo")});
    }
}

} // namespace

MorrowSampleList& MSSQLSampleHelper::sampleList()
{
    // Built on the first call, then shared by all later ones.
    static MorrowSampleList list({QStringLiteral("mssqlSampleServers.json"), QStringLiteral(":/MorrowMSSQLCore/MSSQLSampleServers.json"),
                                  addressSettingKey, QStringLiteral("https://samples.morrowbench.app/sampleMSSQLServers.json"),
                                  [] { return std::make_shared<MSSQLRecentConnection>(); }, &readMSSQLSample});
    return list;
}
