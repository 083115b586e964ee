/*
 * Gives a table's index its icon, drag text, menu and saved form. The index name and the table's
 * owner make up the path used by the three script loaders, while the drag text comes from the
 * display name instead. Since the loaders receive the path when the menu is built, the name and
 * owner must be set by then.
 */
#include "Tree/OracleDatabaseTreeEntryTableIndex.h"

#include "Scripts/OracleScriptCreateIndexQueryLoader.h"
#include "Scripts/OracleScriptDropAndCreateIndexQueryLoader.h"
#include "Scripts/OracleScriptDropIndexQueryLoader.h"
#include "Tree/OracleDatabaseTreeContextHelper.h"
#include "Tree/OracleDatabaseTreeSupport.h"
#include "Tree/OracleObjectEntry.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

#include <QMenu>

// Sets neither the display name, which dragDropString uses, nor the table owner, which indexPath
// needs; both have to be supplied separately.
void OracleDatabaseTreeEntryTableIndex::initWithIndexName(const QString& indexName, const QString& tableName)
{
    m_indexName = indexName;
    m_tableName = tableName;
}

QStringList OracleDatabaseTreeEntryTableIndex::indexPath() const
{
    return OracleDatabaseTree::unitPath(m_tableOwner, m_indexName);
}

QIcon OracleDatabaseTreeEntryTableIndex::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Index"));
}

std::optional<QString> OracleDatabaseTreeEntryTableIndex::dragDropString() const
{
    // An entry without a connection has no escaper, and the check avoids calling through a null
    // pointer.
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    // With no escaper the display name is dropped as it stands, unquoted.
    return escaper ? escaper->escapeObject(displayName()) : displayName();
}

QMenu* OracleDatabaseTreeEntryTableIndex::menu(QWidget* parent)
{
    // The condition looks at the index name alone, so an empty table owner does not make it false.
    // Each loader gets its own path copy and shares the connection.
    return objectMenu(parent, QObject::tr("Drop index"), &OracleDatabaseTreeContextHelper::confirmDropIndex, !m_indexName.isEmpty(),
                      Scripts{std::make_shared<OracleScriptCreateIndexQueryLoader>(indexPath(), dbc()),
                              std::make_shared<OracleScriptDropIndexQueryLoader>(indexPath(), dbc()),
                              std::make_shared<OracleScriptDropAndCreateIndexQueryLoader>(indexPath(), dbc())});
}

void OracleDatabaseTreeEntryTableIndex::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                         const std::shared_ptr<MorrowDBC>& dbc)
{
    // Runs the parent class's restore before reading the three strings added here; a key that is
    // absent leaves its string empty.
    OracleObjectEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_tableName = dictionary.value(QStringLiteral("tableName")).toString();
    m_indexName = dictionary.value(QStringLiteral("indexName")).toString();
    m_tableOwner = dictionary.value(QStringLiteral("tableOwner")).toString();
}

QVariantMap OracleDatabaseTreeEntryTableIndex::dictionaryRepresentation() const
{
    QVariantMap dictionary = OracleObjectEntry::dictionaryRepresentation();
    // Must use the same three keys as the restore above, since a renamed key would lose its value
    // on reload.
    dictionary.insert(QStringLiteral("tableName"), QBDatabaseTreeLoading::orEmpty(m_tableName));
    dictionary.insert(QStringLiteral("indexName"), QBDatabaseTreeLoading::orEmpty(m_indexName));
    dictionary.insert(QStringLiteral("tableOwner"), QBDatabaseTreeLoading::orEmpty(m_tableOwner));
    return dictionary;
}
