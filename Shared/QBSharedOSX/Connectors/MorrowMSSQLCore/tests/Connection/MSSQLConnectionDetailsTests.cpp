/*
 * Checks the text and rules around a SQL Server connection before any server is contacted.
 * Connection details are described, compared, copied and given a pool identifier; server texts are
 * split into host, port and instance or rebuilt for FreeTDS; browser answers are searched for an
 * instance's port; and column types are given their display form. The tests on details start from
 * the same filled-in object and alter single fields, while the parsing tests mostly run tables of
 * inputs and expected results.
 */
#include "Client/MSSQLTypeDisplay.h"
#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include "Connection/MSSQLServerBrowser.h"

#include <gtest/gtest.h>

namespace {

// Each call builds a new object, so a test can change one without touching another. The password
// is set because two details without one do not compare equal.
std::shared_ptr<MSSQLDatabaseConnectionDetails> salesDetails()
{
    auto details = std::make_shared<MSSQLDatabaseConnectionDetails>();
    details->setConnectionId(QStringLiteral("id-1"));
    details->setUsername(QStringLiteral("sa"));
    details->setPassword(QStringLiteral("secret"));
    details->setHost(QStringLiteral("db1"));
    details->setPort(1433);
    details->setDatabase(QStringLiteral("Sales"));
    return details;
}

TEST(MSSQLConnectionDetails, DescriptionNamesUserServerDatabaseAndFederationButNoPassword)
{
    auto details = salesDetails();
    // User and server are joined by "@@". The database part appears only when a database is set,
    // and a missing federation statement is spelled out as null.
    EXPECT_EQ(details->description(), QStringLiteral("sa@@db1:1433 - Sales:<federationStatement:null>"));
    details->setDatabase(QString());
    details->setFederationStatement(QStringLiteral("USE FEDERATION f (id = 1)"));
    EXPECT_EQ(details->description(), QStringLiteral("sa@@db1:1433:USE FEDERATION f (id = 1)"));
    // Details asking for another protection never share pooled clients.
    auto plain = std::static_pointer_cast<MSSQLDatabaseConnectionDetails>(details->copyWithZone());
    plain->setEncryptionLevel(MSSQLEncryptionPlain);
    EXPECT_NE(plain->poolIdentifier(), details->poolIdentifier());
    EXPECT_FALSE(details->poolIdentifier().contains(QStringLiteral("secret")));
    // A user's "%1" is the user's: the port never lands inside it.
    details->setUsername(QStringLiteral("sa%1"));
    EXPECT_EQ(details->description(), QStringLiteral("sa%1@@db1:1433:USE FEDERATION f (id = 1)"));
}

TEST(MSSQLConnectionDetails, EqualityAndCopy)
{
    auto a = salesDetails();
    auto b = std::static_pointer_cast<MSSQLDatabaseConnectionDetails>(a->copyWithZone());
    EXPECT_TRUE(a->isEqualToDatabaseConnectionDetails(*b));
    // A federation statement on one side only does not matter.
    b->setFederationStatement(QStringLiteral("USE FEDERATION f (id = 1)"));
    EXPECT_TRUE(a->isEqualToDatabaseConnectionDetails(*b));
    // No database differs from an empty one.
    a->setDatabase(QString());
    b->setDatabase(QStringLiteral(""));
    EXPECT_FALSE(a->isEqualToDatabaseConnectionDetails(*b));
    // Missing passwords never match.
    auto c = salesDetails();
    auto d = salesDetails();
    // Both passwords are null and every other field agrees, yet the two are not equal: null does
    // not count as a match for null.
    c->setPassword(QString());
    d->setPassword(QString());
    EXPECT_FALSE(c->isEqualToDatabaseConnectionDetails(*d));

    // These options are given values that a copy could lose unnoticed. An explicit false for
    // NTLMv2, for instance, must arrive as a set false and not as an unset option.
    auto full = salesDetails();
    full->setTdsVersion(7);
    full->setUseNTLMv2(false);
    full->setUseIPAddress(true);
    full->setEncryptionLevel(MSSQLEncryptionUnchecked);
    full->setTrustedCAFile(QStringLiteral("/tmp/ca.pem"));
    full->setHiddenSchemas({QStringLiteral("sys")});
    full->setCachedDatabaseVersion(QStringLiteral("Microsoft SQL Server 2019"));
    auto copy = std::static_pointer_cast<MSSQLDatabaseConnectionDetails>(full->copyWithZone());
    EXPECT_EQ(copy->tdsVersion(), std::optional<qint64>(7));
    EXPECT_EQ(copy->useNTLMv2(), std::optional<bool>(false));
    EXPECT_EQ(copy->useIPAddress(), std::optional<bool>(true));
    EXPECT_EQ(copy->encryptionLevel(), quint64(MSSQLEncryptionUnchecked));
    EXPECT_EQ(copy->trustedCAFile(), QStringLiteral("/tmp/ca.pem"));
    EXPECT_EQ(copy->hiddenSchemas(), QStringList{QStringLiteral("sys")});
    // The secondary display text comes from the cached database version, so this also shows that
    // the cached version was copied.
    EXPECT_EQ(copy->secondaryDetailsDisplay(), QStringLiteral("Microsoft SQL Server 2019"));
    // New details require a checked certificate.
    EXPECT_EQ(MSSQLDatabaseConnectionDetails().encryptionLevel(), quint64(MSSQLEncryptionVerified));
}

// One input and its expected parts. A userPort of 0 means that the user gave no port.
struct MSSQLServerCase {
    QString server;
    quint64 userPort;
    QString host;
    quint64 port;
    QString instance;
};

TEST(MSSQLConnectionDetails, ServerTextsWithPortsNeedNoLookUp)
{
    // A port from the user wins over one in the text, so 2000 beats 1500; with neither, 1433 is
    // used. The port may follow a comma or a colon, with a space after the comma allowed, and may
    // stand before or after the instance. No row has an instance without a port from either
    // source.
    const QList<MSSQLServerCase> cases{
        {QStringLiteral("db1,1500"), 0, QStringLiteral("db1"), 1500, QString()},
        {QStringLiteral("db1:1500"), 0, QStringLiteral("db1"), 1500, QString()},
        {QStringLiteral("db1, 1500"), 0, QStringLiteral("db1"), 1500, QString()},
        {QStringLiteral("db1"), 0, QStringLiteral("db1"), 1433, QString()},
        {QStringLiteral("db1,1500"), 2000, QStringLiteral("db1"), 2000, QString()},
        {QStringLiteral("10.0.0.5"), 0, QStringLiteral("10.0.0.5"), 1433, QString()},
        {QStringLiteral("db1\\SALES,1500"), 0, QStringLiteral("db1"), 1500, QStringLiteral("SALES")},
        {QStringLiteral("DB1,50100\\HR"), 0, QStringLiteral("DB1"), 50100, QStringLiteral("HR")},
        {QStringLiteral("db1\\SALES"), 1600, QStringLiteral("db1"), 1600, QStringLiteral("SALES")},
    };
    for (const MSSQLServerCase& item : cases) {
        QString host;
        quint64 port = 0;
        QString instance;
        MSSQLDatabaseConnectionDetails::getHostAndPort(&host, &port, &instance, item.server, item.userPort);
        EXPECT_EQ(host, item.host) << item.server.toStdString();
        EXPECT_EQ(port, item.port) << item.server.toStdString();
        EXPECT_EQ(instance, item.instance) << item.server.toStdString();
    }
}

TEST(MSSQLConnectionDetails, FreeTDSServerTexts)
{
    struct Case {
        QString host;
        quint64 port;
        QString server;
        QString bare;
    };
    // Port 0 keeps the port and instance found in the host text. A given port replaces both:
    // "srv\SQLEXPRESS,1500" with 1433 becomes "srv:1433". An IPv6 address is bracketed in the
    // server text so that its colons do not run into the port, while the bare host has no
    // brackets.
    const QList<Case> cases{
        {QStringLiteral("srv\\SQLEXPRESS,1500"), 0, QStringLiteral("srv:1500\\SQLEXPRESS"), QStringLiteral("srv")},
        {QStringLiteral("srv\\SQLEXPRESS,1500"), 1433, QStringLiteral("srv:1433"), QStringLiteral("srv")},
        {QStringLiteral("::1"), 1433, QStringLiteral("[::1]:1433"), QStringLiteral("::1")},
        {QStringLiteral("[::1]"), 0, QStringLiteral("[::1]"), QStringLiteral("::1")},
        {QStringLiteral("db1"), 1500, QStringLiteral("db1:1500"), QStringLiteral("db1")},
        {QStringLiteral("db%1"), 1500, QStringLiteral("db%1:1500"), QStringLiteral("db%1")},
    };
    for (const Case& item : cases) {
        QString bare;
        EXPECT_EQ(MSSQLDatabaseConnectionDetails::freeTDSServerText(item.host, item.port, &bare), item.server)
            << item.host.toStdString();
        EXPECT_EQ(bare, item.bare) << item.host.toStdString();
    }
}

TEST(MSSQLConnectionDetails, BrowserAnswersNameTheInstancePort)
{
    // The request is byte 0x04, the name and a closing zero: 1 + 5 + 1 = 7 bytes. The length is
    // passed because a QByteArray made from the literal alone would stop before the zero.
    EXPECT_EQ(MSSQLServerBrowser::instanceRequest(QStringLiteral("SALES")), QByteArray("\x04SALES\0", 7));
    const QByteArray text("ServerName;DB1;InstanceName;HR;IsClustered;No;Version;15.0;tcp;50100;;"
                          "ServerName;DB1;InstanceName;SALES;IsClustered;No;Version;15.0;tcp;1500;;");
    // The header is 0x05 and the text length, low byte first. The 142 bytes here give 0x8e and
    // 0x00.
    QByteArray answer(1, char(0x05));
    answer += char(text.size() & 0xff);
    answer += char(text.size() >> 8);
    answer += text;
    // SALES is the second record, so the port must come from the matching record and not from the
    // first one. The name matches without regard to case.
    EXPECT_EQ(MSSQLServerBrowser::portFromResponse(answer, QStringLiteral("sales")), 1500);
    EXPECT_EQ(MSSQLServerBrowser::portFromResponse(answer, QStringLiteral("HR")), 50100);
    EXPECT_EQ(MSSQLServerBrowser::portFromResponse(answer, QStringLiteral("OTHER")), 0);
    // Two bytes are too few for the three-byte header. A broken answer gives 0, just as an unknown
    // instance does.
    EXPECT_EQ(MSSQLServerBrowser::portFromResponse(QByteArray("\x05\xff"), QStringLiteral("HR")), 0);
}

TEST(MSSQLConnectionDetails, AzureHostsAndTypeDisplay)
{
    EXPECT_TRUE(MSSQLDatabaseConnectionDetails::isHostAzure(QStringLiteral("srv.DATABASE.windows.net")));
    EXPECT_TRUE(MSSQLDatabaseConnectionDetails::isHostAzure(QStringLiteral("srv.database.usgovcloudapi.net")));
    // The Azure domain has to end the host name; finding "windows.net" inside it is not enough.
    EXPECT_FALSE(MSSQLDatabaseConnectionDetails::isHostAzure(QStringLiteral("windows.net.example.com")));

    // The length is in bytes and nvarchar takes two for each character, so 100 shows as 50, while
    // varbinary's 16 stays 16. A length of -1 shows as max.
    EXPECT_EQ(MSSQLTypeDisplay::displayForColumnType(QStringLiteral("nvarchar"), 100, {}, {}), QStringLiteral("nvarchar(50)"));
    EXPECT_EQ(MSSQLTypeDisplay::displayForColumnType(QStringLiteral("NVARCHAR"), -1, {}, {}), QStringLiteral("NVARCHAR(max)"));
    EXPECT_EQ(MSSQLTypeDisplay::displayForColumnType(QStringLiteral("decimal"), {}, 18, 0), QStringLiteral("decimal(18,0)"));
    EXPECT_EQ(MSSQLTypeDisplay::displayForColumnType(QStringLiteral("datetime2"), {}, {}, 7), QStringLiteral("datetime2(7)"));
    // A length passed for int or xml is ignored, even xml's -1, which would be max for nvarchar.
    EXPECT_EQ(MSSQLTypeDisplay::displayForColumnType(QStringLiteral("int"), 4, {}, {}), QStringLiteral("int"));
    EXPECT_EQ(MSSQLTypeDisplay::displayForColumnType(QStringLiteral("xml"), -1, {}, {}), QStringLiteral("xml"));
    EXPECT_EQ(MSSQLTypeDisplay::displayForColumnType(QStringLiteral("varbinary"), 16, {}, {}), QStringLiteral("varbinary(16)"));
    EXPECT_EQ(MSSQLTypeDisplay::displayForColumnType(QStringLiteral("code%2"), 10, {}, {}), QStringLiteral("code%2(10)"));
}

} // namespace
