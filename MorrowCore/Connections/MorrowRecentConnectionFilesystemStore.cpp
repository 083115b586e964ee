/*
 * Loads saved connections from the connection.json files in a folder tree and deletes them again,
 * while their secrets lie apart in the secure details storage under the connection's identifier.
 * Loading finds the root folder, walks it and joins each parsed connection with its secure
 * details; an entry that fails is skipped and the last failure is reported. Removing by identifier
 * and removing everything both load first, because the identifiers come from the files. The root
 * is worked out once under m_mutex and kept until resetRootDirectory() is called, which happens
 * when the stores are replaced.
 */
#include "MorrowRecentConnectionFilesystemStore.h"

#include "Connections/MorrowConnectionGroup.h"
#include "Connections/MorrowConnectionGroupHelper.h"
#include "Connections/MorrowConnectionPersistance.h"
#include "Connections/MorrowConnectionStores.h"
#include <QBCore/Extensions/DictionaryJSON.h>
#include <QBCore/Extensions/StringVeltrane.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBCloudFolder.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBKeychain.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// A folder name made from a user's text: "." and ".." would leave the tree.
bool isSafeFolderName(const QString& name)
{
    // The empty name is refused too: joined to the root, it would mean the root itself.
    return !name.isEmpty() && name != QStringLiteral(".") && name != QStringLiteral("..");
}

} // namespace

MorrowRecentConnectionFilesystemStore& MorrowRecentConnectionFilesystemStore::sharedInstance()
{
    static MorrowRecentConnectionFilesystemStore instance;
    return instance;
}

void MorrowRecentConnectionFilesystemStore::resetRootDirectory()
{
    // Only the path is forgotten. The flag for the location report stays set, so the report is not
    // sent again when the root is next worked out.
    std::lock_guard lock(m_mutex);
    m_rootDirectory.reset();
}

QString MorrowRecentConnectionFilesystemStore::rootDirectoryForConnections()
{
    // Held for the whole search, so two threads cannot both work out and create the folder.
    std::lock_guard lock(m_mutex);
    // An empty optional means "not worked out yet", while an empty path means the folder could not
    // be made. The empty path is remembered as well, so creation is not tried again until a reset.
    if (m_rootDirectory)
        return *m_rootDirectory;
    // With a cloud container at /c the root is /c/Documents/Connections; without one it is the
    // folder Connections in the cache location.
    const QString container = QBCloudFolder::containerPath();
    const bool isCloud = !container.isEmpty();
    QString root = isCloud ? QDir(container).filePath(QStringLiteral("Documents/Connections"))
                           : QDir(QStandardPaths::writableLocation(QStandardPaths::CacheLocation))
                                 .filePath(QStringLiteral("Connections"));
    if (!QFileInfo::exists(root)) {
        QBLog(QStringLiteral("Create directory"));
        if (!QDir().mkpath(root))
            root = QString();
    }
    if (!m_locationReported) {
        m_locationReported = true;
        QBLogHelper::sharedInstance().logEvent(QStringLiteral("QBConnections-Location"),
                                               QVariantMap{{QStringLiteral("isCloud"),
                                                            isCloud ? QStringLiteral("YES") : QStringLiteral("NO")}});
        QBLog(QStringLiteral("rootDirectoryForConnections is: %1").arg(root.isEmpty() ? QStringLiteral("<nil>") : root));
    }
    m_rootDirectory = root;
    return root;
}

// Gives an empty map when the connection has no stored details, and no value, with the error set,
// when they could not be read or parsed. Callers must tell these two apart.
std::optional<QVariantMap> MorrowRecentConnectionFilesystemStore::secureDetailsForConnectionId(const QString& connectionId,
                                                                                              QBError* error)
{
    QBError failure;
    const QString text = MorrowConnectionStores::current().secureDetailsStorage.stringForKey(connectionId, &failure);
    if (!failure.isNull()) {
        if (failure.code() == QBKeychainStatus::itemNotFound)
            return QVariantMap();
        QBSetError(error, failure);
        return std::nullopt;
    }
    // Empty text is not valid JSON, so it is answered before it reaches the parser.
    if (text.isEmpty())
        return QVariantMap();
    const QVariant parsed = QBDictionary::parseJSONData(text.toUtf8(), &failure);
    if (!failure.isNull()) {
        QBSetError(error, failure);
        return std::nullopt;
    }
    // JSON that is not an object becomes an empty map here.
    return parsed.toMap();
}

bool MorrowRecentConnectionFilesystemStore::removePasswordForConnectionId(const QString& connectionId, QBError* error)
{
    return MorrowConnectionStores::current().secureDetailsStorage.removeObjectForKey(connectionId, error);
}

