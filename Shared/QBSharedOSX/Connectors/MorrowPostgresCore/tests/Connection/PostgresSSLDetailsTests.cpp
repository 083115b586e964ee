/*
 * Checks how TLS settings are judged and stored. One test decides when the settings count as
 * configured, one takes them through the variant map they are stored as and back, and one sorts
 * the modes by whether they demand TLS. The file contents travel in that map as base64 text cut
 * into lines.
 */
#include "Connection/PostgresSSLDetails.h"

#include <gtest/gtest.h>

using File = PostgresSSLDetails::File;

TEST(PostgresSSLDetails, OnlyFilesMakeTheSettingsConfigured)
{
    PostgresSSLDetails details;
    details.sslMode = QStringLiteral("require");
    EXPECT_FALSE(details.isConfigured());
    // A QVariantMap lists its keys sorted, so the order is fixed. Files that were not set leave no
    // key behind.
    EXPECT_EQ(PostgresSSLDetails::dictionaryForSSLDetails(details).keys(),
              QStringList({QStringLiteral("sslMode"), QStringLiteral("sslUseCompression")}));
    // An empty path counts as no file at all.
    for (const File file : PostgresSSLDetails::allFiles)
        details.setPath(file, QString(""));
    EXPECT_FALSE(details.isConfigured());
    details.setPath(File::ServerRevocationList, QStringLiteral("/x/crl.pem"));
    EXPECT_TRUE(details.isConfigured());
    PostgresSSLDetails withData;
    withData.setData(File::ClientKey, QByteArray("key"));
    EXPECT_TRUE(withData.isConfigured());
}

TEST(PostgresSSLDetails, StoredFormRoundTripsWithContentsInBase64Lines)
{
    // 48 bytes encode to exactly 64 characters, one full line with no break after it. 49 bytes
    // encode to 68, so a break follows the first 64.
    EXPECT_FALSE(PostgresSSLDetails::base64Lines(QByteArray(48, 'a')).contains(QStringLiteral("\r\n")));
    const QString two = PostgresSSLDetails::base64Lines(QByteArray(49, 'a'));
    EXPECT_EQ(two.count(QStringLiteral("\r\n")), 1);
    EXPECT_EQ(two.section(QStringLiteral("\r\n"), 0, 0).size(), 64);

    PostgresSSLDetails details;
    details.sslMode = QStringLiteral("verify-full");
    details.sslCompression = true;
    details.setPath(File::ClientKey, QStringLiteral("/nowhere/client.key"));
    // 100 bytes give 136 characters, so the stored text runs over three lines.
    details.setData(File::ClientKey, QByteArray(100, '\x07'));
    details.setData(File::ServerRootCertificate, QByteArray("root"));
    const QVariantMap stored = PostgresSSLDetails::dictionaryForSSLDetails(details);
    const PostgresSSLDetails read = PostgresSSLDetails::SSLDetailsFromDictionary(stored);
    EXPECT_EQ(read, details);
    EXPECT_EQ(PostgresSSLDetails::dictionaryForSSLDetails(read), stored);
    // Stored contents win: the path's missing file is not read over them.
    EXPECT_EQ(read.data(File::ClientKey), QByteArray(100, '\x07'));

    QVariantMap handWritten = stored;
    // The break falls inside a group of four characters, so the decoder has to skip line breaks
    // wherever they stand.
    handWritten.insert(QStringLiteral("sslServerRootCertificateData"), QStringLiteral("cm9\r\nvdA=="));
    EXPECT_EQ(PostgresSSLDetails::SSLDetailsFromDictionary(handWritten).data(File::ServerRootCertificate),
              QByteArray("root"));
}

// The SSL badge stands for a connection that talks over TLS only: a mode
// that requires it, the default one included, whether or not files are given.
TEST(PostgresSSLDetails, TheModesThatRequireTLS)
{
    EXPECT_TRUE(PostgresSSLDetails::requiresTLS(std::nullopt));
    // An empty mode counts like no settings at all: the default requires TLS.
    const std::pair<const char*, bool> modes[] = {{"", true},        {"verify-full", true}, {"verify-ca", true},
                                                 {"require", true}, {"prefer", false},     {"allow", false},
                                                 {"disable", false}};
    for (const auto& [mode, required] : modes) {
        PostgresSSLDetails details;
        details.sslMode = QString::fromLatin1(mode);
        EXPECT_EQ(PostgresSSLDetails::requiresTLS(details), required) << mode;
    }
}
