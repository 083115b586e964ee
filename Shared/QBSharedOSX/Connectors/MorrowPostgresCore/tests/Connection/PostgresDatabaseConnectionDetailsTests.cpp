/*
 * Checks what connection details answer without a server: their description, pool identifier,
 * equality, host parsing, defaults and the query splitter they create. The tests start from
 * sample() and change one property at a time on copies, so a failing check points at that
 * property. Pool identifier and equality are checked apart: the first must differ between
 * differently configured clients without showing a secret, the second decides whether two sets of
 * details mean the same connection.
 */
#include "Connection/PostgresDatabaseConnectionDetails.h"

#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>

#include <gtest/gtest.h>

namespace {

// Gives a new object on each call, so a test may change it freely. No database is set, which is
// why the first description below ends at the port.
std::shared_ptr<PostgresDatabaseConnectionDetails> sample()
{
    auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    dbc->setConnectionId(QStringLiteral("id-1"));
    dbc->setHost(QStringLiteral("db.example"));
    dbc->setPort(5433);
    dbc->setUsername(QStringLiteral("ann"));
    dbc->setPassword(QStringLiteral("secret-password"));
    return dbc;
}

} // namespace

TEST(PostgresDatabaseConnectionDetails, DescriptionAndPoolIdentifier)
{
    const auto dbc = sample();
    EXPECT_EQ(dbc->description(), QStringLiteral("ann@@db.example:5433"));
    dbc->setDatabase(QStringLiteral("sales"));
    EXPECT_EQ(dbc->description(), QStringLiteral("ann@@db.example:5433 - sales"));

    // TLS settings and the user's string set clients apart, and no secret shows.
    const auto prefer = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc->copyWithZone());
    PostgresSSLDetails tls;
    tls.sslMode = QStringLiteral("prefer");
    prefer->setSslDetails(tls);
    // Copied from prefer, so the two differ in sslMode alone and a shared identifier could only
    // mean that the mode is left out of it.
    const auto require = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(prefer->copyWithZone());
    tls.sslMode = QStringLiteral("require");
    require->setSslDetails(tls);
    const auto userString = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc->copyWithZone());
    userString->setUseUserSpecifiedConnectionString(true);
    userString->setUserSpecifiedConnectionString(QStringLiteral("host=other password=hunter2"));
    const QStringList identifiers = {dbc->poolIdentifier(), prefer->poolIdentifier(), require->poolIdentifier(),
                                     userString->poolIdentifier()};
    // The set folds equal strings together, so a size of 4 proves that no two of the identifiers
    // match.
    EXPECT_EQ(QSet<QString>(identifiers.cbegin(), identifiers.cend()).size(), 4);
    for (const QString& identifier : identifiers) {
        EXPECT_FALSE(identifier.contains(QStringLiteral("secret-password")));
        EXPECT_FALSE(identifier.contains(QStringLiteral("hunter2")));
    }
    // An unchanged copy must keep the identifier, or it could not be matched to the clients of its
    // original.
    EXPECT_EQ(prefer->poolIdentifier(), prefer->copyWithZone()->poolIdentifier());
}

