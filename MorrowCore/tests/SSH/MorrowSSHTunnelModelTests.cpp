/*
 * Checks how an SSH tunnel's settings survive conversion to a QVariantMap and back, and which
 * secrets are allowed into that map. Most tests fill a model through its setters, convert it with
 * dictionaryForSSHTunnelModel and look at the map or at the model read back from it. Two flags
 * steer the result: one decides whether private key bytes are carried, the other whether the
 * password is. The last test pins the descriptive text, which must not vary with the password or
 * the key's passphrase.
 */
#include "SSH/MorrowSSHTunnelModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(MorrowSSHTunnelModelTests, StoredKeyBytesFollowTheStoreFlag)
{
    // "a2V5" is Base64 for the three bytes "key": the map carries key data as Base64 text, the
    // model as raw bytes.
    const QVariantMap withoutFlag{{QStringLiteral("sshPrivateKeyData"), QStringLiteral("a2V5")}};
    EXPECT_EQ(MorrowSSHTunnelModel::SSHTunnelModelFromDictionary(withoutFlag)->sshPrivateKeyData(), QByteArray("key"));
    // A map without the flag counts as permission to store, although a freshly constructed model
    // starts with the flag off, as RoundTripAndDefaults checks.
    EXPECT_TRUE(MorrowSSHTunnelModel::SSHTunnelModelFromDictionary(withoutFlag)->storeKeyIn_iCloud());

    QVariantMap notStored = withoutFlag;
    notStored.insert(QStringLiteral("kSSHStoreKeyIn_iCloud"), false);
    // With the flag false, key bytes that are present in the map are dropped on reading.
    EXPECT_TRUE(MorrowSSHTunnelModel::SSHTunnelModelFromDictionary(notStored)->sshPrivateKeyData().isEmpty());

    MorrowSSHTunnelModel model;
    model.setSshPrivateKeyData("key");
    model.setStoreKeyIn_iCloud(false);
    EXPECT_FALSE(MorrowSSHTunnelModel::dictionaryForSSHTunnelModel(model).contains(QStringLiteral("sshPrivateKeyData")));
    model.setStoreKeyIn_iCloud(true);
    EXPECT_EQ(MorrowSSHTunnelModel::dictionaryForSSHTunnelModel(model).value(QStringLiteral("sshPrivateKeyData")),
              QStringLiteral("a2V5"));
}

TEST(MorrowSSHTunnelModelTests, PasswordTravelsOnlyWhenRemembered)
{
    MorrowSSHTunnelModel model;
    model.setSshPassword(QStringLiteral("pw"));
    // Until the password is remembered, the map holds an empty string in its place. The flag is
    // off by default, so setting a password alone does not export it.
    EXPECT_EQ(MorrowSSHTunnelModel::dictionaryForSSHTunnelModel(model).value(QStringLiteral("sshPassword")),
              QStringLiteral(""));
    model.setRememberPassword(true);
    EXPECT_EQ(MorrowSSHTunnelModel::dictionaryForSSHTunnelModel(model).value(QStringLiteral("sshPassword")),
              QStringLiteral("pw"));

    // Reading applies the same rule as writing: a password found beside a false flag is discarded.
    const QVariantMap forgotten{{QStringLiteral("rememberPassword"), false}, {QStringLiteral("sshPassword"), QStringLiteral("pw")}};
    EXPECT_EQ(MorrowSSHTunnelModel::SSHTunnelModelFromDictionary(forgotten)->sshPassword(), QStringLiteral(""));
}

