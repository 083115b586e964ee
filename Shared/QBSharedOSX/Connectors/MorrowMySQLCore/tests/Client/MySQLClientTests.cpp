/*
 * Exercises the MySQL client against a live server: connecting, pooled sessions, cell values, TLS,
 * the SSH tunnel, the catalogue queries and what gets logged. Most tests take details from
 * MySQLTest::serverDetails, change one setting and open a client with connectedClient, which gives
 * null and fills the error on failure. Statements then run through a cursor, through
 * executeNonQuery for success and row counts, or through executeQueryDetails into result sets for
 * the grid. Settings and recorded versions have to be in place before connecting, since they shape
 * the session. The tests of bit texts and definers work on plain values and need no server.
 */
#include "Client/MySQLClient.h"
#include "Client/MySQLClientResultSet.h"
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "MySQLTestSupport.h"
#include "Queries/MySQLSystemDatabaseQueries.h"
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include "Version/MySQLVersionHelper.h"

#include "MorrowLogCapture.h"
#include "MorrowTestSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Connections/QBSecurityBookmarkHelper.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowCore/SSH/MorrowSSHFingerprintHelper.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBNull.h>

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

using MySQLTest::text;

namespace {

TEST(MySQLClient, AMissingDatabaseFailsWithTheServersError)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    auto details = MySQLTest::serverDetails();
    details->setDatabase(QStringLiteral("no_such_database_here"));
    QBError error;
    EXPECT_FALSE(MySQLTest::connectedClient(details, &error));
    // Only the ending is compared: the text before it is the server's own wording, while the
    // number, 1049 for an unknown database, is stable.
    EXPECT_TRUE(error.localizedDescription().endsWith(QStringLiteral("(Error #1049)"))) << text(error.localizedDescription());
    EXPECT_EQ(error.domain(), QStringLiteral("MySQL"));
}

TEST(MySQLClient, ConnectsRecordsTheVersionAndTheTLSModeThatWorked)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    auto details = MySQLTest::serverDetails();
    details->setPort(0);
    details->setHost(QStringLiteral("127.0.0.1"));
    // Port 0 means 3306, where no test server listens.
    QBError error;
    // This attempt must fail. If a zero port were passed on as it is, the test could not tell what
    // it had reached, so the default port has to be one without a test server.
    EXPECT_FALSE(MySQLTest::connectedClient(details, &error));

    details = MySQLTest::serverDetails();
    const auto client = MySQLTest::connectedClient(details, &error);
    ASSERT_TRUE(client) << text(error.localizedDescription());
    // Connecting is what records the version, under the connection id of the details, so it can be
    // read without asking the client.
    const auto version = MySQLVersionHelper::sharedInstance().versionForIdentifier(details->connectionId());
    ASSERT_TRUE(version);
    // The text is kept whole, including the product name after the number; parsing
    // "10.11.6-MariaDB" into 10 and 11 is a separate step.
    EXPECT_TRUE(version->contains(QStringLiteral("MariaDB"))) << text(*version);
    EXPECT_FALSE(details->isMySQL4OrOlder());
    // The server was reached on this machine: the mode of the attempt that worked is recorded.
    EXPECT_TRUE(details->specifiedMySQLSSLEnforceMode()->isSpecified());
    EXPECT_EQ(client->mysqlDbc()->commentsEnabled(), 1);
    // A positive id belongs to a live session. After disconnect it is -1, so an old id cannot be
    // taken for one that is still running.
    EXPECT_GT(client->threadId(), 0);
    client->disconnect();
    EXPECT_FALSE(client->isConnected());
    EXPECT_EQ(client->threadId(), -1);
}

TEST(MySQLClient, SessionTimeZoneIsTheZonesOffset)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    auto details = MySQLTest::serverDetails();
    MySQLSessionPreferences preferences;
    // A zone without daylight saving time: the expected "+05:30" holds on whatever day the test
    // runs. The session gets the offset and not the name.
    preferences.timezone = QStringLiteral("Asia/Kolkata");
    details->setMySQLSessionPreferences(preferences);
    QBError error;
    const auto client = MySQLTest::connectedClient(details, &error);
    ASSERT_TRUE(client) << text(error.localizedDescription());
    const auto cursor = client->executeQuery(QStringLiteral("SELECT @@session.time_zone"), &error);
    // The null check comes first, because a failed query gives no cursor; next() then has to
    // succeed before a column may be read.
    ASSERT_TRUE(cursor && cursor->next(&error)) << text(error.localizedDescription());
    EXPECT_EQ(cursor->objectForColumnIndex(0), QVariant(QStringLiteral("+05:30")));
}

