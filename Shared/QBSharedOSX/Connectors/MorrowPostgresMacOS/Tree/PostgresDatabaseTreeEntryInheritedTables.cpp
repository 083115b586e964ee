#include "Tree/PostgresDatabaseTreeEntryInheritedTables.h"

#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeEntryServer.h"
#include "Tree/PostgresDatabaseTreeEntrySectionSequence.h"
#include "Tree/PostgresDatabaseTreeEntrySectionTriggers.h"
#include "Tree/PostgresDatabaseTreeSupport.h"
#include "Tree/PostgresTreeEntrySectionTableIndexes.h"

#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptCreateViewQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptDropViewQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptDropAndCreateViewQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptAlterViewQueryLoader.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptAlterMateralizedViewQueryLoader.h>
#include <MorrowPostgresCore/Tree/SQLPostgresColumnsLoader.h>
#include <MorrowPostgresCore/Tree/SQLPostgresTableLoader.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>

#include <QMenu>

namespace {

const QString kPostgresTableFolderImage = QStringLiteral("DatabaseTree-Folder");

} // namespace

// Inherited tables.

std::shared_ptr<PostgresDatabaseTreeEntryInheritedTables>
PostgresDatabaseTreeEntryInheritedTables::create(const QStringList& parentTablePath)
{
    auto entry = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryInheritedTables>();
    entry->m_tablePath = parentTablePath;
    return entry;
}

QIcon PostgresDatabaseTreeEntryInheritedTables::image() const
{
    return databaseTreeImageNamed(kPostgresTableFolderImage);
}

bool PostgresDatabaseTreeEntryInheritedTables::loadEntriesAsync(bool force)
{
    return PostgresDatabaseTree::loadWith(*this, loadSemaphore(), force, &PostgresDatabaseTreeEntryInheritedTables::loadEntries, PostgresDatabaseTree::errorReplacesList);
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntryInheritedTables::loadEntries(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    QBError failure;
    const QList<SQLPostgresTable> tables =
        SQLPostgresTableLoader(details).loadTablesInSchema(m_tablePath.value(0), true, m_tablePath, &failure);
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList entries;
    for (const SQLPostgresTable& table : tables) {
        auto entry = PostgresDatabaseTreeEntryDatabaseTable::create(table.schema(), table.tableName(), false);
        entry->setParent(self);
        entry->setDelegate(weakDelegate());
        entry->setDbc(details);
        entries.append(entry);
    }
    if (!failure.isNull())
        QBSetError(error, failure);
    return entries;
}

QMenu* PostgresDatabaseTreeEntryInheritedTables::menu(QWidget* parent)
{
    return PostgresDatabaseTree::queryAndRefreshMenu(*this, parent);
}

void PostgresDatabaseTreeEntryInheritedTables::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_tablePath = dictionary.value(QStringLiteral("tablePath")).toStringList();
}

QVariantMap PostgresDatabaseTreeEntryInheritedTables::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("tablePath"), m_tablePath);
    return dictionary;
}
