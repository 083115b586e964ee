/*
 * Keeps a JSON object in memory in step with a file that several processes may write. Setters and
 * removal meet in `change()`, which rereads the file under a lock file, applies one edit, writes
 * the result and hands it to `adopt()`. Outside edits arrive through the file watcher, which calls
 * `reload()`, and also reach `adopt()`, the place where differences are found and announced. The
 * mutex guards the values in memory, while the lock file orders the writers. With a null path
 * there is no watcher and no file, and edits touch memory alone.
 */
#include "QBCloudKeyValueStore.h"

#include "Logging/QBLogHelper.h"
#include "QBCloudFolder.h"
#include "QBError.h"
#include "QBNotificationCenter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>

namespace {

const QString kErrorDomain = QStringLiteral("QBCloudKeyValueStoreErrorDomain");
constexpr int kLockTimeoutMs = 5000;

QBError storeError(int code, const QString& description)
{
    return QBError::withDescription(kErrorDomain, code, description);
}

// The file's values; an absent file holds none. False for a file that cannot be read or parsed.
bool readValues(const QString& path, QJsonObject& values, QBError* error)
{
    QFile file(path);
    if (!file.exists()) {
        values = QJsonObject();
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        QBSetError(error, storeError(1, QStringLiteral("Cannot read %1: %2").arg(path, file.errorString())));
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    if (!document.isObject()) {
        QBSetError(error, storeError(2, QStringLiteral("%1 is not a JSON object: %2").arg(path, parseError.errorString())));
        return false;
    }
    values = document.object();
    return true;
}

void logFailure(const QBError& error)
{
    QBLog(
        QStringLiteral("Cloud key-value store error: %1").arg(error.localizedDescription()));
}

} // namespace

QBCloudKeyValueStore::QBCloudKeyValueStore(const QString& filePath, QObject* parent)
    : QObject(parent)
    , m_filePath(filePath)
{
    if (m_filePath.isNull())
        return;
    // The folder must exist before it can be watched or hold the lock file.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QBError error;
    // Loads directly instead of through `adopt()`, so the initial values are not announced as
    // changes. If reading fails, the store starts empty.
    if (!readValues(m_filePath, m_values, &error))
        logFailure(error);
    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &QBCloudKeyValueStore::reload);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &QBCloudKeyValueStore::reload);
    watch();
}

QBCloudKeyValueStore::~QBCloudKeyValueStore() = default;

QBCloudKeyValueStore& QBCloudKeyValueStore::defaultStore()
{
    // Never destroyed: it may be used until the process ends.
    static QBCloudKeyValueStore* store = [] {
        auto* made = new QBCloudKeyValueStore(QBCloudFolder::keyValueStorePath());
        // Outside changes are noticed by the application's event loop.
        if (QCoreApplication* application = QCoreApplication::instance())
            made->moveToThread(application->thread());
        return made;
    }();
    return *store;
}

QVariant QBCloudKeyValueStore::objectForKey(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    const QJsonValue value = m_values.value(key);
    // An absent key gives an invalid variant, whereas a stored JSON null gives a valid one that is
    // null.
    return value.isUndefined() ? QVariant() : value.toVariant();
}

QString QBCloudKeyValueStore::stringForKey(const QString& key) const
{
    std::lock_guard lock(m_mutex);
    const QJsonValue value = m_values.value(key);
    return value.isString() ? value.toString() : QString();
}

QVariantMap QBCloudKeyValueStore::dictionaryRepresentation() const
{
    std::lock_guard lock(m_mutex);
    return m_values.toVariantMap();
}

bool QBCloudKeyValueStore::setObject(const QVariant& value, const QString& key, QBError* error)
{
    // An invalid variant means removal, so this test comes before the one for an empty key, which
    // applies to storing only.
    if (!value.isValid())
        return removeObjectForKey(key, error);
    if (key.isEmpty()) {
        QBSetError(error, storeError(3, QStringLiteral("A cloud key-value store key must not be empty.")));
        return false;
    }
    return change(key, value, error);
}

bool QBCloudKeyValueStore::setString(const QString& value, const QString& key, QBError* error)
{
    // A null string removes the key; an empty but non-null one is stored as "".
    return setObject(value.isNull() ? QVariant() : QVariant(value), key, error);
}

bool QBCloudKeyValueStore::removeObjectForKey(const QString& key, QBError* error)
{
    return change(key, QVariant(), error);
}