// Two connections to the same server, user and database with their own
// time zones each read in their own: a session made for one is never
// handed to the other from the pool, and a zone changed after connecting
// reaches the next run.
TEST(MySQLClient, APooledSessionKeepsToTheSettingsItWasMadeWith)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    // Returns the session's zone as the server sees it or, on failure, the error text. The
    // comparison then fails with the reason in its message instead of an empty string.
    const auto zoneOf = [](const std::shared_ptr<MySQLDatabaseConnectionDetails>& details) {
        QString zone;
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto cursor = client->executeQuery(QStringLiteral("SELECT @@session.time_zone"), blockError);
                if (cursor && cursor->next(blockError))
                    zone = cursor->objectForColumnIndex(0).toString();
            },
            QStringLiteral("MySQLClientTests:zone"), details, &error);
        return error.isNull() ? zone : error.localizedDescription();
    };
    // Makes new details on each call, equal in server, user and database and different only in the
    // zone.
    const auto inZone = [](const QString& name) {
        auto details = MySQLTest::serverDetails();
        MySQLSessionPreferences preferences;
        preferences.timezone = name;
        details->setMySQLSessionPreferences(preferences);
        return details;
    };
    const auto kolkata = inZone(QStringLiteral("Asia/Kolkata"));
    const auto utc = inZone(QStringLiteral("UTC"));
    // The order is the test. After the first call a +05:30 session can lie idle in the pool, so
    // the second would read +05:30 if the zone were ignored when picking a session. The third
    // checks the same the other way round.
    EXPECT_EQ(zoneOf(kolkata).toStdString(), "+05:30");
    EXPECT_EQ(zoneOf(utc).toStdString(), "+00:00");
    EXPECT_EQ(zoneOf(kolkata).toStdString(), "+05:30");
    MySQLSessionPreferences changed;
    changed.timezone = QStringLiteral("Asia/Kathmandu");
    // Changed on details that already have a pooled session. The next run must read +05:45, so
    // that older session may not be used as it stands.
    kolkata->setMySQLSessionPreferences(changed);
    EXPECT_EQ(zoneOf(kolkata).toStdString(), "+05:45");
    // Both have sessions in the pool by now; they are released here so that none stay open after
    // the test.
    for (const auto& details : {kolkata, utc})
        MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(details);
}

// A saved connection whose password is stale gets no session that another,
// with the current password, left in the pool: it is refused as the server
// refuses it.
TEST(MySQLClient, AStalePasswordGetsNoPooledSessionOfTheCurrentOne)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto current = MySQLTest::serverDetails();
    const auto stale = MySQLTest::serverDetails();
    // Adding to the current password makes a wrong one whatever the server's real password is;
    // everything else in the two details is alike.
    stale->setPassword(current->password() + QStringLiteral("-stale"));
    // Runs a trivial statement through the pool and hands back the error, which is null when a
    // session was obtained and the statement ran.
    const auto run = [](const std::shared_ptr<MySQLDatabaseConnectionDetails>& details) {
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                client->executeNonQuery(QStringLiteral("SELECT 1"), blockError);
            },
            QStringLiteral("MySQLClientTests:password"), details, &error);
        return error;
    };
    ASSERT_TRUE(run(current).isNull());
    // The precondition of the test: an idle session is waiting. Without one the refusal below
    // would say nothing about the pool.
    ASSERT_EQ(MorrowDatabaseConnectionPool::idleConnectionCount(*current), 1);
    const QBError refused = run(stale);
    EXPECT_FALSE(refused.isNull());
    EXPECT_TRUE(refused.localizedDescription().contains(QStringLiteral("Access denied"))) << MySQLTest::text(refused.localizedDescription());
    // Still one: the refused attempt neither took the idle session nor threw it away.
    EXPECT_EQ(MorrowDatabaseConnectionPool::idleConnectionCount(*current), 1);
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(current);
}

// Each value as the cursor gives it and as the grid's row stores it.
// The grid's edits check that each UPDATE and DELETE hit one row: an
// UPDATE to the values a row holds already still found it.
TEST(MySQLClient, AStatementTellsHowManyRowsItFound)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const QString table = MySQLTest::uniqueName(QStringLiteral("changes"));
    QBError error;
    const auto client = MySQLTest::connectedClient(MySQLTest::serverDetails(), &error);
    ASSERT_TRUE(client) << text(error.localizedDescription());
    ASSERT_TRUE(client->executeNonQuery(QStringLiteral("CREATE TABLE %1 (v TEXT)").arg(table)));
    // The cases run in order on one table, each on what the last one left. The INSERT makes a, b,
    // b. Setting b to b finds 2 rows though nothing changes, where a count of altered rows would
    // be 0. LIMIT 1 turns one b into c, "none" matches 0 rows, and the DELETE removes the a and
    // the remaining b, so 2.
    const struct {
        QString statement;
        // nullopt stands for a statement that fails, which is not the same as one that succeeds
        // and finds 0 rows.
        std::optional<qint64> changed;
    } cases[] = {
        {QStringLiteral("INSERT INTO %1 VALUES ('a'), ('b'), ('b')"), 3},
        {QStringLiteral("UPDATE %1 SET v = 'b' WHERE v = 'b'"), 2},
        {QStringLiteral("UPDATE %1 SET v = 'c' WHERE v = 'b' LIMIT 1"), 1},
        {QStringLiteral("UPDATE %1 SET v = 'd' WHERE v = 'none'"), 0},
        {QStringLiteral("DELETE FROM %1 WHERE v <> 'c'"), 2},
        {QStringLiteral("UPDATE %1 SET no_such_column = 1"), std::nullopt},
    };
    for (const auto& row : cases) {
        const QString statement = row.statement.arg(table);
        SCOPED_TRACE(text(statement));
        EXPECT_EQ(client->executeNonQuery(statement), row.changed.has_value());
        // After the failing statement the count must be nullopt and not the 2 left over from the
        // DELETE before it.
        EXPECT_EQ(client->changedRowCount(), row.changed);
    }
    client->executeNonQuery(QStringLiteral("DROP TABLE %1").arg(table));
}

