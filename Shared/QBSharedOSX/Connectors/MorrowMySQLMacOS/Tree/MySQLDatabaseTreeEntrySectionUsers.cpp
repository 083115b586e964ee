/*
 * Lists the accounts of the server and gives their folder an icon and a menu that can only
 * refresh. load reads the accounts through MySQLUserHelper with the node's own connection details
 * and makes one entry for each, linked to this folder and its delegate.
 */
#include "Tree/MySQLDatabaseTreeEntrySectionUsers.h"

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

// The server's accounts.

QIcon MySQLDatabaseTreeEntrySectionUsers::image() const
{
    const QIcon own = databaseTreeImageNamed(QStringLiteral("DatabaseTree-Users"));
    // Falls back to the plain folder picture when the users icon is absent.
    return own.isNull() ? databaseTreeImageNamed(QStringLiteral("DatabaseTree-Folder")) : own;
}

QBDatabaseTreeEntryList MySQLDatabaseTreeEntrySectionUsers::load(const std::shared_ptr<MorrowDBC>&, QBError* error)
{
    const std::shared_ptr<MorrowDBC> details = dbc();
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    QBDatabaseTreeEntryList users;
    // error goes straight to the helper, and any accounts it still returns are kept.
    for (const MySQLUser& account : MySQLUserHelper(details).loadUsers(error)) {
        // MySQL identifies an account by user and host together, so app@localhost and app@% are
        // two separate entries.
        auto user = MySQLDatabaseTreeEntryUser::create(account.username, account.host);
        user->setParent(self);
        user->setDelegate(weakDelegate());
        user->setDbc(QBDatabaseTreeLoading::copyOf(details));
        users.append(user);
    }
    return users;
}

QMenu* MySQLDatabaseTreeEntrySectionUsers::menu(QWidget* parent)
{
    auto* made = new QMenu(QStringLiteral("Root"), parent);
    made->addAction(refreshMenuItem(made));
    return made;
}
