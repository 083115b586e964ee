#pragma once

#include <MorrowCore/Client/MorrowDatabaseClientDelegate.h>

#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <ostream>

class MySQLDatabaseConnectionDetails;
class MySQLClient;
class QBError;

// Texts in failure messages as text, not as 2-byte objects.
inline void PrintTo(const QString& value, std::ostream* out)
{
    *out << '"' << value.toStdString() << '"';
}

namespace MySQLTest {

// A text as gtest prints it best.
inline std::string text(const QString& value)
{
    return value.toStdString();
}

// Details for the MariaDB test server of scripts/test (its database when
// withDatabase), a fresh connection id each time.
std::shared_ptr<MySQLDatabaseConnectionDetails> serverDetails(bool withDatabase = true);
// A connected client of the details; null and the error when it failed.
std::shared_ptr<MySQLClient> connectedClient(const std::shared_ptr<MySQLDatabaseConnectionDetails>& details,
                                             QBError* error);
// Runs the statements on a client of the test server; the first error.
QBError runAsAdmin(const QStringList& statements);
// A name no other test uses.
QString uniqueName(const QString& prefix);
// Runs the engine's own client (mariadb) on the test server, tab-separated
// rows without headers, the input on its standard input; empty and the
// client's error output in *failure when it failed.
QString mariadb(const QStringList& arguments, const QByteArray& input = QByteArray(), QString* failure = nullptr);
// The same client as it ships: no option past the connection's (its own
// character set, its own output form).
QString mariadbAsShipped(const QStringList& arguments, const QByteArray& input = QByteArray(), QString* failure = nullptr);
// The engine's dump tool on the test server, its output; empty and its
// error output in *failure when it failed.
QString mariadbDump(const QStringList& arguments, QString* failure = nullptr);

// Answers the new-password question with a fixed text.
class NewPasswordDelegate : public MorrowDatabaseClientDelegate {
public:
    explicit NewPasswordDelegate(QString answer) : m_answer(std::move(answer)) {}
    std::optional<QString> databaseClientRequestNewPassword(MorrowDatabaseClient&, bool* cancelled) override
    {
        std::lock_guard lock(m_mutex);
        ++m_asked;
        *cancelled = m_answer.isNull();
        return m_answer.isNull() ? std::nullopt : std::optional<QString>(m_answer);
    }
    bool sshTunnelVerifyHostFingerprint(QBChilkatSSHTunnelHelper&, const QString&, const QString&, qint64,
                                        std::function<void(bool)> completion) override
    {
        completion(true);
        return true;
    }
    int asked()
    {
        std::lock_guard lock(m_mutex);
        return m_asked;
    }

private:
    std::mutex m_mutex;
    QString m_answer;
    int m_asked = 0;
};

} // namespace MySQLTest