TEST(MorrowSSHTunnelModelTests, RoundTripAndDefaults)
{
    MorrowSSHTunnelModel fresh;
    EXPECT_FALSE(fresh.sshHost().has_value());
    EXPECT_EQ(fresh.sshPort(), 0);
    EXPECT_FALSE(fresh.rememberPassword());
    EXPECT_FALSE(fresh.storeKeyIn_iCloud());

    MorrowSSHTunnelModel model;
    model.setSshHost(QStringLiteral("jump.example"));
    model.setSshPort(2222);
    model.setSshUsername(QStringLiteral("ops"));
    // No file is expected at this path, so the round trip has to carry the path as plain text
    // whether or not a key can be read from it.
    model.setSshPrivateKeyPath(QStringLiteral("/nonexistent/id_ed25519"));
    model.setSshPrivateKeyPassword(QStringLiteral("phrase"));
    model.setSshUncommonOptions(QStringLiteral("-o Compression=yes"));
    const QVariantMap dictionary = MorrowSSHTunnelModel::dictionaryForSSHTunnelModel(model);
    EXPECT_EQ(dictionary.value(QStringLiteral("sshPort")).toInt(), 2222);
    EXPECT_EQ(dictionary.value(QStringLiteral("uncommonOptions")), QStringLiteral("-o Compression=yes"));
    const auto back = MorrowSSHTunnelModel::SSHTunnelModelFromDictionary(dictionary);
    // The getter returns an optional, so this comparison also fails if the host was lost on the
    // way.
    EXPECT_EQ(back->sshHost(), QStringLiteral("jump.example"));
    EXPECT_EQ(back->sshPort(), 2222);
    EXPECT_EQ(back->sshUsername(), QStringLiteral("ops"));
    EXPECT_EQ(back->sshPrivateKeyPath(), QStringLiteral("/nonexistent/id_ed25519"));
    EXPECT_EQ(back->sshPrivateKeyPassword(), QStringLiteral("phrase"));
    EXPECT_EQ(back->sshUncommonOptions(), QStringLiteral("-o Compression=yes"));

    // An empty option string is left out of the map, and an absent one reads back as no value, so
    // an empty string does not come back as an empty string.
    model.setSshUncommonOptions(QStringLiteral(""));
    EXPECT_FALSE(MorrowSSHTunnelModel::dictionaryForSSHTunnelModel(model).contains(QStringLiteral("uncommonOptions")));
    EXPECT_FALSE(MorrowSSHTunnelModel::SSHTunnelModelFromDictionary({})->sshUncommonOptions().has_value());
}

TEST(MorrowSSHTunnelModelTests, KeyFileIsReadIntoTheModel)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("id"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("PRIVATE");
    // Closing flushes the buffered bytes to disk; the model opens the path separately and could
    // otherwise see an empty file.
    file.close();
    MorrowSSHTunnelModel model;
    model.setSshPrivateKeyPath(path);
    model.setStoreKeyIn_iCloud(true);
    const QVariantMap dictionary = MorrowSSHTunnelModel::dictionaryForSSHTunnelModel(model);
    // The bytes must be in the model itself by now, not just in the map. The test does not pin
    // which of the preceding calls reads the file.
    EXPECT_EQ(model.sshPrivateKeyData(), QByteArray("PRIVATE"));
    EXPECT_EQ(dictionary.value(QStringLiteral("sshPrivateKeyData")), QString::fromLatin1(QByteArray("PRIVATE").toBase64()));
}

TEST(MorrowSSHTunnelModelTests, DescriptionIgnoresSecrets)
{
    MorrowSSHTunnelModel model;
    EXPECT_EQ(model.description(), QStringLiteral(" (ssh <user:null>@<host:null>:0 [D41D8CD98F00B204E9800998ECF8427E])"));
    model.setSshUsername(QStringLiteral("ops"));
    model.setSshHost(QStringLiteral("jump"));
    model.setSshPort(22);
    model.setSshPassword(QStringLiteral("one"));
    // Starting from a copy keeps the other fields equal, so a difference in the text can come only
    // from the setters called on it below.
    MorrowSSHTunnelModel other = model;
    other.setSshPassword(QStringLiteral("two"));
    other.setSshPrivateKeyPassword(QStringLiteral("three"));
    EXPECT_EQ(model.description(), other.description());
    EXPECT_TRUE(model.description().startsWith(QStringLiteral(" (ssh ops@jump:22 [")));
    // The key path, unlike the two secrets, does take part in the description.
    other.setSshPrivateKeyPath(QStringLiteral("/keys/id"));
    EXPECT_NE(model.description(), other.description());
}
