/*
 * Lists the server's accounts and writes the statement that drops one. loadUsers reads mysql.user
 * through MySQLScript and sorts the result in memory. The drop side needs no connection: it quotes
 * the two names itself and wraps the text in a static loader.
 */
#include "Tree/MySQLUserHelper.h"

#include "Scripts/MySQLScriptSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <QBCore/Platform/QBError.h>

#include <algorithm>
#include <tuple>

MySQLUserHelper::MySQLUserHelper(std::shared_ptr<MorrowDBC> dbc) : m_dbc(std::move(dbc)) {}

QList<MySQLUser> MySQLUserHelper::loadUsers(QBError* error) const
{
    QList<MySQLUser> users;
    MySQLScript::forEachRow(
        m_dbc, QStringLiteral("SELECT DISTINCT User, Host FROM mysql.user"), QStringLiteral("MySQLUserHelper:loadUsers"),
        [&](DatabaseResultSet& rows) {
            const QString name = rows.stringForColumnIndex(0).value_or(QString());
            if (!name.isEmpty())
                users.append({name, rows.stringForColumnIndex(1).value_or(QString())});
        },
        error);
    // The sort also runs after a failed read, so a partial list is in order too. Comparing tied
    // references orders by user name first and by host only among equal names.
    std::sort(users.begin(), users.end(), [](const MySQLUser& a, const MySQLUser& b) {
        return std::tie(a.username, a.host) < std::tie(b.username, b.host);
    });
    return users;
}

QString MySQLUserHelper::dropUserStatement(const QString& username, const QString& host)
{
    // The name is taken by value because replace changes it in place. Doubling the backticks keeps
    // one inside a name from ending the quoting: a`b becomes `a``b`.
    const auto quoted = [](QString name) -> QString { return u'`' + name.replace(u'`', QStringLiteral("``")) + u'`'; };
    return QStringLiteral("DROP USER %1@%2;").arg(quoted(username), quoted(host));
}

std::shared_ptr<MorrowStaticQueryLoader> MySQLUserHelper::queryLoaderForDropUser(const QString& username, const QString& host)
{
    return std::make_shared<MorrowStaticQueryLoader>(dropUserStatement(username, host));
}
