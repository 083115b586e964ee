/*
 * Lists the direct subfolders of a local folder, checking first that it can be read, because QDir
 * answers an unreadable folder with the same empty list as one without subfolders.
 */
#include "QBDirectoryHelper.h"

#include "Platform/QBError.h"
#include "QBCoreConstants.h"

#include <QDir>
#include <QFileInfo>

QList<QUrl> QBDirectoryHelper::listFullDirectoriesInURL(const QUrl& folder, QBError* error)
{
    const QString path = folder.toLocalFile();
    const QFileInfo info(path);
    // Execute permission is what allows entering a folder on Unix, so read permission alone is not
    // enough.
    if (!folder.isLocalFile() || !info.isDir() || !info.isReadable() || !info.isExecutable()) {
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier + QStringLiteral(".DirectoryHelper"), 260,
                                                   QStringLiteral("The folder \u201c%1\u201d couldn\u2019t be opened.")
                                                       .arg(info.fileName())));
        return {};
    }
    QList<QUrl> folders;
    // Without the Hidden flag QDir would leave out folders whose names start with a dot.
    const QFileInfoList entries = QDir(path).entryInfoList(
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Unsorted);
    for (const QFileInfo& entry : entries)
        folders.append(QUrl::fromLocalFile(entry.absoluteFilePath()));
    return folders;
}
