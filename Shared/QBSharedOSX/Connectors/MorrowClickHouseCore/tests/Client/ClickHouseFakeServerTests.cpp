// The connector against a scripted stand-in of the HTTP interface: newer
// types, refusals, an exception after rows and bodies that arrive slowly.
#include "ClickHouseTestSupport.h"

#include "Client/ClickHouseClient.h"
#include "Connection/ClickHouseDatabaseConnectionDetails.h"
#include "bridge/ClickHouseBridge.h"

#include <ClickHouse/FakeClickHouseServer.h>
#include <MorrowLogCapture.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Export/JSONExporter.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

using Reply = FakeClickHouseServer::Reply;
using Request = FakeClickHouseServer::Request;

// Percent-encoding changes @, :, / and %, so the plain and the encoded form differ and can be
// searched for separately. The %41 at the end would turn into A if the text were decoded once too
// often.
const QString kOddPassword = QStringLiteral("p@ss:w/rd%41");

// Answers the connect's ping and version; everything else through the script.
FakeClickHouseServer::Script withLogin(std::function<Reply(const Request&)> script)
{
    // The script is captured by copy because the returned function outlives this call. The key is
    // checked before the body, so a wrong password is refused even for the ping.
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

// TLS is left unset: a loopback host on a port not tied to TLS is spoken to in plain HTTP, which
// the fake server needs.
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

// Moves to the next row through next_row: its answer, and the values lent
// ("<null>" for NULL).
std::pair<int32_t, std::vector<std::string>> nextLentRow(uintptr_t rows, int32_t columns)
{
    std::vector<const char*> values(static_cast<size_t>(columns));
    std::vector<int64_t> lengths(static_cast<size_t>(columns));
    // Starts at -1 so that a call which leaves it unset yields an empty row instead of reading
    // unset entries.
    int32_t filled = -1;
    const int32_t answer = qbnx_clickhouse_next_row(rows, values.data(), lengths.data(), columns, &filled);
    // The values are only lent by the bridge, so they are copied at once. Their lengths are used
    // because a value may contain a zero byte, where a C string would end.
    std::vector<std::string> row;
    for (int32_t i = 0; i < filled; ++i)
        row.push_back(values[size_t(i)] ? std::string(values[size_t(i)], size_t(lengths[size_t(i)])) : "<null>");
    return {answer, row};
}

} // namespace

