#pragma once

#include "MorrowMySQLCoreExport.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <mutex>
#include <optional>

// One server's version as recorded for a saved connection.
struct MORROWMYSQLCORE_EXPORT MySQLVersionInfo {
    QString version;
    // The launch that recorded it (see MySQLVersionHelper::launchIdentifier).
    QString appLaunchIdentifier;
    qint64 versionMajor = 0;
    qint64 versionMinor = 0;
    bool isVersion4OrOlder = false;

    // Major and minor of a version text: its first three "."-pieces that read
    // wholly as integers ("10.11.6-MariaDB" → 10, 11; "Unknown" → 0, 0).
    static std::pair<qint64, qint64> parse(const QString& version);
};

// The server versions of saved connections, keyed by connection id, in
// memory and in "mysql_version_info.json" in the user's cache folder, so a
// version is known without a client and re-read from the server once per
// launch. Any thread.
class MORROWMYSQLCORE_EXPORT MySQLVersionHelper {
public:
    static MySQLVersionHelper& sharedInstance();
    // A helper over another cache file (tests).
    explicit MySQLVersionHelper(const QString& cachePath);

    QDateTime initializedAt() const { return m_initializedAt; }
    // The creation time in ISO 8601 UTC with whole seconds.
    QString launchIdentifier() const;
    std::optional<QString> versionForIdentifier(const QString& identifier) const;
    std::optional<MySQLVersionInfo> versionInfoForIdentifier(const QString& identifier) const;
    // Records the version for this launch and rewrites the cache file
    // (failures go to the system log; the record stays in memory).
    void setVersion(const QString& version, const QString& identifier);
    // No record, or one of another launch.
    bool needsUpdateForIdentifier(const QString& identifier) const;
    bool isVersion4OrOlder(const QString& identifier) const;

    static QString defaultCachePath();

private:
    void load();

    const QString m_cachePath;
    const QDateTime m_initializedAt;
    mutable std::mutex m_mutex;
    QHash<QString, MySQLVersionInfo> m_versionLookup;
};
