/*
 * Builds the tree entry for one schema, whose children are a set of folders made on the spot and
 * not rows of a query. loadEntriesAsync puts these folders in place before it returns and tells
 * the delegate only on a forced refresh. The factory sets just the schema name; the default schema
 * name is filled when an entry is restored from a dictionary.
 */
#include "Tree/PostgresDatabaseTreeEntrySchema.h"

#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/PostgresDatabaseTreeEntryFunction.h"
#include "Tree/PostgresDatabaseTreeSupport.h"

#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Grid/PostgresEnumTypeHelper.h>

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowConnectionHelper.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseEntry.h>
#include <MorrowCore/Metadata/MorrowMetadataObject.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/DateQBNX.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Extensions/StringCompareToVersion.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>

// A schema.

std::shared_ptr<PostgresDatabaseTreeEntrySchema> PostgresDatabaseTreeEntrySchema::create(const QString& schema)
{
    auto entry = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntrySchema>();
    entry->m_schema = schema;
    return entry;
}

QIcon PostgresDatabaseTreeEntrySchema::image() const
{
    // The function-local static is created on the first call and then shared by all schema
    // entries.
    static const QIcon shared = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Schema"));
    return shared;
}

std::shared_ptr<QBDatabaseTreeSearchScope> PostgresDatabaseTreeEntrySchema::searchScope()
{
    // Created on first demand and kept, so repeated calls return the same scope object.
    if (!m_searchScope)
        m_searchScope = QBDatabaseTreeLoading::schemaSearchScope(*this, m_schema);
    return m_searchScope;
}

bool PostgresDatabaseTreeEntrySchema::loadEntriesAsync(bool force)
{
    const std::optional<QBDatabaseTreeEntryList>& children = childTreeEntries();
    // An empty list counts as not loaded here, so the folders are made again even without force. A
    // filled list is kept unless force is set.
    if (children && !children->isEmpty() && !force)
        return false;
    setChildTreeEntries(PostgresDatabaseTree::makeFolders(m_schema, shared_from_this()));
    // A refresh replaced the folders the outline shows.
    if (force) {
        // The method returns false both when nothing changed and when the folders were replaced,
        // so after a refresh this call is what signals the change. The delegate may be absent and
        // is tested first.
        if (auto reportTo = delegate())
            reportTo->databaseTreeEntryDidFinishLoading(shared_from_this());
    }
    return false;
}

void PostgresDatabaseTreeEntrySchema::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                       const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // Absent keys give empty strings, so neither name is null after a restore from a dictionary
    // that lacks them.
    m_schema = dictionary.value(QStringLiteral("schema"), QString(QStringLiteral(""))).toString();
    m_defaultSchemaName = dictionary.value(QStringLiteral("defaultSchema"), QString(QStringLiteral(""))).toString();
}

QVariantMap PostgresDatabaseTreeEntrySchema::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // A null name is written as an empty string; this matters for the default schema name, which
    // create leaves null.
    dictionary.insert(QStringLiteral("schema"), m_schema.isNull() ? QString(QStringLiteral("")) : m_schema);
    dictionary.insert(QStringLiteral("defaultSchema"),
                      m_defaultSchemaName.isNull() ? QString(QStringLiteral("")) : m_defaultSchemaName);
    return dictionary;
}