// One row with a column for each awkward kind of value is read twice, through the cursor and
// through the grid's result set, and both must agree with the same list of expected values.
TEST(MySQLClientResultSet, ValuesKeepTheirExactForm)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const QString table = MySQLTest::uniqueName(QStringLiteral("kinds"));
    ASSERT_TRUE(MySQLTest::runAsAdmin(
                    {QStringLiteral("CREATE TABLE %1 (z INT(5) ZEROFILL, b12 BIT(12), b1 BIT(1), p POINT, "
                                    "t BLOB, f BLOB, d DECIMAL(65,30), u BIGINT UNSIGNED, i BIGINT, v VARCHAR(10), dt DATETIME, n INT)")
                         .arg(table),
                     QStringLiteral("INSERT INTO %1 VALUES (42, 0x0A5, b'1', ST_GeomFromText('POINT(1.5 2)', 4326), 'abc', 0xFF, "
                                    "'12345678901234567890123456789012345.123456789012345678901234567891', "
                                    "18446744073709551615, -9223372036854775808, 'h\u00e9', '2024-02-29 13:14:15', NULL)")
                         .arg(table)})
                    .isNull());
    // In the order of the table's columns, since SELECT * returns them so. A ZEROFILL column is
    // text, or 00042 would lose its zeros, and BIT(12) keeps all twelve digits. The blob 'abc'
    // reads as text, while the byte FF is not valid UTF-8 and stays bytes. The decimal has 35 + 30
    // = 65 digits, far beyond a double, and the largest BIGINT UNSIGNED does not fit a qint64, so
    // both are QBDecimal.
    const QVariantList expected{
        QStringLiteral("00042"),
        QStringLiteral("000010100101"),
        QVariant(true),
        QStringLiteral("POINT (1.5 2)"),
        QStringLiteral("abc"),
        QByteArray("\xff", 1),
        QVariant::fromValue(*QBDecimal::fromString(u"12345678901234567890123456789012345.123456789012345678901234567891")),
        QVariant::fromValue(*QBDecimal::fromString(u"18446744073709551615")),
        qint64(std::numeric_limits<qint64>::min()),
        QStringLiteral("h\u00e9"),
        QStringLiteral("2024-02-29 13:14:15"),
        QBNull(),
    };
    const QString select = QStringLiteral("SELECT * FROM %1").arg(table);

    QBError error;
    const auto client = MySQLTest::connectedClient(MySQLTest::serverDetails(), &error);
    ASSERT_TRUE(client) << text(error.localizedDescription());
    {
        // The cursor lives in a block of its own, so it is let go before the same client runs the
        // next statement.
        const auto cursor = client->executeQuery(select, &error);
        ASSERT_TRUE(cursor && cursor->next(&error)) << text(error.localizedDescription());
        // A SELECT changes nothing and reports -1, which keeps it apart from an UPDATE that found
        // 0 rows.
        EXPECT_EQ(cursor->numberOfAffectedRows(), -1);
        for (qsizetype column = 0; column < expected.size(); ++column) {
            const QVariant value = cursor->objectForColumnIndex(quint64(column));
            EXPECT_EQ(value, expected.at(column)) << "cursor column " << column;
            // Two variants of different number types can compare equal, so the type is checked as
            // well: a qint64 that arrived as a double would pass the line above.
            EXPECT_EQ(value.metaType(), expected.at(column).metaType()) << "cursor column " << column;
        }
        EXPECT_FALSE(cursor->next(&error));
    }
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    // The second way to the same data. The range starts at 0 and is as long as the statement, so
    // it covers the whole text.
    client->executeQueryDetails({QBQueryDetails::detailsWithQuery(select, 0, QBRange{0, select.size()})}, holder, {}, &error);
    ASSERT_TRUE(error.isNull()) << text(error.localizedDescription());
    const auto set = holder->resultSets().first();
    for (qsizetype column = 0; column < expected.size(); ++column) {
        const QVariant cell = set->cellAt(0, quint64(column));
        EXPECT_EQ(cell, expected.at(column)) << "grid column " << column;
        // For the grid the kind of number is compared and not the exact type, as the cell is read
        // back from the stored row.
        EXPECT_EQ(QBVariant::numberKind(cell), QBVariant::numberKind(expected.at(column))) << "grid column " << column;
    }

    // An UPDATE has no columns and counts its rows.
    const auto update = client->executeQuery(QStringLiteral("UPDATE %1 SET n = 1").arg(table), &error);
    ASSERT_TRUE(update) << text(error.localizedDescription());
    // Without columns there is nothing to step through, so next() is false at once. The count is 1
    // because the table holds a single row.
    EXPECT_EQ(update->columnCount(), 0u);
    EXPECT_FALSE(update->next(&error));
    EXPECT_EQ(update->numberOfAffectedRows(), 1);
}

