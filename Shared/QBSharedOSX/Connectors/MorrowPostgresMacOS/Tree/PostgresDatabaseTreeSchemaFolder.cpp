#include "Tree/PostgresDatabaseTreeSchemaFolder.h"

#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeEntrySectionTables.h"
#include "Tree/PostgresDatabaseTreeEntryDatabaseTableColumn.h"
#include "Tree/PostgresDatabaseTreeEntryInheritedTables.h"
#include "Tree/PostgresDatabaseTreeEntryServer.h"
#include "Tree/PostgresDatabaseTreeEntryDatabase.h"
#include "Tree/PostgresDatabaseTreeEntrySchema.h"
#include "Tree/PostgresDatabaseTreeEntryNoDatabases.h"
#include "Tree/PostgresDatabaseTreeEntrySectionFunctions.h"
#include "Tree/PostgresDatabaseTreeEntryFunction.h"
#include "Tree/PostgresDatabaseTreeEntrySectionSequence.h"
#include "Tree/PostgresDatabaseTreeEntrySequence.h"
#include "Tree/PostgresDatabaseTreeEntrySectionTriggers.h"
#include "Tree/PostgresDatabaseTreeEntryTrigger.h"
#include "Tree/PostgresDatabaseTreeEntrySectionTypes.h"
#include "Tree/PostgresDatabaseTreeEntryObjectType.h"
#include "Tree/PostgresDatabaseTreeEntrySectionViews.h"
#include "Tree/PostgresTreeEntrySectionTableIndexes.h"

#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Escaping/PostgresEscaper.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptSupport.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Extensions/StringCompareToVersion.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Routing/QBResponderChain.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeSearchScope.h>

void PostgresDatabaseTreeSchemaFolder::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                        const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_parentSchema = dictionary.value(QStringLiteral("parentSchema"), QString(QStringLiteral(""))).toString();
}

QVariantMap PostgresDatabaseTreeSchemaFolder::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("parentSchema"), PostgresDatabaseTree::orEmpty(m_parentSchema));
    return dictionary;
}
