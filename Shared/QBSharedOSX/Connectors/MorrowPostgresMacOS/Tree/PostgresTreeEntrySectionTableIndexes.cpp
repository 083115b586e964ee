#include "Tree/PostgresTreeEntrySectionTableIndexes.h"

#include "Tree/PostgresDatabaseTreeSupport.h"

#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>

#include <QAction>
#include <QMenu>

// Indexes.

QString PostgresTreeEntrySectionTableIndexes::displayName() const
{
    return QObject::tr("Indexes");
}

QIcon PostgresTreeEntrySectionTableIndexes::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Folder"));
}

bool PostgresTreeEntrySectionTableIndexes::loadEntriesAsync(bool force)
{
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    const std::shared_ptr<MorrowDBC> details = dbc();
    return PostgresDatabaseTree::loadCycle(
        shared_from_this(), loadSemaphore(), force,
        [weakSelf, details](QBError* error) {
            const auto self = std::static_pointer_cast<PostgresTreeEntrySectionTableIndexes>(weakSelf.lock());
            return self ? self->loadIndexes(details, error) : QBDatabaseTreeEntryList();
        },
        [](const QBDatabaseTreeEntryPointer& entry, const QBDatabaseTreeEntryList& loaded, const QBError& error) {
            if (!error.isNull() && entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()).isEmpty())
                return QBDatabaseTreeEntryList{entry->createErrorDetailsTreeEntry(error)};
            return loaded;
        });
}

QBDatabaseTreeEntryList PostgresTreeEntrySectionTableIndexes::loadIndexes(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    // Without a schema the table is looked up in the first schema of the search path.
    const MorrowQueryTemplateValue schema = m_schema.isEmpty()
                                                ? MorrowQueryTemplateValue::clause(QStringLiteral("(current_schemas(false))[1]"))
                                                : MorrowQueryTemplateValue::literal(m_schema);
    const std::optional<QString> query = PostgresDatabaseTree::filledQuery(
        details, QStringLiteral("Table_IndexesForDesigner"),
        {{QStringLiteral("TABLE_SCHEMA"), schema},
         {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(m_tableName)},
         {QStringLiteral("ESCAPED_TABLE_PATH"), MorrowQueryTemplateValue::objectPath(QStringList{m_schema, m_tableName})}},
        error);
    if (!query)
        return {};
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList indexes;
    QBError failure;
    executeQueryBlock(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            indexes.clear();
            const auto rows = client->executeQuery(*query, blockError);
            QString previous;
            while (rows && rows->next(blockError)) {
                // The designer's query gives one row per key of an index.
                const QString name = rows->stringForColumnIndex(0).value_or(QString());
                if (!indexes.isEmpty() && name == previous)
                    continue;
                previous = name;
                auto index = QBDatabaseTreeEntry::create<PostgresTreeEntryTableIndex>();
                index->setParent(self);
                index->setDelegate(weakDelegate());
                index->setSchema(m_schema);
                index->setIndexName(name);
                index->setDisplayName(name);
                index->setDbc(PostgresDatabaseTree::copyOf(details));
                indexes.append(index);
            }
        },
        PostgresDatabaseTree::queryIdentifier(className(), QStringLiteral("loadIndexes:error:")), details, &failure);
    if (!failure.isNull()) {
        PostgresDatabaseTree::reportFailure(details, QStringLiteral("postgres.databaseTree.loadIndexes"), failure, *query);
        QBSetError(error, failure);
    }
    return indexes;
}

QMenu* PostgresTreeEntrySectionTableIndexes::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    PostgresDatabaseTree::disableUnansweredItems(made);
    return made;
}

void PostgresTreeEntrySectionTableIndexes::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                            const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_schema = dictionary.value(QStringLiteral("schema"), QString(QStringLiteral(""))).toString();
    m_tableName = dictionary.value(QStringLiteral("tableName"), QString(QStringLiteral(""))).toString();
    m_isView = dictionary.value(QStringLiteral("isView")).toBool();
}

QVariantMap PostgresTreeEntrySectionTableIndexes::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("schema"), m_schema.isNull() ? QString(QStringLiteral("")) : m_schema);
    dictionary.insert(QStringLiteral("tableName"), m_tableName.isNull() ? QString(QStringLiteral("")) : m_tableName);
    dictionary.insert(QStringLiteral("isView"), m_isView);
    return dictionary;
}

QIcon PostgresTreeEntryTableIndex::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Index"));
}

QMenu* PostgresTreeEntryTableIndex::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    // A read-only connection changes nothing, indexes included.
    if (!PostgresDatabaseTree::isReadOnly(dbc()))
        made->addAction(makeMenuItem(QObject::tr("Drop index"), "confirmDropIndex", QVariant::fromValue(shared_from_this()), made));
    PostgresDatabaseTree::disableUnansweredItems(made);
    return made;
}

void PostgresTreeEntryTableIndex::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_schema = dictionary.value(QStringLiteral("schema"), QString(QStringLiteral(""))).toString();
    m_indexName = dictionary.value(QStringLiteral("indexName"), QString(QStringLiteral(""))).toString();
}

QVariantMap PostgresTreeEntryTableIndex::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("schema"), m_schema.isNull() ? QString(QStringLiteral("")) : m_schema);
    dictionary.insert(QStringLiteral("indexName"), m_indexName.isNull() ? QString(QStringLiteral("")) : m_indexName);
    return dictionary;
}
