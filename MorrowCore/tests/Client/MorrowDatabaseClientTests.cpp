/*
 * Covers what a database client does without a real server, along with the helper that cancels a
 * running query. Clients come from scripted details, whose server object decides how a cancel
 * ends. Failures travel through a QBError pointer that may be null, or reach a block as a QBError.
 * Operations that a client class leaves out are checked in two ways: some keep the class abstract,
 * and others end the program with a message that names the class and the operation.
 */
#include "Scripted/ScriptedClient.h"

#include "Client/MorrowDatabaseClient.h"
#include "Client/MorrowQueryCancelHelper.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "MorrowTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <type_traits>
#include <mutex>

namespace {

// Double quotes around every name, as standard SQL writes them.
class QuotingEscaper : public MorrowEscapingProtocol {
public:
    QStringList keywords() const override { return {}; }
    // Each part is quoted before the join, so a dot inside a name stays within its quotes and
    // cannot be taken for a separator.
    QString escapeObjectPath(const QStringList& parts) const override
    {
        QStringList escaped;
        for (const QString& part : parts)
            escaped << escapeObject(part);
        return escaped.join(QLatin1Char('.'));
    }
    QString escapeObject(const QString& name) const override
    {
        // replace changes the string in place, so it works on a copy of name. A quote inside the
        // name is doubled: b"x becomes "b""x".
        return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
    }
    QStringList unescapeTablePathsAsArray(const QStringList& paths) const override { return paths; }
    QString unescapeObject(const QString& name) const override { return name; }
    QStringList removeDatabaseFromObjectPath(const QStringList& parts) const override { return parts.mid(1); }
    QStringList removeDatabaseFromObjectPath(const QStringList& parts, QString* database) const override
    {
        // first() needs at least one part, so an empty path leaves database as it was; mid(1) then
        // gives an empty list.
        if (database && !parts.isEmpty())
            *database = parts.first();
        return parts.mid(1);
    }
    QString escapeColumnValue(const QVariant& value) const override { return value.toString(); }
};

// Changes only the escaper, which is how the client made from these details comes to write the
// double quotes expected in the copy statement. A new escaper at each call is fine, as it holds no
// state.
class EscapingDBC : public ScriptedDBC {
public:
    std::shared_ptr<MorrowEscapingProtocol> escaper() const override { return std::make_shared<QuotingEscaper>(); }
};

} // namespace

TEST(MorrowDatabaseClientTests, LostConnectionTexts)
{
    // The phrases appear in capitals, behind error codes and ahead of line breaks, so the check
    // has to ignore letter case and the text around them. A syntax error is the answer of a server
    // that is still connected, so reconnecting would not help and it must not count.
    const std::pair<QString, bool> cases[] = {
        {QStringLiteral("ERROR: LOST CONNECTION TO MYSQL SERVER during query"), true},
        {QStringLiteral("Write to the server failed"), true},
        {QStringLiteral("could not receive data: server closed the connection unexpectedly\n"), true},
        {QStringLiteral("ORA-03113: end-of-file on communication channel"), true},
        {QStringLiteral("ORA-03114: not connected to ORACLE"), true},
        {QStringLiteral("another command is already in progress"), true},
        {QStringLiteral("Request returned as being unsuccessful"), true},
        {QStringLiteral("Read from the server failed"), true},
        {QStringLiteral("FATAL:  terminating connection\nSSL connection has been closed unexpectedly"), true},
        {QStringLiteral("no connection to the server\n"), true},
        {QStringLiteral("MySQL server has gone away"), true},
        {QStringLiteral("Connection was killed"), true},
        {QStringLiteral("Msg 20017, Level 9, State 0\r\nUnexpected EOF from the server"), true},
        {QStringLiteral("DBPROCESS is dead or not enabled"), true},
        {QStringLiteral("TLS/SSL error: unexpected eof while reading"), true},
        {QStringLiteral("syntax error at or near \"FROM\""), false},
        {QString(), false},
    };
    for (const auto& [description, expected] : cases)
        EXPECT_EQ(MorrowDatabaseClient::shouldReconnectFromError(scriptedError(description)), expected)
            << qPrintable(description);
    // A default-made QBError means that no error happened.
    EXPECT_FALSE(MorrowDatabaseClient::shouldReconnectFromError(QBError()));
    // An error without a description of its own never counts.
    EXPECT_FALSE(MorrowDatabaseClient::shouldReconnectFromError(QBError(QStringLiteral("d"), 1)));
}

