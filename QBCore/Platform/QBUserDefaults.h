#pragma once

#include "QBCoreExport.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <mutex>

class QSettings;

// Posted on the default notification centre after a stored value changes;
// the information map holds the key under "key".
inline const QString QBUserDefaultsDidChangeNotification = QStringLiteral("QBUserDefaultsDidChangeNotification");

// The user-defaults domain: stored values in an INI file, with registered
// defaults kept apart so "has the user set this key" can be answered.
class QBCORE_EXPORT QBUserDefaults {
public:
    // Stores in the given INI file, made (or tightened to) the user's alone: the
    // file 0600 in a 0700 folder.
    explicit QBUserDefaults(const QString& filePath);
    ~QBUserDefaults();
    QBUserDefaults(const QBUserDefaults&) = delete;
    QBUserDefaults& operator=(const QBUserDefaults&) = delete;

    // The application's defaults, in the user's configuration folder.
    static QBUserDefaults& standardUserDefaults();

    // Adds to the registered defaults (kept in memory only).
    void registerDefaults(const QVariantMap& defaults);
    QVariantMap registeredDefaults() const;

    // The stored value, else the registered default, else an invalid QVariant.
    QVariant objectForKey(const QString& key) const;
    bool hasStoredValue(const QString& key) const;
    void setObject(const QVariant& value, const QString& key);
    void removeObjectForKey(const QString& key);

    QString stringForKey(const QString& key) const;
    bool boolForKey(const QString& key) const;
    qint64 integerForKey(const QString& key) const;
    double doubleForKey(const QString& key) const;
    QByteArray dataForKey(const QString& key) const;
    QVariantMap dictionaryForKey(const QString& key) const;
    QVariantList arrayForKey(const QString& key) const;

    void setBool(bool value, const QString& key) { setObject(value, key); }
    void setInteger(qint64 value, const QString& key) { setObject(value, key); }
    void setDouble(double value, const QString& key) { setObject(value, key); }

    // Registered defaults overlaid with stored values.
    QVariantMap dictionaryRepresentation() const;
    QStringList storedKeys() const;
    void synchronize();
    QString filePath() const;

private:
    mutable std::mutex m_mutex;
    std::unique_ptr<QSettings> m_settings;
    QVariantMap m_registered;
};