TEST(ClickHouseFakeServer, PasswordGoesOnlyInTheKeyHeader)
{
    // Declared before the client, as in the tests below, so that it is destroyed after it.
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
    // At least the first client's ping and version request, and the second client's refused ping.
    ASSERT_GE(requests.size(), 3);
    for (const Request& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_TRUE(request.target.contains("database=default"));
        EXPECT_TRUE(request.target.contains("query_id="));
        EXPECT_EQ(request.headers.value("x-clickhouse-user"), "u");
        // Both passwords are looked for in every request, since either one turning up outside the
        // key header would be a leak. For a given request one of them is in the header and counts
        // once; the other must count zero.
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
    // The refusal is shown to the user, so it must not carry the password in either form.
    EXPECT_FALSE(message.contains(wrong));
    EXPECT_FALSE(message.contains(QString::fromLatin1(QUrl::toPercentEncoding(wrong))));
}

// The password is masked where the answer echoes the request's credentials
// (the key's header, the password parameter), plain or percent-encoded; the
// server's own words stay as written whatever the password is, even when
// the password is one of them.
TEST(ClickHouseFakeServer, ErrorsMaskThePasswordNotItsLetters)
{
    const struct {
        const char* password;
        const char* answer;
        const char* shown;
    } cases[] = {
        {"p", "Code: 193. DB::Exception: Wrong password for user u", "Code: 193. DB::Exception: Wrong password for user u"},
        {"p", "Code: 62. DB::Exception: near 'p' (p): syntax", "Code: 62. DB::Exception: near 'p' (p): syntax"},
        {"default", "Code: 516. DB::Exception: default: Authentication failed: password is incorrect, or there is no user with such name",
         "Code: 516. DB::Exception: default: Authentication failed: password is incorrect, or there is no user with such name"},
        {"password", "DB::Exception: password is incorrect", "DB::Exception: password is incorrect"},
        {"u", "DB::Exception: user u", "DB::Exception: user u"},
        {"s3cret", "Bad request: X-ClickHouse-Key: s3cret (refused)", "Bad request: X-ClickHouse-Key: **** (refused)"},
        {"s3cret", "echo x-clickhouse-key='s3cret'", "echo x-clickhouse-key='****'"},
        {"a b", "DB::Exception: url ?user=u&password=a%20b and a b", "DB::Exception: url ?user=u&password=**** and a b"},
        {"longer-secret", "DB::Exception: xlonger-secretx", "DB::Exception: xlonger-secretx"},
    };
    // What decides is the place, not the letters: with password "a b" the a%20b after password= is
    // masked, while the same words later in the sentence stay. "p" leaves "Wrong password" whole,
    // and xlonger-secretx stays because no credential name precedes it.
    for (const auto& row : cases) {
        const QByteArray answer = row.answer;
        // Answers 500 to whatever comes, so the connect already fails at its ping. withLogin()
        // would not do here, because it accepts a single password and the cases each bring their
        // own.
        FakeClickHouseServer server([answer](const Request&) { return Reply{500, {answer + "\n"}}; });
        ClickHouseClient client(fakeDetails(server, QString::fromLatin1(row.password)));
        QBError error;
        EXPECT_FALSE(client.connect(&error));
        const QString message = error.localizedDescription();
        // Looks inside the message rather than comparing it whole, because the client puts words
        // of its own before the server's text.
        EXPECT_TRUE(message.contains(QString::fromLatin1(row.shown))) << row.password << ": " << message.toStdString();
    }
}

TEST(ClickHouseFakeServer, NewerTypesReadAsTheirText)
{
    FakeClickHouseServer server(withLogin([](const Request&) {
        // The type names are escaped like any other tab-separated field, hence \'UTC\'. The last
        // value is two bytes that are not valid UTF-8.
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
    EXPECT_EQ(cursor->objectForColumnIndex(1).toString(), QStringLiteral("{'b':2,'a':1}"));
    EXPECT_EQ(cursor->objectForColumnIndex(2).toString(), QStringLiteral("1900-01-01"));
    EXPECT_EQ(cursor->objectForColumnIndex(3).toString(), QStringLiteral("2024-03-05 07:08:09.123"));
    EXPECT_EQ(cursor->objectForColumnIndex(4).toString(), QStringLiteral("-5"));
    EXPECT_TRUE(isQBNull(cursor->objectForColumnIndex(5)));
    // Bytes that are no valid UTF-8 read as NULL, although the column is a plain String, instead
    // of as replacement characters.
    EXPECT_TRUE(isQBNull(cursor->objectForColumnIndex(6)));
    EXPECT_FALSE(cursor->next());
}

TEST(ClickHouseFakeServer, ExceptionAfterRowsIsShownWithTheRows)
{
    // The status is 200 and the exception follows the rows inside the body, as happens when a
    // query fails after output has begun. The client has to recognise it by its text.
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
    // The same statement twice: had the run gone on after the failure, there would be a second
    // result set.
    const ClickHouseTest::TabRun run = ClickHouseTest::run(client, {QStringLiteral("SELECT throws"), QStringLiteral("SELECT throws")});
    // The run stops at the failed statement.
    const auto sets = run.holder->resultSets();
    ASSERT_EQ(sets.size(), 1);
    EXPECT_EQ(sets[0]->numberOfRows(), 200u);
    const QStringList messages = ClickHouseTest::messages(sets[0]);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Code: 395"))) << messages[0].toStdString();
    // The scripted text ends without a full stop, so the one found here was added on the way to
    // the message.
    EXPECT_TRUE(messages[0].endsWith(u'.'));
    EXPECT_TRUE(run.error.localizedDescription().startsWith(QStringLiteral("Code: 395")));
}

TEST(ClickHouseFakeServer, RowsReachTheGridWhileTheBodyStillArrives)
{
    // Rows 0 to 119 come with the header in the first piece, rows 120 to 149 in the second after a
    // pause. The first piece holds more than the hundred rows that are handed over first.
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
                                            // The callback may come several times; the first call
                                            // is the one that counts. A value still at -1
                                            // afterwards means it never came.
                                            if (firstHandOver < 0)
                                                firstHandOver = timer.elapsed();
                                        }, nullptr},
                               &error);
    const qint64 total = timer.elapsed();
    EXPECT_EQ(holder->resultSets().value(0)->numberOfRows(), 150u);
    ASSERT_GE(firstHandOver, 0);
    // Had the grid waited for the whole body, the first hand-over would come close to the total.
    // The margin of 500 stays below the pause of 800, which leaves room for a slow machine.
    EXPECT_LT(firstHandOver, total - 500) << "the first hundred rows waited for the whole body";
}

TEST(ClickHouseFakeServer, RowsSplitAcrossPiecesAndTheLastRowOutlivesTheBufferGrowing)
{
    // A row cut inside an escape, rows arriving after a pause, then an
    // exception long enough to make the stream's buffer grow.
    QByteArray first = FakeClickHouseServer::tsvBody({"i", "s"}, {"UInt32", "String"}, {});
    // Two kinds of tab: the real one separates the columns, the escaped one belongs to the value
    // and is undone to a tab only after the split.
    for (int i = 0; i < 100; ++i)
        first += QByteArray::number(i) + "\ta\\tb\n";
    // Row 100 is cut right after a backslash, and the next piece starts with n. Only the two
    // joined make a newline, so a reader that undid escapes piece by piece would get "split"
    // wrong.
    first += "100\tsplit\\";
    const QByteArray second = "nhere\n101\tlast\\\\\n";
    const QByteArray exception = "Code: 395, e.displayText() = DB::Exception: " + QByteArray(300000, 'x') + "\n";
    FakeClickHouseServer server(withLogin([&](const Request&) { return Reply{200, {first, second, exception}, 100}; }));
    // Goes to the bridge directly, below ClickHouseClient, because the loan of a row's values can
    // be seen only at that level.
    const QJsonObject config{{"host", "127.0.0.1"}, {"port", server.port()}, {"username", "u"}, {"password", kOddPassword}};
    const uintptr_t connection = qbnx_clickhouse_connect(QJsonDocument(config).toJson().constData());
    ASSERT_NE(connection, 0u) << ClickHouseTest::takeText(qbnx_clickhouse_last_error());
    const uintptr_t rows = qbnx_clickhouse_run_query(connection, "SELECT split");
    ASSERT_NE(rows, 0u) << ClickHouseTest::takeText(qbnx_clickhouse_last_error());
    using Lent = std::pair<int32_t, std::vector<std::string>>;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(nextLentRow(rows, 2), (Lent{1, {std::to_string(i), "a\tb"}})) << i;
    EXPECT_EQ(nextLentRow(rows, 2), (Lent{1, {"100", "split\nhere"}}));
    EXPECT_EQ(nextLentRow(rows, 2), (Lent{1, {"101", "last\\"}}));
    // The last row stays readable, whole, after the stream read on.
    EXPECT_EQ(nextLentRow(rows, 2), (Lent{0, {"101", "last\\"}}));
    EXPECT_EQ(ClickHouseTest::takeText(qbnx_clickhouse_column_value(rows, 1)), "last\\");
    // The exception is not a row: it ends the rows and is kept with the result set for this call
    // to fetch.
    EXPECT_EQ(ClickHouseTest::takeText(qbnx_clickhouse_result_error(rows)).rfind("Code: 395", 0), 0u);
    qbnx_clickhouse_close_result_set(rows);
    qbnx_clickhouse_disconnect(connection);
}

TEST(ClickHouseFakeServer, TheGridAndTheCursorReadValuesAlike)
{
    // Holds the pairs that are easily confused: \N is NULL but an empty field is an empty text,
    // and \0 is a zero byte inside a value, not its end.
    const QList<QByteArray> fields{"\\N", "", "\xff\xfe", "a\\tb", "x\\0y", "12.50", "caf\xc3\xa9"};
    FakeClickHouseServer server(withLogin([&](const Request&) {
        return Reply{200,
                     {FakeClickHouseServer::tsvBody({"n", "e", "bad", "tab", "nul", "d", "utf8"},
                                                    {"Nullable(String)", "String", "String", "String", "String",
                                                     "Decimal(9, 2)", "String"},
                                                    {fields})}};
    }));
    ClickHouseClient client(fakeDetails(server));
    QBError error;
    ASSERT_TRUE(client.connect(&error)) << error.localizedDescription().toStdString();
    const ClickHouseTest::TabRun run = ClickHouseTest::run(client, {QStringLiteral("SELECT values")});
    const auto set = run.holder->resultSets().value(0);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->numberOfRows(), 1u);
    const auto cursor = client.executeQuery(QStringLiteral("SELECT values"), &error);
    ASSERT_TRUE(cursor) << error.localizedDescription().toStdString();
    ASSERT_TRUE(cursor->next());
    // An invalid QVariant stands for an expected NULL. The explicit length 3 keeps the zero byte
    // and the y behind it, which a plain C string would lose.
    const QVariantList expected{QVariant(), QStringLiteral(""), QVariant(), QStringLiteral("a\tb"),
                                QString::fromUtf8("x\0y", 3), QStringLiteral("12.50"), QString::fromUtf8("caf\xc3\xa9")};
    for (qsizetype column = 0; column < expected.size(); ++column) {
        const QVariant grid = set->cellAt(0, quint64(column));
        const QVariant read = cursor->objectForColumnIndex(quint64(column));
        if (!expected[column].isValid()) {
            EXPECT_TRUE(isQBNull(grid)) << column;
            EXPECT_TRUE(isQBNull(read)) << column;
            continue;
        }
        EXPECT_EQ(grid.toString(), expected[column].toString()) << column;
        // An empty text also equals NULL's empty toString(), so the comparison above can't tell
        // the two apart without this.
        EXPECT_FALSE(isQBNull(grid)) << column;
        EXPECT_EQ(read.toString(), expected[column].toString()) << column;
    }
}

