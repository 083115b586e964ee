#pragma once

#include <QBCore/Platform/QBError.h>

#include <QJsonObject>
#include <QStringList>

#include <memory>
#include <string>

class NewOracleClient;
class OracleDatabaseConnectionDetails;
class QBDatabaseResultSet;
class QBDatabaseResultSetHelper;
class QBQueryLoader;

namespace OracleTest {

// The bridge opens psqlODBC against the PostgreSQL test server (database
// orafce when it was made) for the life of the object.
class PostgresDriver {
public:
    PostgresDriver();
    ~PostgresDriver();
    // psqlODBC in place of Oracle's driver.
    static void useProfile();
    // Empty when the server or the ODBC set-up is missing (the test then
    // skips, or fails in CI).
    bool available() const { return m_available; }
    // The bridge's JSON settings for the server.
    QByteArray settings(const QString& password = QString()) const;
    std::shared_ptr<OracleDatabaseConnectionDetails> details() const;

private:
    bool m_available = false;
};

// The scripted ODBC driver of testsupport/Odbc, in place of Oracle's for the
// life of the object.
class FakeDriver {
public:
    FakeDriver();
    ~FakeDriver();
    void script(const QJsonObject& script);
    QStringList statements() const;
    QStringList connections() const;
    std::shared_ptr<OracleDatabaseConnectionDetails> details() const;
    QByteArray settings() const;

private:
    void* m_library = nullptr;
};

// One run of a query tab on the client.
struct TabRun {
    std::shared_ptr<QBDatabaseResultSetHelper> holder;
    QBError error;
    QList<qint64> handOvers;
    int statementCalls = 0;
};
TabRun run(NewOracleClient& client, const QStringList& statements, qint64 firstOffset = 0);
QStringList messages(const std::shared_ptr<QBDatabaseResultSet>& set);
// A loader's text, "(none)" when it gave none; printable by the test's checks.
std::string loadedText(const std::shared_ptr<QBQueryLoader>& loader, QBError* error = nullptr);
// What a query tab sends of a script: split by the Oracle splitter, cleaned
// by the SQL*Plus preprocessor, trimmed; empty statements left out.
QStringList sentStatements(const std::shared_ptr<OracleDatabaseConnectionDetails>& details, const QString& script);

} // namespace OracleTest

#define ORACLE_NEEDS_POSTGRES(driver)                                                                   \
    do {                                                                                                \
        if (!(driver).available()) {                                                                    \
            if (MorrowTest::runningInCI())                                                              \
                FAIL() << "MORROW_TEST_PG and ODBCSYSINI are not set; scripts/test sets them up";       \
            GTEST_SKIP() << "no PostgreSQL test server through psqlODBC";                               \
        }                                                                                               \
    } while (0)