bool QBCloudKeyValueStore::change(const QString& key, const QVariant& value, QBError* error)
{
    // From here on Undefined stands for "remove the key"; it is not a value JSON can hold.
    QJsonValue json = QJsonValue::Undefined;
    if (value.isValid()) {
        json = QJsonValue::fromVariant(value);
        // Qt turns what it cannot express into JSON null. A NaN, for instance, becomes null
        // although the variant itself is not, so it is refused rather than silently stored as
        // null.
        if (json.isUndefined() || (json.isNull() && !value.isNull())) {
            QBSetError(error, storeError(4, QStringLiteral("The value for \"%1\" cannot be stored as JSON.").arg(key)));
            return false;
        }
    }
    if (m_filePath.isNull()) {
        std::lock_guard lock(m_mutex);
        if (json.isUndefined())
            m_values.remove(key);
        else
            m_values.insert(key, json);
        return true;
    }

    // Other processes write the same file: read, change and write it under one lock.
    QLockFile fileLock(m_filePath + QStringLiteral(".lock"));
    // Waits up to five seconds, blocking the caller. On failure neither the file nor the values in
    // memory have changed. Once taken, the lock is held until this method returns.
    if (!fileLock.tryLock(kLockTimeoutMs)) {
        const QBError failure = storeError(5, QStringLiteral("%1 is locked by another process.").arg(m_filePath));
        logFailure(failure);
        QBSetError(error, failure);
        return false;
    }
    QJsonObject values;
    QBError readError;
    if (!readValues(m_filePath, values, &readError)) {
        // An unreadable file keeps nothing we could lose; write what we hold.
        logFailure(readError);
        std::lock_guard lock(m_mutex);
        values = m_values;
    }
    // `values` keeps the state before the edit, for use if writing fails.
    QJsonObject changed = values;
    if (json.isUndefined())
        changed.remove(key);
    else
        changed.insert(key, json);

    QSaveFile file(m_filePath);
    QBError writeError;
    if (!file.open(QIODevice::WriteOnly)) {
        writeError = storeError(6, QStringLiteral("Cannot write %1: %2").arg(m_filePath, file.errorString()));
    } else {
        // QSaveFile writes to a temporary file that `commit()` puts in place of the real one, so a
        // reader sees the old or the new content, never half of it. A failed write makes
        // `commit()` fail, so that one check covers both.
        file.write(QJsonDocument(changed).toJson(QJsonDocument::Indented));
        if (!file.commit())
            writeError = storeError(6, QStringLiteral("Cannot write %1: %2").arg(m_filePath, file.errorString()));
    }
    if (writeError) {
        logFailure(writeError);
        QBSetError(error, writeError);
        // The edit is dropped, but what was just read still replaces the values in memory.
        adopt(values, key);
        return false;
    }
    // The caller's own key is left out of the announcement. Changes by others that came in with
    // the reread are announced.
    adopt(changed, key);
    return true;
}

void QBCloudKeyValueStore::adopt(const QJsonObject& values, const QString& ignoredKey)
{
    QStringList changedKeys;
    {
        std::lock_guard lock(m_mutex);
        // Finds new and altered keys; a key we lack reads as Undefined, which differs from
        // whatever the file holds. With {a:1, b:2} held and {a:1, b:3, c:4} taken while ignoring
        // c, the list is just b, though c is stored too.
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (it.key() != ignoredKey && m_values.value(it.key()) != it.value())
                changedKeys << it.key();
        }
        // The second pass finds the keys that have disappeared, which the first cannot see.
        for (auto it = m_values.begin(); it != m_values.end(); ++it) {
            if (it.key() != ignoredKey && !values.contains(it.key()))
                changedKeys << it.key();
        }
        m_values = values;
    }
    if (changedKeys.isEmpty())
        return;
    // Posted after the mutex is released: it is not recursive, so an observer reading this store
    // from its handler would otherwise deadlock.
    QBNotificationCenter::defaultCenter().post(
        QBCloudKeyValueStoreDidChangeExternallyNotification, QVariant::fromValue(static_cast<QObject*>(this)),
        {{QBCloudKeyValueStoreChangeReasonKey, QBCloudKeyValueStoreServerChange},
         {QBCloudKeyValueStoreChangedKeysKey, changedKeys}});
}

bool QBCloudKeyValueStore::synchronize(QBError* error)
{
    if (m_filePath.isNull())
        return true;
    QJsonObject values;
    // A failed read returns before `adopt()`, so the last good values stay in use.
    if (!readValues(m_filePath, values, error))
        return false;
    adopt(values);
    return true;
}

// Our own writes trigger the watcher as well; the file then matches memory, and `adopt()`
// announces nothing.
void QBCloudKeyValueStore::reload()
{
    QBError error;
    if (!synchronize(&error))
        logFailure(error);
    // Runs after a failed read too, so that a later repair of the file is still noticed.
    watch();
}

void QBCloudKeyValueStore::watch()
{
    // A file replaced by a rename drops out of the watcher; the folder's
    // watch notices the new one and it is added again here.
    const QString folder = QFileInfo(m_filePath).absolutePath();
    if (!m_watcher->directories().contains(folder))
        m_watcher->addPath(folder);
    // A file that does not exist cannot be watched; until it is created, the folder's watch stands
    // in for it.
    if (QFileInfo::exists(m_filePath) && !m_watcher->files().contains(m_filePath))
        m_watcher->addPath(m_filePath);
}

#include "moc_QBCloudKeyValueStore.cpp"