TEST(ClickHouseFakeServer, AMalformedArrayFailsItsQueryAndTheConnectionGoesOn)
{
    FakeClickHouseServer server(withLogin([](const Request& request) {
        if (request.body == "SELECT good")
            return Reply{200, {FakeClickHouseServer::tsvBody({"a"}, {"Array(String)"}, {{"['x','y']"}})}};
        // The broken value sits in the second row, behind a header that is in order, so the
        // failure comes while rows are being read and not when the query starts.
        const QByteArray value = request.body == "SELECT broken map" ? "{'a" : "[a:b]";
        const QByteArray type = request.body == "SELECT broken map" ? "Map(String, String)" : "Array(String)";
        return Reply{200, {FakeClickHouseServer::tsvBody({"id", "v"}, {"UInt8", type}, {{"1", "['ok']"}, {"2", value}})}};
    }));
    ClickHouseClient client(fakeDetails(server));
    QBError error;
    ASSERT_TRUE(client.connect(&error)) << error.localizedDescription().toStdString();
    // The run ends at the broken map, so the other two statements don't get their turn here. The
    // loop below runs them one at a time on the same client, which shows that the connection still
    // works after a failure.
    const ClickHouseTest::TabRun run = ClickHouseTest::run(
        client, {QStringLiteral("SELECT broken map"), QStringLiteral("SELECT broken array"), QStringLiteral("SELECT good")});
    const auto sets = run.holder->resultSets();
    ASSERT_GE(sets.size(), 1);
    const QStringList messages = ClickHouseTest::messages(sets[0]);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("column \"v\" is not a valid map"))) << messages[0].toStdString();

    for (const QString& statement : {QStringLiteral("SELECT broken array"), QStringLiteral("SELECT good")}) {
        const ClickHouseTest::TabRun again = ClickHouseTest::run(client, {statement});
        const auto set = again.holder->resultSets().value(0);
        ASSERT_TRUE(set);
        if (statement.endsWith(QStringLiteral("good"))) {
            EXPECT_TRUE(again.error.isNull()) << again.error.localizedDescription().toStdString();
            ASSERT_EQ(set->numberOfRows(), 1u);
        } else {
            // A failed query still leaves a result set, but its error names the kind of value that
            // could not be read.
            EXPECT_TRUE(again.error.localizedDescription().contains(QStringLiteral("is not a valid array")))
                << again.error.localizedDescription().toStdString();
        }
    }
}

