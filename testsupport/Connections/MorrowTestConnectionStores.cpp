/*
 * Builds saved-connection stores on temporary folders and freshly named keychain services, so that
 * tests do not share state. TestConnectionStores owns the store objects and hands out a
 * MorrowConnectionStores holding plain pointers to them; CurrentTestConnectionStores makes that
 * set the current one and brings the earlier set back. Its end has a fixed order: keychain items
 * removed, previous stores current again, and only then the store objects given up.
 */
#include "MorrowTestConnectionStores.h"

#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowHelpers/Connections/SQLRemovedConnectionHelper.h>
#include <QBCore/Platform/QBCloudKeyValueStore.h>
#include <QBCore/Platform/QBKeychain.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QUuid>

#include <vector>

namespace MorrowTest {

QString uniqueService(const QString& purpose)
{
    // Each call draws a new UUID, so a name needed twice has to be kept by the caller.
    return QStringLiteral("com.morrow.bench.tests.%1.%2").arg(purpose, QUuid::createUuid().toString(QUuid::WithoutBraces));
}

MorrowConnectionStores& parkedConnectionStores()
{
    static QTemporaryDir folder;
    static QBUserDefaults defaults(folder.filePath(QStringLiteral("parked.ini")));
    static QBCloudKeyValueStore keyValues(folder.filePath(QStringLiteral("parked.json")));
    // Holds the addresses of the two statics above; built last, it is destroyed first, and the
    // folder goes last.
    static MorrowConnectionStores stores{QBCloudStorage(QString(), QString()), QString(), &defaults, &keyValues, nullptr,
                                         QBCloudStorage(QString(), QString()), QString()};
    return stores;
}

TestConnectionStores::TestConnectionStores()
    : m_folderPath(m_folder.path())
    , m_userDefaults(std::make_unique<QBUserDefaults>(m_folder.filePath(QStringLiteral("defaults.ini"))))
    , m_keyValueStore(std::make_unique<QBCloudKeyValueStore>(m_folder.filePath(QStringLiteral("keyvalues.json"))))
{
    // One cloud storage goes to both the removed-connection helper and the set; a second
    // uniqueService call would give them different services.
    const QBCloudStorage cloud(uniqueService(QStringLiteral("cloud")), QString());
    m_removed = std::make_unique<SQLRemovedConnectionHelper>(cloud, *m_userDefaults);
    m_stores = MorrowConnectionStores{cloud,
                                      uniqueService(QStringLiteral("local")),
                                      m_userDefaults.get(),
                                      m_keyValueStore.get(),
                                      m_removed.get(),
                                      QBCloudStorage(uniqueService(QStringLiteral("secure")), QString()),
                                      m_folder.filePath(QStringLiteral("Connections without keyring"))};
}

// Defined here, where the classes the header only forward-declares are complete, as unique_ptr
// needs to delete them.
TestConnectionStores::~TestConnectionStores() = default;

CurrentTestConnectionStores::CurrentTestConnectionStores()
    : m_previous(MorrowConnectionStores::current())
{
    MorrowConnectionStores::setCurrent(m_stores.stores());
}

CurrentTestConnectionStores::~CurrentTestConnectionStores()
{
    m_stores.removeKeychainItems();
    MorrowConnectionStores::setCurrent(m_previous);
    MorrowConnectionPersistance::sharedInstance().setConnectionsNeedsReload(true);
    // A debounced change stamp may still be writing to them from a worker.
    m_stores.retire();
}

void TestConnectionStores::removeKeychainItems() const
{
    for (const QString& service :
         {m_stores.cloudStorage.serviceName(), m_stores.localServiceName, m_stores.secureDetailsStorage.serviceName()}) {
        QBKeychainQuery everything;
        everything.service = service;
        QBKeychain::remove(everything);
    }
}

void TestConnectionStores::retire()
{
    // A shared_ptr<void> keeps the real type's deleter, so one list holds all three kinds.
    // Afterwards the unique_ptrs are null: userDefaults() and keyValueStore() must not be called
    // again, while the pointers in m_stores stay valid.
    static std::vector<std::shared_ptr<void>> retired;
    retired.push_back(std::shared_ptr<QBUserDefaults>(std::move(m_userDefaults)));
    retired.push_back(std::shared_ptr<QBCloudKeyValueStore>(std::move(m_keyValueStore)));
    retired.push_back(std::shared_ptr<SQLRemovedConnectionHelper>(std::move(m_removed)));
}

} // namespace MorrowTest
