/*
 * Builds the index nodes shown under one Oracle table by running a catalog query and turning each
 * row into an index entry. The table's name and owner must be in place before load, either through
 * the setters or through a restored dictionary, because both go into the query and into every node
 * made. The two dictionary methods mirror each other, so a saved tree can list the same table's
 * indexes again.
 */
#include "Tree/OracleDatabaseTreeEntrySectionIndexes.h"

#include "Tree/OracleCatalogSection.h"
#include "Tree/OracleDatabaseTreeSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowOracle/Tree/OracleDatabaseTreeEntryTableIndex.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

QBDatabaseTreeEntryList OracleDatabaseTreeEntrySectionIndexes::load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    // Without a table name there is nothing to filter on, so the load ends with an error before
    // any query runs.
    if (m_tableName.isEmpty()) {
        QBSetError(error, OracleDatabaseTree::missingNameError());
        return {};
    }
    // The query and the row callback both use these local copies, so a setter called during the
    // load can't give the nodes a different table than the one queried.
    const QString tableName = m_tableName;
    const QString owner = m_tableOwner;
    return OracleDatabaseTree::catalogEntries(
        *this, dbc, QStringLiteral("DatabaseTree_ListIndexesForTable"),
        {{QStringLiteral("SCHEMA_CLAUSE"), OracleDatabaseTree::schemaClause(dbc, owner, QStringLiteral("TABLE_OWNER"))},
         {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(tableName)}},
        QStringLiteral("loadTriggersForTable:error:"), QStringLiteral("oracle.databaseTree.loadIndexes"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            // Column 0 serves as both the index name and the label, and column 2 becomes the
            // details. Column 1 is not read here, so a change to the query's column order must be
            // matched in this callback.
            auto index = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryTableIndex>();
            index->initWithIndexName(OracleDatabaseTree::text(row, 0), tableName);
            index->setTableOwner(owner);
            index->setDisplayName(OracleDatabaseTree::text(row, 0));
            index->setDetails(OracleDatabaseTree::text(row, 2));
            index->setDbc(dbc);
            return index;
        },
        error);
}

void OracleDatabaseTreeEntrySectionIndexes::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                             const std::shared_ptr<MorrowDBC>& dbc)
{
    OracleCatalogSection::initWithDictionaryRepresentation(dictionary, dbc);
    // A missing key gives an empty string. An empty tableName makes the next load fail with the
    // missing-name error, while an empty owner is accepted.
    m_tableName = dictionary.value(QStringLiteral("tableName")).toString();
    m_tableOwner = dictionary.value(QStringLiteral("tableOwner")).toString();
}

QVariantMap OracleDatabaseTreeEntrySectionIndexes::dictionaryRepresentation() const
{
    QVariantMap dictionary = OracleCatalogSection::dictionaryRepresentation();
    // The keys must stay the same as those read in initWithDictionaryRepresentation, or saved
    // trees lose their table.
    dictionary.insert(QStringLiteral("tableName"), QBDatabaseTreeLoading::orEmpty(m_tableName));
    dictionary.insert(QStringLiteral("tableOwner"), QBDatabaseTreeLoading::orEmpty(m_tableOwner));
    return dictionary;
}