// The fields name the table and database the rows came from, whatever
// database the session is in: a query tab's grid edits that table.
TEST(MySQLClientResultSet, ARowsTableIsNamedByItsFields)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const QString table = MySQLTest::uniqueName(QStringLiteral("source"));
    const QString other = MySQLTest::uniqueName(QStringLiteral("source_other"));
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, v INT)").arg(table),
                                       QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY)").arg(other),
                                       QStringLiteral("INSERT INTO %1 VALUES (1, 2)").arg(table),
                                       QStringLiteral("INSERT INTO %1 VALUES (1)").arg(other),
                                       QStringLiteral("CREATE VIEW %1_view AS SELECT id, v FROM %1").arg(table)})
                    .isNull());
    const auto details = MySQLTest::serverDetails();
    const QString database = details->database();
    QBError error;
    const auto client = MySQLTest::connectedClient(details, &error);
    ASSERT_TRUE(client) << text(error.localizedDescription());
    // The path is empty unless the rows come from one table: a constant has none and a join has
    // two. Aliases for the table and its columns do not hide the real name, a computed column
    // beside v does not disturb it, and a view is named itself, not the table beneath it.
    const struct {
        QString statement;
        QStringList path;
    } cases[] = {
        {QStringLiteral("SELECT * FROM %1"), {database, table}},
        {QStringLiteral("SELECT x.v AS w, x.id FROM %1 x"), {database, table}},
        {QStringLiteral("SELECT v, v + 1 FROM %1"), {database, table}},
        {QStringLiteral("SELECT 1 + 1"), {}},
        {QStringLiteral("SELECT a.id, b.id FROM %1 a JOIN %2 b USING (id)"), {}},
        {QStringLiteral("SELECT * FROM %1_view"), {database, table + QStringLiteral("_view")}},
    };
    // From another database the same.
    ASSERT_TRUE(client->executeNonQuery(QStringLiteral("USE information_schema")));
    for (const auto& row : cases) {
        // Plain replacement is used because most of the statements have no %2, which a
        // two-argument arg() would complain about. The names are qualified with the database
        // because the session has moved to another one.
        const QString statement = QString(row.statement).replace(QStringLiteral("%1"), database + u'.' + table)
                                      .replace(QStringLiteral("%2"), database + u'.' + other);
        SCOPED_TRACE(text(statement));
        const auto cursor = client->executeQuery(statement, &error);
        ASSERT_TRUE(cursor) << text(error.localizedDescription());
        EXPECT_EQ(cursor->sourceTablePath(), row.path);
    }
    // The statements run in list order, so the view goes before the table it reads.
    MySQLTest::runAsAdmin({QStringLiteral("DROP VIEW %1_view").arg(table), QStringLiteral("DROP TABLE %1, %2").arg(table, other)});
}

TEST(MySQLClientResultSet, BitsAndDetectedTexts)
{
    // The length is passed because the first byte is zero and would end a C string. The bytes 00
    // A5 are 0000 0000 1010 0101, of which the lowest twelve bits are kept: 0000 1010 0101.
    EXPECT_EQ(MySQLClientResultSet::bitText("\x00\xa5", 2, 12), QStringLiteral("000010100101"));
    // 05 is 0000 0101; with a width of 3 only 101 remains, without the padding of the byte.
    EXPECT_EQ(MySQLClientResultSet::bitText("\x05", 1, 3), QStringLiteral("101"));
    // Latin-1 bytes that are not UTF-8 still become readable text.
    const QByteArray latin = QStringLiteral("Caf\u00e9 cr\u00e8me br\u00fbl\u00e9e, d\u00e9j\u00e0 vu").toLatin1();
    // In Latin-1 each accented letter is a single byte. Followed by a plain letter or a space it
    // cannot be a UTF-8 sequence, so the encoding has to be found from the bytes.
    EXPECT_EQ(MySQLClientResultSet::detectedText(latin.constData(), latin.size()),
              QStringLiteral("Caf\u00e9 cr\u00e8me br\u00fbl\u00e9e, d\u00e9j\u00e0 vu"));
}

// Connects twice as a user whose password has expired, first with a delegate that gives no new
// password and then with one that does, and finally logs in afresh to see what the server stored.
TEST(MySQLClient, AnExpiredPasswordIsReplacedExactly)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const QString user = MySQLTest::uniqueName(QStringLiteral("expired"));
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE USER '%1'@'127.0.0.1' IDENTIFIED BY 'old'").arg(user),
                                       QStringLiteral("ALTER USER '%1'@'127.0.0.1' PASSWORD EXPIRE").arg(user)})
                    .isNull());
    auto details = MySQLTest::serverDetails(false);
    details->setUsername(user);
    details->setPassword(QStringLiteral("old"));
    // Holds a quote and a backslash, which both have a meaning inside an SQL string. Escaped
    // wrongly, the statement would fail or set another password than the one typed.
    const QString newPassword = QStringLiteral("it's a \\ new one");

    // Without an answer the connection is refused.
    auto refused = std::make_shared<MySQLTest::NewPasswordDelegate>(QString());
    QBError error;
    // Made directly instead of through connectedClient, because the test chooses the delegate that
    // connect() asks for the new password.
    auto client = std::static_pointer_cast<MySQLClient>(details->createNewClient());
    EXPECT_FALSE(client->connect(&error, refused));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("An new password must be set before a connection can be made."));

    auto delegate = std::make_shared<MySQLTest::NewPasswordDelegate>(newPassword);
    client = std::static_pointer_cast<MySQLClient>(details->createNewClient());
    // Cleared, so that the message of the refused attempt is not printed for this one.
    error = QBError();
    ASSERT_TRUE(client->connect(&error, delegate)) << text(error.localizedDescription());
    EXPECT_EQ(delegate->asked(), 1);
    // The client goes on with the new password; the old one would no longer open a session.
    EXPECT_EQ(client->mysqlDbc()->password(), newPassword);

    // A separate login is the real proof: it works only if the server stored exactly the text that
    // was typed, with its quote and backslash.
    details->setPassword(newPassword);
    const auto again = MySQLTest::connectedClient(details, &error);
    EXPECT_TRUE(again) << text(error.localizedDescription());
    MySQLTest::runAsAdmin({QStringLiteral("DROP USER '%1'@'127.0.0.1'").arg(user)});
}

