#include "TabRecoveryFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

namespace {

constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kPrivateFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

QString& recoveryFolderOverride()
{
    static QString path;
    return path;
}

QString& stateFolderOverride()
{
    static QString path;
    return path;
}

// The folder a test chose, else the name in the location; made private to
// the user when missing.
QString privateFolder(const QString& chosen, QStandardPaths::StandardLocation location, const QString& name)
{
    const QString path = chosen.isEmpty() ? QDir(QStandardPaths::writableLocation(location)).filePath(name) : chosen;
    if (!QFileInfo::exists(path) && QDir().mkpath(path))
        QFile::setPermissions(path, kPrivateFolder);
    return path;
}

} // namespace

QString TabRecoveryFiles::recoverPathBaseDirectory()
{
    return privateFolder(recoveryFolderOverride(), QStandardPaths::AppDataLocation, QStringLiteral("Recovery"));
}

void TabRecoveryFiles::setRecoverPathBaseDirectory(const QString& path)
{
    recoveryFolderOverride() = path;
}

QString TabRecoveryFiles::stateDirectory()
{
    return privateFolder(stateFolderOverride(), QStandardPaths::AppLocalDataLocation, QStringLiteral("state"));
}

void TabRecoveryFiles::setStateDirectory(const QString& path)
{
    stateFolderOverride() = path;
}

QString TabRecoveryFiles::tabRecoveryPath(const QString& tabIdentifier)
{
    return QDir(recoverPathBaseDirectory()).filePath(QStringLiteral("%1.tab").arg(tabIdentifier));
}

bool TabRecoveryFiles::isValidTabIdentifier(const QString& identifier)
{
    // Exactly the 36-character form, so no path separator or ".." can pass.
    return identifier.size() == 36 && !QUuid::fromString(identifier).isNull();
}

bool TabRecoveryFiles::writePrivateFile(const QString& path, const QByteArray& data, QString* errorMessage)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorMessage)
            *errorMessage = file.errorString();
        return false;
    }
    file.setPermissions(kPrivateFile);
    if (file.write(data) != data.size() || !file.commit()) {
        if (errorMessage)
            *errorMessage = file.errorString();
        return false;
    }
    QFile::setPermissions(path, kPrivateFile);
    return true;
}
