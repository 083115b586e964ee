#pragma once

#include "QBCoreExport.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <mutex>

class QBError;
class QFileSystemWatcher;

// Posted on the default notification centre, on the thread that noticed it,
// when another process changed the store's file. The information map holds the
// reason (0: the change came from elsewhere) and the list of changed keys.
inline const QString QBCloudKeyValueStoreDidChangeExternallyNotification =
    QStringLiteral("NSUbiquitousKeyValueStoreDidChangeExternallyNotification");
inline const QString QBCloudKeyValueStoreChangeReasonKey = QStringLiteral("NSUbiquitousKeyValueStoreChangeReasonKey");
inline const QString QBCloudKeyValueStoreChangedKeysKey = QStringLiteral("NSUbiquitousKeyValueStoreChangedKeysKey");
inline constexpr int QBCloudKeyValueStoreServerChange = 0;

// The cloud key-value store: JSON values under text keys, kept in one JSON
// file of the cloud folder. Every change is written at once (through a
// QSaveFile, under a lock file shared with other processes); changes that
// other processes make are read back and announced.
class QBCORE_EXPORT QBCloudKeyValueStore : public QObject {
    Q_OBJECT
public:
    // A store kept in the given file; a null path keeps it in memory only.
    explicit QBCloudKeyValueStore(const QString& filePath, QObject* parent = nullptr);
    ~QBCloudKeyValueStore() override;

    // The store in the cloud folder's file, made on first use.
    static QBCloudKeyValueStore& defaultStore();

    QString filePath() const { return m_filePath; }

    QVariant objectForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;
    QVariantMap dictionaryRepresentation() const;

    // Values must be representable as JSON. False with the error (also logged)
    // when the file cannot be written; the value is then not kept.
    bool setObject(const QVariant& value, const QString& key, QBError* error = nullptr);
    bool setString(const QString& value, const QString& key, QBError* error = nullptr);
    bool removeObjectForKey(const QString& key, QBError* error = nullptr);

    // Reads the file again, announcing what others changed.
    bool synchronize(QBError* error = nullptr);

private:
    bool change(const QString& key, const QVariant& value, QBError* error);
    // Takes the file's values, announcing the keys that differ from ours (except `ignoredKey`).
    void adopt(const QJsonObject& values, const QString& ignoredKey = QString());
    void reload();
    void watch();

    const QString m_filePath;
    mutable std::mutex m_mutex;
    QJsonObject m_values;
    QFileSystemWatcher* m_watcher = nullptr;
};