TEST(PostgresDatabaseConnectionDetails, EqualityCopiesAndFactsBeforeAnyConnection)
{
    const auto dbc = sample();
    auto copy = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc->copyWithZone());
    // The alias is only a label and does not count in the comparison.
    copy->setAlias(QStringLiteral("another name"));
    EXPECT_TRUE(dbc->isEqualToDatabaseConnectionDetails(*copy));
    // The string counts even though its use was never switched on. The check on dbc two lines down
    // shows that changing a copy leaves the original alone.
    copy->setUserSpecifiedConnectionString(QStringLiteral("dbname=x"));
    EXPECT_FALSE(dbc->isEqualToDatabaseConnectionDetails(*copy));
    EXPECT_TRUE(dbc->userSpecifiedConnectionString().isEmpty());
    // The password filled in on one side or neither is the same connection;
    // another password, read-only or tunnel is another session.
    copy = std::static_pointer_cast<PostgresDatabaseConnectionDetails>(dbc->copyWithZone());
    copy->setPassword(QStringLiteral("another password"));
    EXPECT_FALSE(dbc->isEqualToDatabaseConnectionDetails(*copy));
    copy->setPassword(QString());
    EXPECT_TRUE(dbc->isEqualToDatabaseConnectionDetails(*copy));
    // Asked from both sides, because the rule about a missing password must not depend on which
    // side lacks it.
    EXPECT_TRUE(copy->isEqualToDatabaseConnectionDetails(*dbc));
    dbc->setPassword(QString());
    EXPECT_TRUE(dbc->isEqualToDatabaseConnectionDetails(*copy));
    copy->setReadOnly(1);
    EXPECT_FALSE(dbc->isEqualToDatabaseConnectionDetails(*copy));
    // Each difference is undone before the next is made, here read-only and further down the
    // tunnel, so that every EXPECT_FALSE rests on a single one.
    copy->setReadOnly(dbc->readOnly());
    auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
    tunnel->setSshHost(QStringLiteral("bastion"));
    copy->setSshTunnelModel(tunnel);
    EXPECT_FALSE(dbc->isEqualToDatabaseConnectionDetails(*copy));
    copy->setSshTunnelModel(nullptr);
    // With tunnel and read-only back in step, the missing connection id is all that sets the two
    // apart.
    copy->setConnectionId(QString());
    EXPECT_FALSE(copy->isEqualToDatabaseConnectionDetails(*dbc));

    EXPECT_EQ(dbc->defaultPort(), 5432u);
    QString host;
    quint64 port = 0;
    // A port written in the host text wins over the default: "db.example:6543" gives 6543, while
    // the bare name with a port argument of 0 falls back to 5432. The variable is zeroed in
    // between so that the second result cannot be left over from the first.
    dbc->getHost(&host, &port, QStringLiteral("db.example:6543"), 0);
    EXPECT_EQ(port, 6543u);
    port = 0;
    dbc->getHost(&host, &port, QStringLiteral("db.example"), 0);
    EXPECT_EQ(port, 5432u);

    // Before any connection the two version getters differ: one gives the word "Unknown", the
    // other an empty string. Features that depend on the server are reported as absent.
    EXPECT_EQ(dbc->postgresServerVersion(), QStringLiteral("Unknown"));
    EXPECT_EQ(dbc->serverVersion(), QString());
    EXPECT_FALSE(dbc->isRedshift() || dbc->supportsExternalTables() || dbc->supportsForeignTables()
                 || dbc->supportsMaterlaizedViews() || dbc->supportsInheritedTables() || dbc->commentsEnabled());
    EXPECT_EQ(dbc->availableInsertModes(), 3);
}

// Backslashes escape only inside E'...' strings, as the server reads them:
// there the quote after one stays in the string; in a plain string, and in
// a word that merely ends in "e", a backslash is a character.
TEST(PostgresDatabaseConnectionDetails, TheSplitterReadsBackslashEscapesInEStringsOnly)
{
    // In the first case the quote after the backslash does not close the string, so the semicolon
    // before y is data and the split comes after "AS v;". In the third the string closes at that
    // same kind of quote and the split follows directly. Reading either by the other's rule would
    // move the split.
    const struct {
        const char* script;
        QStringList statements;
    } cases[] = {
        {"SELECT E'x\\';y' AS v;\nSELECT 2", {QStringLiteral("SELECT E'x\\';y' AS v;"), QStringLiteral("SELECT 2")}},
        {"SELECT e'a''b\\';c';\nSELECT 2", {QStringLiteral("SELECT e'a''b\\';c';"), QStringLiteral("SELECT 2")}},
        {"SELECT 'a\\';\nSELECT 2", {QStringLiteral("SELECT 'a\\';"), QStringLiteral("SELECT 2")}},
        {"SELECT type'a\\';\nSELECT 2", {QStringLiteral("SELECT type'a\\';"), QStringLiteral("SELECT 2")}},
    };
    const auto details = sample();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        QStringList texts;
        for (const auto& statement : details->createQuerySplitter(true)->doSplitQuery(QString::fromUtf8(c.script)))
            texts.append(statement->targetQuery());
        // Compared without trimming: the line break between two statements must belong to neither
        // text.
        EXPECT_EQ(texts, c.statements);
    }
}
