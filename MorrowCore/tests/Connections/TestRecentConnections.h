#pragma once

#include "Client/MorrowDBC.h"
#include "Connections/MorrowConnectionStores.h"
#include "Connections/SQLRecentConnection.h"

#include <Connections/MorrowTestConnectionStores.h>

#include <QString>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

class QBCloudKeyValueStore;
class QBUserDefaults;
class SQLRemovedConnectionHelper;

namespace ConnectionsTest {

// Connection details of the test engines; their default port is 5432.
class TestDetails : public MorrowDBC {
public:
    quint64 defaultPort() const override { return 5432; }
    // Holds each port test back this long, so tests can catch one running.
    std::shared_ptr<QBPortTester> createPortTesterWithHost(const QString& host, qint64 port) override
    {
        std::this_thread::sleep_for(portTesterDelay.load());
        return MorrowDBC::createPortTesterWithHost(host, port);
    }
    static inline std::atomic<std::chrono::milliseconds> portTesterDelay{std::chrono::milliseconds(0)};
};

// A saved connection of the test engines, with one engine key ("database")
// and one secret of its own ("clientKeyPassword").
class TestRecentConnection : public SQLRecentConnection {
public:
    explicit TestRecentConnection(QString className);

    MorrowRecentConnectionClass recentConnectionClass() const override;
    QString hostDisplay() const override;
    QString iconName() const override { return QStringLiteral("test"); }
    QVariantMap dictionaryRepresention(QVariantMap* secureDetails = nullptr) const override;
    void setSecureDetails(const QVariantMap& secureDetails) override;
    QStringList secretKeys() const override { return {QStringLiteral("clientKeyPassword")}; }
    SQLRecentConnectionPointer copy() const override;
    bool isFileBasedConnection() const override { return m_className == QStringLiteral("SQLiteRecentConnection"); }
    std::optional<QUrl> localFileURL() const override;

    QString database;
    QString clientKeyPassword;

    static std::shared_ptr<TestRecentConnection> fromDictionary(const QString& className, const QVariantMap& dictionary);

private:
    QString m_className;
};

// Registers MySQLRecentConnection ("MySQL"), its platform variant
// MySQLRecentConnection_macOS, PostgresRecentConnection ("PostgreSQL") and
// SQLiteRecentConnection ("SQLite"); repeating it changes nothing.
void registerTestClasses();

std::shared_ptr<TestRecentConnection> makeConnection(const QString& className, const QString& host,
                                                     const QString& connectionId = QString());

// Stores of a test's own: keychain services unique to it and files in a
// temporary folder. Installed as the current stores while it lives.
class TestStores {
public:
    TestStores();
    ~TestStores();

    MorrowConnectionStores stores() const { return m_stores.stores(); }
    QBUserDefaults& userDefaults() { return m_stores.userDefaults(); }
    QBCloudKeyValueStore& keyValueStore() { return m_stores.keyValueStore(); }
    const QString& folder() const { return m_stores.folder(); }

    // Removes every keychain item of the test's services.
    void removeKeychainItems() const { m_stores.removeKeychainItems(); }

private:
    MorrowTest::TestConnectionStores m_stores;
};

using MorrowTest::uniqueService;

} // namespace ConnectionsTest
