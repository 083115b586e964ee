#pragma once

#include "QBSharedTestSupport.h"

#include <Connections/MorrowTestConnectionStores.h>

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Connections/MorrowConnectionStores.h>
#include <MorrowCore/Connections/SQLRecentConnection.h>
#include <MorrowCore/Dummy/MorrowDummyDBC.h>
#include <QBCore/Platform/QBError.h>

#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

class QBCloudKeyValueStore;
class QBUserDefaults;
class SQLRemovedConnectionHelper;

namespace ConnectionWindowTest {

// How the clients of the test engine connect: after a pause, with an error
// or without, counting connects and disconnects.
struct ClientScript {
    std::atomic<int> delayMs{0};
    QBError error;
    std::atomic<int> connects{0};
    std::atomic<int> disconnects{0};
    std::atomic<int> destroyed{0};
    QString lastPassword;
};
ClientScript& clientScript();

class ConnectionScriptedClient : public MorrowDatabaseClient {
public:
    explicit ConnectionScriptedClient(std::shared_ptr<MorrowDBC> dbc);
    ~ConnectionScriptedClient() override;
    bool connect(QBError* error = nullptr) override;
    bool connect(QBError* error, const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate) override;
    bool isConnected() override { return m_connected; }
    void disconnect() override;
    std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* = nullptr) override { return QList<MorrowDatabaseEntry>(); }

private:
    std::atomic<bool> m_connected{false};
};

// Connection details of the test engine; default port 5432.
class TestEngineDetails : public MorrowDummyDBC {
public:
    quint64 defaultPort() const override { return 5432; }
    std::shared_ptr<MorrowDatabaseClient> createNewClient() override;
    std::shared_ptr<MorrowDBC> copyWithZone() const override;
    MorrowDatabaseClientClass databaseClientClass() const override;
};

// A saved connection of the test engines: "PostgresRecentConnection" gives
// its connection URI as copy text, "SQLiteRecentConnection" is file based.
class TestSavedConnection : public SQLRecentConnection {
public:
    explicit TestSavedConnection(QString className);
    MorrowRecentConnectionClass recentConnectionClass() const override;
    QString hostDisplay() const override { return serverHost(); }
    QString iconName() const override { return QStringLiteral("AppIcon"); }
    QVariantMap dictionaryRepresention(QVariantMap* secureDetails = nullptr) const override;
    SQLRecentConnectionPointer copy() const override;
    bool isFileBasedConnection() const override { return m_className == QStringLiteral("SQLiteRecentConnection"); }
    std::optional<QUrl> localFileURL() const override;
    void setLocalFileURL(const std::optional<QUrl>& url) override { database = url ? url->toLocalFile() : QString(); }
    bool hasStringForCopy() const override { return m_className == QStringLiteral("PostgresRecentConnection"); }
    std::optional<QString> stringForCopy() const override;
    bool isSSLConfigured() const override { return ssl; }

    QString database;
    bool ssl = false;
    static std::shared_ptr<TestSavedConnection> fromDictionary(const QString& className, const QVariantMap& dictionary);

private:
    QString m_className;
};

std::shared_ptr<TestSavedConnection> makeConnection(const QString& className, const QString& host,
                                                    const QString& alias = QString(), const QString& id = QString());

// Registers the test engines as connection types (the sample helper offers
// the samples below) and keeps the saved connections in stores of the test's
// own: keychain items unique to it and files in a temporary folder.
class TestStores {
public:
    TestStores();
    ~TestStores();
    MorrowConnectionStores stores() const { return m_stores.stores(); }
    // The folder of the stores' files (settings, key-value store).
    const QString& folder() const { return m_stores.folder(); }

    static QList<std::shared_ptr<SQLRecentConnectionProtocol>>& samples();

private:
    MorrowTest::TestConnectionStores m_stores;
};

// Saves the connection, in the group with the id when one is given.
void save(const SQLRecentConnectionPointer& connection, const QString& groupId = QString());
// Adds a group with the name and the connections, in order.
QString addGroup(const QString& name, const QStringList& connectionIds);

// A dialog provider that also answers open panels with options and keeps
// what they asked for.
class ConnectionDialogs : public RecordingDialogProvider {
public:
    void beginOpenPanel(QWidget* parent, const QBOpenPanelOptions& options, OpenCompletion completion) override;
    QList<QBOpenPanelOptions> openPanelOptions;
    QList<OpenCompletion> heldPanels;
    bool holdPanels = false;
};

} // namespace ConnectionWindowTest
