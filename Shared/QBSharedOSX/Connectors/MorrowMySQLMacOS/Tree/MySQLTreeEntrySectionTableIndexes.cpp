/*
 * Loads the indexes of one table as child nodes and keeps the table path needed to do so across
 * saved sessions. load() asks MySQLAlterIndexLogic for the index models and turns each into a
 * MySQLTreeEntryTableIndex that carries the table path, the index name and the connection used for
 * loading. The table path has to be set, or restored from a dictionary, before load() runs.
 */
#include "Tree/MySQLTreeEntrySectionTableIndexes.h"

#include "Tree/MySQLTreeEntryTableIndex.h"
#include "Tree/MySQLDatabaseTreeEntryServer.h"
#include "Tree/MySQLDatabaseTreeSections.h"

#include <MorrowMySQLCore/Designer/MySQLColumnModel.h>
#include <MorrowMySQLCore/Designer/MySQLAlterColumnsLogic.h>
#include <MorrowMySQLCore/Designer/MySQLAlterIndexLogic.h>
#include <MorrowMySQLCore/Designer/MySQLIndexModel.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptCreateViewQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptAlterViewQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropViewQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptCreateTableQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropTableQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropAndCreateTableQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptInsertPlaceholderForTableQueryLoader.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Export/MorrowExportObjectMapping.h>

#include <QMenu>

// Indexes.

QBDatabaseTreeEntryList MySQLTreeEntrySectionTableIndexes::load(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    // A local error is used so that a failure is noticed here whatever pointer the caller passed.
    QBError failure;
    const QList<std::shared_ptr<MySQLIndexModel>> models = MySQLAlterIndexLogic(m_tablePath, details).loadIndexes(&failure);
    // A failure does not end the load: it is reported and handed on, and any models that did come
    // back still become children.
    if (!failure.isNull()) {
        // The connection may be null, and then there is nothing to report through. The report
        // keeps the code and user info but has its own domain, naming this operation.
        if (details)
            details->reportSQLError(QBError(QStringLiteral("mysql.databaseTree.loadIndexes"), failure.code(), failure.userInfo()), {});
        // The caller receives the original error, not the one renamed for the report.
        QBSetError(error, failure);
    }
    // Requires that this section is owned by a shared_ptr; all children share this one parent
    // pointer.
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList indexes;
    for (const std::shared_ptr<MySQLIndexModel>& model : models) {
        auto index = QBDatabaseTreeEntry::create<MySQLTreeEntryTableIndex>();
        index->setParent(self);
        index->setDelegate(weakDelegate());
        // Each child gets its own copy of the path, so it can name its table without asking the
        // section.
        index->setTablePath(m_tablePath);
        index->setIndexName(model->indexName);
        // Children get the connection passed to load(), which need not be the section's own dbc().
        index->setDbc(details);
        indexes.append(index);
    }
    return indexes;
}

QMenu* MySQLTreeEntrySectionTableIndexes::menu(QWidget* parent)
{
    return QBDatabaseTreeLoading::queryAndRefreshMenu(*this, parent);
}

void MySQLTreeEntrySectionTableIndexes::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                         const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeCatalogSection::initWithDictionaryRepresentation(dictionary, QBDatabaseTreeLoading::copyOf(dbc));
    // A missing path restores as an empty list and a missing flag as false.
    m_tablePath = dictionary.value(QStringLiteral("tablePath")).toStringList();
    m_isView = dictionary.value(QStringLiteral("isView")).toBool();
}

QVariantMap MySQLTreeEntrySectionTableIndexes::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeCatalogSection::dictionaryRepresentation();
    // Stored as a string list, so the parts of the path come back separately and a dot inside a
    // name needs no escaping.
    dictionary.insert(QStringLiteral("tablePath"), m_tablePath);
    dictionary.insert(QStringLiteral("isView"), m_isView);
    return dictionary;
}
