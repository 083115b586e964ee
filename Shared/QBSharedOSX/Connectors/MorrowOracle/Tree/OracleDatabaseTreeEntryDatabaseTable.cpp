#include "Tree/OracleDatabaseTreeEntryDatabaseTable.h"

#include "Client/OracleHelper.h"
#include "Scripts/OracleScriptCreateTableQueryLoader.h"
#include "Scripts/OracleScriptCreateViewQueryLoader.h"
#include "Scripts/OracleScriptDropAndCreateTableQueryLoader.h"
#include "Scripts/OracleScriptDropAndCreateViewQueryLoader.h"
#include "Scripts/OracleScriptDropTableQueryLoader.h"
#include "Scripts/OracleScriptDropViewQueryLoader.h"
#include "Tree/OracleDatabaseTreeContextHelper.h"
#include "Tree/OracleDatabaseTreeSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowOracle/Tree/OracleDatabaseTreeEntryDatabaseTableColumn.h>
#include <MorrowOracle/Tree/OracleDatabaseTreeEntrySectionIndexes.h>
#include <MorrowOracle/Tree/OracleDatabaseTreeEntrySectionTables.h>
#include <MorrowOracle/Tree/OracleDatabaseTreeEntrySectionTriggers.h>
#include <MorrowOracle/Tree/OracleDatabaseTreeSectionForeignKeys.h>
#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryTable.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QAction>
#include <QMenu>

void OracleDatabaseTreeEntryDatabaseTable::initWithTablePath(const QStringList& path)
{
    setTablePath(path);
    m_isView = false;
}

QString OracleDatabaseTreeEntryDatabaseTable::displayName() const
{
    const QStringList parts = path();
    if (parts.isEmpty())
        return QBDatabaseTreeEntry::displayName();
    return m_displaySchema ? parts.join(u'.') : parts.last();
}

QIcon OracleDatabaseTreeEntryDatabaseTable::image() const
{
    return databaseTreeImageNamed(m_isView ? QStringLiteral("DatabaseTree-View") : QStringLiteral("DatabaseTree-Table"));
}

std::optional<QString> OracleDatabaseTreeEntryDatabaseTable::dragDropString() const
{
    const std::shared_ptr<MorrowEscapingProtocol> escaper = dbc() ? dbc()->escaper() : nullptr;
    return escaper ? escaper->escapeObjectPath(path()) : displayName();
}

void OracleDatabaseTreeEntryDatabaseTable::tableRenamed(const QString& newName)
{
    QStringList parts = path();
    if (parts.isEmpty())
        return;
    parts.last() = newName;
    setTablePath(parts);
}

QString OracleDatabaseTreeEntryDatabaseTable::sectionSchema() const
{
    const auto section = std::dynamic_pointer_cast<OracleDatabaseTreeEntrySectionTables>(parent());
    return section ? section->parentSchema() : QString();
}

bool OracleDatabaseTreeEntryDatabaseTable::loadEntriesAsync(bool force)
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    // The parent is read here, on the main thread.
    const QString schema = sectionSchema();
    return QBDatabaseTreeLoading::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details, schema](QBError* error) {
            const auto self = std::static_pointer_cast<OracleDatabaseTreeEntryDatabaseTable>(weakSelf.lock());
            return self ? self->loadTableEntries(details, schema, error) : QBDatabaseTreeEntryList();
        },
        QBDatabaseTreeLoading::errorWhenNothingShown);
}

QBDatabaseTreeEntryList OracleDatabaseTreeEntryDatabaseTable::loadTableEntries(const std::shared_ptr<MorrowDBC>& dbc, QBError* error)
{
    return loadTableEntries(dbc, sectionSchema(), error);
}

QBDatabaseTreeEntryList OracleDatabaseTreeEntryDatabaseTable::loadTableEntries(const std::shared_ptr<MorrowDBC>& dbc,
                                                                               const QString& schema, QBError* error)
{
    const QStringList parts = path();
    if (parts.isEmpty()) {
        QBSetError(error, OracleDatabaseTree::missingNameError());
        return {};
    }
    // A one-name path (an older saved tree) is the section's schema, else the session's.
    MorrowQueryTemplateValue owner = OracleScriptSupport::ownerValue(parts);
    if (parts.size() == 1 && !schema.isEmpty())
        owner = MorrowQueryTemplateValue::literal(schema);
    const QString tableOwner = parts.size() > 1 ? parts.first() : schema;
    QBDatabaseTreeEntryList children = OracleDatabaseTree::catalogEntries(
        *this, dbc, QStringLiteral("DatabaseTree_ListColumnsForTable"),
        {{QStringLiteral("TABLE_SCHEMA"), owner}, {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(parts.last())}},
        QStringLiteral("loadTableEntries:error:"), QStringLiteral("oracle.databaseTree.loadColumns"),
        [&](DatabaseResultSet& row) -> QBDatabaseTreeEntryPointer {
            const QString name = OracleDatabaseTree::text(row, 0);
            const QString type = OracleHelper::columnDataTypeDisplay(OracleDatabaseTree::text(row, 1),
                                                                     row.numberForColumnIndex(2).toLongLong());
            auto column = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntryDatabaseTableColumn>();
            column->setTablePath(parts);
            column->setDisplayName(name);
            column->setColumnName(name);
            column->setDbc(dbc);
            column->setIsPrimaryKey(row.boolForColumnIndex(5).toBool());
            column->setDetails(QStringLiteral("%1 %2").arg(
                type, row.boolForColumnIndex(4).toBool() ? QStringLiteral("NULLABLE") : QStringLiteral("NOT NULL")));
            return column;
        },
        error);
    auto triggers = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionTriggers>();
    triggers->setTablePath(parts);
    auto indexes = QBDatabaseTreeEntry::create<OracleDatabaseTreeEntrySectionIndexes>();
    indexes->setTableName(parts.last());
    indexes->setTableOwner(tableOwner);
    auto keys = QBDatabaseTreeEntry::create<OracleDatabaseTreeSectionForeignKeys>();
    keys->initWithTablePath(parts);
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    for (const QBDatabaseTreeEntryPointer& section : QBDatabaseTreeEntryList{triggers, indexes, keys}) {
        section->setParent(self);
        section->setDelegate(weakDelegate());
        section->setDbc(dbc);
        children.append(section);
    }
    return children;
}

