/*
 * Provides the two ODBC drivers that the Oracle tests run on, and helpers that run statements and
 * turn results into comparable text. Both driver classes set the one current OracleDriverProfile
 * when built and clear it when destroyed, so two of them alive at once would disturb each other,
 * and a driver has to outlive the clients that use it. The fake driver takes its script and
 * reports what it received as JSON, through functions looked up in its library.
 */
#include "OracleTestSupport.h"

#include "Client/NewOracleClient.h"
#include "Connection/OracleDatabaseConnectionDetails.h"
#include "FakeOdbcDriver.h"
#include "Queries/OracleSQLPlusPreprocessor.h"
#include "bridge/OracleDriverProfile.h"

#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowTestSupport.h>

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <dlfcn.h>

namespace OracleTest {

namespace {

// An unset variable reads as an empty string, so unset and empty both fall back to the postgres
// database.
QString postgresDatabase()
{
    const QString orafce = qEnvironmentVariable("MORROW_TEST_PG_ORAFCE_DATABASE");
    return orafce.isEmpty() ? QStringLiteral("postgres") : orafce;
}

} // namespace

PostgresDriver::PostgresDriver()
{
    // This checks only that both variables are there, not that the server answers. The profile is
    // set even when they are missing, and the destructor clears it in either case.
    m_available = !MorrowTest::serverAddress("MORROW_TEST_PG").isEmpty() && qEnvironmentVariableIsSet("ODBCSYSINI");
    useProfile();
}

void PostgresDriver::useProfile()
{
    OracleDriverProfile profile;
    profile.kind = OracleDriverProfile::Kind::PostgreSQL;
    // The name under which the driver is registered with the ODBC driver manager; FakeDriver gives
    // a library file here instead.
    profile.driverName = "PostgreSQL Unicode";
    OracleDriverProfile::setCurrent(profile);
}

PostgresDriver::~PostgresDriver()
{
    OracleDriverProfile::setCurrent(std::nullopt);
}

QByteArray PostgresDriver::settings(const QString& password) const
{
    const QString address = MorrowTest::serverAddress("MORROW_TEST_PG");
    // Cuts at the last colon, so "localhost:5432" gives host localhost and port 5432. Without a
    // colon the index is -1: left(-1) keeps the whole text as host, and toInt() on that text gives
    // port 0 for a plain name.
    const qsizetype colon = address.lastIndexOf(u':');
    const QJsonObject object{{QStringLiteral("host"), address.left(colon)},
                             {QStringLiteral("port"), address.mid(colon + 1).toInt()},
                             {QStringLiteral("serviceName"), postgresDatabase()},
                             {QStringLiteral("user"), qEnvironmentVariable("MORROW_TEST_PG_USER")},
                             {QStringLiteral("password"), password}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::shared_ptr<OracleDatabaseConnectionDetails> PostgresDriver::details() const
{
    auto details = std::make_shared<OracleDatabaseConnectionDetails>();
    // The object's own address makes the id, so two details alive at the same time never share
    // one.
    details->setConnectionId(QStringLiteral("pg-odbc-") + QString::number(qint64(quintptr(details.get()))));
    details->setHost(MorrowTest::serverAddress("MORROW_TEST_PG"));
    details->setUsername(qEnvironmentVariable("MORROW_TEST_PG_USER"));
    details->setSID(postgresDatabase());
    return details;
}

FakeDriver::FakeDriver()
{
    // Loading the same file twice in a process gives one shared copy, so what script() sets
    // through this handle reaches the driver that the connections use.
    m_library = dlopen(MORROW_FAKE_ODBC_DRIVER, RTLD_NOW | RTLD_LOCAL);
    OracleDriverProfile profile;
    profile.kind = OracleDriverProfile::Kind::Oracle;
    profile.driverName = MORROW_FAKE_ODBC_DRIVER;
    OracleDriverProfile::setCurrent(profile);
    // Starts from an empty script, before a test sets its own.
    script({});
}

FakeDriver::~FakeDriver()
{
    OracleDriverProfile::setCurrent(std::nullopt);
    if (m_library)
        dlclose(m_library);
}

void FakeDriver::script(const QJsonObject& script)
{
    auto function = reinterpret_cast<MorrowFakeOdbcScriptFunction>(dlsym(m_library, MORROW_FAKE_ODBC_SCRIPT));
    // A failed ASSERT leaves only this function, not the calling test, and it compiles only
    // because the function returns void.
    ASSERT_TRUE(function) << dlerror();
    function(QJsonDocument(script).toJson(QJsonDocument::Compact).constData());
}

// Gives an empty object when a function cannot be found, so the callers then return empty lists.
static QJsonObject fakeReceived(void* library)
{
    auto received = reinterpret_cast<MorrowFakeOdbcReceivedFunction>(dlsym(library, MORROW_FAKE_ODBC_RECEIVED));
    auto release = reinterpret_cast<MorrowFakeOdbcFreeFunction>(dlsym(library, MORROW_FAKE_ODBC_FREE));
    if (!received || !release)
        return {};
    // The library owns this text and has to free it itself; QByteArray copies it before the
    // release.
    char* text = received();
    const QJsonObject object = QJsonDocument::fromJson(QByteArray(text)).object();
    release(text);
    return object;
}

QStringList FakeDriver::statements() const
{
    QStringList list;
    for (const QJsonValue& value : fakeReceived(m_library).value(QStringLiteral("statements")).toArray())
        list.append(value.toString());
    return list;
}

QStringList FakeDriver::connections() const
{
    QStringList list;
    for (const QJsonValue& value : fakeReceived(m_library).value(QStringLiteral("connections")).toArray())
        list.append(value.toString());
    return list;
}

std::shared_ptr<OracleDatabaseConnectionDetails> FakeDriver::details() const
{
    auto details = std::make_shared<OracleDatabaseConnectionDetails>();
    details->setConnectionId(QStringLiteral("fake-") + QString::number(qint64(quintptr(details.get()))));
    details->setHost(QStringLiteral("dbhost"));
    details->setUsername(QStringLiteral("scott"));
    details->setPassword(QStringLiteral("tiger"));
    details->setSID(QStringLiteral("ORCLPDB1"));
    return details;
}

// Host, service and login match those of details(); the port is named only here.
QByteArray FakeDriver::settings() const
{
    return QByteArrayLiteral(R"({"host":"dbhost","port":1521,"serviceName":"ORCLPDB1","user":"scott","password":"tiger"})");
}

TabRun run(NewOracleClient& client, const QStringList& statements, qint64 firstOffset)
{
    TabRun run;
    run.holder = std::make_shared<QBDatabaseResultSetHelper>();
    MorrowQueryDetailsList list;
    // Places the statements end to end, as in one editor text: sizes 20 and 10 from offset 0 give
    // the ranges {0, 20} and {20, 10}.
    qint64 location = firstOffset;
    for (const QString& statement : statements) {
        list.append(QBQueryDetails::detailsWithQuery(statement, 0, QBRange{location, qint64(statement.size())}));
        location += statement.size();
    }
    // The holder reports a running total, so each hand-over is the difference from the last:
    // totals of 2 and then 5 are recorded as 2 and 3. The callbacks hold references to these
    // locals and may be called only until this function returns.
    quint64 handed = 0;
    client.executeQueryDetails(list, run.holder,
                               {[&] { ++run.statementCalls; },
                                [&] {
                                    const quint64 total = run.holder->totalResultCount();
                                    run.handOvers.append(qint64(total - handed));
                                    handed = total;
                                },
                                nullptr},
                               &run.error);
    return run;
}

QStringList messages(const std::shared_ptr<QBDatabaseResultSet>& set)
{
    QStringList texts;
    for (const auto& message : set->messages())
        texts.append(message.string());
    return texts;
}

std::string loadedText(const std::shared_ptr<QBQueryLoader>& loader, QBError* error)
{
    // Keeps an empty script apart from a failed load: deleting no rows gives "", a refused query
    // gives "(none)".
    const std::optional<QString> text = loader->loadQuery(error);
    return text ? text->toStdString() : std::string("(none)");
}

QStringList sentStatements(const std::shared_ptr<OracleDatabaseConnectionDetails>& details, const QString& script)
{
    // One preprocessor serves the whole script, so settings carry over from statement to
    // statement. For "SELECT 1 FROM dual;\n" the splitter gives two pieces, and the second, a lone
    // line feed, is dropped below.
    OracleSQLPlusPreprocessor preprocessor(details);
    QStringList sent;
    for (const auto& statement : details->createQuerySplitter(true)->doSplitQuery(script)) {
        const QString text = preprocessor.processScript(statement->targetQuery()).trimmed();
        if (!text.isEmpty())
            sent.append(text);
    }
    return sent;
}

} // namespace OracleTest
