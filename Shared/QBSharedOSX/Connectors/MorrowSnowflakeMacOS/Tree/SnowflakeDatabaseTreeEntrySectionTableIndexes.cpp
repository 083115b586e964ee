/*
 * Lists the indexes of a table or view by running a named query and turning each row that has a
 * name into a child of this folder. load picks the query by isView, and the same flag is written
 * to and read from the archive, so a restored folder goes on using the query it had. Problems in
 * building the query and in running it meet in one local error, which is reported and then handed
 * to the caller.
 */
#include "Tree/SnowflakeDatabaseTreeEntrySectionTableIndexes.h"

#include "Tree/SnowflakeDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowSnowflakeCore/Queries/SnowflakeScriptSupport.h>
#include <MorrowSnowflakeCore/Version/SnowflakeVersionHelper.h>
#include <MorrowSnowflakeMacOS/Tree/SnowflakeDatabaseTreeEntryTableIndex.h>
#include <MorrowSnowflakeMacOS/Tree/SnowflakeDatabaseTreeEntryTableSection.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

QBDatabaseTreeEntryList SnowflakeDatabaseTreeEntrySectionTableIndexes::load(const std::shared_ptr<MorrowDBC>& details,
                                                                                 QBError* error)
{
    // Both namedQuery and executeQueryBlock write here, so the single check at the end covers
    // either step.
    QBError failure;
    const std::optional<QString> query = SnowflakeScript::namedQuery(
        details, isView ? QStringLiteral("List_IndexesForView") : QStringLiteral("List_IndexesForTable"),
        {{QStringLiteral("ESCAPED_TABLE_PATH"), MorrowQueryTemplateValue::objectPath({schema, tableName})}}, &failure);
    QBDatabaseTreeEntryList indexes;
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    if (query) {
        executeQueryBlock(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // Starts over on each run of the block, so a repeated run can't list an index
                // twice.
                indexes.clear();
                const std::shared_ptr<DatabaseResultSet> rows = client->executeQuery(*query, blockError);
                // The result's "name" column is preferred and the first column is the fallback; a
                // null in the one chosen skips the row.
                const bool named = rows && rows->columnNames().contains(QStringLiteral("name"));
                while (rows && rows->next(blockError)) {
                    const std::optional<QString> name =
                        named ? rows->stringForColumn(QStringLiteral("name")) : rows->stringForColumnIndex(0);
                    if (!name)
                        continue;
                    auto index = QBDatabaseTreeEntry::create<SnowflakeDatabaseTreeEntryTableIndex>();
                    index->setParent(self);
                    index->setDelegate(weakDelegate());
                    index->schema = schema;
                    index->tableName = tableName;
                    index->indexName = *name;
                    index->setDisplayName(*name);
                    index->setDbc(QBDatabaseTreeLoading::copyOf(details));
                    indexes.append(index);
                }
            },
            QBDatabaseTreeLoading::queryIdentifier(className(), QStringLiteral("loadKeys:error:")), details, &failure);
    }
    // Indexes read before a failure are still returned beside the error. The report carries an
    // empty query text when none could be built.
    if (!failure.isNull()) {
        QBDatabaseTreeLoading::reportFailure(details, QStringLiteral("snowflake.databaseTree.loadIndexes"), failure,
                                             query.value_or(QString()));
        QBSetError(error, failure);
    }
    return indexes;
}

void SnowflakeDatabaseTreeEntrySectionTableIndexes::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                     const std::shared_ptr<MorrowDBC>& dbc)
{
    SnowflakeDatabaseTreeEntryTableSection::initWithDictionaryRepresentation(dictionary, dbc);
    // A dictionary without this key gives false, which selects the table query.
    isView = dictionary.value(QStringLiteral("isView")).toBool();
}

QVariantMap SnowflakeDatabaseTreeEntrySectionTableIndexes::dictionaryRepresentation() const
{
    QVariantMap dictionary = SnowflakeDatabaseTreeEntryTableSection::dictionaryRepresentation();
    // Stored as 1 or 0, which toBool turns back into the flag.
    dictionary.insert(QStringLiteral("isView"), isView ? 1 : 0);
    return dictionary;
}
