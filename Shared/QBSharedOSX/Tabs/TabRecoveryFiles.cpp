#include "TabRecoveryFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#include <sys/stat.h>
#include <unistd.h>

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
// the user when missing, and made private when it is the user's own folder
// but others may read it (an older version, a copied profile).
QString privateFolder(const QString& chosen, QStandardPaths::StandardLocation location, const QString& name)
{
    const QString path = chosen.isEmpty() ? QDir(QStandardPaths::writableLocation(location)).filePath(name) : chosen;
    if (!QFileInfo::exists(path)) {
        if (QDir().mkpath(path))
            QFile::setPermissions(path, kPrivateFolder);
        return path;
    }
    const QByteArray native = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
        && (info.st_mode & 077) != 0)
        ::chmod(native.constData(), 0700);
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

QString TabRecoveryFiles::recoveryCopyPathFor(const QString& filePath)
{
    // The file itself, however it was reached: through a link or another
    // spelling of its folder it is still one script with one copy.
    const QFileInfo file(filePath);
    const QString canonical = file.canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? file.absoluteFilePath() : canonical).toUtf8();
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex());
    return QDir(stateDirectory()).filePath(QStringLiteral("Recovered-%1.sql").arg(digest));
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
