/*
 * Works out where cloud data lives on disk, from a user default or a fallback folder. The other
 * paths build on `rootPath()`, whose null result means the cloud is off and is passed on as null.
 */
#include "QBCloudFolder.h"

#include "QBCoreConstants.h"
#include "QBUserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace QBCloudFolder {

QString rootPath()
{
    QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
    if (defaults.hasStoredValue(QBCloudFolderPathKey)) {
        // A stored empty text differs from no stored value: the first turns the cloud off, the
        // second falls through to the default folder.
        const QString path = defaults.stringForKey(QBCloudFolderPathKey);
        return path.isEmpty() ? QString() : QDir::cleanPath(path);
    }
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("Cloud"));
}

QString defaultContainerIdentifier()
{
    return QStringLiteral("iCloud.") + QBApplicationIdentifier;
}

QString containerPath(const QString& identifier)
{
    const QString root = rootPath();
    if (root.isNull())
        return QString();
    // Only a null identifier selects the default container; an empty one is refused below.
    const QString name = identifier.isNull() ? defaultContainerIdentifier() : identifier;
    // The identifier names one folder inside the cloud folder, never a path elsewhere.
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(u'/'))
        return QString();
    const QString path = QDir(root).filePath(name);
    // `mkpath` also succeeds for a folder that already exists, possibly read-only, hence the
    // separate check for writing.
    if (!QDir().mkpath(path) || !QFileInfo(path).isWritable())
        return QString();
    return path;
}

QString keyValueStorePath()
{
    const QString root = rootPath();
    if (root.isNull())
        return QString();
    return QDir(root).filePath(QStringLiteral("CloudKeyValueStore.json"));
}

} // namespace QBCloudFolder