TEST(MorrowDatabaseClientTests, PerformQueryBlockAnswersByTheError)
{
    const auto dbc = ScriptedDBC::make(QStringLiteral("conn"));
    const auto client = dbc->createNewClient();
    std::shared_ptr<MorrowDatabaseClient> seen;
    // The block returns nothing, so success is judged by whether it set an error. This one leaves
    // the error alone, and the answer is true. Keeping the client it was given shows that it is
    // the same object and not a copy.
    EXPECT_TRUE(client->performQueryBlock([&](const auto& c, QBError*) { seen = c; }));
    EXPECT_EQ(seen, client);
    QBError error;
    // The error set inside the block has to do two things: turn the answer to false and reach the
    // caller's own error.
    EXPECT_FALSE(client->performQueryBlock(
        [](const auto&, QBError* e) { QBSetError(e, scriptedError(QStringLiteral("no"))); }, &error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("no"));
    // A null pointer from the caller reaches the block unchanged, so blocks have to cope with a
    // null error.
    EXPECT_TRUE(client->performQueryBlock([](const auto&, QBError* e) { EXPECT_EQ(e, nullptr); }, nullptr));
}

TEST(MorrowDatabaseClientTests, CopyDataStatementNamesTheGivenColumns)
{
    const auto dbc = std::make_shared<EscapingDBC>();
    const auto client = dbc->createNewClient();
    const QStringList source{QStringLiteral("main"), QStringLiteral("a")};
    const QStringList target{QStringLiteral("main"), QStringLiteral("b\"x")};
    // The column list appears twice in the same order, after the target and in the SELECT, so
    // values are paired by name even if the two tables order their columns differently.
    EXPECT_EQ(client->queryForCopyDataFromTablePath(source, target, {QStringLiteral("id"), QStringLiteral("n\"m")}),
              QStringLiteral("INSERT INTO \"main\".\"b\"\"x\" (\"id\", \"n\"\"m\") SELECT \"id\", \"n\"\"m\" "
                             "FROM \"main\".\"a\""));
    // With no columns given, both lists disappear. SELECT * then pairs the columns by position, so
    // the tables have to agree in their order.
    EXPECT_EQ(client->queryForCopyDataFromTablePath(source, target, {}),
              QStringLiteral("INSERT INTO \"main\".\"b\"\"x\" SELECT * FROM \"main\".\"a\""));
}

TEST(MorrowDatabaseClientTests, BaseDefaultsAndClassOperations)
{
    const auto dbc = ScriptedDBC::make(QStringLiteral("conn"));
    const auto client = dbc->createNewClient();
    EXPECT_FALSE(client->hasBeenCancelled());
    EXPECT_EQ(MorrowDatabaseClient::replaceNewlineWithSQL(QStringLiteral("a\nb")), QStringLiteral("a\nb"));
    EXPECT_EQ(MorrowDatabaseClientClass::base().className, QStringLiteral("MorrowDatabaseClient"));
    // No block was begun and nothing is checked after these two calls; it is enough that they
    // return.
    client->endQueryBlock();
    client->performKeepAliveTask();
    QBError error;
    // The error is passed in so that a failing preparation would show; it has to stay null.
    client->prepareForQueryExecution(MorrowQueryExecutionSettings(), &error);
    EXPECT_TRUE(error.isNull());
}

namespace {

// Clients that leave out one operation every connector implements.
class ClientWithoutDisconnect : public MorrowDatabaseClient {
public:
    bool connect(QBError* = nullptr) override { return true; }
    bool connect(QBError*, const std::shared_ptr<MorrowDatabaseClientDelegate>&) override { return true; }
    bool isConnected() override { return true; }
    std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* = nullptr) override { return std::nullopt; }
};

class ClientWithoutIsConnected : public MorrowDatabaseClient {
public:
    bool connect(QBError* = nullptr) override { return true; }
    bool connect(QBError*, const std::shared_ptr<MorrowDatabaseClientDelegate>&) override { return true; }
    void disconnect() override {}
    std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* = nullptr) override { return std::nullopt; }
};

