#include "Client/MySQLClient.h"
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Connection/MySQLSSLDetails.h"
#include "Connection/MySQLSessionPreferences.h"

#include <MorrowCore/SSH/MorrowSSHTunnelModel.h>

#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

TEST(MySQLSessionPreferences, OffsetsAreTruncatedTowardZero)
{
    const QList<std::pair<qint64, QString>> cases{
        {19800, QStringLiteral("+05:30")}, {-12600, QStringLiteral("-03:30")},
        {-1800, QStringLiteral("-00:30")}, {0, QStringLiteral("+00:00")},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(MySQLSessionPreferences::offsetText(seconds), text) << seconds;
    EXPECT_EQ(MySQLSessionPreferences::offsetTextForZone(QStringLiteral("No/Such_Zone")), QStringLiteral("+00:00"));
    EXPECT_EQ(MySQLSessionPreferences::offsetTextForZone(QStringLiteral("Asia/Kolkata")), QStringLiteral("+05:30"));
}

TEST(MySQLSessionPreferences, DictionaryRoundTrip)
{
    const QVariantMap fresh = MySQLSessionPreferences::dictionaryForSessionPreferences({});
    EXPECT_EQ(fresh.value(QStringLiteral("timezone")).toString(), QStringLiteral(""));
    EXPECT_FALSE(fresh.value(QStringLiteral("timezone")).toString().isNull());
    EXPECT_FALSE(fresh.value(QStringLiteral("compress")).toBool());
    const MySQLSessionPreferences empty = MySQLSessionPreferences::sessionPreferencesFromDictionary({});
    EXPECT_TRUE(empty.timezone.isNull());
    EXPECT_EQ(empty.readTimeout, 0u);
    MySQLSessionPreferences set;
    set.timezone = QStringLiteral("Europe/Paris");
    set.readTimeout = 30;
    set.compressEnabled = true;
    const auto back = MySQLSessionPreferences::sessionPreferencesFromDictionary(
        MySQLSessionPreferences::dictionaryForSessionPreferences(set));
    EXPECT_EQ(back.timezone, set.timezone);
    EXPECT_EQ(back.readTimeout, 30u);
    EXPECT_TRUE(back.compressEnabled);
}

TEST(MySQLSSLDetails, Base64LinesOf64WithCRLF)
{
    EXPECT_EQ(MySQLSSLDetails::base64Lines(QByteArray(48, 'k')).size(), 64);
    const QString text = MySQLSSLDetails::base64Lines(QByteArray(49, 'k'));
    ASSERT_EQ(text.size(), 64 + 2 + 4);
    EXPECT_EQ(text.mid(64, 2), QStringLiteral("\r\n"));
    EXPECT_TRUE(text.endsWith(QStringLiteral("==")));

    MySQLSSLDetails details;
    details.sslCACertificateFilePath = QStringLiteral("/nowhere/ca.pem");
    details.sslClientKeyData = QByteArray(49, '\x07');
    const QVariantMap dictionary = MySQLSSLDetails::dictionaryForSSLDetails(details);
    EXPECT_EQ(dictionary.keys(), (QStringList{QStringLiteral("sslCACertificateFilePath"), QStringLiteral("sslClientKeyData"),
                                              QStringLiteral("sslEnforceMode")}));
    const MySQLSSLDetails back = MySQLSSLDetails::SSLDetailsFromDictionary(dictionary);
    EXPECT_EQ(back, details);

    MySQLSSLDetails emptyPath;
    emptyPath.sslClientKeyFilePath = QStringLiteral("");
    EXPECT_FALSE(emptyPath == MySQLSSLDetails());
}

TEST(MySQLDatabaseConnectionDetails, DescriptionCopyAndEquality)
{
    auto details = std::make_shared<MySQLDatabaseConnectionDetails>();
    details->setUsername(QStringLiteral("morrow"));
    details->setHost(QStringLiteral("127.0.0.1"));
    details->setPassword(QStringLiteral("secret"));
    EXPECT_EQ(details->description(), QStringLiteral("morrow@@127.0.0.1:0"));
    details->setDatabase(QStringLiteral(""));
    EXPECT_EQ(details->description(), QStringLiteral("morrow@@127.0.0.1:0"));
    details->setDatabase(QStringLiteral("shop"));
    EXPECT_EQ(details->description(), QStringLiteral("morrow@@127.0.0.1:0 - shop"));
    EXPECT_FALSE(details->poolIdentifier().contains(QStringLiteral("secret")));

    const auto copy = std::static_pointer_cast<MySQLDatabaseConnectionDetails>(details->copyWithZone());
    copy->setAuthenticationMethod(MySQLAuthenticationMethodSHA256Password);
    copy->setSshTunnelModel(std::make_shared<MorrowSSHTunnelModel>());
    EXPECT_TRUE(details->isEqualToDatabaseConnectionDetails(*copy));
    // The enforce mode is one holder for every copy.
    copy->specifiedMySQLSSLEnforceMode()->setMySQLSSLEnforceMode(2);
    EXPECT_TRUE(details->specifiedMySQLSSLEnforceMode()->isSpecified());
    EXPECT_EQ(details->specifiedMySQLSSLEnforceMode()->sslEnforceMode(), 2);

    details->setAlias(QString());
    copy->setAlias(QStringLiteral(""));
    EXPECT_FALSE(details->isEqualToDatabaseConnectionDetails(*copy));

    // A user's "%1" is the user's: the port never lands inside it.
    details->setUsername(QStringLiteral("morrow%1"));
    EXPECT_EQ(details->description(), QStringLiteral("morrow%1@@127.0.0.1:0 - shop"));
}

// Two saved connections that differ only in their password never share a
// pooled session, and the pool's key tells nothing of either password.
TEST(MySQLDatabaseConnectionDetails, APasswordOfItsOwnIsAPoolOfItsOwn)
{
    const auto details = [](const QString& password) {
        auto made = std::make_shared<MySQLDatabaseConnectionDetails>();
        made->setConnectionId(QStringLiteral("same-saved-connection"));
        made->setUsername(QStringLiteral("app"));
        made->setHost(QStringLiteral("db.example"));
        made->setPassword(password);
        return made;
    };
    const auto current = details(QStringLiteral("current-secret"));
    const auto stale = details(QStringLiteral("stale-secret"));
    EXPECT_NE(current->poolIdentifier(), stale->poolIdentifier());
    EXPECT_NE(MorrowDatabaseConnectionPool::poolKey(*current), MorrowDatabaseConnectionPool::poolKey(*stale));
    EXPECT_EQ(current->poolIdentifier(), details(QStringLiteral("current-secret"))->poolIdentifier());
    EXPECT_EQ(current->poolIdentifier(), current->copyWithZone()->poolIdentifier());
    for (const auto& made : {current, stale}) {
        const QString identifier = made->poolIdentifier();
        EXPECT_FALSE(identifier.contains(QStringLiteral("secret"))) << identifier.toStdString();
        // Nor a plain digest of it.
        EXPECT_FALSE(identifier.contains(QString::fromLatin1(
            QCryptographicHash::hash(made->password().toUtf8(), QCryptographicHash::Sha256).toHex())));
    }
}

// A password typed for one connection goes with edited details only when the
// server, account, tunnel and authentication method are the same ones.
TEST(MySQLDatabaseConnectionDetails, PasswordAudienceNamesServerAccountTunnelAndAuthentication)
{
    MySQLDatabaseConnectionDetails details;
    details.setHost(QStringLiteral("db.example"));
    details.setUsername(QStringLiteral("app"));
    details.setDatabase(QStringLiteral("one"));
    details.setAuthenticationMethod(MySQLAuthenticationMethodDefault);
    const QStringList audience = details.passwordAudience();

    const auto differs = [&](const std::function<void(MySQLDatabaseConnectionDetails&)>& change) {
        MySQLDatabaseConnectionDetails edited;
        edited.setHost(details.host());
        edited.setUsername(details.username());
        edited.setDatabase(details.database());
        edited.setAuthenticationMethod(details.authenticationMethod());
        change(edited);
        return edited.passwordAudience() != audience;
    };
    EXPECT_FALSE(differs([](auto& d) { d.setDatabase(QStringLiteral("two")); })) << "another database is the same server";
    EXPECT_FALSE(differs([](auto& d) { d.setPort(d.defaultPort()); })) << "the default port, written out";
    EXPECT_TRUE(differs([](auto& d) { d.setHost(QStringLiteral("other.example")); }));
    EXPECT_TRUE(differs([](auto& d) { d.setPort(3307); }));
    EXPECT_TRUE(differs([](auto& d) { d.setUsername(QStringLiteral("admin")); }));
    EXPECT_TRUE(differs([](auto& d) { d.setAuthenticationMethod(MySQLAuthenticationMethodClearPassword); }));
    EXPECT_TRUE(differs([](auto& d) {
        auto tunnel = std::make_shared<MorrowSSHTunnelModel>();
        tunnel->setSshHost(QStringLiteral("bastion.example"));
        tunnel->setSshPort(22);
        d.setSshTunnelModel(tunnel);
    })) << "behind a tunnel the same host name is another machine";
}

} // namespace
