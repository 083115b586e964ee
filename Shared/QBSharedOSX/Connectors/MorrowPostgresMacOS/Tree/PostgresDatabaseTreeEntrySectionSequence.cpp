#include "Tree/PostgresDatabaseTreeEntrySectionSequence.h"

#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeSupport.h"

#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptObjectQueryLoaders.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>

#include <QAction>
#include <QMenu>

#include <algorithm>

// Sequences.

std::shared_ptr<PostgresDatabaseTreeEntrySectionSequence> PostgresDatabaseTreeEntrySectionSequence::create(const QString& parentSchema)
{
    auto section = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntrySectionSequence>();
    section->setParentSchema(parentSchema);
    return section;
}

QString PostgresDatabaseTreeEntrySectionSequence::displayName() const
{
    return QObject::tr("Sequences");
}

bool PostgresDatabaseTreeEntrySectionSequence::loadEntriesAsync(bool force)
{
    return PostgresDatabaseTree::loadWith(*this, loadSemaphore(), force, &PostgresDatabaseTreeEntrySectionSequence::loadSequences, PostgresDatabaseTree::errorWhenListEmpty);
}

QBDatabaseTreeEntryList PostgresDatabaseTreeEntrySectionSequence::loadSequences(const std::shared_ptr<MorrowDBC>& details, QBError* error)
{
    const std::optional<QString> query = MorrowNamedQuery::filledQuery(
        details, QStringLiteral("Postgres_ListUserSequences"),
        {{QStringLiteral("SCHEMA_CLAUSE"), PostgresDatabaseTree::namespaceClause(details, parentSchema())}}, error);
    if (!query)
        return {};
    const bool showSchema = parentSchema().isEmpty();
    // The folder's sequences are the user's own: a writable connection may drop them.
    const bool canDrop = !PostgresDatabaseTree::isReadOnly(details);
    QBError failure;
    QBDatabaseTreeEntryList sequences = PostgresDatabaseTree::entriesForRows(
        *this, details, *query, QStringLiteral("loadSequences:error:"),
        [&](DatabaseResultSet& row) {
            auto sequence = PostgresDatabaseTreeEntrySequence::create(row.stringForColumnIndex(1).value_or(QString()),
                                                                      row.stringForColumnIndex(0).value_or(QString()), showSchema);
            sequence->setDbc(PostgresDatabaseTree::copyOf(details));
            sequence->setCanDrop(canDrop);
            return sequence;
        },
        &failure);
    std::stable_sort(sequences.begin(), sequences.end(), [](const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b) {
        return PostgresDatabaseTree::localizedLessThan(static_cast<const PostgresDatabaseTreeEntrySequence*>(a.get())->sequenceName(),
                                                       static_cast<const PostgresDatabaseTreeEntrySequence*>(b.get())->sequenceName());
    });
    if (!failure.isNull()) {
        PostgresDatabaseTree::reportFailure(details, QStringLiteral("postgres.databaseTree.loadSequence"), failure, *query);
        QBSetError(error, failure);
    }
    return sequences;
}

std::shared_ptr<PostgresDatabaseTreeEntrySequence> PostgresDatabaseTreeEntrySequence::create(const QString& sequenceName,
                                                                                             const QString& schema, bool displaySchema)
{
    auto entry = QBDatabaseTreeEntry::create<PostgresDatabaseTreeEntrySequence>();
    entry->m_sequenceName = sequenceName;
    entry->m_schema = schema;
    entry->m_shouldDisplaySchema = displaySchema;
    return entry;
}

QString PostgresDatabaseTreeEntrySequence::displayName() const
{
    if (m_shouldDisplaySchema && !m_schema.isEmpty())
        return QStringLiteral("%1.%2").arg(m_schema, m_sequenceName);
    return m_sequenceName;
}

QIcon PostgresDatabaseTreeEntrySequence::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-UserSequence"));
}

std::shared_ptr<QBQueryLoader> PostgresDatabaseTreeEntrySequence::queryLoaderForAlter() const
{
    return std::make_shared<PostgresScriptAlterSequenceQueryLoader>(QStringList{m_schema, m_sequenceName},
                                                                    PostgresDatabaseTree::postgresDetails(dbc()));
}

void PostgresDatabaseTreeEntrySequence::cmdDown()
{
    PostgresDatabaseTree::openScriptTab(*this, queryLoaderForAlter());
}

QMenu* PostgresDatabaseTreeEntrySequence::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(newQueryMenuItem(made));
    made->addSeparator();
    made->addAction(makeMenuItem(QObject::tr("Alter sequence"), "addQueryTabWithQueryLoader",
                                 QVariant::fromValue(queryLoaderForAlter()), made));
    if (m_canDrop)
        made->addAction(makeMenuItem(QStringLiteral("Drop sequence"), "confirmDropSequence", QVariant::fromValue(shared_from_this()), made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    PostgresDatabaseTree::disableUnansweredItems(made);
    return made;
}

void PostgresDatabaseTreeEntrySequence::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                                         const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    m_sequenceName = dictionary.value(QStringLiteral("sequenceName"), QString(QStringLiteral(""))).toString();
    m_schema = dictionary.value(QStringLiteral("schema"), QString(QStringLiteral(""))).toString();
    m_canDrop = dictionary.value(QStringLiteral("canDrop")).toBool();
    m_shouldDisplaySchema = dictionary.value(QStringLiteral("shouldDisplaySchema")).toBool();
}

QVariantMap PostgresDatabaseTreeEntrySequence::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    dictionary.insert(QStringLiteral("sequenceName"), PostgresDatabaseTree::orEmpty(m_sequenceName));
    dictionary.insert(QStringLiteral("schema"), PostgresDatabaseTree::orEmpty(m_schema));
    dictionary.insert(QStringLiteral("canDrop"), m_canDrop);
    dictionary.insert(QStringLiteral("shouldDisplaySchema"), m_shouldDisplaySchema);
    return dictionary;
}
