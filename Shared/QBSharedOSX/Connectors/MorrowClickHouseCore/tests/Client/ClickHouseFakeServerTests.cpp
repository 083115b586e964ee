// The connector against a scripted stand-in of the HTTP interface: newer
// types, refusals, an exception after rows and bodies that arrive slowly.
#include "ClickHouseTestSupport.h"

#include "Client/ClickHouseClient.h"
#include "Connection/ClickHouseDatabaseConnectionDetails.h"

#include <ClickHouse/FakeClickHouseServer.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Platform/QBNull.h>

#include <QElapsedTimer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Reply = FakeClickHouseServer::Reply;
using Request = FakeClickHouseServer::Request;

const QString kOddPassword = QStringLiteral("p@ss:w/rd%41");

// Answers the connect's ping and version; everything else through the script.
FakeClickHouseServer::Script withLogin(std::function<Reply(const Request&)> script)
{
    return [script](const Request& request) -> Reply {
        if (request.headers.value("x-clickhouse-key") != kOddPassword.toUtf8())
            return {401, {"Code: 193, e.displayText() = DB::Exception: Wrong password for user u\n"}};
        if (request.body == "SELECT 1")
            return {200, {FakeClickHouseServer::tsvBody({"1"}, {"UInt8"}, {{"1"}})}};
        if (request.body == "SELECT version()")
            return {200, {FakeClickHouseServer::tsvBody({"version()"}, {"String"}, {{"24.3.1"}})}};
        return script(request);
    };
}

std::shared_ptr<ClickHouseDatabaseConnectionDetails> fakeDetails(const FakeClickHouseServer& server,
                                                                 const QString& password = kOddPassword)
{
    auto details = std::make_shared<ClickHouseDatabaseConnectionDetails>();
    details->setHost(QStringLiteral("127.0.0.1"));
    details->setPort(server.port());
    details->setUsername(QStringLiteral("u"));
    details->setPassword(password);
    return details;
}

} // namespace

TEST(ClickHouseFakeServer, PasswordGoesOnlyInTheKeyHeader)
{
    FakeClickHouseServer server(withLogin([](const Request&) { return Reply{}; }));
    ASSERT_NE(server.port(), 0);
    ClickHouseClient client(fakeDetails(server));
    QBError error;
    ASSERT_TRUE(client.connect(&error)) << error.localizedDescription().toStdString();
    EXPECT_EQ(client.serverVersion(), QStringLiteral("24.3.1"));

    const QString wrong = QStringLiteral("wr@ng:/%x");
    ClickHouseClient refused(fakeDetails(server, wrong));
    EXPECT_FALSE(refused.connect(&error));
    const QString message = error.localizedDescription();
    EXPECT_TRUE(message.startsWith(QStringLiteral("ping error: Code: 193"))) << message.toStdString();

    const QList<Request> requests = server.requests();
    ASSERT_GE(requests.size(), 3);
    for (const Request& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_TRUE(request.target.contains("database=default"));
        EXPECT_TRUE(request.target.contains("query_id="));
        EXPECT_EQ(request.headers.value("x-clickhouse-user"), "u");
        for (const QString& password : {kOddPassword, wrong}) {
            const QByteArray plain = password.toUtf8();
            const QByteArray encoded = QUrl::toPercentEncoding(password);
            const bool inKeyHeader = request.headers.value("x-clickhouse-key") == plain;
            // Once in its own header, nowhere else: not the address, the body or another header.
            EXPECT_EQ(request.raw.count(plain), inKeyHeader ? 1 : 0);
            EXPECT_FALSE(request.raw.contains(encoded));
            EXPECT_FALSE(request.raw.contains(plain.toBase64()));
        }
    }
    EXPECT_FALSE(message.contains(wrong));
    EXPECT_FALSE(message.contains(QString::fromLatin1(QUrl::toPercentEncoding(wrong))));
}

