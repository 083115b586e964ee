/*
 * Runs SnowflakeClient against the fake Snowflake service and checks the life of a session: login,
 * statements, chunked results, token renewal, loss and logout, and what the library writes to its
 * log. A test usually sets a script for the statement it sends, connects, reads the cursor, then
 * looks at the error or at the requests the service recorded. The service, its script and the
 * library's settings are shared by the tests, so request lists are cleared before they are
 * counted, and scripts and settings are put back afterwards.
 */
#include "Client/SnowflakeClient.h"
#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "Library/SnowflakeLibrary.h"
#include "SnowflakeTestSupport.h"

#include "Library/SFRowset.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <Snowflake/FakeSnowflakeServer.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "Library/SFConnect.h"
#include <sys/stat.h>

namespace {

// Takes the "data" object out of a login request's JSON body. A body that does not parse gives an
// empty object, so a check for a value in it then fails instead of crashing.
QJsonObject loginData(const LoopbackHttpServer::Request& request)
{
    return QJsonDocument::fromJson(request.body).object().value(QStringLiteral("data")).toObject();
}

// Reads every row of a statement's cursor; the first column's texts.
QStringList firstColumn(SnowflakeClient& client, const QString& sql, QBError* error)
{
    QStringList texts;
    const auto cursor = client.executeQuery(sql, error);
    // A statement that fails gives no cursor and the loop is skipped. next() also returns false
    // when reading breaks off, so the texts may be incomplete and the caller has to look at the
    // error as well.
    while (cursor && cursor->next(error))
        texts.append(cursor->stringForColumnIndex(0).value_or(QStringLiteral("<null>")));
    return texts;
}

} // namespace

TEST(SnowflakeSession, LogsInWithTheAccountAndOnlyTheSettingsGiven)
{
    auto& fake = SnowflakeTest::server();
    ASSERT_TRUE(fake.ready());
    // Requests of earlier tests are still recorded; without this the count of one login below
    // would not hold.
    fake.clearRequests();
    auto details = SnowflakeTest::details();
    details->setHost(FakeSnowflakeServer::host());
    details->setDatabase(QStringLiteral("Sales"));
    details->setWarehouse(QStringLiteral("Load wh"));
    details->setRole(QStringLiteral("ANALYST"));
    SnowflakeClient client(details);
    QBError error;
    ASSERT_TRUE(client.connect(&error)) << error.localizedDescription().toStdString();
    const auto logins = fake.requests("/session/v1/login-request");
    ASSERT_EQ(logins.size(), 1);
    // The settings travel percent-encoded in the login's address, so they are decoded before their
    // quotes and blanks can be compared.
    const QString target = QUrl::fromPercentEncoding(logins.first().target);
    EXPECT_TRUE(target.contains(QStringLiteral("databaseName=\"Sales\""))) << target.toStdString();
    EXPECT_TRUE(target.contains(QStringLiteral("warehouse=\"Load wh\""))) << target.toStdString();
    // The value must end right there, at the next parameter or at the end of the address. A plain
    // search for roleName=ANALYST would also accept a longer role name.
    EXPECT_TRUE(target.contains(QStringLiteral("roleName=ANALYST&")) || target.endsWith(QStringLiteral("roleName=ANALYST")))
        << target.toStdString();
    // No schema was set, so its parameter must be left out altogether, not sent empty.
    EXPECT_FALSE(target.contains(QStringLiteral("schemaName")));
    const QJsonObject data = loginData(logins.first());
    // The suffix is taken off the host: the account alone.
    EXPECT_EQ(data.value(QStringLiteral("ACCOUNT_NAME")).toString(), FakeSnowflakeServer::account());
    EXPECT_EQ(data.value(QStringLiteral("LOGIN_NAME")).toString(), FakeSnowflakeServer::user());
    EXPECT_FALSE(data.contains(QStringLiteral("PASSCODE")));
    EXPECT_EQ(client.snowflakeClient()->currentDatabase(), QStringLiteral("Sales"));
    EXPECT_EQ(client.snowflakeClient()->timezone(), QStringLiteral("America/Los_Angeles"));
    // The session's id from the service, asked right after the login.
    EXPECT_EQ(client.currentSessionId(), QString::number(client.snowflakeClient()->sessionId()));

    fake.clearRequests();
    // A second client with none of the optional settings shows that the parameters above come from
    // the details and not from defaults.
    SnowflakeClient plain(SnowflakeTest::details());
    ASSERT_TRUE(plain.connect(&error));
    const QByteArray bare = fake.requests("/session/v1/login-request").value(0).target;
    for (const char* name : {"databaseName", "warehouse", "roleName"})
        EXPECT_FALSE(bare.contains(name)) << bare.toStdString();
}

