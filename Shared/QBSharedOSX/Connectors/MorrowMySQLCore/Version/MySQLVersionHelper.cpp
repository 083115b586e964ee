/*
 * Remembers the server version of each connection identifier, in memory and in a JSON file that
 * outlives the process. Construction loads the file, and setVersion parses a version, stores it
 * and rewrites the whole file. Each record carries the identifier of the launch that wrote it, so
 * needsUpdateForIdentifier can tell a value from an earlier run while the lookups still return it.
 * The table is guarded by one mutex in every method that reads or changes it.
 */
#include "Version/MySQLVersionHelper.h"

#include <QBCore/Platform/QBSystemLog.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Leaves the target untouched unless the whole piece is a number, so "44-log" is refused.
bool readInteger(const QString& piece, qint64* value)
{
    bool ok = false;
    const qint64 number = piece.toLongLong(&ok);
    if (ok)
        *value = number;
    return ok;
}

} // namespace

// Returns the major and minor number, with zero for one that is absent: "5.7.44-log" gives 5 and
// 7, and "8" gives 8 and 0. The third piece is split off only so that it does not become part of
// the minor number.
std::pair<qint64, qint64> MySQLVersionInfo::parse(const QString& version)
{
    // At most two cuts: "8.0.36.1" has the pieces 8, 0 and 36.1.
    QStringList pieces;
    QString rest = version;
    for (int cut = 0; cut < 2; ++cut) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            break;
        pieces.append(rest.left(dot));
        rest = rest.mid(dot + 1);
    }
    pieces.append(rest);
    QList<qint64> numbers;
    for (const QString& piece : pieces) {
        qint64 number = 0;
        if (!piece.isEmpty() && readInteger(piece, &number))
            numbers.append(number);
    }
    return {numbers.value(0, 0), numbers.value(1, 0)};
}

MySQLVersionHelper& MySQLVersionHelper::sharedInstance()
{
    // The helper is made on the first call, and C++ guarantees that this happens once even with
    // several threads. The cache path is fixed at that moment.
    static MySQLVersionHelper helper(defaultCachePath());
    return helper;
}

MySQLVersionHelper::MySQLVersionHelper(const QString& cachePath)
    : m_cachePath(cachePath)
    , m_initializedAt(QDateTime::currentDateTimeUtc())
{
    load();
}

QString MySQLVersionHelper::defaultCachePath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
        .filePath(QStringLiteral("mysql_version_info.json"));
}

// The time is set once in the constructor, so this text stays the same for the helper's whole
// life. It can be computed without the mutex.
QString MySQLVersionHelper::launchIdentifier() const
{
    return m_initializedAt.toUTC().toString(Qt::ISODate);
}

void MySQLVersionHelper::load()
{
    QFile file(m_cachePath);
    // No file is the normal state before the first save, so it is not logged.
    if (!file.exists())
        return;
    const auto fail = [](const QString& why) {
        QBSystemLog::write(QStringLiteral("Failed to load MySQLVersionHelper cache: ") + why);
    };
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Valid JSON such as an array sets no parse error, hence the separate message.
    if (!document.isObject())
        return fail(parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                                  : QStringLiteral("not a JSON object"));
    // Every member must be whole: one bad record rejects the file.
    QHash<QString, MySQLVersionInfo> lookup;
    const QJsonObject root = document.object();
    for (auto it = root.begin(); it != root.end(); ++it) {
        // A value that is not an object turns into an empty one here, and so fails the check of
        // its members below.
        const QJsonObject record = it.value().toObject();
        const QJsonValue version = record.value(u"version");
        const QJsonValue launch = record.value(u"appLaunchIdentifier");
        const QJsonValue major = record.value(u"versionMajor");
        const QJsonValue minor = record.value(u"versionMinor");
        const QJsonValue old = record.value(u"isVersion4OrOlder");
        if (!version.isString() || !launch.isString() || !major.isDouble() || !minor.isDouble() || !old.isBool())
            return fail(QStringLiteral("the record of \"%1\" is incomplete").arg(it.key()));
        lookup.insert(it.key(), {version.toString(), launch.toString(), qint64(major.toDouble()),
                                 qint64(minor.toDouble()), old.toBool()});
    }
    // The table is replaced only after every record has passed, so a rejected file leaves the
    // previous content as it was. The lock is not held while the file is read.
    std::lock_guard lock(m_mutex);
    m_versionLookup = std::move(lookup);
}

std::optional<QString> MySQLVersionHelper::versionForIdentifier(const QString& identifier) const
{
    // The called method takes the lock, so none is taken here.
    if (const auto info = versionInfoForIdentifier(identifier))
        return info->version;
    return std::nullopt;
}

std::optional<MySQLVersionInfo> MySQLVersionHelper::versionInfoForIdentifier(const QString& identifier) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_versionLookup.constFind(identifier);
    if (it == m_versionLookup.cend())
        return std::nullopt;
    // The record is copied out while the lock is still held; a reference could dangle after a
    // later insert.
    return *it;
}

void MySQLVersionHelper::setVersion(const QString& version, const QString& identifier)
{
    const auto [major, minor] = MySQLVersionInfo::parse(version);
    // The flag follows from the major number alone: "4.1.22" sets it and "5.7.44" does not.
    const MySQLVersionInfo info{version, launchIdentifier(), major, minor, major < 5};
    // The lock is held until the file is written, so that two calls cannot save their snapshots in
    // the wrong order. Readers wait during the save.
    std::lock_guard lock(m_mutex);
    m_versionLookup.insert(identifier, info);
    QJsonObject root;
    for (auto it = m_versionLookup.cbegin(); it != m_versionLookup.cend(); ++it) {
        QJsonObject record;
        record.insert(QStringLiteral("version"), it->version);
        record.insert(QStringLiteral("appLaunchIdentifier"), it->appLaunchIdentifier);
        record.insert(QStringLiteral("versionMajor"), it->versionMajor);
        record.insert(QStringLiteral("versionMinor"), it->versionMinor);
        record.insert(QStringLiteral("isVersion4OrOlder"), it->isVersion4OrOlder);
        root.insert(it.key(), record);
    }
    // QSaveFile does not create missing folders, so the cache folder is made first.
    QDir().mkpath(QFileInfo(m_cachePath).absolutePath());
    QSaveFile file(m_cachePath);
    // QSaveFile writes to a temporary file and replaces the old one only in commit, so a failed
    // save keeps the previous cache file. The new version stays in memory either way.
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) < 0
        || !file.commit()) {
        QBSystemLog::write(QStringLiteral("Failed to save MySQLVersionHelper cache: ") + file.errorString());
    }
}

bool MySQLVersionHelper::needsUpdateForIdentifier(const QString& identifier) const
{
    const QString launch = launchIdentifier();
    std::lock_guard lock(m_mutex);
    const auto it = m_versionLookup.constFind(identifier);
    // An unknown identifier and a record from another launch both need an update; after setVersion
    // the answer is false until the helper is created anew.
    return it == m_versionLookup.cend() || it->appLaunchIdentifier != launch;
}

bool MySQLVersionHelper::isVersion4OrOlder(const QString& identifier) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_versionLookup.constFind(identifier);
    // An identifier without a record counts as newer than version 4, so a false result does not
    // prove that the version is known.
    return it != m_versionLookup.cend() && it->isVersion4OrOlder;
}
