#include "Tree/PostgresDatabaseTreeEntryDatabaseTableColumn.h"

#include "Tree/PostgresDatabaseTreeContextHelper.h"
#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeEntryServer.h"
#include "Tree/PostgresDatabaseTreeEntrySequence.h"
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
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

// A column.

std::shared_ptr<PostgresDatabaseTreeEntryDatabaseTableColumn>
PostgresDatabaseTreeEntryDatabaseTableColumn::create(const QStringList& tablePath)
{
    auto entry = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntryDatabaseTableColumn>();
    entry->m_tablePath = tablePath;
    return entry;
}

QIcon PostgresDatabaseTreeEntryDatabaseTableColumn::image() const
{
    return databaseTreeImageNamed(m_isPrimaryKey ? QStringLiteral("DatabaseTree-PK") : QStringLiteral("DatabaseTree-Column"));
}

std::optional<QString> PostgresDatabaseTreeEntryDatabaseTableColumn::dragDropString() const
{
    return PostgresDatabaseTree::escaperFor(dbc())->escapeObjectPath(QStringList{columnName()});
}

const std::optional<QBDatabaseTreeEntryList>& PostgresDatabaseTreeEntryDatabaseTableColumn::childTreeEntries() const
{
    static const std::optional<QBDatabaseTreeEntryList> none;
    if (m_sequenceName.isEmpty())
        return none;
    if (!m_sequenceChild) {
        // A default may name the sequence with its schema; otherwise it lives beside the table.
        QString schema = m_tablePath.value(0);
        QString name = m_sequenceName;
        if (m_tablePath.isEmpty() || m_sequenceName.contains(u'.')) {
            QString splitSchema;
            PostgresDatabaseClient::splitString(m_sequenceName, &splitSchema, &name);
            if (!splitSchema.isEmpty() || m_tablePath.isEmpty())
                schema = splitSchema;
        }
        auto* self = const_cast<PostgresDatabaseTreeEntryDatabaseTableColumn*>(this);
        auto sequence = PostgresDatabaseTreeEntrySequence::create(name, schema, false);
        sequence->setDisplayName(name);
        sequence->setParent(self->shared_from_this());
        sequence->setDelegate(weakDelegate());
        sequence->setDbc(dbc());
        sequence->setCanDrop(false);
        m_sequenceChild = QBDatabaseTreeEntryList{sequence};
    }
    return m_sequenceChild;
}

QMenu* PostgresDatabaseTreeEntryDatabaseTableColumn::menu(QWidget* parent)
{
    const auto table = std::dynamic_pointer_cast<PostgresDatabaseTreeEntryDatabaseTable>(this->parent());
    if (!table)
        return nullptr;
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    if (table->tableType() != PostgresTableType::table)
        return made;
    const QVariant self = QVariant::fromValue(shared_from_this());
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(makeMenuItem(QObject::tr("Copy column name"),
                                 &QBDatabaseTreeContextHelper::onCopyDisplayToClipboard, self, made));
    if (!PostgresDatabaseTree::isReadOnly(dbc())) {
        made->addSeparator();
        made->addAction(makeMenuItem(QObject::tr("Drop column..."),
                                     &PostgresDatabaseTreeContextHelper::confirmDropColumn, self, made));
    }
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void PostgresDatabaseTreeEntryDatabaseTableColumn::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                    const std::shared_ptr<MorrowDBC>& dbc)
{
    MorrowDatabaseTreeEntryColumn::initWithDictionaryRepresentation(dictionary, dbc);
    m_tablePath = dictionary.value(QStringLiteral("tablePath")).toStringList();
    if (m_tablePath.size() != 2)
        m_tablePath = QStringList{dictionary.value(QStringLiteral("schema"), QString(QStringLiteral(""))).toString(),
                                  dictionary.value(QStringLiteral("tableName"), QString(QStringLiteral(""))).toString()};
    m_sequenceName = dictionary.value(QStringLiteral("sequenceName"), QString(QStringLiteral(""))).toString();
    m_isPrimaryKey = dictionary.value(QStringLiteral("isPrimaryKey")).toBool();
    m_columnIdentity = dictionary.value(QStringLiteral("identity"), QString(QStringLiteral(""))).toString();
}

QVariantMap PostgresDatabaseTreeEntryDatabaseTableColumn::dictionaryRepresentation() const
{
    QVariantMap dictionary = MorrowDatabaseTreeEntryColumn::dictionaryRepresentation();
    // The sequence child is made again on request.
    dictionary.remove(QStringLiteral("children"));
    dictionary.insert(QStringLiteral("tablePath"), m_tablePath);
    dictionary.insert(QStringLiteral("sequenceName"), m_sequenceName.isNull() ? QString(QStringLiteral("")) : m_sequenceName);
    dictionary.insert(QStringLiteral("isPrimaryKey"), m_isPrimaryKey);
    dictionary.insert(QStringLiteral("identity"), m_columnIdentity.isNull() ? QString(QStringLiteral("")) : m_columnIdentity);
    return dictionary;
}