TEST(ClickHouseFakeServer, AHugeErrorAnswerIsCutToItsStart)
{
    FakeClickHouseServer server(withLogin([](const Request&) {
        // One piece of 65536 bytes x, then 64 more of y, over four million bytes in all. The cut
        // falls inside the first piece, so a single y in the message would mean that too much was
        // kept.
        Reply reply{500, {"Code: 1. DB::Exception: " + QByteArray(1 << 16, 'x')}};
        for (int i = 0; i < 64; ++i)
            reply.pieces.append(QByteArray(1 << 16, 'y'));
        return reply;
    }));
    ClickHouseClient client(fakeDetails(server));
    QBError error;
    ASSERT_TRUE(client.connect(&error)) << error.localizedDescription().toStdString();
    const ClickHouseTest::TabRun run = ClickHouseTest::run(client, {QStringLiteral("SELECT fails")});
    const QString message = run.error.localizedDescription();
    EXPECT_TRUE(message.contains(QStringLiteral("Code: 1. DB::Exception: xxx"))) << message.left(200).toStdString();
    EXPECT_LT(message.size(), 5000);
    EXPECT_FALSE(message.contains(QStringLiteral("yyy")));
}

TEST(ClickHouseFakeServer, TheLogNamesAStatementByItsNumberAndLengthNotItsText)
{
    FakeClickHouseServer server(
        withLogin([](const Request&) { return Reply{200, {FakeClickHouseServer::tsvBody({"a"}, {"UInt8"}, {{"1"}})}}; }));
    ClickHouseClient client(fakeDetails(server));
    QBError error;
    ASSERT_TRUE(client.connect(&error)) << error.localizedDescription().toStdString();
    MorrowTest::LogCapture log;
    // The digits stand for data a user may type into a statement. The text is 33 characters long,
    // so the log is expected to say "(33 characters)" and to contain no 4111.
    const QString statement = QStringLiteral("SELECT 'card 4111 1111 1111 1111'");
    ASSERT_TRUE(client.executeQuery(statement, &error)) << error.localizedDescription().toStdString();
    const QString all = log.messages().join(u'\n');
    EXPECT_FALSE(all.contains(QStringLiteral("4111"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("(%1 characters)").arg(statement.size()))) << all.toStdString();
}

TEST(ClickHouseFakeServer, ValuesKeepTheirShapeInTheGridAndInAJSONExport)
{
    FakeClickHouseServer server(withLogin([&](const Request&) {
        // 999999 appears twice, as UInt32 and as String: both give the same text, and only the
        // kept type tells the number from the text. 18446744073709551615 is the largest UInt64 and
        // would lose digits in a double.
        return Reply{200,
                     {FakeClickHouseServer::tsvBody(
                         {"id", "big", "f", "nan", "d", "s", "tags", "day"},
                         {"UInt32", "Nullable(UInt64)", "Float64", "Float64", "Decimal(9, 2)", "String", "Array(String)",
                          "Date"},
                         {{"999999", "18446744073709551615", "1234567", "nan", "12.50", "999999", "['a,b','c\"d']",
                           "2024-01-01"}})}};
    }));
    ClickHouseClient client(fakeDetails(server));
    QBError error;
    ASSERT_TRUE(client.connect(&error)) << error.localizedDescription().toStdString();
    const ClickHouseTest::TabRun run = ClickHouseTest::run(client, {QStringLiteral("SELECT values")});
    const auto set = run.holder->resultSets().value(0);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->numberOfRows(), 1u);
    const auto cursor = client.executeQuery(QStringLiteral("SELECT values"), &error);
    // A new cursor stands before its first row, so next() has to succeed before a value is read.
    ASSERT_TRUE(cursor && cursor->next()) << error.localizedDescription().toStdString();
    const struct {
        const char* text;
        // NaN comes from a Float64 column and still doesn't count as a number, because JSON has no
        // number for it.
        bool number;
    } expected[] = {{"999999", true},  {"18446744073709551615", true}, {"1.234567e+06", true},           {"NaN", false},
                    {"12.50", true},   {"999999", false},              {"['a,b','c\"d']", false}, {"2024-01-01", false}};
    QVariantList row;
    for (qsizetype column = 0; column < qsizetype(std::size(expected)); ++column) {
        const QVariant grid = set->cellAt(0, quint64(column));
        const QVariant read = cursor->objectForColumnIndex(quint64(column));
        EXPECT_EQ(grid.toString().toStdString(), expected[column].text) << column;
        EXPECT_EQ(read.toString().toStdString(), expected[column].text) << column;
        EXPECT_EQ(QBVariant::isNumber(grid), expected[column].number) << column;
        EXPECT_EQ(QBVariant::isNumber(read), expected[column].number) << column;
        // The export below takes the grid's own values, so it also shows whether their types
        // survive the way into the file.
        row.append(grid);
    }
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("values.json"));
    ASSERT_TRUE(JSONExporter().exportData(QVariantList{QVariant(row)}, set->columnNames(), QUrl::fromLocalFile(file), nullptr, &error))
        << error.localizedDescription().toStdString();
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray json = written.readAll();
    // Numbers stand without quotes and keep their written form, so 12.50 doesn't shrink to 12.5.
    // The array goes out as one quoted text here, with its inner double quote escaped.
    for (const char* member : {"\"id\" : 999999", "\"big\" : 18446744073709551615", "\"f\" : 1.234567e+06", "\"d\" : 12.50",
                               "\"s\" : \"999999\"", "\"tags\" : \"['a,b','c\\\"d']\"", "\"day\" : \"2024-01-01\""})
        EXPECT_TRUE(json.contains(member)) << member << "\n" << json.toStdString();
}

