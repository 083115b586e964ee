#include "Tree/PostgresDatabaseTreeEntrySequence.h"

#include "Tree/PostgresDatabaseTreeContextHelper.h"
#include "Tree/PostgresDatabaseTreeEntryDatabaseTable.h"
#include "Tree/PostgresDatabaseTreeSupport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <MorrowPostgresCore/Client/PostgresDatabaseClient.h>
#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptAlterSequenceQueryLoader.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>

#include <QMenu>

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
    made->addAction(makeMenuItem(QObject::tr("Alter sequence"), &QBDatabaseTreeContextHelper::addQueryTabWithQueryLoader,
                                 QVariant::fromValue(queryLoaderForAlter()), made));
    if (m_canDrop)
        made->addAction(makeMenuItem(QStringLiteral("Drop sequence"),
                                     &PostgresDatabaseTreeContextHelper::confirmDropSequence, QVariant::fromValue(shared_from_this()), made));
    made->addSeparator();
    made->addAction(refreshMenuItem(made));
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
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