TEST(ClickHouseFakeServer, NewerTypesReadAsTheirText)
{
    FakeClickHouseServer server(withLogin([](const Request&) {
        return Reply{200,
                     {FakeClickHouseServer::tsvBody(
                         {"b", "m", "d", "t", "i", "n", "bad"},
                         {"Bool", "Map(String, UInt8)", "Date32", "DateTime64(3, \\'UTC\\')", "Int256",
                          "Nullable(Int8)", "String"},
                         {{"true", "{'b':2,'a':1}", "1900-01-01", "2024-03-05 07:08:09.123", "-5", "\\N",
                           "\xff\xfe"}})}};
    }));
    ClickHouseClient client(fakeDetails(server));
    QBError error;
    ASSERT_TRUE(client.connect(&error)) << error.localizedDescription().toStdString();
    const auto cursor = client.executeQuery(QStringLiteral("SELECT newer types"), &error);
    ASSERT_TRUE(cursor) << error.localizedDescription().toStdString();
    EXPECT_EQ(cursor->columnNames(), (QStringList{"b", "m", "d", "t", "i", "n", "bad"}));
    ASSERT_TRUE(cursor->next());
    EXPECT_EQ(cursor->objectForColumnIndex(0).toString(), QStringLiteral("true"));
    EXPECT_EQ(cursor->objectForColumnIndex(1).toString(), QStringLiteral("map[a:1 b:2]"));
    EXPECT_EQ(cursor->objectForColumnIndex(2).toString(), QStringLiteral("1900-01-01 00:00:00"));
    EXPECT_EQ(cursor->objectForColumnIndex(3).toString(), QStringLiteral("2024-03-05 07:08:09"));
    EXPECT_EQ(cursor->objectForColumnIndex(4).toString(), QStringLiteral("-5"));
    EXPECT_TRUE(isQBNull(cursor->objectForColumnIndex(5)));
    EXPECT_TRUE(isQBNull(cursor->objectForColumnIndex(6)));
    EXPECT_FALSE(cursor->next());
}

TEST(ClickHouseFakeServer, ExceptionAfterRowsIsShownWithTheRows)
{
    FakeClickHouseServer server(withLogin([](const Request&) {
        QList<QList<QByteArray>> rows;
        for (int i = 0; i < 200; ++i)
            rows.append({QByteArray::number(i)});
        return Reply{200,
                     {FakeClickHouseServer::tsvBody({"number"}, {"UInt64"}, rows),
                      "Code: 395, e.displayText() = DB::Exception: Value passed to 'throwIf' function is non zero\n"}};
    }));
    ClickHouseClient client(fakeDetails(server));
    QBError error;
    ASSERT_TRUE(client.connect(&error)) << error.localizedDescription().toStdString();
    const ClickHouseTest::TabRun run = ClickHouseTest::run(client, {QStringLiteral("SELECT throws"), QStringLiteral("SELECT throws")});
    const auto sets = run.holder->resultSets();
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[0]->numberOfRows(), 200u);
    const QStringList messages = ClickHouseTest::messages(sets[0]);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Code: 395"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith(u'.'));
    EXPECT_TRUE(run.error.localizedDescription().startsWith(QStringLiteral("Code: 395")));
}

TEST(ClickHouseFakeServer, RowsReachTheGridWhileTheBodyStillArrives)
{
    FakeClickHouseServer server(withLogin([](const Request&) {
        QList<QList<QByteArray>> first;
        QList<QList<QByteArray>> rest;
        for (int i = 0; i < 150; ++i)
            (i < 120 ? first : rest).append({QByteArray::number(i)});
        QByteArray tail;
        for (const auto& row : rest)
            tail += row.first() + '\n';
        return Reply{200, {FakeClickHouseServer::tsvBody({"n"}, {"UInt64"}, first), tail}, 800};
    }));
    ClickHouseClient client(fakeDetails(server));
    QBError error;
    ASSERT_TRUE(client.connect(&error)) << error.localizedDescription().toStdString();
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    QElapsedTimer timer;
    qint64 firstHandOver = -1;
    timer.start();
    client.executeQueryDetails({QBQueryDetails::detailsWithQuery(QStringLiteral("SELECT slow"), 0, QBRange{0, 11})},
                               holder, {nullptr, [&] {
                                            if (firstHandOver < 0)
                                                firstHandOver = timer.elapsed();
                                        }, nullptr},
                               &error);
    const qint64 total = timer.elapsed();
    EXPECT_EQ(holder->resultSets().value(0)->numberOfRows(), 150u);
    ASSERT_GE(firstHandOver, 0);
    EXPECT_LT(firstHandOver, total - 500) << "the first hundred rows waited for the whole body";
}
