#pragma once

#include <MorrowCore/Connections/MorrowConnectionStores.h>
#include <MorrowHelpers/Registration/MorrowClassReferences.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>

class QBCloudKeyValueStore;
class QBUserDefaults;
class SQLRemovedConnectionHelper;

namespace MorrowTest {

// A keychain service name no other test uses.
QString uniqueService(const QString& purpose);

// The stores made current between tests, so that no test reads another's.
MorrowConnectionStores& parkedConnectionStores();

// Saved-connection stores of one test: settings and key-value files in a
// folder of its own, keychain services with unique names.
class TestConnectionStores {
public:
    TestConnectionStores();
    ~TestConnectionStores();
    TestConnectionStores(const TestConnectionStores&) = delete;
    TestConnectionStores& operator=(const TestConnectionStores&) = delete;

    const MorrowConnectionStores& stores() const { return m_stores; }
    QBUserDefaults& userDefaults() { return *m_userDefaults; }
    QBCloudKeyValueStore& keyValueStore() { return *m_keyValueStore; }
    const QString& folder() const { return m_folderPath; }

    // Removes every keychain item of the test's services.
    void removeKeychainItems() const;
    // Keeps the store objects alive to the end of the program: a timer
    // thread may still write to them after the test.
    void retire();

private:
    QTemporaryDir m_folder;
    QString m_folderPath;
    std::unique_ptr<QBUserDefaults> m_userDefaults;
    std::unique_ptr<QBCloudKeyValueStore> m_keyValueStore;
    std::unique_ptr<SQLRemovedConnectionHelper> m_removed;
    MorrowConnectionStores m_stores;
};

// Test stores made the current ones while it lives; afterwards their
// keychain items are removed and the previous stores come back.
class CurrentTestConnectionStores {
public:
    CurrentTestConnectionStores();
    ~CurrentTestConnectionStores();
    CurrentTestConnectionStores(const CurrentTestConnectionStores&) = delete;
    CurrentTestConnectionStores& operator=(const CurrentTestConnectionStores&) = delete;

    const MorrowConnectionStores& stores() const { return m_stores.stores(); }

private:
    TestConnectionStores m_stores;
    MorrowConnectionStores m_previous;
};

// A saved-connection class of the tests: its connections are Connection,
// read by Connection::fromDictionary(className, dictionary); its details are Details.
template <typename Connection, typename Details>
MorrowRecentConnectionClass testConnectionClass(const QString& className, const QString& superclassName, const QString& type,
                                                const QString& listKey)
{
    MorrowRecentConnectionClass result{className, [type]() -> std::optional<QString> { return type; }};
    result.superclassName = superclassName;
    result.listKey = listKey;
    result.connectionFromDictionary = [className](const QVariantMap& dictionary) {
        return std::static_pointer_cast<SQLRecentConnectionProtocol>(Connection::fromDictionary(className, dictionary));
    };
    result.dbcClass = [] { return std::make_shared<Details>(); };
    return result;
}

} // namespace MorrowTest
