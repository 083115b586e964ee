/*
 * Gives an index entry of the tree its icon, its menu and its saved form. The schema, table and
 * index names are written to the dictionary under three keys and read back under the same ones, so
 * a key changed on one side only would lose that name on reload.
 */
#include "Tree/SnowflakeDatabaseTreeEntryTableIndex.h"

#include "Tree/SnowflakeDatabaseTreeEntryServer.h"
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <QMenu>

QIcon SnowflakeDatabaseTreeEntryTableIndex::image() const
{
    // Looked up on the first call, then shared by all entries of this class.
    static const QIcon icon = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Index"));
    return icon;
}

QMenu* SnowflakeDatabaseTreeEntryTableIndex::menu(QWidget* parent)
{
    return new QMenu(QStringLiteral("Root"), parent);
}

void SnowflakeDatabaseTreeEntryTableIndex::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                            const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // A key missing from the dictionary leaves its field an empty string; no error is raised.
    schema = dictionary.value(QStringLiteral("schema")).toString();
    tableName = dictionary.value(QStringLiteral("tableName")).toString();
    indexName = dictionary.value(QStringLiteral("indexName")).toString();
}

QVariantMap SnowflakeDatabaseTreeEntryTableIndex::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("schema"), schema);
    dictionary.insert(QStringLiteral("tableName"), tableName);
    dictionary.insert(QStringLiteral("indexName"), indexName);
    return dictionary;
}
