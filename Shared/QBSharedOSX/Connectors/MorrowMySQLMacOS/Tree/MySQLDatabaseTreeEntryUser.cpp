/*
 * Represents one server account in the tree, identified by user name and host together. The menu
 * offers dropping the account through a preview model, and nothing is executed while the menu is
 * being built. Both parts of the account are written to and read from the saved dictionary under
 * the keys "username" and "host", which the two dictionary methods must keep in step.
 */
#include "Tree/MySQLDatabaseTreeEntryUser.h"

#include <MorrowMySQLCore/Scripts/MySQLScriptCreateTriggerQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLScriptDropTriggerQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLAlterFunctionQueryLoader.h>
#include <MorrowMySQLCore/Scripts/MySQLAlterStoredProcedureQueryLoader.h>
#include <MorrowMySQLCore/Tree/MySQLUserHelper.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <QBSharedOSX/Sheets/MorrowPreviewQueryModel.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeContextHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <QMenu>

// Accounts.

std::shared_ptr<MySQLDatabaseTreeEntryUser> MySQLDatabaseTreeEntryUser::create(const QString& username, const QString& host)
{
    // The entry has no parent or connection yet; menu() reads dbc(), so the caller sets the
    // connection before a menu is asked for.
    auto entry = QBDatabaseTreeEntry::create<MySQLDatabaseTreeEntryUser>();
    entry->m_username = username;
    entry->m_host = host;
    return entry;
}

QIcon MySQLDatabaseTreeEntryUser::image() const
{
    // The comparison ignores case, so "sa" and "SA" both get the super user image and any other
    // name gets the ordinary one.
    return databaseTreeImageNamed(m_username.compare(QStringLiteral("sa"), Qt::CaseInsensitive) == 0 ? QStringLiteral("DatabaseTree-SuperUser")
                                                                                                    : QStringLiteral("DatabaseTree-User"));
}

QMenu* MySQLDatabaseTreeEntryUser::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    if (!QBDatabaseTreeLoading::isReadOnly(dbc())) {
        // The question and the drop loader take the same name and host, so the text shown matches
        // the account acted on. Passing both values to one arg() call fills the placeholders in a
        // single pass: a host of "%", or a user name containing "%2", is inserted as it stands and
        // not substituted again.
        auto preview = std::make_shared<MorrowPreviewQueryModel>(
            QStringLiteral("Drop user"),
            QStringLiteral("Are you sure that you would like to drop the user `%1`@`%2`?'").arg(m_username, m_host),
            QStringLiteral("Drop user"), QStringLiteral("Dropping user"), QStringLiteral("Drop user"),
            MySQLUserHelper::queryLoaderForDropUser(m_username, m_host), dbc());
        made->addAction(makeMenuItem(QStringLiteral("Drop user"),
                                     &QBDatabaseTreeContextHelper::onPreviewQuery, QVariant::fromValue(preview), made));
    }
    QBDatabaseTreeMenuRouting::disableUnansweredItems(made);
    return made;
}

void MySQLDatabaseTreeEntryUser::initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntry::initWithDictionaryRepresentation(dictionary, QBDatabaseTreeLoading::copyOf(dbc));
    // Missing keys leave the name or host empty.
    m_username = dictionary.value(QStringLiteral("username")).toString();
    m_host = dictionary.value(QStringLiteral("host")).toString();
}

QVariantMap MySQLDatabaseTreeEntryUser::dictionaryRepresentation() const
{
    QVariantMap dictionary = QBDatabaseTreeEntry::dictionaryRepresentation();
    // Inserted into the base class's map, so a base entry under the same key would be replaced.
    dictionary.insert(QStringLiteral("username"), QBDatabaseTreeLoading::orEmpty(m_username));
    dictionary.insert(QStringLiteral("host"), QBDatabaseTreeLoading::orEmpty(m_host));
    return dictionary;
}
