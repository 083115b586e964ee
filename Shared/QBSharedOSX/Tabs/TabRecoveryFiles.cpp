#include "TabRecoveryFiles.h"

#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBTemporaryDirectory.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>


namespace {

constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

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
// but others may read it (an older version, a copied profile). A link, a
// file or another user's folder in its place is refused, as the temporary
// folder's is: empty, with the reason logged and given.
QString privateFolder(const QString& chosen, QStandardPaths::StandardLocation location, const QString& name,
                      QBError* error)
{
    const QString path = chosen.isEmpty() ? QDir(QStandardPaths::writableLocation(location)).filePath(name) : chosen;
    QBError refused;
    if (!QBTemporaryDirectory::makePrivateFolder(path, &refused)) {
        QBLog(refused.localizedDescription());
        QBSetError(error, refused);
        return QString();
    }
    return path;
}

} // namespace

QString TabRecoveryFiles::recoverPathBaseDirectory(QBError* error)
{
    return privateFolder(recoveryFolderOverride(), QStandardPaths::AppDataLocation, QStringLiteral("Recovery"), error);
}

void TabRecoveryFiles::setRecoverPathBaseDirectory(const QString& path)
{
    recoveryFolderOverride() = path;
}

QString TabRecoveryFiles::stateDirectory(QBError* error)
{
    return privateFolder(stateFolderOverride(), QStandardPaths::AppLocalDataLocation, QStringLiteral("state"), error);
}

void TabRecoveryFiles::setStateDirectory(const QString& path)
{
    stateFolderOverride() = path;
}

QString TabRecoveryFiles::recoveryCopyPathFor(const QString& filePath, QBError* error)
{
    const QString folder = stateDirectory(error);
    if (folder.isEmpty())
        return QString();
    // The file itself, however it was reached: through a link or another
    // spelling of its folder it is still one script with one copy.
    const QFileInfo file(filePath);
    const QString canonical = file.canonicalFilePath();
    const QByteArray key = (canonical.isEmpty() ? file.absoluteFilePath() : canonical).toUtf8();
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex());
    return QDir(folder).filePath(QStringLiteral("Recovered-%1.sql").arg(digest));
}

QString TabRecoveryFiles::queryTextPathFor(const QString& key, QBError* error)
{
    const QString folder = stateDirectory(error);
    if (folder.isEmpty())
        return QString();
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex());
    return QDir(folder).filePath(QStringLiteral("QueryText-%1.sql").arg(digest));
}

QString TabRecoveryFiles::tabRecoveryPath(const QString& tabIdentifier)
{
    const QString folder = recoverPathBaseDirectory();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("%1.tab").arg(tabIdentifier));
}

bool TabRecoveryFiles::isValidTabIdentifier(const QString& identifier)
{
    // Exactly the 36-character form, so no path separator or ".." can pass.
    return identifier.size() == 36 && !QUuid::fromString(identifier).isNull();
}

bool TabRecoveryFiles::writePrivateFile(const QString& path, const QByteArray& data, QString* errorMessage)
{
    if (path.isEmpty()) {
        if (errorMessage)
            *errorMessage = QStringLiteral("The program's private folder cannot be used.");
        return false;
    }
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