TEST(SnowflakeSession, ARefusedLoginTellsTheServicesCodeAndText)
{
    auto details = SnowflakeTest::details();
    details->setPassword(QStringLiteral("wrong"));
    SnowflakeClient client(details);
    QBError error;
    EXPECT_FALSE(client.connect(&error));
    EXPECT_EQ(error.code(), 390100);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Incorrect username or password was specified."));
    EXPECT_EQ(error.domain(), QStringLiteral("com.morrow.bench.snowflake"));
    EXPECT_FALSE(client.isConnected());

    // The password is correct again, so this failure has to come from the authenticator. The
    // message must name the value that was refused.
    details->setExtraParameters({{QStringLiteral("Authenticator"), QStringLiteral("externalbrowser")}});
    details->setPassword(FakeSnowflakeServer::password());
    SnowflakeClient browser(details);
    EXPECT_FALSE(browser.connect(&error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("externalbrowser"))) << error.localizedDescription().toStdString();
}

TEST(SnowflakeSession, AnUntrustedCertificateFails)
{
    auto& fake = SnowflakeTest::server();
    SnowflakeLibrary::setTrustedCAFileForTests(QString());
    SnowflakeClient client(SnowflakeTest::details());
    QBError error;
    const bool connected = client.connect(&error);
    // The CA file is a setting of the whole process. It is put back before the result is checked,
    // because logins of later tests depend on it.
    SnowflakeLibrary::setTrustedCAFileForTests(fake.caFile());
    EXPECT_FALSE(connected);
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("certificate"), Qt::CaseInsensitive))
        << error.localizedDescription().toStdString();
    // The failed login is classed as an error after which a new connection is worth trying.
    EXPECT_TRUE(MorrowDatabaseClient::shouldReconnectFromError(error));
}