// Walks the tree depth first and appends what it can load. lastError must not be null; each
// failure overwrites the one before, and the walk goes on.
void MorrowRecentConnectionFilesystemStore::loadConnectionsInDirectory(const QString& path,
                                                                       SQLRecentConnectionList& connections,
                                                                       QBError* lastError)
{
    // Hidden entries are included because a folder name starting with a dot is hidden on Unix.
    // Sorting by name keeps the order of the loaded list steady.
    const QFileInfoList entries =
        QDir(path).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // Links to folders are not followed, so a link pointing back up the tree cannot cause
        // endless recursion.
        if (entry.isDir() && !entry.isSymLink()) {
            loadConnectionsInDirectory(entry.filePath(), connections, lastError);
            continue;
        }
        if (entry.fileName() != QStringLiteral("connection.json"))
            continue;
        QFile file(entry.filePath());
        // Made anew for each entry, so a failure of an earlier file is not mistaken for one of
        // this file.
        QBError failure;
        if (!file.open(QIODevice::ReadOnly)) {
            *lastError = QBError::withDescription(MorrowRecentConnectionFilesystemStoreErrorDomain, 1, file.errorString());
            continue;
        }
        const QVariant parsed = QBDictionary::parseJSONData(file.readAll(), &failure);
        if (!failure.isNull()) {
            *lastError = failure;
            continue;
        }
        const SQLRecentConnectionPointer connection =
            MorrowConnectionPersistance::sharedInstance().recentConnectionFromDictionary(parsed.toMap(), &failure);
        if (!connection) {
            *lastError = failure;
            continue;
        }
        // A connection whose details cannot be read is left out of the list rather than returned
        // without its secrets.
        const std::optional<QVariantMap> secureDetails = secureDetailsForConnectionId(connection->connectionId(), &failure);
        if (!secureDetails) {
            *lastError = failure;
            continue;
        }
        connection->setSecureDetails(*secureDetails);
        connections.append(connection);
    }
}

// The list and the error can both be filled: with three files of which one is broken, two
// connections come back along with that file's failure. Without a root folder the list is empty
// and no error is set.
SQLRecentConnectionList MorrowRecentConnectionFilesystemStore::loadRecentConnections(QBError* error)
{
    SQLRecentConnectionList connections;
    const QString root = rootDirectoryForConnections();
    if (root.isEmpty())
        return connections;
    QBError lastError;
    loadConnectionsInDirectory(root, connections, &lastError);
    if (!lastError.isNull())
        QBSetError(error, lastError);
    return connections;
}

bool MorrowRecentConnectionFilesystemStore::removeConnectionById(const QString& connectionId, QBError* error)
{
    QBError loadError;
    const SQLRecentConnectionList connections = loadRecentConnections(&loadError);
    // A load error ends the removal only when nothing was loaded. Otherwise the connections that
    // did load are still searched, and a broken file elsewhere does not block removing a good one.
    if (connections.isEmpty() && !loadError.isNull()) {
        QBSetError(error, loadError);
        return false;
    }
    for (const SQLRecentConnectionPointer& connection : connections) {
        if (connection->connectionId() == connectionId)
            return removeConnection(connection, error);
    }
    QBSetError(error, QBError::withDescription(MorrowRecentConnectionFilesystemStoreErrorDomain, 404,
                                               QStringLiteral("Connection not found.")));
    return false;
}

// Deletes the connection's folder in each group that lists it, then its secure details. With names
// that escaping leaves unchanged, alias "db" in group "Work" means Work/db.conn under the root;
// without an alias the identifier takes its place.
bool MorrowRecentConnectionFilesystemStore::removeConnection(const SQLRecentConnectionPointer& connection, QBError* error)
{
    const QString root = rootDirectoryForConnections();
    const QString alias = connection->alias().value_or(QString());
    // Both names come from the user or another machine: escaped, they stay one
    // folder name, so "../x" never names a folder outside the group's.
    const QString folderName =
        QBString::escapeForFileName(alias.isEmpty() ? connection->connectionId() : alias) + QStringLiteral(".conn");
    for (const MorrowConnectionGroupPointer& group : MorrowConnectionGroupHelper::sharedInstance().groups()) {
        bool holds = false;
        for (const MorrowConnectionGroupEntry& entry : group->groupEntries())
            holds = holds || entry.connectionId() == connection->connectionId();
        const QString groupFolder = QBString::escapeForFileName(group->groupName());
        // With an empty root the path would be relative to the working folder, and with a group
        // name like ".." it would leave the root, so nothing is deleted in either case.
        if (!holds || root.isEmpty() || !isSafeFolderName(groupFolder))
            continue;
        QDir(QDir(root).filePath(groupFolder) + u'/' + folderName).removeRecursively();
    }
    // Reached even when no group lists the connection or there is no root, so the secrets do not
    // depend on a folder being found.
    return removePasswordForConnectionId(connection->connectionId(), error);
}

void MorrowRecentConnectionFilesystemStore::removeAllConnections()
{
    // Must come before the deletion: the identifiers needed to remove the secure details are read
    // from the files that are about to go.
    const SQLRecentConnectionList connections = loadRecentConnections();
    const QString root = rootDirectoryForConnections();
    QDir rootDirectory(root);
    // The empty root is tested by itself, because a QDir made from it means the working folder,
    // which exists and would be emptied.
    if (root.isEmpty() || !rootDirectory.exists()) {
        QBLog(QStringLiteral("Error reading connections folder at %1: %2")
                  .arg(root, QStringLiteral("The folder does not exist.")));
    } else {
        // The System filter adds entries a plain listing leaves out, such as broken links, so that
        // they are removed too.
        for (const QFileInfo& entry :
             rootDirectory.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
            // A link is removed as a file, which leaves its target alone; only real folders are
            // emptied recursively.
            const bool removed = entry.isDir() && !entry.isSymLink() ? QDir(entry.filePath()).removeRecursively()
                                                                     : QFile::remove(entry.filePath());
            if (!removed)
                QBLog(QStringLiteral("Error removing item at %1: %2").arg(entry.filePath(), QStringLiteral("removal failed")));
        }
    }
    // A failure is logged and the loop goes on, so one stubborn item does not keep the other
    // connections' secrets in place.
    for (const SQLRecentConnectionPointer& connection : connections) {
        QBError failure;
        if (!removePasswordForConnectionId(connection->connectionId(), &failure))
            QBLog(QStringLiteral("Error removing secure details for connection %1: %2")
                      .arg(connection->connectionId(), failure.localizedDescription()));
    }
}