namespace {

// Accepts connections on a loopback port and closes each without a word, as
// a service that is not the HTTP interface answers a request. The request is
// read first: closing on unread bytes would reset the connection instead.
class ClickHouseSilentCloser {
public:
    // If a step fails, the port stays 0 and no thread is started; the test checks the port first,
    // and the destructor copes with either state.
    ClickHouseSilentCloser()
    {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        // The address asks for port 0, so the system picks a free one, and getsockname() then
        // writes the choice back into the same structure. The steps must run in this order, since
        // the port is known only after bind().
        if (m_socket < 0 || ::bind(m_socket, reinterpret_cast<sockaddr*>(&address), length) != 0
            || ::listen(m_socket, 8) != 0 || ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        // The structure holds the port in network byte order, while port() answers it in the
        // host's.
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            for (;;) {
                const int peer = ::accept(m_socket, nullptr, nullptr);
                // Leaves the loop when the destructor has shut the socket down or has set the
                // flag.
                if (peer < 0 || m_stopping.load())
                    break;
                // Until the client has sent all it will (a quiet fifth of a
                // second after its first bytes), bounded by a hang's twenty.
                char buffer[4096];
                bool received = false;
                // Only quiet rounds count: each adds 200, so a peer that never sends is given up
                // after 100 of them, while arriving bytes cost nothing.
                for (int waited = 0; waited < 20000;) {
                    pollfd readable{peer, POLLIN, 0};
                    const int ready = ::poll(&readable, 1, 200);
                    if (ready == 0) {
                        // Silence ends the wait only after something was received; before that,
                        // the client may not have started sending.
                        if (received)
                            break;
                        waited += 200;
                        continue;
                    }
                    // The bytes are read and thrown away. An error or the peer's own close ends
                    // the wait as well.
                    if (ready < 0 || ::recv(peer, buffer, sizeof buffer, 0) <= 0)
                        break;
                    received = true;
                }
                ::shutdown(peer, SHUT_WR);
                ::close(peer);
            }
        });
    }
    // Order matters: the flag is set before the shutdown that is to end accept(), and the
    // descriptor is closed only after the join. Closed earlier, its number could be given to
    // another socket while the thread still uses it.
    ~ClickHouseSilentCloser()
    {
        m_stopping.store(true);
        if (m_socket >= 0)
            ::shutdown(m_socket, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        if (m_socket >= 0)
            ::close(m_socket);
    }
    quint16 port() const { return m_port; }

private:
    // -1 means that no socket was opened, which the destructor checks before it shuts down or
    // closes.
    int m_socket = -1;
    quint16 m_port = 0;
    // Atomic because the destructor writes it on one thread while the accepting thread reads it.
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

} // namespace

TEST(ClickHouseFakeServer, AnEmptyReplySaysThePortIsNotTheHttpInterface)
{
    ClickHouseSilentCloser closer;
    ASSERT_NE(closer.port(), 0);
    auto details = std::make_shared<ClickHouseDatabaseConnectionDetails>();
    details->setHost(QStringLiteral("127.0.0.1"));
    details->setPort(closer.port());
    details->setUsername(QStringLiteral("u"));
    ClickHouseClient client(details);
    QBError error;
    EXPECT_FALSE(client.connect(&error));
    const QString message = error.localizedDescription();
    // The plain cause alone would not help a user who typed a wrong port, so the message must
    // carry both the cause and the hint that names 8123.
    EXPECT_TRUE(message.contains(QStringLiteral("Empty reply from server"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("not ClickHouse's HTTP interface (8123"))) << message.toStdString();
}
