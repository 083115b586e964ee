/*
 * Checks what saving, reading and removing do on a desktop without a keyring. The list then goes
 * to a private JSON file from which passwords are left out, and the caller is told when a secret
 * was dropped. One test walks through the whole cycle in order, each step building on the list
 * left by the one before.
 */
#include "Connections/MorrowConnectionPersistance.h"
#include "Connections/MorrowRecentConnectionKeychainStore.h"
#include "LogCapture.h"
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBKeychain.h>
#include "TestRecentConnections.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace ConnectionsTest;

namespace {

const QString kKeptClass = QStringLiteral("MySQLRecentConnection");
const QString kKeptList = QStringLiteral("MySQLRecentConnections");

// One file per list, named after the list's key: "MySQLRecentConnections.json".
QString keptListFile(const MorrowConnectionStores& stores)
{
    return QDir(stores.keyringlessDirectory).filePath(kKeptList + QStringLiteral(".json"));
}

// A file that cannot be opened gives empty contents, so a check that something is absent means
// nothing until another has found expected text in them.
QByteArray keptContentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Run by their own ctest entry with a session bus that does not exist: the
// desktop has no keyring at all.
TEST(WithoutKeyring, SavesKeepTheConnectionPrivatelyAndNeverItsSecrets)
{
    // A false answer could also mean that the entry does not exist, so the status code has to
    // confirm that no keyring answers.
    QBError probe;
    ASSERT_FALSE(QBKeychain::contains({QStringLiteral("probe"), QStringLiteral("probe"), QString()}, &probe));
    ASSERT_EQ(probe.code(), QBKeychainStatus::notAvailable) << "this test runs where no keyring answers";
    registerTestClasses();
    TestStores stores;
    LogCapture log;
    MorrowConnectionPersistance& persistance = MorrowConnectionPersistance::sharedInstance();

    auto remembered = makeConnection(kKeptClass, QStringLiteral("db.example"), QStringLiteral("R"));
    remembered->setRememberPassword(true);
    remembered->setPassword(QStringLiteral("s3cret-pass"));
    // A second secret besides the login password; neither may reach the file.
    remembered->clientKeyPassword = QStringLiteral("key-pass");
    QBError error;
    bool secretsNotKept = false;
    ASSERT_TRUE(persistance.saveConnection(remembered, nullptr, &error, &secretsNotKept)) << error.localizedDescription().toStdString();
    EXPECT_TRUE(secretsNotKept);

    const QString path = keptListFile(stores.stores());
    const QByteArray kept = keptContentsOf(path);
    // Finding the host proves the file was read, which gives the two checks below their meaning.
    EXPECT_TRUE(kept.contains("db.example"));
    EXPECT_FALSE(kept.contains("s3cret-pass"));
    EXPECT_FALSE(kept.contains("key-pass"));
    EXPECT_FALSE(log.hasMessageContaining(QStringLiteral("s3cret-pass")));
    // Private: nobody but the owner reads the list or the folder.
    const auto othersBits = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFileInfo(path).permissions() & othersBits);
    EXPECT_FALSE(QFileInfo(stores.stores().keyringlessDirectory).permissions() & othersBits);

    // A connection without a remembered password loses nothing: no notice.
    ASSERT_TRUE(persistance.saveConnection(makeConnection(kKeptClass, QStringLiteral("other.example"), QStringLiteral("O")),
                                           nullptr, &error, &secretsNotKept));
    // The flag was true after the first save, so this save must have cleared it.
    EXPECT_FALSE(secretsNotKept);

    // Drops the cached objects, which might still hold the password, so that the file itself is
    // read.
    persistance.setConnectionsNeedsReload(true);
    const SQLRecentConnectionPointer read = persistance.recentConnectionForId(QStringLiteral("R"));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->serverHost(), QStringLiteral("db.example"));
    EXPECT_TRUE(read->password().value_or(QString()).isEmpty());
    // The password was not kept, so connecting asks for it.
    EXPECT_FALSE(read->rememberPassword());
    EXPECT_TRUE(persistance.recentConnectionForId(QStringLiteral("O")));

    ASSERT_TRUE(persistance.removeConnection(read, &error)) << error.localizedDescription().toStdString();
    // Reads the file again, to show that "R" has left it and "O" is still there.
    persistance.setConnectionsNeedsReload(true);
    EXPECT_FALSE(persistance.recentConnectionForId(QStringLiteral("R")));
    EXPECT_TRUE(persistance.recentConnectionForId(QStringLiteral("O")));
}
