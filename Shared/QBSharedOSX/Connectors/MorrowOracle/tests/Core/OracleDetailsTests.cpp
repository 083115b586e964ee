/*
 * Covers the connection details, the clause that hides system schemas and the lookup of stored
 * queries, all without a connection. The details derive the database name and description from the
 * SID and decide which settings matter for equality and for sharing a pooled client. The schema
 * helper keeps its lists in static state per connection id, so its test clears them before and
 * after.
 */
#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Connection/OracleSchemaHelper.h"
#include "Queries/OracleSystemDatabaseQueries.h"

#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>

#include <gtest/gtest.h>

TEST(OracleDatabaseConnectionDetails, DatabaseAndDescriptionComeFromTheSID)
{
    OracleDatabaseConnectionDetails details;
    details.setIsSID(true);
    details.setSID(QStringLiteral("ORCL"));
    // With the SID flag set, the name carries a prefix that tells a SID from a service name.
    EXPECT_EQ(details.database(), QStringLiteral("SID: ORCL"));
    // Setting a database directly has no effect on the reported name while a SID is in use.
    details.setDatabase(QStringLiteral("other"));
    EXPECT_EQ(details.database(), QStringLiteral("SID: ORCL"));
    details.setIsSID(false);
    details.setSID(QStringLiteral("orclpdb1"));
    EXPECT_EQ(details.database(), QStringLiteral("orclpdb1"));

    details.setUsername(QStringLiteral("scott"));
    details.setHost(QStringLiteral("db1"));
    details.setSID(QStringLiteral("ORCL"));
    // No port was set, so the description shows 0; the default of 1521 is not filled in.
    EXPECT_EQ(details.description(), QStringLiteral("scott@db1:0/ORCL"));
    details.setSID(QString());
    // A null SID is spelled out as nil.
    EXPECT_TRUE(details.description().endsWith(QStringLiteral("/nil")));
    EXPECT_EQ(details.defaultPort(), 1521u);
    EXPECT_EQ(details.availableInsertModes(), 3);
    QBError error;
    // There is nothing to load for this path, which is reported as no value and not as an error.
    EXPECT_EQ(details.loadColumnsForTablePath({QStringLiteral("T")}, &error), std::nullopt);
    EXPECT_TRUE(error.isNull());
}

TEST(OracleDatabaseConnectionDetails, EqualityAndPoolIdentity)
{
    // Every call yields a fresh, identical set of details, so each comparison below differs from
    // base only in what it sets.
    const auto make = [] {
        auto details = std::make_shared<OracleDatabaseConnectionDetails>();
        details->setConnectionId(QStringLiteral("id"));
        details->setHost(QStringLiteral("db1"));
        details->setUsername(QStringLiteral("scott"));
        details->setPassword(QStringLiteral("tiger"));
        details->setSID(QStringLiteral("ORCL"));
        return details;
    };
    const auto base = make();
    auto other = make();
    // The SID flag, alias and delimiter do not count towards equality.
    other->setIsSID(true);
    other->setAlias(QStringLiteral("alias"));
    other->setUserSpecifiedDelimiter(QStringLiteral("GO"));
    EXPECT_TRUE(base->isEqualToDatabaseConnectionDetails(*other));
    other = make();
    // The role counts for both equality and the pool, as a client logged in as SYSDBA must not
    // serve an ordinary session.
    other->setDatabaseRole(OracleDatabaseConnectionDetails::RoleSYSDBA);
    EXPECT_FALSE(base->isEqualToDatabaseConnectionDetails(*other));
    EXPECT_NE(base->poolIdentifier(), other->poolIdentifier()) << "a role never shares a pooled client";
    other = make();
    other->setUserSpecifiedConnectionString(QString(QLatin1String("")));
    EXPECT_FALSE(base->isEqualToDatabaseConnectionDetails(*other));
    other = make();
    // A new password must lead to a new client, yet the password itself may not be readable in the
    // identifier.
    other->setPassword(QStringLiteral("changed"));
    EXPECT_NE(base->poolIdentifier(), other->poolIdentifier());
    EXPECT_FALSE(base->poolIdentifier().contains(QStringLiteral("tiger")));

    // The copy is independent: a server version set on it does not show up in base.
    const auto copy = std::dynamic_pointer_cast<OracleDatabaseConnectionDetails>(base->copyWithZone());
    copy->setServerVersion(QStringLiteral("Oracle Database 19c"));
    EXPECT_EQ(copy->secondaryDetailsDisplay(), QStringLiteral("Oracle Database 19c"));
    EXPECT_TRUE(base->secondaryDetailsDisplay().isEmpty());
}

TEST(OracleSchemaHelper, TheClauseHidesSystemSchemasButTheUsersOwn)
{
    OracleSchemaHelper::clearAll();
    EXPECT_EQ(OracleSchemaHelper::systemSchemas().size(), 34);
    // No schemas are stored for c1 yet, so all 34 names are listed, with two quotes each: 68.
    EXPECT_EQ(OracleSchemaHelper::skipSystemSchemasClause(QStringLiteral("OWNER"), QStringLiteral("c1")).count(u'\''), 68);
    // SYSTEM is a system schema that this user has, so it drops out and leaves 33 names, or 66
    // quotes. HR was never on the list and changes nothing.
    OracleSchemaHelper::setSchemas({QStringLiteral("SYSTEM"), QStringLiteral("HR")}, QStringLiteral("c1"));
    const QString clause = OracleSchemaHelper::skipSystemSchemasClause(QStringLiteral("a.OWNER"), QStringLiteral("c1"));
    EXPECT_TRUE(clause.startsWith(QStringLiteral("a.OWNER NOT IN (")));
    EXPECT_EQ(clause.count(u'\''), 66) << "33 names";
    EXPECT_FALSE(clause.contains(QStringLiteral("'SYSTEM'")));
    EXPECT_FALSE(clause.contains(QStringLiteral("'HR'")));
    // An empty list is remembered as such, which differs from no value for a connection that has
    // nothing cached.
    OracleSchemaHelper::setSchemas({}, QStringLiteral("c2"));
    EXPECT_EQ(OracleSchemaHelper::cachedSchemasForConnectionId(QStringLiteral("c2")), QStringList());
    OracleSchemaHelper::clearCacheForConnectionId(QStringLiteral("c1"));
    EXPECT_EQ(OracleSchemaHelper::cachedSchemasForConnectionId(QStringLiteral("c1")), std::nullopt);
    // Also drops c2, which clearing c1 alone had left in place.
    OracleSchemaHelper::clearAll();
    EXPECT_EQ(OracleSchemaHelper::cachedSchemasForConnectionId(QStringLiteral("c2")), std::nullopt);
}

TEST(OracleSystemDatabaseQueries, TitlesComeTrimmedFromTheResource)
{
    const auto details = std::make_shared<OracleDatabaseConnectionDetails>();
    const auto queries = details->queryLoader();
    ASSERT_TRUE(queries);
    EXPECT_TRUE(queries->hasQueryByTitle(QStringLiteral("Oracle_ListSchemas")));
    // The placeholder is still in the loaded text, so whoever runs the query has to fill in the
    // schema clause first.
    EXPECT_TRUE(queries->queryByTitle(QStringLiteral("Oracle_ListSchemas"))->contains(QStringLiteral("{SCHEMA_CLAUSE}")));
    EXPECT_FALSE(queries->hasQueryByTitle(QStringLiteral("No_Such_Title")));
    // An unknown title gives no value, so callers can tell it from a query with text.
    EXPECT_EQ(queries->queryByTitle(QStringLiteral("No_Such_Title")), std::nullopt);
}