// Four setups, all with TLS required: the right CA as a file, the same CA only as stored data, a
// wrong CA, and no CA at all. The first two must connect and the last two must not.
TEST(MySQLClient, TLSWithTheTestCAIsEncryptedAndAWrongCAFails)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const QString caPath = qEnvironmentVariable("MORROW_TEST_MYSQL_CA");
    ASSERT_FALSE(caPath.isEmpty()) << "mariadb.sh exports the test CA";
    // The connection window keeps a bookmark of every file the user picks.
    ASSERT_TRUE(QBSecurityBookmarkHelper::saveBookmark(QUrl::fromLocalFile(caPath)));
    auto details = MySQLTest::serverDetails();
    MySQLSSLDetails ssl;
    ssl.sslCACertificateFilePath = caPath;
    ssl.enforceSSLMode = MySQLSSLEnforceChoiceRequired;
    details->setSslDetails(ssl);
    QBError error;
    const auto client = MySQLTest::connectedClient(details, &error);
    ASSERT_TRUE(client) << text(error.localizedDescription());
    // The server gives the name in column 0 and the value in column 1. The value is empty for a
    // session without TLS, so the prefix shows that this one is encrypted; it leaves the minor
    // version of TLS open.
    const auto cursor = client->executeQuery(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_version'"), &error);
    ASSERT_TRUE(cursor && cursor->next(&error));
    EXPECT_TRUE(cursor->stringForColumnIndex(1).value_or(QString()).startsWith(QStringLiteral("TLSv1."))) << text(cursor->stringForColumnIndex(1).value_or(QString()));
    EXPECT_EQ(details->specifiedMySQLSSLEnforceMode()->sslEnforceMode(), 1);

    // Only the stored copy of the CA: a private file that is gone afterwards.
    MySQLSSLDetails copyOnly;
    QFile ca(caPath);
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly));
    // No path is set here, so the certificate can come only from these bytes.
    copyOnly.sslCACertificateData = ca.readAll();
    copyOnly.enforceSSLMode = MySQLSSLEnforceChoiceRequired;
    auto fromCopy = MySQLTest::serverDetails();
    fromCopy->setSslDetails(copyOnly);
    EXPECT_TRUE(MySQLTest::connectedClient(fromCopy, &error)) << text(error.localizedDescription());

    // Another CA, or none (the system's store does not know this one): no
    // connection with TLS required, and no plain one either.
    ASSERT_TRUE(QBSecurityBookmarkHelper::saveBookmark(QUrl::fromLocalFile(qEnvironmentVariable("MORROW_TEST_MYSQL_WRONG_CA"))));
    for (const QString& otherCA : {qEnvironmentVariable("MORROW_TEST_MYSQL_WRONG_CA"), QString()}) {
        auto wrong = MySQLTest::serverDetails();
        MySQLSSLDetails other;
        other.sslCACertificateFilePath = otherCA;
        other.enforceSSLMode = MySQLSSLEnforceChoiceRequired;
        wrong->setSslDetails(other);
        // Cleared in each round, so the code checked below belongs to this attempt and not to the
        // one before.
        error = QBError();
        EXPECT_FALSE(MySQLTest::connectedClient(wrong, &error)) << text(otherCA);
        // 2026 is the client library's number for a TLS failure. It shows that the connection
        // ended there and not, say, at a refused login.
        EXPECT_EQ(error.code(), 2026) << text(error.localizedDescription());
    }
}

