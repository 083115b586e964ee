/*
 * Gives a field entry its icon and carries its state in and out of the stored tree. Saving and
 * restoring mirror each other: both let the base class go first, then handle the same three keys,
 * so a key changed on one side has to change on the other.
 */
#include "Tree/MongoDBDatabaseTreeEntryColumn.h"

#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseEntry.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <MorrowCore/NoSQL/QBNoSQLFilter.h>
#include <MorrowMongoDBCore/Client/NewMongoDBClient.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/DateQBNX.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

// A field.

QIcon MongoDBDatabaseTreeEntryColumn::image() const
{
    return databaseTreeImageNamed(m_isPrimaryKey ? QStringLiteral("DatabaseTree-PK") : QStringLiteral("DatabaseTree-Column"));
}

void MongoDBDatabaseTreeEntryColumn::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                      const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // A key missing from the stored map is no error: QVariantMap::value then gives an invalid
    // variant, which converts to an empty path, an empty name and false for the primary key flag.
    m_collectionPath = dictionary.value(QStringLiteral("collectionPath")).toStringList();
    m_columnName = dictionary.value(QStringLiteral("columnName")).toString();
    m_isPrimaryKey = dictionary.value(QStringLiteral("isPrimaryKey")).toBool();
}

QVariantMap MongoDBDatabaseTreeEntryColumn::dictionaryRepresentation() const
{
    // The map starts from the base class's keys, and insert replaces an equal key, so a new key
    // here must not reuse one the base writes.
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("collectionPath"), m_collectionPath);
    dictionary.insert(QStringLiteral("columnName"), QBDatabaseTreeLoading::orEmpty(m_columnName));
    dictionary.insert(QStringLiteral("isPrimaryKey"), m_isPrimaryKey);
    return dictionary;
}