// The using line brings the base's connect with one argument back into view, which the override
// with two arguments would hide. It stays unimplemented, and that keeps the class abstract.
class ClientWithoutConnect : public MorrowDatabaseClient {
public:
    using MorrowDatabaseClient::connect;
    bool connect(QBError*, const std::shared_ptr<MorrowDatabaseClientDelegate>&) override { return true; }
    bool isConnected() override { return true; }
    void disconnect() override {}
    std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* = nullptr) override { return std::nullopt; }
};

} // namespace

// A client class missing one of them fails to compile where it is made,
// rather than stopping the program at its first use.
TEST(MorrowDatabaseClientTests, OperationsEveryConnectorImplementsArePureVirtual)
{
    // These checks work on the types alone, and no object is made. That is needed, since creating
    // an object of an abstract class would not compile.
    EXPECT_TRUE(std::is_abstract_v<MorrowDatabaseClient>);
    EXPECT_TRUE(std::is_abstract_v<ClientWithoutDisconnect>);
    EXPECT_TRUE(std::is_abstract_v<ClientWithoutIsConnected>);
    EXPECT_TRUE(std::is_abstract_v<ClientWithoutConnect>);
    // The counterpart of the checks above: a class that implements these operations can be
    // created, so deriving from the base is not by itself what makes a class abstract.
    EXPECT_FALSE(std::is_abstract_v<ScriptedClient>);
}

TEST(MorrowDatabaseClientDeathTest, AbstractOperationsRaise)
{
    const auto dbc = ScriptedDBC::make(QStringLiteral("conn"));
    const auto client = dbc->createNewClient();
    // The QVariantMap picks the overload that takes its parameters by name, which the message
    // shows as withParameterDictionary. The class in the message is that of the object,
    // ScriptedClient.
    EXPECT_DEATH(client->executeQuery(QStringLiteral("SELECT 1"), QVariantMap()),
                 "ScriptedClient:executeQuery:withParameterDictionary:error: must be overridden in a subclass/category");
    EXPECT_DEATH(client->executeNonQuery(QStringLiteral("SELECT 1"), QVariantMap()),
                 "ScriptedClient:executeNonQuery:withParameterDictionary:error: must be overridden");
    EXPECT_DEATH(client->lastError(), "ScriptedClient:lastError must be overridden");
}

TEST(MorrowQueryCancelHelperTests, BlockRunsOnceWithTheOutcome)
{
    // succeeds and failure set up the scripted server; the other two fields say what the block
    // should receive.
    struct Case {
        bool succeeds;
        QString failure;
        bool expectError;
        QString expectedText;
    };
    // The last case fails without a reason. The block still has to get an error, or its caller
    // would take the cancel for a success; the wording is left open.
    const Case cases[] = {
        {true, QString(), false, QString()},
        {false, QStringLiteral("cancel refused"), true, QStringLiteral("cancel refused")},
        {false, QString(), true, QString()},
    };
    for (const Case& c : cases) {
        const auto dbc = ScriptedDBC::make(QStringLiteral("conn"));
        // The outcome has to be in place before the cancel begins, because the server object is
        // what decides it.
        dbc->server()->cancelSucceeds = c.succeeds;
        dbc->server()->cancelFailure = c.failure;
        std::atomic<int> calls{0};
        std::mutex mutex;
        QBError received;
        // The block refers to variables of this loop pass, so it has to run before the pass ends;
        // the wait below sees to that.
        MorrowQueryCancelHelper::beginCancellingClient(dbc->createNewClient(), [&](const QBError& error) {
            std::lock_guard lock(mutex);
            received = error;
            // Raised last and under the lock, so once the count reads 1 the error has already been
            // stored.
            ++calls;
        });
        // Waits for exactly 1, so a block that had already run twice would not pass.
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return calls.load() == 1; }));
        // Taking the lock waits until the block has let go of it, so the error is read, and the
        // mutex later destroyed, only when the block no longer uses them.
        std::lock_guard lock(mutex);
        EXPECT_EQ(!received.isNull(), c.expectError);
        if (!c.expectedText.isEmpty()) {
            EXPECT_EQ(received.localizedDescription(), c.expectedText);
        }
    }
}
