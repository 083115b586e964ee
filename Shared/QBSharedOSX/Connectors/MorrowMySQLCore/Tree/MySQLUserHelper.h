#pragma once

#include "MorrowMySQLCoreExport.h"

#include <QList>
#include <QString>

#include <memory>

class MorrowDBC;
class MorrowStaticQueryLoader;
class QBError;

// One account of the server: a user name on a host.
struct MORROWMYSQLCORE_EXPORT MySQLUser {
    QString username;
    QString host;
};

// The server's accounts for the tree's users section, and the statement
// that drops one.
class MORROWMYSQLCORE_EXPORT MySQLUserHelper {
public:
    explicit MySQLUserHelper(std::shared_ptr<MorrowDBC> dbc);

    // Sorted by user name, then host; anonymous accounts are left out.
    // Blocks on the pool, so never on the main thread. After an error, the
    // accounts read before it and the error.
    QList<MySQLUser> loadUsers(QBError* error = nullptr) const;
    // "DROP USER `name`@`host`;" with every backtick in a name doubled.
    static std::shared_ptr<MorrowStaticQueryLoader> queryLoaderForDropUser(const QString& username, const QString& host);
    static QString dropUserStatement(const QString& username, const QString& host);

private:
    const std::shared_ptr<MorrowDBC> m_dbc;
};
