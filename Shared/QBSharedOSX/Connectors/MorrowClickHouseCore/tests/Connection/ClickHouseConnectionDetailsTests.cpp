/*
 * Checks what the ClickHouse connection details derive from their settings, without contacting a
 * server: the SELECT text for a table, the pool identifier and description, equality, the TLS
 * default and the way a script is split. Most tests start from makeDetails and change one setting
 * at a time, then compare the exact strings or flags that come out.
 */
#include "Connection/ClickHouseDatabaseConnectionDetails.h"

#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>

#include <gtest/gtest.h>

namespace {

// Database, password and TLS choice stay unset, so a test that does not set them sees the
// defaults.
std::shared_ptr<ClickHouseDatabaseConnectionDetails> makeDetails(const QString& host, const QString& user, quint64 port)
{
    auto details = std::make_shared<ClickHouseDatabaseConnectionDetails>();
    details->setHost(host);
    details->setUsername(user);
    details->setPort(port);
    return details;
}

} // namespace

TEST(ClickHouseConnectionDetails, SelectLoaderQuotesEachPathPart)
{
    auto details = makeDetails(QStringLiteral("db1"), QStringLiteral("u"), 9000);
    // Plain names stay bare; backticks appear only where a part needs them. In the third case
    // below, the name x.y z holds a dot and a space, and without quotes the dot would read as
    // another step in the path.
    EXPECT_EQ(details->queryLoaderForSelectFrom({QStringLiteral("analytics"), QStringLiteral("events")}, false, 1000)
                  ->loadQuery().value_or(QString()),
              QStringLiteral("SELECT * FROM analytics.events LIMIT 1000"));
    // A limit of 0 means no LIMIT clause, not LIMIT 0, which would return no rows.
    EXPECT_EQ(details->queryLoaderForSelectFrom({QStringLiteral("analytics"), QStringLiteral("events")}, false, 0)
                  ->loadQuery().value_or(QString()),
              QStringLiteral("SELECT * FROM analytics.events"));
    EXPECT_EQ(details->queryLoaderForSelectFrom({QStringLiteral("a"), QStringLiteral("x.y z")}, false, 5)->loadQuery().value_or(QString()),
              QStringLiteral("SELECT * FROM a.`x.y z` LIMIT 5"));
    // The limit goes into the statement, never into the name.
    EXPECT_EQ(details->queryLoaderForSelectFrom({QStringLiteral("a"), QStringLiteral("t%2")}, false, 1000)->loadQuery().value_or(QString()),
              QStringLiteral("SELECT * FROM a.`t%2` LIMIT 1000"));
}

TEST(ClickHouseConnectionDetails, IdentityNamesNoPassword)
{
    auto details = makeDetails(QStringLiteral("db1"), QStringLiteral("u"), 9000);
    details->setPassword(QStringLiteral("secret"));
    // An unset database is written as (null) in the pool identifier but leaves nothing after the
    // slash in the description.
    EXPECT_EQ(details->poolIdentifier(), QStringLiteral("db1-u-(null)-9000"));
    EXPECT_EQ(details->description(), QStringLiteral("u@db1:9000/"));

    auto other = std::static_pointer_cast<ClickHouseDatabaseConnectionDetails>(details->copyWithZone());
    // Details that differ only in their password are equal and share one pool identifier. The port
    // does count, as the change to 9001 shows.
    other->setPassword(QStringLiteral("different"));
    EXPECT_TRUE(details->isEqualToDatabaseConnectionDetails(*other));
    EXPECT_EQ(details->poolIdentifier(), other->poolIdentifier());
    other->setPort(9001);
    EXPECT_FALSE(details->isEqualToDatabaseConnectionDetails(*other));
    // Absent user names are equal; an absent host never is.
    EXPECT_TRUE(makeDetails(QStringLiteral("h"), {}, 1)->isEqualToDatabaseConnectionDetails(*makeDetails(QStringLiteral("h"), {}, 1)));
    EXPECT_FALSE(makeDetails({}, {}, 1)->isEqualToDatabaseConnectionDetails(*makeDetails({}, {}, 1)));
}

TEST(ClickHouseConnectionDetails, IdentityKeepsPlaceholdersInNames)
{
    // A name holding "%1" is a name: the port never lands inside it.
    struct Case {
        QString user;
        QString database;
        QString pool;
        QString description;
    };
    // QString::arg fills the lowest-numbered placeholder left in the text. Filling one value after
    // another would turn the database d%1 into d9000 once the port's turn came. The cases put such
    // markers in the user, the database or both.
    const QList<Case> cases = {
        {QStringLiteral("u"), QStringLiteral("d%1"), QStringLiteral("db1-u-d%1-9000"), QStringLiteral("u@db1:9000/d%1")},
        {QStringLiteral("u%1"), QStringLiteral("d%2"), QStringLiteral("db1-u%1-d%2-9000"), QStringLiteral("u%1@db1:9000/d%2")},
        {QStringLiteral("u%3"), QStringLiteral("d"), QStringLiteral("db1-u%3-d-9000"), QStringLiteral("u%3@db1:9000/d")},
    };
    for (const Case& item : cases) {
        auto details = makeDetails(QStringLiteral("db1"), item.user, 9000);
        details->setDatabase(item.database);
        EXPECT_EQ(details->poolIdentifier(), item.pool);
        EXPECT_EQ(details->description(), item.description);
    }
}

TEST(ClickHouseConnectionDetails, TlsIsOnUnlessTheHostIsLoopback)
{
    // No TLS choice has been made here, so the answer follows from the host alone.
    EXPECT_TRUE(makeDetails(QStringLiteral("db.example.com"), {}, 0)->usesTLS());
    EXPECT_FALSE(makeDetails(QStringLiteral("127.0.0.1"), {}, 0)->usesTLS());
    EXPECT_FALSE(makeDetails(QStringLiteral("::1"), {}, 0)->usesTLS());
    EXPECT_FALSE(makeDetails(QStringLiteral("localhost"), {}, 0)->usesTLS());
    auto chosen = makeDetails(QStringLiteral("127.0.0.1"), {}, 0);
    chosen->setUseTLS(true);
    EXPECT_TRUE(std::static_pointer_cast<ClickHouseDatabaseConnectionDetails>(chosen->copyWithZone())->usesTLS());
}

// A quote behind a backslash stays inside its string, as the server and the
// escaper read it: the semicolon after it does not end the statement.
TEST(ClickHouseConnectionDetails, TheSplitterKeepsABackslashEscapedQuoteInsideItsString)
{
    auto details = makeDetails(QStringLiteral("db1"), QStringLiteral("u"), 9000);
    // The server sees 'x\';y' and 'a\\'. In the first, the backslash escapes the quote, so the
    // semicolon is still text. In the second, the backslash itself is escaped and the quote does
    // close the string; otherwise the real semicolon would be swallowed and one statement would
    // come out.
    const QString first = QStringLiteral("SELECT 'x\\';y' AS v, 'a\\\\' AS w");
    const auto statements = details->createQuerySplitter(true)->doSplitQuery(first + QStringLiteral(";\nSELECT 2"));
    ASSERT_EQ(statements.size(), 2);
    // The first statement keeps its closing semicolon, while the line break before the second is
    // dropped.
    EXPECT_EQ(statements[0]->targetQuery(), first + u';');
    EXPECT_EQ(statements[1]->targetQuery(), QStringLiteral("SELECT 2"));
}