QMenu* OracleDatabaseTreeEntryDatabaseTable::menu(QWidget* parent)
{
    const bool readOnly = QBDatabaseTreeLoading::isReadOnly(dbc());
    const bool named = !path().isEmpty();
    const QVariant self = QVariant::fromValue(shared_from_this());
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addSeparator();
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    if (!readOnly) {
        if (!m_isView)
            made->addAction(makeMenuItem(QObject::tr("Duplicate table..."),
                                         &QBDatabaseTreeContextHelper::onDuplicateTable, self, made));
        QAction* drop = m_isView ? makeMenuItem(QObject::tr("Drop view..."),
                                                &OracleDatabaseTreeContextHelper::confirmDropView, self, made)
                                 : makeMenuItem(QObject::tr("Drop table..."),
                                                &OracleDatabaseTreeContextHelper::confirmDropTable, self, made);
        drop->setEnabled(named);
        made->addAction(drop);
        made->addSeparator();
    }
    made->addAction(makeMenuItem(QObject::tr("Select top 1,000 rows"),
                                 &QBDatabaseTreeContextHelper::addAndExecuteQueryTabWithQueryLoader,
                                 QVariant::fromValue(queryLoaderForSelectFromTree()), made));
    made->addAction(makeMenuItem(QObject::tr("Copy table name"),
                                 &QBDatabaseTreeContextHelper::onCopyDisplayToClipboard, self, made));
    made->addSeparator();
    made->addMenu(createScriptAsMenu(made));
    made->addSeparator();
    if (!m_isView) {
        made->addMenu(createExportMenuItem(made));
        if (!readOnly)
            made->addMenu(importMenuItem(made));
        made->addSeparator();
    }
    made->addAction(menuItemForRunCustomDefaultQuery(made));
    made->addAction(menuItemForSetDefaultQuery(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

QMenu* OracleDatabaseTreeEntryDatabaseTable::createScriptAsMenu(QWidget* parent)
{
    const QStringList parts = path();
    const std::shared_ptr<MorrowDBC> details = dbc();
    const bool named = !parts.isEmpty();
    auto* script = new QMenu(QStringLiteral("Script as"), parent);
    using OracleDatabaseTree::addScriptItem;
    if (m_isView) {
        addScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"),
                      std::make_shared<OracleScriptCreateViewQueryLoader>(parts, details), named);
        addScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"),
                      std::make_shared<OracleScriptDropViewQueryLoader>(parts, details), named);
        addScriptItem(*this, script, QStringLiteral("DROP AND CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                      std::make_shared<OracleScriptDropAndCreateViewQueryLoader>(parts, details), named);
    } else {
        addScriptItem(*this, script, QStringLiteral("CREATE to"), QStringLiteral("CREATE %1"),
                      std::make_shared<OracleScriptCreateTableQueryLoader>(parts, details), named);
        addScriptItem(*this, script, QStringLiteral("DROP to"), QStringLiteral("DROP %1"),
                      std::make_shared<OracleScriptDropTableQueryLoader>(parts, details), named);
        addScriptItem(*this, script, QStringLiteral("DROP AND CREATE to"), QStringLiteral("DROP AND CREATE %1"),
                      std::make_shared<OracleScriptDropAndCreateTableQueryLoader>(parts, details), named);
    }
    return script;
}

QMenu* OracleDatabaseTreeEntryDatabaseTable::createExportMenuItem(QWidget* parent)
{
    return makeTableExportMenu(path(), parent);
}

void OracleDatabaseTreeEntryDatabaseTable::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                            const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryTable::initWithDictionaryRepresentation(dictionary, dbc);
    m_isView = dictionary.value(QStringLiteral("isView")).toBool();
    m_displaySchema = dictionary.value(QStringLiteral("displaySchema")).toBool();
}

QVariantMap OracleDatabaseTreeEntryDatabaseTable::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryTable::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("isView"), m_isView);
    dictionary.insert(QStringLiteral("displaySchema"), m_displaySchema);
    return dictionary;
}
