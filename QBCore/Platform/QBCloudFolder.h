#pragma once

#include "QBCoreExport.h"

#include <QString>

// The user-defaults key holding the cloud folder's path; an empty text turns the cloud off.
inline const QString QBCloudFolderPathKey = QStringLiteral("QBCloudFolderPath");

// The user's cloud: a folder the user may point at any synced folder
// (Nextcloud, Dropbox, Syncthing...). Without a setting it is a folder in the
// application's data location, which syncs nowhere but keeps the same layout.
namespace QBCloudFolder {

// The folder, or a null text when the cloud is turned off.
QBCORE_EXPORT QString rootPath();
// The default container's identifier: "iCloud." followed by the application's identifier.
QBCORE_EXPORT QString defaultContainerIdentifier();
// The container folder for the identifier (the default one for a null
// identifier), created when missing; null when the cloud is off or the folder
// cannot be created or written.
QBCORE_EXPORT QString containerPath(const QString& identifier = QString());
// The file of the default cloud key-value store; null when the cloud is off.
QBCORE_EXPORT QString keyValueStorePath();

} // namespace QBCloudFolder