// Registers the SSH server's host key first, then connects through the tunnel and checks that
// queries work and that the session inside is still encrypted by TLS.
TEST(MySQLClient, ReachesTheServerThroughTheSSHTunnel)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    MORROW_REQUIRE_SERVER("MORROW_TEST_SSH");
    const QString ssh = MorrowTest::serverAddress("MORROW_TEST_SSH");
    QFile hostKey(qEnvironmentVariable("MORROW_TEST_SSH_HOST_KEY"));
    ASSERT_TRUE(hostKey.open(QIODevice::ReadOnly));
    // A public key file is one line: the type, the key in base64 and perhaps a comment.
    // simplified() removes the line end and repeated spaces, so field 0 is the type and field 1
    // the key.
    const QList<QByteArray> fields = hostKey.readAll().simplified().split(' ');
    ASSERT_GE(fields.size(), 2);
    // The fingerprint is taken over the decoded key, not over its base64 text, as SSH tools do.
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromBase64(fields.at(1)), QCryptographicHash::Sha256);
    // Has to happen before connecting, so that the host key is known when the tunnel opens. The
    // entry is the key type followed by the digest as hex pairs with colons, and it is stored for
    // this host and port.
    MorrowSSHFingerprintHelper::SSHTunnelAddKey(QString::fromLatin1(fields.at(0)) + QStringLiteral(" sha256:")
                                                    + QString::fromLatin1(digest.toHex(':')),
                                                ssh.section(u':', 0, 0), ssh.section(u':', 1).toLongLong());
    auto details = MySQLTest::serverDetails();
    auto model = std::make_shared<MorrowSSHTunnelModel>();
    // The address is "host:port": section 0 is the host, and what follows the first colon is the
    // port.
    model->setSshHost(ssh.section(u':', 0, 0));
    model->setSshPort(ssh.section(u':', 1).toLongLong());
    model->setSshUsername(qEnvironmentVariable("MORROW_TEST_SSH_USER"));
    model->setSshPassword(qEnvironmentVariable("MORROW_TEST_SSH_PASSWORD"));
    details->setSshTunnelModel(model);
    // "Try TLS" keeps to TLS through the tunnel: the test CA verifies the
    // server's certificate, which names 127.0.0.1, the tunnel's end.
    QFile ca(qEnvironmentVariable("MORROW_TEST_MYSQL_CA"));
    ASSERT_TRUE(ca.open(QIODevice::ReadOnly)) << "mariadb.sh exports the test CA";
    MySQLSSLDetails ssl;
    ssl.sslCACertificateFilePath = ca.fileName();
    // The file was opened above, so its bytes can be read here; the details carry both the path
    // and a copy of the contents.
    ssl.sslCACertificateData = ca.readAll();
    details->setSslDetails(ssl);
    auto client = std::static_pointer_cast<MySQLClient>(details->createNewClient());
    QBError error;
    ASSERT_TRUE(client->connect(&error, std::make_shared<MySQLTest::NewPasswordDelegate>(QString())))
        << text(error.localizedDescription());
    const auto cursor = client->executeQuery(QStringLiteral("SELECT 7"), &error);
    ASSERT_TRUE(cursor && cursor->next(&error));
    EXPECT_EQ(cursor->objectForColumnIndex(0), QVariant(qint64(7)));
    // Reads the result to its end before the next statement runs on the same client. The errors of
    // these steps are of no interest, hence the null.
    while (cursor->next(nullptr)) {
    }
    const auto status = client->executeQuery(QStringLiteral("SHOW SESSION STATUS LIKE 'Ssl_version'"), &error);
    ASSERT_TRUE(status && status->next(&error));
    EXPECT_FALSE(status->stringForColumnIndex(1).value_or(QString()).isEmpty()) << "the session through the tunnel is not encrypted";
    while (status->next(nullptr)) {
    }
    // The description of the connection ends with that of its tunnel, so a user can tell it from a
    // direct connection to the same server.
    EXPECT_TRUE(details->description().endsWith(model->description()));
}

// Every catalogue query of both lists, filled as callers fill them, runs on
// the server; templates for new objects are scripts and are left out.
TEST(MySQLSystemDatabaseQueries, EveryQueryOfBothRoadsRunsOnTheServer)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const QString table = MySQLTest::uniqueName(QStringLiteral("catalogue"));
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, note TEXT)").arg(table)}).isNull());
    // The same titles are run twice, once on the main road and once as if the server were MySQL 4.
    // Details are made anew in each round, so the version recorded in the second belongs to that
    // round's connection id only.
    for (const bool mySQL4 : {false, true}) {
        SCOPED_TRACE(mySQL4 ? "MySQL 4" : "main");
        auto details = MySQLTest::serverDetails();
        // Recorded before connecting: once a client has connected, the server's real version would
        // be on record and the main road would be taken.
        if (mySQL4)
            MySQLVersionHelper::sharedInstance().setVersion(QStringLiteral("4.1.22"), details->connectionId());
        QBError error;
        const auto client = MySQLTest::connectedClient(details, &error);
        ASSERT_TRUE(client) << text(error.localizedDescription());
        // A recorded version of this launch is kept: the MySQL 4 road stays.
        EXPECT_EQ(details->isMySQL4OrOlder(), mySQL4);
        // The same database and table appear in several forms, because a query may need a name as
        // a quoted text, as a quoted identifier or as a path of both.
        const QHash<QString, MorrowQueryTemplateValue> values{
            {QStringLiteral("DATABASE_NAME"), MorrowQueryTemplateValue::literal(details->database())},
            {QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(table)},
            {QStringLiteral("CHARACTER_SET"), MorrowQueryTemplateValue::literal(QStringLiteral("utf8mb4"))},
            {QStringLiteral("DATABASE_IDENTIFIER"), MorrowQueryTemplateValue::identifier(details->database())},
            {QStringLiteral("TABLE_IDENTIFIER"), MorrowQueryTemplateValue::identifier(table)},
            {QStringLiteral("TABLE_PATH"), MorrowQueryTemplateValue::objectPath({details->database(), table})},
        };
        const auto queries = details->queryLoader();
        // The titles come from one resource and are looked up through the details' loader in both
        // rounds, so a title that one of the roads could not answer fails the test.
        const auto titles = QBSystemDatabaseQueryHelper::queriesFromResource(MySQLSystemDatabaseQueries::resource)->keys();
        for (const QString& title : titles) {
            if (title.startsWith(QStringLiteral("New")))
                continue;
            const std::optional<QString> query = queries->queryByTitle(title);
            ASSERT_TRUE(query && !query->isEmpty()) << text(title);
            const std::optional<QString> sql = MorrowQueryTemplate::fill(*query, values, *details->escaper(), &error);
            ASSERT_TRUE(sql) << text(title) << ": " << text(error.localizedDescription());
            // An EXPECT and not an ASSERT: the loop goes on, so one run reports all queries that
            // the server rejects.
            EXPECT_TRUE(client->executeNonQuery(*sql, &error)) << text(title) << ": " << text(error.localizedDescription());
        }
        // Makes sure that the rounds really differ: only the road for old servers lists tables
        // with SHOW. Without this both could run the same queries and still pass.
        EXPECT_EQ(queries->queryByTitle(QStringLiteral("ListTables")).value_or(QString()).startsWith(QStringLiteral("SHOW")),
                  mySQL4);
    }
}

} // namespace

