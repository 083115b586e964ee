/*
 * Gives the Snowflake tests one fake service for the whole run, connection details and clients
 * that reach it, and scripted answers for chosen statements. The service starts on first use,
 * which also points the library at its certificate and address, and it stops after the last test,
 * once the connection pool has let go of its clients. ScriptedAnswers sets the service's single
 * script while it exists and clears it when destroyed, so two of them should not overlap.
 */
#include "SnowflakeTestSupport.h"

#include "Client/SnowflakeClient.h"
#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "Library/SnowflakeLibrary.h"

#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>

#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <Snowflake/FakeSnowflakeServer.h>

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// The static inside the function is created on first call, so it does not depend on the order in
// which files set up their globals. Returning the pointer by reference lets server() fill it and
// the teardown empty it.
std::unique_ptr<FakeSnowflakeServer>& fakeServer()
{
    static std::unique_ptr<FakeSnowflakeServer> fake;
    return fake;
}

// Pooled clients outlive single tests: the service stays until every test
// ran, then the pool lets go of its clients before the service stops.
class FakeServiceEnvironment : public ::testing::Environment {
public:
    void TearDown() override
    {
        MorrowDatabaseConnectionPool::releaseAllConnections();
        fakeServer().reset();
    }
};

// GoogleTest takes ownership of the environment. The variable is there so that the registration
// runs before main() starts the tests.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new FakeServiceEnvironment);

} // namespace

namespace SnowflakeTest {

FakeSnowflakeServer& server()
{
    auto& fake = fakeServer();
    if (!fake) {
        fake = std::make_unique<FakeSnowflakeServer>();
        // Both settings have to be in place before a client connects, or it could neither trust
        // the fake's certificate nor find its address.
        SnowflakeLibrary::setTrustedCAFileForTests(fake->caFile());
        SnowflakeLibrary::setResolveForTests({fake->resolveEntry()});
    }
    return *fake;
}

std::shared_ptr<SnowflakeDatabaseConnectionDetails> details()
{
    auto details = std::make_shared<SnowflakeDatabaseConnectionDetails>();
    // A fresh id for each call keeps the details of different tests from passing for the same
    // connection.
    details->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    details->setHost(FakeSnowflakeServer::account());
    details->setPort(server().port());
    details->setUsername(FakeSnowflakeServer::user());
    details->setPassword(FakeSnowflakeServer::password());
    return details;
}

// Returns null if the login fails. The error is written in that case alone, and the caller may
// leave it out.
std::shared_ptr<SnowflakeClient> connectedClient(QBError* error)
{
    auto client = std::make_shared<SnowflakeClient>(details());
    QBError failure;
    if (!client->connect(&failure)) {
        if (error)
            *error = failure;
        return nullptr;
    }
    return client;
}

QString namedQuery(const QString& title)
{
    return details()->queryLoader()->queryByTitle(title).value_or(QString());
}

ScriptedAnswers::ScriptedAnswers() : m_state(std::make_shared<State>())
{
    // The service keeps its statements for the whole run; remembering the count lets statements()
    // skip those sent earlier.
    m_firstStatement = server().statements().size();
    // The fake knows no transactions: they succeed.
    for (const char* statement : {"START TRANSACTION", "COMMIT", "ROLLBACK"})
        add(QString::fromLatin1(statement), rows({QStringLiteral("status")}, {QJsonArray{"Statement executed successfully."}}));
    // The script holds a weak reference, so it does not keep the answers alive, and once they are
    // gone it answers nothing.
    const std::weak_ptr<State> weak = m_state;
    server().setScript([weak](const QString& sql) -> std::optional<Answer> {
        const auto state = weak.lock();
        if (!state)
            return std::nullopt;
        std::lock_guard lock(state->mutex);
        // The text must match exactly, down to blanks and case; otherwise the statement is left to
        // the fake.
        const auto found = state->answers.constFind(sql);
        if (found == state->answers.cend())
            return std::nullopt;
        return *found;
    });
}

ScriptedAnswers::~ScriptedAnswers()
{
    server().setScript({});
}

void ScriptedAnswers::add(const QString& sql, const Answer& answer)
{
    // The script takes the same mutex, so an answer can be added while a statement is being looked
    // up.
    std::lock_guard lock(m_state->mutex);
    m_state->answers.insert(sql, answer);
}

QStringList ScriptedAnswers::statements() const
{
    QStringList sent = server().statements().mid(m_firstStatement);
    // Drops what the client sends to manage its session, so that a test can compare its own
    // statements in the order they were sent.
    sent.removeIf([](const QString& sql) {
        return sql.startsWith(QLatin1String("SELECT CURRENT_SESSION()")) || sql.startsWith(QLatin1String("USE "))
            || sql.startsWith(QLatin1String("ALTER SESSION"));
    });
    return sent;
}

ScriptedAnswers::Answer ScriptedAnswers::rows(const QStringList& columns, const QList<QJsonArray>& rows)
{
    Answer answer;
    for (const QString& column : columns)
        answer.columns.append({column});
    answer.rows = rows;
    return answer;
}

ScriptedAnswers::Answer ScriptedAnswers::changed(qint64 count)
{
    Answer answer;
    answer.columns = {{QStringLiteral("number of rows updated"), QStringLiteral("fixed")}};
    // The count is sent as text, so changed(3) gives a single row holding "3".
    answer.rows = {QJsonArray{QString::number(count)}};
    answer.statementTypeId = 0x3200;
    return answer;
}

// The code and SQL state are the same for any failure made here; tests tell them apart by message.
ScriptedAnswers::Answer ScriptedAnswers::failure(const QString& message)
{
    Answer answer;
    answer.errorCode = QStringLiteral("100038");
    answer.errorMessage = message;
    answer.sqlState = QStringLiteral("22018");
    return answer;
}

} // namespace SnowflakeTest
