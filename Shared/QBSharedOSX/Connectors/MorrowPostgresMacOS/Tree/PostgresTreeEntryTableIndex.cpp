/*
 * Gives one index its icon and context menu, and writes and reads the schema and name that
 * identify it in saved state. The menu passes the entry itself to the helper that confirms
 * dropping the index.
 */
#include "Tree/PostgresTreeEntryTableIndex.h"

#include "Tree/PostgresDatabaseTreeContextHelper.h"
#include "Tree/PostgresDatabaseTreeSupport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <MorrowPostgresCore/Connection/PostgresDatabaseConnectionDetails.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <QBCore/Platform/QBError.h>

#include <QMenu>

QIcon PostgresTreeEntryTableIndex::image() const
{
    return databaseTreeImageNamed(QStringLiteral("DatabaseTree-Index"));
}

// The drop item stores a shared pointer to this entry, which keeps the entry alive as long as the
// item holds it. shared_from_this needs the entry to be owned by a shared pointer already, so this
// must not be called on one built on the stack.
QMenu* PostgresTreeEntryTableIndex::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    // A read-only connection changes nothing, indexes included.
    if (!PostgresDatabaseTree::isReadOnly(dbc()))
        made->addAction(makeMenuItem(QObject::tr("Drop index"),
                                     &PostgresDatabaseTreeContextHelper::confirmDropIndex, QVariant::fromValue(shared_from_this()), made));
    // This comes last because it works on the items already in the menu; one added afterwards
    // would be missed.
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void PostgresTreeEntryTableIndex::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, dbc);
    // State without these keys still loads and leaves both names empty but not null.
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