// A failed statement may hold data or a secret: the log names its number and
// length, never its text.
TEST(MySQLClient, AFailedStatementIsLoggedByNumberAndLength)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    QBError error;
    const auto client = MySQLTest::connectedClient(MySQLTest::serverDetails(), &error);
    ASSERT_TRUE(client) << text(error.localizedDescription());
    const QString first = QStringLiteral("SELECT 1");
    const QString failing = QStringLiteral("INSERT INTO no_such_table_here VALUES ('secret-4711')");
    // Starts after connecting, so it gathers the messages of the statements and not those of the
    // login.
    MorrowTest::LogCapture log;
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    // The two statements are given as parts of one text: the first takes 8 characters from
    // position 0, so the second starts at 9, after one separating character.
    client->executeQueryDetails({QBQueryDetails::detailsWithQuery(first, 0, QBRange{0, first.size()}),
                                 QBQueryDetails::detailsWithQuery(failing, 0, QBRange{first.size() + 1, failing.size()})},
                                holder, {}, &error);
    EXPECT_FALSE(error.isNull());
    const QString lines = log.messages().join(u'\n');
    EXPECT_FALSE(lines.contains(QStringLiteral("secret-4711"))) << text(lines);
    // The statement is found again by its place in the run and its length; both can be logged
    // without giving away its contents.
    EXPECT_TRUE(lines.contains(QStringLiteral("Statement 2 of 2 (%1 characters) failed.").arg(failing.size()))) << text(lines);

    // What a log keeps of a duplicate key: number and SQLSTATE, not the value.
    ASSERT_TRUE(client->executeNonQuery(QStringLiteral("CREATE TEMPORARY TABLE once (k VARCHAR(20) PRIMARY KEY)"), &error));
    ASSERT_TRUE(client->executeNonQuery(QStringLiteral("INSERT INTO once VALUES ('secret-4712')"), &error));
    EXPECT_FALSE(client->executeNonQuery(QStringLiteral("INSERT INTO once VALUES ('secret-4712')"), &error));
    // The user still sees the server's full message with the value in it; only the summary meant
    // for logs leaves it out.
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("secret-4712")));
    EXPECT_EQ(error.logSummary(), QStringLiteral("MySQL error 1062 (SQLSTATE 23000)"));
}


// A column the completion list offers is quoted only where the server would
// not read it bare: every keyword of the connector's list, written as the
// completion writes it, names a column the server creates and reads back
// (date, status, type stay bare), and the words it refuses are quoted.
TEST(MySQLClient, CompletedColumnsAreQuotedOnlyWhereTheServerNeedsIt)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    QBError error;
    const auto client = MySQLTest::connectedClient(MySQLTest::serverDetails(), &error);
    ASSERT_TRUE(client) << text(error.localizedDescription());
    const auto escaper = client->mysqlDbc()->escaper();
    const QStringList keywords = MySQLDatabaseConnectionDetails::keywordsHelper().keywords();
    // Guards against a keyword list that failed to load or was cut short, with which the checks
    // below would pass while testing little.
    ASSERT_GT(keywords.size(), 400);
    QStringList bare;
    QStringList columns;
    for (const QString& keyword : keywords) {
        const QString written = escaper->escapeObjectWhereNeeded(keyword.toLower());
        // Unchanged means that the escaper found no quotes necessary. These words are collected,
        // as they are the ones that the server must understand bare.
        if (written == keyword.toLower())
            bare.append(written);
        // The default of 1 lets a single INSERT without values fill every column with a known
        // number.
        columns.append(written + QStringLiteral(" int DEFAULT 1"));
    }
    // A word passes if it stays bare or is not in the keyword list at all; one that is listed but
    // comes out quoted fails.
    for (const char* word : {"date", "status", "type", "value", "level", "comment", "name"})
        EXPECT_TRUE(bare.contains(QLatin1String(word)) || !keywords.contains(QLatin1String(word), Qt::CaseInsensitive)) << word;
    EXPECT_EQ(escaper->escapeObjectWhereNeeded(QStringLiteral("order")), QStringLiteral("`order`"));
    const QString table = MySQLTest::uniqueName(QStringLiteral("completed_words"));
    // All words go into one CREATE TABLE, so a single word left bare that the server refuses makes
    // the whole statement fail.
    ASSERT_TRUE(client->executeNonQuery(QStringLiteral("CREATE TEMPORARY TABLE %1 (%2)").arg(table, columns.join(u',')), &error))
        << text(error.localizedDescription());
    ASSERT_TRUE(client->executeNonQuery(QStringLiteral("INSERT INTO %1 () VALUES ()").arg(table), &error))
        << text(error.localizedDescription());
    // Read back as the column, not as something the word means bare.
    for (const QString& word : std::as_const(bare)) {
        // Puts the word where a completion may end up: after a table alias, in an expression, in
        // WHERE and in ORDER BY.
        const auto read = client->executeQuery(
            QStringLiteral("SELECT c.%1, %1 + 1 FROM %2 c WHERE %1 = 1 ORDER BY %1").arg(word, table), &error);
        ASSERT_TRUE(read && read->next()) << text(word) << ": " << text(error.localizedDescription());
        // The column holds 1, so the expression gives 2 when the word was read as the column.
        EXPECT_EQ(read->objectForColumnIndex(1).toLongLong(), 2) << text(word);
    }
}