TEST(SnowflakeSession, ChunksAreReadInOrderGzippedOrNotAndWithTheirHeaders)
{
    auto& fake = SnowflakeTest::server();
    for (const bool gzip : {true, false}) {
        SCOPED_TRACE(gzip);
        fake.setScript([gzip](const QString& sql) -> std::optional<FakeSnowflakeServer::Answer> {
            // The script answers just the statement under test. With nullopt it leaves others,
            // such as the session query after the login, to the fake's own answers.
            if (sql != QLatin1String("SELECT n FROM chunks"))
                return std::nullopt;
            FakeSnowflakeServer::Answer answer;
            answer.columns = {{QStringLiteral("N"), QStringLiteral("fixed")}, {QStringLiteral("NAME")}};
            answer.generatedRows = 10;
            answer.generate = &FakeSnowflakeServer::counterRows;
            // One of the ten rows comes inside the answer itself and the other nine in chunks of
            // three, which makes the three chunk requests counted below.
            answer.inlineRows = 1;
            answer.chunkRows = 3;
            answer.gzipChunks = gzip;
            answer.chunkHeaders = true;
            return answer;
        });
        const auto client = SnowflakeTest::connectedClient();
        ASSERT_TRUE(client);
        // Cleared after the login, so that what is counted belongs to this statement.
        fake.clearRequests();
        QBError error;
        const QStringList texts = firstColumn(*client, QStringLiteral("SELECT n FROM chunks"), &error);
        EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
        EXPECT_EQ(texts, QStringList({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        EXPECT_EQ(fake.requests("/chunks/").size(), 3);
    }
    // The service outlives this test, so the script is taken away before the next one runs.
    fake.setScript({});
}

// A chunk is refused as soon as it inflates well past the size its result
// declared, long before the general bound, so a small download cannot take
// gigabytes; a chunk of its declared size reads as usual.
TEST(SnowflakeSession, AChunkInflatingPastItsDeclaredSizeIsRefusedEarly)
{
    auto& fake = SnowflakeTest::server();
    const QByteArray small = "[\"1\",\"x\"]";
    // One row with a text of 32 MiB. Repeated letters pack very well, so its size shows once it is
    // unpacked.
    const QByteArray large = "[\"1\",\"" + QByteArray(32 << 20, 'x') + "\"]";
    for (const bool bomb : {false, true}) {
        SCOPED_TRACE(bomb);
        const QByteArray row = bomb ? large : small;
        fake.setScript([row](const QString& sql) -> std::optional<FakeSnowflakeServer::Answer> {
            if (sql != QLatin1String("SELECT n FROM declared"))
                return std::nullopt;
            FakeSnowflakeServer::Answer answer;
            answer.columns = {{QStringLiteral("N"), QStringLiteral("fixed")}, {QStringLiteral("NAME")}};
            answer.generatedRows = 1;
            answer.generate = [row](qint64, qint64 count) { return count > 0 ? row : QByteArray(); };
            // With no rows in the answer itself, the single row has to come as a chunk and so
            // passes the size check.
            answer.inlineRows = 0;
            answer.declaredChunkSize = 4096;
            return answer;
        });
        const auto client = SnowflakeTest::connectedClient();
        ASSERT_TRUE(client);
        QBError error;
        const QStringList texts = firstColumn(*client, QStringLiteral("SELECT n FROM declared"), &error);
        if (!bomb) {
            EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
            EXPECT_EQ(texts, QStringList{QStringLiteral("1")});
            continue;
        }
        const QString message = error.localizedDescription();
        // The expected number comes from chunkLimit() itself, so the message is checked against
        // the limit in use. The check after it keeps that limit under 1 MiB for a declared size of
        // 4096, far below the 32 MiB row.
        EXPECT_TRUE(message.contains(QStringLiteral("a result chunk inflates to more than %1 bytes")
                                         .arg(SFRowset::chunkLimit(4096))))
            << message.toStdString();
        EXPECT_LT(SFRowset::chunkLimit(4096), qsizetype(1) << 20);
    }
    fake.setScript({});
}

// A result whose chunks declare no size bounds them by its own: its rows at
// the widest its columns are described, else four times what the chunks
// read so far took. A chunk inflating past that is refused at once, long
// before the general bound; chunks within it read as usual.
TEST(SnowflakeSession, AChunkDeclaringNoSizeIsBoundedByItsResult)
{
    auto& fake = SnowflakeTest::server();
    const QByteArray bomb = "[\"3\",\"" + QByteArray(32 << 20, 'x') + "\"]";
    // With a byteLength of 16 the bound is known before anything is read, so the large row can be
    // the very first, row 0. With -1 the width is not described and the bound comes from chunks
    // already read, so the large row is number 2, behind two ordinary ones. Both kinds also run
    // without a large row, to show that the bound lets normal chunks through.
    const struct {
        const char* name;
        qint64 byteLength;
        // The row of this number inflates far past the rest; -1: none does.
        qint64 bombRow;
    } cases[] = {
        {"described widths", 16, -1},
        {"described widths", 16, 0},
        {"chunks seen", -1, -1},
        {"chunks seen", -1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " bomb row " + std::to_string(c.bombRow));
        fake.setScript([&c, bomb](const QString& sql) -> std::optional<FakeSnowflakeServer::Answer> {
            if (sql != QLatin1String("SELECT n FROM undeclared"))
                return std::nullopt;
            FakeSnowflakeServer::Answer answer;
            FakeSnowflakeServer::Column name{QStringLiteral("NAME")};
            name.byteLength = c.byteLength;
            answer.columns = {{QStringLiteral("N"), QStringLiteral("fixed")}, name};
            answer.generatedRows = 3;
            // One row for each chunk, so a row's number is also its chunk's position: bombRow 2 is
            // the third chunk.
            answer.chunkRows = 1;
            answer.inlineRows = 0;
            answer.generate = [&c, bomb](qint64 first, qint64 count) {
                QByteArrayList rows;
                // Row 1, for example, is written as ["1","row 1"], and the large row takes the
                // place of the one whose number matches bombRow. With -1 none matches, since rows
                // count from 0.
                for (qint64 row = first; row < first + count; ++row)
                    rows << (row == c.bombRow ? bomb : "[\"" + QByteArray::number(row) + "\",\"row " + QByteArray::number(row) + "\"]");
                return rows.join(',');
            };
            return answer;
        });
        const auto client = SnowflakeTest::connectedClient();
        ASSERT_TRUE(client);
        QBError error;
        const QStringList texts = firstColumn(*client, QStringLiteral("SELECT n FROM undeclared"), &error);
        if (c.bombRow < 0) {
            EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
            EXPECT_EQ(texts, (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
            continue;
        }
        const QString message = error.localizedDescription();
        // The bound depends on the result, so it is read out of the message instead of being fixed
        // here. What counts is that it lies under 1 MiB.
        const QRegularExpressionMatch limit =
            QRegularExpression(QStringLiteral("a result chunk inflates to more than (\\d+) bytes")).match(message);
        ASSERT_TRUE(limit.hasMatch()) << message.toStdString();
        EXPECT_LT(limit.captured(1).toLongLong(), qint64(1) << 20);
    }
    fake.setScript({});
}

// The token runs out between the login and the statement. The client has to fetch a new one and
// send the statement again by itself: the caller sees one row, no error, and exactly one token
// request. The heartbeat then shows that the session goes on.
TEST(SnowflakeSession, AnExpiredSessionTokenIsRenewedOnce)
{
    auto& fake = SnowflakeTest::server();
    const auto client = SnowflakeTest::connectedClient();
    ASSERT_TRUE(client);
    fake.clearRequests();
    fake.expireTokenOnce();
    QBError error;
    EXPECT_EQ(firstColumn(*client, QStringLiteral("SELECT CURRENT_SESSION()"), &error).size(), 1);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    EXPECT_EQ(fake.requests("/session/token-request").size(), 1);
    EXPECT_EQ(client->snowflakeClient()->heartbeat(), 0);
}

// Unlike an expired token, an ended session cannot be renewed. The statement gives no cursor, the
// error keeps the service's code and text, and the client counts as disconnected, so that callers
// know to connect again.
TEST(SnowflakeSession, ASessionTheServiceEndedIsALostConnection)
{
    const auto client = SnowflakeTest::connectedClient();
    ASSERT_TRUE(client);
    SnowflakeTest::server().endSessions();
    QBError error;
    EXPECT_FALSE(client->executeQuery(QStringLiteral("SELECT CURRENT_SESSION()"), &error));
    EXPECT_EQ(error.code(), 390104);
    EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("User must login again"))) << error.localizedDescription().toStdString();
    EXPECT_TRUE(MorrowDatabaseClient::shouldReconnectFromError(error));
    EXPECT_FALSE(client->isConnected());
}

TEST(SnowflakeSession, ADisconnectEndsTheSessionWithTheService)
{
    auto& fake = SnowflakeTest::server();
    const auto client = SnowflakeTest::connectedClient();
    ASSERT_TRUE(client);
    fake.clearRequests();
    client->disconnect();
    EXPECT_FALSE(client->isConnected());
    // Logging out is a request of its own and has to carry the session's token, or the service
    // could not tell which session to end.
    const auto deletes = fake.requests("/session?delete=true");
    ASSERT_EQ(deletes.size(), 1);
    EXPECT_TRUE(deletes.first().headers.value("authorization").startsWith("Snowflake Token=\""));
    // After a disconnect the caller asked for, the last error also reads as a lost connection.
    EXPECT_EQ(client->lastError().localizedDescription(), QStringLiteral("Lost connection to the server."));
}

TEST(SnowflakeSession, TheLibraryLogHoldsNoSecretAndOnlyItsOwnerReadsIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString logs = folder.filePath(QStringLiteral("snowflake"));
    // The log settings below belong to the whole library, so the library is set up before they are
    // changed, and logging is made quiet again after the client is done.
    SnowflakeClient::initializeLibrary();
    SnowflakeLibrary::setEnv("SNOWFLAKE_LOG_PATH", logs.toLocal8Bit());
    SnowflakeLibrary::logSetQuiet(false);
    SnowflakeLibrary::logSetLevel(0);
    {
        auto details = SnowflakeTest::details();
        details->setExtraParameters({{QStringLiteral("Passcode"), QStringLiteral("777111")}});
        // The client lives in this inner block, so the test gives up its reference before logging
        // is switched off and the file is read.
        const auto client = std::make_shared<SnowflakeClient>(details);
        QBError error;
        ASSERT_TRUE(client->connect(&error)) << error.localizedDescription().toStdString();
        // Makes sure that the passcode really went out with the login; otherwise its absence from
        // the log would prove nothing.
        EXPECT_EQ(loginData(SnowflakeTest::server().requests("/session/v1/login-request").last())
                      .value(QStringLiteral("PASSCODE"))
                      .toString(),
                  QStringLiteral("777111"));
        firstColumn(*client, QStringLiteral("SELECT n FROM TABLE(GENERATOR(ROWCOUNT => 1500))"), &error);
    }
    SnowflakeLibrary::logSetQuiet(true);
    SnowflakeLibrary::unsetEnv("SNOWFLAKE_LOG_PATH");
    QFile log(logs + QStringLiteral("/snowflake_client.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    // Shows that the log recorded the traffic. An empty file would pass all the checks for secrets
    // below.
    EXPECT_TRUE(text.contains("/queries/v1/query-request")) << text.toStdString();
    const QByteArray password = FakeSnowflakeServer::password().toUtf8();
    // The password is looked for as typed and percent-encoded, since an address would hold the
    // encoded form. The other entries cover the passcode, both kinds of token, and the names of
    // headers that carry credentials.
    for (const QByteArray& secret : {password, QUrl::toPercentEncoding(QString::fromUtf8(password)), QByteArray("777111"),
                                     QByteArray("session-token"), QByteArray("master-token"), QByteArray("X-Sig"),
                                     QByteArray("Authorization")})
        EXPECT_FALSE(text.contains(secret)) << secret.toStdString();
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(log.fileName()).constData(), &info), 0);
    // The mask drops the file type from the mode and leaves the permissions: 0600 lets the owner
    // alone read and write the log, and 0700 lets the owner alone enter its folder.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(logs).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(SnowflakeSession, AHugeErrorMessageIsCutToItsStart)
{
    auto& fake = SnowflakeTest::server();
    fake.setScript([](const QString& sql) -> std::optional<FakeSnowflakeServer::Answer> {
        if (sql != QLatin1String("SELECT fails"))
            return std::nullopt;
        FakeSnowflakeServer::Answer answer;
        answer.errorCode = QStringLiteral("100038");
        // The useful text comes first and about four million filler letters follow, so keeping the
        // start of the message keeps its meaning.
        answer.errorMessage = QStringLiteral("Numeric value 'x' is not recognized") + QString(4 << 20, u'y');
        return answer;
    });
    const auto client = SnowflakeTest::connectedClient();
    ASSERT_TRUE(client);
    QBError error;
    EXPECT_TRUE(firstColumn(*client, QStringLiteral("SELECT fails"), &error).isEmpty());
    const QString message = error.localizedDescription();
    EXPECT_TRUE(message.startsWith(QStringLiteral("Numeric value 'x' is not recognized"))) << message.left(100).toStdString();
    // The cut message still has to be short enough to show; the exact length is left open.
    EXPECT_LT(message.size(), 5000);
    fake.setScript({});
}
