/*
 * Expands a schema entry into its sections without running a query here. loadEntriesAsync prepares
 * connection details with this schema as the current one, then has the sections built from them
 * and sets them as children on the spot. The schema name and the default schema name are saved to
 * and restored from the dictionary.
 */
#include "Tree/SnowflakeDatabaseTreeEntrySchema.h"

#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTable.h"
#include "Tree/SnowflakeDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/SnowflakeDatabaseTreeEntrySchema.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTableColumns.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTableIndexes.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTableKeys.h"
#include "Tree/SnowflakeDatabaseTreeEntrySectionTables.h"
#include "Tree/SnowflakeDatabaseTreeEntryServer.h"
#include "Tree/SnowflakeDatabaseTreeEntryTableIndex.h"
#include "Tree/SnowflakeDatabaseTreeSections.h"
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBUserDefaults.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchCopy.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

#include <memory>

QIcon SnowflakeDatabaseTreeEntrySchema::image() const
{
    static const QIcon icon = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Schema"));
    return icon;
}

// Answers false on both paths: either the sections are already there, or they are made before the
// call returns, so no load is left running. An empty child list counts as not loaded.
bool SnowflakeDatabaseTreeEntrySchema::loadEntriesAsync(bool force)
{
    if (!childTreeEntries().value_or(QBDatabaseTreeEntryList()).isEmpty() && !force)
        return false;
    // The current schema is set on what copyOf returns, not on dbc() directly. It has to be set
    // before the sections are built, because they are given these same details.
    std::shared_ptr<MorrowDBC> details = QBDatabaseTreeLoading::copyOf(dbc());
    // Details that are not Snowflake details give a null result here; the sections are then built
    // without a current schema being set.
    if (const auto snowflake = SnowflakeDatabaseTree::snowflakeDetails(details))
        snowflake->setCurrentSchema(m_schema);
    QBDatabaseTreeLoading::setChildrenNow(*this, SnowflakeDatabaseTree::sectionsFor(m_schema, shared_from_this(), details));
    return false;
}

void SnowflakeDatabaseTreeEntrySchema::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                        const std::shared_ptr<MorrowDBC>& dbc)
{
    // The base part is restored first. Missing keys leave the two names empty.
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_schema = dictionary.value(QStringLiteral("schema")).toString();
    m_defaultSchemaName = dictionary.value(QStringLiteral("defaultSchemaName")).toString();
}

QVariantMap SnowflakeDatabaseTreeEntrySchema::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("schema"), m_schema);
    dictionary.insert(QStringLiteral("defaultSchemaName"), m_defaultSchemaName);
    return dictionary;
}
