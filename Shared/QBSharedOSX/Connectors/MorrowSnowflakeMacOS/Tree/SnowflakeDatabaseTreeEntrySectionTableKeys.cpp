#include "Tree/SnowflakeDatabaseTreeEntrySectionTableKeys.h"

#include "Tree/SnowflakeDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowSnowflakeCore/Queries/SnowflakeScriptSupport.h>
#include <MorrowSnowflakeCore/Version/SnowflakeVersionHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

namespace {

// A row of the keys folder. Drawn images exist only on the main thread and
// the rows are made on a worker, so the image is chosen when the tree asks.
// It archives as the plain entry it is.
class SnowflakeTreeKeyRow final : public QBDatabaseTreeEntry {
public:
    bool isKey = false;
    QIcon image() const override
    {
        return databaseTreeImageNamed(isKey ? QStringLiteral("DatabaseTree-PK") : QStringLiteral("DatabaseTree-Column"));
    }
};

} // namespace

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntrySectionTableKeys::load(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    QBError failure;
    const std::optional<QString> query = SnowflakeScript::namedQuery(
        details, QStringLiteral("List_KeysForTable"),
        {{QStringLiteral("ESCAPED_TABLE_PATH"), MorrowQueryTemplateValue::objectPath({schema, tableName})}}, &failure);
    QBDatabaseTreeEntryList keys;
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    if (query) {
        executeQueryBlock(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                keys.clear();
                const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(*query, blockError);
                // SHOW PRIMARY KEYS names each key column; other forms give a name and a 1 for a key.
                const QStringList columns = rows ? rows->columnNames() : QStringList();
                const bool primaryKeys = columns.contains(QStringLiteral("column_name"));
                while (rows && rows->next(blockError)) {
                    auto key = QBDatabaseTreeEntry::create<SnowflakeTreeKeyRow>();
                    key->setParent(self);
                    key->setDelegate(weakDelegate());
                    key->setDisplayName((primaryKeys ? rows->stringForColumn(QStringLiteral("column_name")) : rows->stringForColumnIndex(0))
                                            .value_or(QString()));
                    key->setDbc(QBDatabaseTreeLoading::copyOf(details));
                    key->isKey = primaryKeys || rows->numberForColumnIndex(1).toLongLong() == 1;
                    keys.append(key);
                }
            },
            QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadKeys:error:")), details, &failure);
    }
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("snowflake.databaseTree.loadTableKeys"), failure,
                                             query.value_or(QString()));
        QBSetError(error, failure);
    }
    return keys;
}
