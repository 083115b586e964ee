/*
 * Sets fields on a connection-details object and checks what is derived from them: the pool
 * identifier and description, the full host name for an account, whether a completed table needs
 * its schema in front, and whether copies compare equal. Each test builds its own object, so
 * nothing carries over between them. Within a test the order of the setters matters, because the
 * derived values follow the fields as they stand at the time of the call.
 */
#include "Connection/SnowflakeDatabaseConnectionDetails.h"

#include <MorrowCore/Autocomplete/QBAutocompleteEntry.h>
#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>
#include <QBCore/Network/QBPortTester.h>

#include <gtest/gtest.h>

TEST(SnowflakeConnectionDetails, NamesItsPoolAndItselfWithoutSecrets)
{
    SnowflakeDatabaseConnectionDetails details;
    details.setUsername(QStringLiteral("ann"));
    details.setHost(QStringLiteral("acme"));
    details.setPort(443);
    details.setPassword(QStringLiteral("secret"));
    details.setDatabase(QStringLiteral("SALES"));
    details.setCurrentSchema(QStringLiteral("PUBLIC"));
    // The pool identifier is user, "@@", account as typed, and port. Database and schema show up
    // only in the description, so changing them leaves the identifier as it is, while a role is
    // added to it as "|ANALYST|" once set.
    EXPECT_EQ(details.poolIdentifier(), QStringLiteral("ann@@acme:443"));
    EXPECT_EQ(details.description(), QStringLiteral("ann@@acme:443 - SALES:PUBLIC:"));
    details.setRole(QStringLiteral("ANALYST"));
    EXPECT_EQ(details.poolIdentifier(), QStringLiteral("ann@@acme:443|ANALYST|"));
    EXPECT_FALSE(details.poolIdentifier().contains(QStringLiteral("secret")));
    // A user's "%1" is the user's: the port never lands inside it.
    details.setUsername(QStringLiteral("ann%1"));
    EXPECT_EQ(details.poolIdentifier(), QStringLiteral("ann%1@@acme:443|ANALYST|"));
    EXPECT_EQ(details.description(), QStringLiteral("ann%1@@acme:443 - SALES:PUBLIC:"));
    details.setUsername(QStringLiteral("ann"));

    QString host;
    quint64 port = 0;
    // A port argument of 0 is not handed back as 0: 443 comes out, while the 8443 passed below is
    // kept. The short account name gains the service's domain, and a name that already ends in it
    // is not extended twice.
    details.getHost(&host, &port, QStringLiteral("acme"), 0);
    EXPECT_EQ(host, QStringLiteral("acme.snowflakecomputing.com"));
    EXPECT_EQ(port, 443u);
    details.getHost(&host, &port, QStringLiteral("acme.snowflakecomputing.com"), 8443);
    EXPECT_EQ(host, QStringLiteral("acme.snowflakecomputing.com"));
    EXPECT_EQ(port, 8443u);
    EXPECT_EQ(SnowflakeDatabaseConnectionDetails::accountForHost(QStringLiteral("acme.snowflakecomputing.com")),
              QStringLiteral("acme"));
    EXPECT_EQ(details.createPortTesterWithHost(QStringLiteral("acme"), 443)->host(),
              QStringLiteral("acme.snowflakecomputing.com"));
}

TEST(SnowflakeConnectionDetails, AnAddressOrAFullHostNameIsNotGivenTheServicesDomain)
{
    const struct {
        const char* account;
        const char* host;
    } cases[] = {
        {"acme", "acme.snowflakecomputing.com"},
        {"xy12345.us-east-2.aws", "xy12345.us-east-2.aws.snowflakecomputing.com"},
        {"xy12345.east-us-2.azure", "xy12345.east-us-2.azure.snowflakecomputing.com"},
        {"myorg-account1", "myorg-account1.snowflakecomputing.com"},
        {"acme.snowflakecomputing.com", "acme.snowflakecomputing.com"},
        {"10.1.2.3", "10.1.2.3"},
        {"::1", "::1"},
        {"localhost", "localhost"},
        {"snowflake.example.com", "snowflake.example.com"},
    };
    SnowflakeDatabaseConnectionDetails details;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account);
        EXPECT_EQ(SnowflakeDatabaseConnectionDetails::accountHostForHost(QString::fromLatin1(c.account)),
                  QString::fromLatin1(c.host));
        QString host;
        // The port pointer may be null when just the host is wanted, and getHost has to agree with
        // the static accountHostForHost on every row.
        details.getHost(&host, nullptr, QString::fromLatin1(c.account), 0);
        EXPECT_EQ(host, QString::fromLatin1(c.host));
    }
}

TEST(SnowflakeConnectionDetails, TablesOfPublicAndTheCurrentSchemaNeedNoParent)
{
    SnowflakeDatabaseConnectionDetails details;
    EXPECT_TRUE(details.defaultSchemas().isEmpty());
    details.setCurrentSchema(QStringLiteral("sales"));
    const auto table = [](const QString& parent) {
        QBAutocompleteEntry entry;
        entry.setText(QStringLiteral("T"));
        entry.setParent(parent);
        entry.setCompletionType(QBCompletionTypeTables);
        return entry;
    };
    // PUBLIC needs no parent even though the current schema is "sales", and "SALES" matches that
    // schema regardless of letter case. A table without a parent has nothing to write in front.
    EXPECT_FALSE(details.doesCompletionNeedParent(table(QStringLiteral("PUBLIC"))));
    EXPECT_FALSE(details.doesCompletionNeedParent(table(QStringLiteral("SALES"))));
    EXPECT_TRUE(details.doesCompletionNeedParent(table(QStringLiteral("OTHER"))));
    EXPECT_FALSE(details.doesCompletionNeedParent(table(QString())));
    // The same foreign schema as in the table case above, so only the completion type makes the
    // difference.
    QBAutocompleteEntry column = table(QStringLiteral("OTHER"));
    column.setCompletionType(QBCompletionTypeColumns);
    EXPECT_FALSE(details.doesCompletionNeedParent(column));
}

TEST(SnowflakeConnectionDetails, CopiesAndComparesEveryField)
{
    SnowflakeDatabaseConnectionDetails details;
    details.setConnectionId(QStringLiteral("c1"));
    details.setHost(QStringLiteral("acme"));
    details.setUsername(QStringLiteral("ann"));
    details.setPassword(QStringLiteral("pw"));
    details.setWarehouse(QStringLiteral("LOAD"));
    details.setRole(QStringLiteral("R"));
    details.setCurrentSchema(QStringLiteral("S"));
    details.setExtraParameters({{QStringLiteral("Passcode"), QStringLiteral("1")}});
    const auto copy = std::dynamic_pointer_cast<SnowflakeDatabaseConnectionDetails>(details.copyWithZone());
    ASSERT_TRUE(copy);
    EXPECT_TRUE(details.isEqualToDatabaseConnectionDetails(*copy));
    copy->setCurrentSchema(QStringLiteral("OTHER"));
    EXPECT_FALSE(details.isEqualToDatabaseConnectionDetails(*copy));

    // With no password set, the details compare unequal even to their own copy, so finding a match
    // by this comparison requires a password on them.
    SnowflakeDatabaseConnectionDetails noPassword;
    noPassword.setConnectionId(QStringLiteral("c1"));
    noPassword.setHost(QStringLiteral("acme"));
    noPassword.setUsername(QStringLiteral("ann"));
    const auto other = std::dynamic_pointer_cast<SnowflakeDatabaseConnectionDetails>(noPassword.copyWithZone());
    EXPECT_FALSE(noPassword.isEqualToDatabaseConnectionDetails(*other));
}
