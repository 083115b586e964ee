/*
 * Lists the triggers of one table and saves and restores the table path that the listing depends
 * on. load takes the connection from the node itself, has MySQLAlterTriggersLogic read the trigger
 * models for m_tablePath, and wraps each model in an entry. The path must be set, by setTablePath
 * or from a saved dictionary, before load runs.
 */
#include "Tree/MySQLDatabaseTreeEntrySectionTriggers.h"

#include "Tree/MySQLDatabaseTreeSections.h"

#include "Tree/MySQLDatabaseTreeEntryDatabaseTable.h"
#include "Tree/MySQLDatabaseTreeEntryStoredProcedure.h"
#include "Tree/MySQLDatabaseTreeEntryFunction.h"
#include "Tree/MySQLTreeEntryTriggerIndex.h"
#include "Tree/MySQLDatabaseTreeEntryUser.h"

#include <MorrowMySQLCore/Designer/MySQLAlterTriggersLogic.h>
#include <MorrowMySQLCore/Designer/MySQLTriggerModel.h>
#include <MorrowMySQLCore/Tree/MySQLUserHelper.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>

#include <QMenu>

// Triggers of a table.

QBDatabaseTreeEntryList MySQLDatabaseTreeEntrySectionTriggers::load(const std::shared_ptr<MorrowDBC>&, QBError* error)
{
    // The details passed in are ignored in favour of the node's own.
    const std::shared_ptr<MorrowDBC> details = dbc();
    QBError failure;
    const QList<std::shared_ptr<MySQLTriggerModel>> models = MySQLAlterTriggersLogic(m_tablePath, details).loadTriggers(&failure);
    // A failure is reported and handed to the caller, but the method goes on: whatever models did
    // come back still become entries below.
    if (!failure.isNull()) {
        if (details)
            details->reportSQLError(QBError(QStringLiteral("mysql.databaseTree.loadIndexes"), failure.code(), failure.userInfo()), {});
        QBSetError(error, failure);
    }
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList triggers;
    for (const std::shared_ptr<MySQLTriggerModel>& model : models) {
        // Each trigger also carries the table path, as its name alone does not say which table it
        // belongs to.
        auto trigger = MySQLTreeEntryTriggerIndex::create(model->triggerName, m_tablePath);
        trigger->setParent(self);
        trigger->setDelegate(weakDelegate());
        trigger->setDbc(details);
        triggers.append(trigger);
    }
    return triggers;
}

QMenu* MySQLDatabaseTreeEntrySectionTriggers::menu(QWidget* parent)
{
    return QBDatabaseTreeLoading::queryAndRefreshMenu(*this, parent);
}

void MySQLDatabaseTreeEntrySectionTriggers::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                             const std::shared_ptr<MorrowDBC>& dbc)
{
    // The node gets its own copy of the details, so later changes to the caller's object do not
    // reach it.
    QBDatabaseTreeCatalogSection::initWithDictionaryRepresentation(dictionary, QBDatabaseTreeLoading::copyOf(dbc));
    // A dictionary without this key gives an empty path.
    m_tablePath = dictionary.value(QStringLiteral("tablePath")).toStringList();
}

QVariantMap MySQLDatabaseTreeEntrySectionTriggers::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeCatalogSection::dictionaryRepresentation();
    // Must stay the same key that initWithDictionaryRepresentation reads, or a restored folder
    // loses its table.
    dictionary.insert(QStringLiteral("tablePath"), m_tablePath);
    return dictionary;
}