TEST(MySQLClient, TheDefinerIsTakenOutInEitherQuoting)
{
    // The clause goes together with one space, so a single space remains. Spaces around the equals
    // sign are allowed, and the doubled backtick in `we``ird` does not end the name. In the fourth
    // case DEFINER= stands inside a string of the body and must stay. A null statement gives an
    // empty one.
    const struct {
        QString statement;
        QString expected;
    } cases[] = {
        {QStringLiteral("CREATE DEFINER=`root`@`%` PROCEDURE `p`() SELECT 1"), QStringLiteral("CREATE PROCEDURE `p`() SELECT 1")},
        // The server's form of a routine made in ANSI_QUOTES mode.
        {QStringLiteral("CREATE DEFINER=\"morrow\"@\"127.0.0.1\" PROCEDURE \"p\"() SELECT 1"),
         QStringLiteral("CREATE PROCEDURE \"p\"() SELECT 1")},
        {QStringLiteral("CREATE DEFINER = `we``ird`@`h` FUNCTION f() RETURNS INT RETURN 1"),
         QStringLiteral("CREATE FUNCTION f() RETURNS INT RETURN 1")},
        {QStringLiteral("CREATE PROCEDURE p() SELECT 'DEFINER=`x`'"), QStringLiteral("CREATE PROCEDURE p() SELECT 'DEFINER=`x`'")},
        {QString(), QStringLiteral("")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MySQLClient::removeDefinerFromStatement(c.statement), c.expected) << text(c.statement);
}

// A definer kept goes in the dump tool's versioned comment, quoted as the
// server quoted it; one read as "user@host" is split at its last @.
TEST(MySQLClient, TheDefinerIsKeptInAVersionedComment)
{
    // The clause keeps its place and its quotes and is only wrapped; a statement without one, even
    // if its body mentions DEFINER=, comes back unchanged.
    const struct {
        QString statement;
        QString expected;
    } cases[] = {
        {QStringLiteral("CREATE DEFINER=`magento`@`%` TRIGGER t BEFORE INSERT ON a FOR EACH ROW SET @x = 1"),
         QStringLiteral("CREATE /*!50017 DEFINER=`magento`@`%`*/ TRIGGER t BEFORE INSERT ON a FOR EACH ROW SET @x = 1")},
        {QStringLiteral("CREATE DEFINER=\"morrow\"@\"127.0.0.1\" TRIGGER \"t\" BEFORE INSERT ON \"a\" FOR EACH ROW SET @x = 1"),
         QStringLiteral("CREATE /*!50017 DEFINER=\"morrow\"@\"127.0.0.1\"*/ TRIGGER \"t\" BEFORE INSERT ON \"a\" FOR EACH ROW SET @x = 1")},
        {QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON a FOR EACH ROW SET @x = 'DEFINER=`x`'"),
         QStringLiteral("CREATE TRIGGER t BEFORE INSERT ON a FOR EACH ROW SET @x = 'DEFINER=`x`'")},
    };
    // The number passed here becomes the version in the comment: a server at least that new runs
    // the contents, an older one skips them.
    for (const auto& c : cases)
        EXPECT_EQ(MySQLClient::definerAsVersionedComment(c.statement, 50017), c.expected) << text(c.statement);
    // The name itself holds an @. Split at the last one, the user is we`ird@x and the host is %,
    // and the backtick is doubled inside the quotes.
    EXPECT_EQ(MySQLClient::definerClause(QStringLiteral("we`ird@x@%"), 50013), QStringLiteral("/*!50013 DEFINER=`we``ird@x`@`%`*/"));
    // Without a definer there is no clause at all, not an empty comment.
    EXPECT_EQ(MySQLClient::definerClause(QString(), 50013), QString());
}
