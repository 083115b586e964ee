// The connection window's export and import of saved connections.
#include "ConnectionWindow/MorrowConnectionWindowController.h"

#include "ConnectionWindow/MorrowConnectionWindowImages.h"
#include "Dialogs/QBDialogProvider.h"
#include "Dialogs/QBGridFileServices.h"

#include <MorrowCore/Connections/MorrowConnectionGroup.h>
#include <MorrowCore/Connections/MorrowConnectionGroupHelper.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Connections/SQLRecentConnection.h>
#include <MorrowHelpers/ConnectionTransfer/MorrowConnectionPreview.h>
#include <MorrowHelpers/ConnectionTransfer/MorrowImportWindowManager.h>
#include <MorrowHelpers/Registration/MorrowRegistrationHelper.h>
#include <MorrowHelpers/Controls/Toasts/ToastManager.h>
#include <QBCore/Archive/QBCkoZip.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QUuid>

namespace {

// Section id for the connections that no exported group holds. Groups created by an import get an
// upper-case UUID as their id, so the two forms can't collide.
const QString kUngroupedSectionId = QStringLiteral("__ungrouped__");
// Marks a group offered by an import that doesn't exist yet: a file naming "Staging" gives the id
// "__new__:Staging". importConnectionsFromFile writes the prefix and processImportedConnections
// tests for it, so both must use this constant.
const QString kNewGroupPrefix = QStringLiteral("__new__:");
// Serves as the temporary file's name and as the name of the entry in the archive. It must stay a
// plain name, because the import refuses an entry containing a slash, a backslash or "..".
const QString kExportEntryName = QStringLiteral("connections.json");
// "connections.json" of an export is a few kilobytes per connection; a file
// that inflates past this is not one.
constexpr qint64 kMaximumImportSize = qint64(16) * 1024 * 1024;

QBError fileWriteError(const QString& description)
{
    // The platform's generic file-write error.
    return QBError::withDescription(QStringLiteral("NSCocoaErrorDomain"), 512, description);
}

void showErrorAlert(QWidget* window, const QBError& error)
{
    QBAlert alert;
    alert.messageText = error.localizedDescription();
    // An error without a failure reason in its user info gives an empty string here, and the alert
    // then shows its message alone.
    const QString reason = error.userInfo().value(QBLocalizedFailureReasonErrorKey).toString();
    alert.informativeText = reason;
    alert.style = QBAlert::Style::Warning;
    QBDialogProvider::shared().beginAlert(window, alert, nullptr);
}

// Every secret a saved connection's dictionary may carry, whatever its type:
// the fixed ones and those each connection type declares.
void removeSecrets(QVariantMap& dictionary, const SQLRecentConnection& connection)
{
    dictionary.remove(QStringLiteral("secureDetails"));
    dictionary.remove(SQLRecentConnectionKey::password);
    dictionary.remove(QStringLiteral("trustStorePassword"));
    // The keys come from the connection itself, so a type that declares a new secret key has it
    // removed here without a change to this function.
    for (const QString& key : connection.secretKeys())
        dictionary.remove(key);
    // toMap() returns a copy, so the stripped map has to be inserted again or the removals would
    // be lost. The contains() check keeps a connection without a tunnel from gaining an empty one.
    if (dictionary.contains(SQLRecentConnectionKey::sshTunnelDetails)) {
        QVariantMap tunnel = dictionary.value(SQLRecentConnectionKey::sshTunnelDetails).toMap();
        for (const char* key : {"sshPassword", "sshPrivateKeyPassword", "sshPrivateKeyData"})
            tunnel.remove(QLatin1String(key));
        dictionary.insert(SQLRecentConnectionKey::sshTunnelDetails, tunnel);
    }
    // The same copy, strip and insert steps for the nested SSL settings. Only the client key data
    // goes; the other SSL settings stay in the export.
    if (dictionary.contains(QStringLiteral("sslDetails"))) {
        QVariantMap ssl = dictionary.value(QStringLiteral("sslDetails")).toMap();
        ssl.remove(QStringLiteral("sslClientKeyData"));
        dictionary.insert(QStringLiteral("sslDetails"), ssl);
    }
}

// Moves the connection into the group: out of every other group, to the end of this one.
bool placeConnectionInGroup(const QString& connectionId, const QString& groupId, QBError* error)
{
    auto& helper = MorrowConnectionGroupHelper::sharedInstance();
    MorrowConnectionGroupList changed;
    MorrowConnectionGroupPointer target;
    for (const MorrowConnectionGroupPointer& group : helper.groups()) {
        if (group->groupId() == groupId) {
            target = group;
            continue;
        }
        // The entries are rebuilt without the connection, and a smaller count afterwards is the
        // sign that the group listed it. Groups that never held it are left out of the list to be
        // saved.
        QList<MorrowConnectionGroupEntry> kept;
        for (const MorrowConnectionGroupEntry& entry : group->groupEntries())
            if (entry.connectionId() != connectionId)
                kept.append(entry);
        if (kept.size() != group->groupEntries().size()) {
            group->setGroupEntries(kept);
            changed.append(group);
        }
    }
    if (!target)
        return true;
    // The next order is one past the highest in use, not the number of entries: orders 0, 1 and 5
    // give 6, and an empty group gives 0. Gaps left by removed entries therefore can't lead to a
    // duplicate order.
    quint64 nextOrder = 0;
    bool present = false;
    for (const MorrowConnectionGroupEntry& entry : target->groupEntries()) {
        nextOrder = qMax(nextOrder, entry.sortOrder() + 1);
        present = present || entry.connectionId() == connectionId;
    }
    // A connection the group already lists keeps its entry and its order. Only a newcomer is
    // appended with nextOrder.
    if (!present) {
        MorrowConnectionGroupEntry entry;
        entry.setConnectionId(connectionId);
        entry.setSortOrder(nextOrder);
        target->addGroupEntry(entry);
        changed.append(target);
    }
    // When nothing moved, this succeeds without a write. Otherwise the changed groups, old and
    // new, go to the helper in one call, and error is filled by that call alone.
    return changed.isEmpty() || helper.updateGroups(changed, error);
}

} // namespace

std::optional<MorrowExportConnectionItem>
MorrowConnectionWindowController::exportItemForConnection(const SQLRecentConnectionPointer& connection)
{
    // An item is identified by its connection id, which the export later uses to find the
    // connection again, so a connection without one can't be offered.
    if (!connection || connection->connectionId().isEmpty())
        return std::nullopt;
    const QString alias = connection->alias().value_or(QString());
    const QString host = connection->serverHost();
    // The name falls back from alias to host to id, so the row has a label even for a connection
    // with neither alias nor host.
    const QString displayName = !alias.isEmpty() ? alias : (!host.isEmpty() ? host : connection->connectionId());
    const MorrowRecentConnectionClass connectionClass = connection->recentConnectionClass();
    // connectionType is a callable that may be unset, and calling it unchecked could fail. An
    // unset callable and one that returns no value both give an empty type.
    const QString type = connectionClass.connectionType ? connectionClass.connectionType().value_or(QString()) : QString();
    // The host is shown as detail only where it adds something. Alias "Prod" on host "db1" gives
    // the detail "db1"; an empty alias, or an alias equal to the host, gives none, since the name
    // already shows it.
    const QString detail = !alias.isEmpty() && alias != host ? host : QString();
    return MorrowExportConnectionItem(connection->connectionId(), displayName, type, detail);
}

QList<MorrowExportConnectionSection> MorrowConnectionWindowController::buildExportSections()
{
    const MorrowConnectionGroupList groups = MorrowConnectionGroupHelper::sharedInstance().groups();
    const SQLRecentConnectionList all = MorrowConnectionPersistance::sharedInstance().recentConnections();
    // Starts as every saved connection and loses each one that a group section claims; what is
    // left forms the "Ungrouped" section. A group skipped as sample servers claims nothing, so a
    // connection listed only there still appears under "Ungrouped".
    SQLRecentConnectionList remaining = all;
    QList<MorrowExportConnectionSection> sections;
    for (const MorrowConnectionGroupPointer& group : groups) {
        if (group->isSampleServers())
            continue;
        QList<MorrowConnectionGroupEntry> entries = group->groupEntries();
        // Sorts a local copy, so the group's own entry order is untouched. The stable sort keeps
        // entries that share a sort order in their stored sequence.
        std::stable_sort(entries.begin(), entries.end(), [](const MorrowConnectionGroupEntry& a, const MorrowConnectionGroupEntry& b) {
            return a.sortOrder() < b.sortOrder();
        });
        QList<MorrowExportConnectionItem> items;
        for (const MorrowConnectionGroupEntry& entry : entries) {
            if (entry.connectionId().isEmpty())
                continue;
            // The search runs over all, not remaining, so a connection listed by two groups is
            // found for both and appears in both sections.
            const auto found = std::find_if(all.cbegin(), all.cend(), [&entry](const SQLRecentConnectionPointer& connection) {
                return connection->connectionId() == entry.connectionId();
            });
            // A group may still list a connection that is no longer saved; such an entry is passed
            // over.
            if (found == all.cend())
                continue;
            remaining.removeAll(*found);
            if (const std::optional<MorrowExportConnectionItem> item = exportItemForConnection(*found))
                items.append(*item);
        }
        // A group whose entries all dropped out gets no section, so the window shows no empty
        // headings.
        if (!items.isEmpty())
            sections.append(MorrowExportConnectionSection(group->groupId(), group->groupName(), items));
    }
    QList<MorrowExportConnectionItem> ungrouped;
    for (const SQLRecentConnectionPointer& connection : remaining) {
        if (const std::optional<MorrowExportConnectionItem> item = exportItemForConnection(connection))
            ungrouped.append(*item);
    }
    if (!ungrouped.isEmpty())
        sections.append(MorrowExportConnectionSection(kUngroupedSectionId, tr("Ungrouped"), ungrouped));
    return sections;
}

void MorrowConnectionWindowController::onExportConnections()
{
    // The manager is a member because the window reports back through a callback, after this
    // method may have returned. A later export replaces it.
    m_exportManager = std::make_unique<MorrowExportWindowManager>();
    // The callback may run after this window is gone. The QPointer turns null then, where a
    // captured this would dangle.
    QPointer<MorrowConnectionWindowController> self(this);
    m_exportManager->presentExportWindowWith(buildExportSections(), this, [self](const std::optional<QStringList>& ids) {
        if (!self || !ids || ids->isEmpty())
            return;
        self->writeExportFileForConnectionIds(*ids);
    });
}

std::optional<QByteArray> MorrowConnectionWindowController::exportJSONForConnectionIds(const QStringList& connectionIds,
                                                                                       QBError* error)
{
    auto& persistance = MorrowConnectionPersistance::sharedInstance();
    auto& groups = MorrowConnectionGroupHelper::sharedInstance();
    QJsonArray array;
    // The array follows the order of the ids given. An id that no longer has a connection is
    // skipped without an error, so if none is found the result is an empty JSON array, not a
    // failure.
    for (const QString& connectionId : connectionIds) {
        const SQLRecentConnectionPointer connection = persistance.recentConnectionForId(connectionId);
        if (!connection)
            continue;
        // Secure details are collected in a map of their own, which is not read again.
        // removeSecrets then strips what the main dictionary still carries, and must run before
        // the dictionary is turned into JSON.
        QVariantMap secure;
        QVariantMap dictionary = connection->dictionaryRepresention(&secure);
        removeSecrets(dictionary, *connection);
        // The group travels by name, not by id. The import matches that name against the existing
        // groups and offers a new group where there is no match.
        const MorrowConnectionGroupPointer group = groups.groupForConnectionId(connectionId);
        if (group && !group->groupName().isEmpty() && !group->isSampleServers())
            dictionary.insert(QStringLiteral("groupName"), group->groupName());
        const QJsonObject object = QJsonObject::fromVariantMap(dictionary);
        // An empty object made from a dictionary that had content is taken as a failed conversion.
        // The whole export stops rather than writing an empty entry for that connection.
        if (object.isEmpty() && !dictionary.isEmpty()) {
            QBSetError(error, fileWriteError(tr("The connection %1 could not be written as JSON.").arg(connectionId)));
            return std::nullopt;
        }
        array.append(object);
    }
    const QByteArray json = QJsonDocument(array).toJson(QJsonDocument::Indented);
    if (json.isEmpty()) {
        QBSetError(error, fileWriteError(tr("The file could not be written.")));
        return std::nullopt;
    }
    return json;
}

bool MorrowConnectionWindowController::writeExportFile(const QString& path, const QStringList& connectionIds, QBError* error)
{
    // The JSON is built before anything touches the disk, so a conversion failure leaves no
    // temporary folder and no archive behind.
    const std::optional<QByteArray> json = exportJSONForConnectionIds(connectionIds, error);
    if (!json)
        return false;
    // The JSON waits in a private folder of its own, removed with it whatever happens.
    QTemporaryDir folder(QDir(QDir::tempPath()).filePath(QStringLiteral("morrow-export-XXXXXX")));
    if (!folder.isValid()) {
        QBSetError(error, fileWriteError(folder.errorString()));
        return false;
    }
    const QString jsonPath = folder.filePath(kExportEntryName);
    // QSaveFile puts the content at jsonPath only on commit(), so the commit has to succeed before
    // the archive is made from that path. Comparing the written count with the size catches a
    // short write.
    QSaveFile file(jsonPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(*json) != json->size() || !file.commit()) {
        QBSetError(error, fileWriteError(file.errorString()));
        return false;
    }
    // The folder object lives until this method returns, so the JSON file is still there while the
    // archive is built.
    QBCkoZip zip;
    return zip.createZip(QUrl::fromLocalFile(path), {QUrl::fromLocalFile(jsonPath)}, QStringList{kExportEntryName}, nullptr, error);
}

void MorrowConnectionWindowController::writeExportFileForConnectionIds(const QStringList& connectionIds)
{
    if (connectionIds.isEmpty())
        return;
    QBSavePanelOptions options;
    options.nameFieldValue = QStringLiteral("connections");
    options.allowedExtensions = {QStringLiteral("morrow")};
    options.nameFilters = {tr("Morrow Bench connections (*.morrow)")};
    options.allowsOtherFileTypes = false;
    QPointer<MorrowConnectionWindowController> self(this);
    // The ids are captured by value, because the caller's list may be gone when the user closes
    // the panel. An empty path means the panel was cancelled.
    QBDialogProvider::shared().beginSavePanel(this, options, [self, connectionIds](const QString& chosen) {
        if (!self || chosen.isEmpty())
            return;
        QString path = chosen;
        // The extension is added unless the name already ends in it, in upper or lower case:
        // "work" becomes "work.morrow", "work.zip" becomes "work.zip.morrow", and "work.MORROW"
        // stays.
        if (QFileInfo(path).suffix().compare(QStringLiteral("morrow"), Qt::CaseInsensitive) != 0)
            path += QStringLiteral(".morrow");
        QBError error;
        if (!writeExportFile(path, connectionIds, &error)) {
            showErrorAlert(self, error);
            return;
        }
        QBLog(QStringLiteral("Exported %1 connections").arg(connectionIds.size()));
        // Singular and plural are separate translatable phrases, and the chosen one fills the
        // first placeholder of the toast's text.
        const QString written = connectionIds.size() == 1 ? tr("1 connection was")
                                                            : tr("%1 connections were").arg(connectionIds.size());
        // Both values go into one arg() call, which replaces the placeholders in a single pass.
        // With two chained calls, a "%2" inside the first value would itself be replaced.
        ToastManager::sharedInstance().showToastInWindow(self, tr("Connections exported"),
                                                         tr("%1 written to %2.").arg(written, QDir::toNativeSeparators(path)));
        QBGridFileServices::shared().revealInFileViewer(path);
    });
}

QList<MorrowImportConnectionGroupPtr> MorrowConnectionWindowController::getConnectionForImport()
{
    QList<MorrowImportConnectionGroupPtr> offered;
    // Unnamed groups and sample servers are not offered as targets. processImportedConnections
    // applies the same test when it picks its fallback group, so the two should change together.
    for (const MorrowConnectionGroupPointer& group : MorrowConnectionGroupHelper::sharedInstance().groups()) {
        if (group->groupName().isEmpty() || group->isSampleServers())
            continue;
        offered.append(std::make_shared<MorrowImportConnectionGroup>(group->groupName(), group->groupId(),
                                                                     qint64(group->groupEntries().size())));
    }
    return offered;
}

void MorrowConnectionWindowController::onImportConnections()
{
    QBOpenPanelOptions options;
    options.title = tr("Choose a file to import");
    options.canChooseFiles = true;
    options.canChooseDirectories = false;
    options.allowsMultipleSelection = false;
    options.canCreateDirectories = true;
    options.nameFilters = {tr("Connection files (*.morrow *.zip *.json)"), tr("All files (*)")};
    QPointer<MorrowConnectionWindowController> self(this);
    QBDialogProvider::shared().beginOpenPanel(this, options, [self](const QStringList& paths) {
        // Multiple selection is off, so the first path is the only one read. A cancelled panel
        // gives an empty list and nothing happens.
        if (!self || paths.isEmpty() || paths.first().isEmpty())
            return;
        self->importConnectionsFromFile(paths.first());
    });
}

void MorrowConnectionWindowController::importConnectionsFromFile(const QString& path)
{
    // Reading, checking and parsing happen first, and nothing is saved until the user confirms in
    // the import window. One error object serves both archive calls, so the alert below reports
    // whichever of them failed.
    QBError error;
    const QUrl url = QUrl::fromLocalFile(path);
    // An export holds one plain file name; an entry that names a path did not come from one.
    const std::optional<QString> entryName = QBCkoZip::nameOfFirstEntryInZip(url, &error);
    if (entryName && (entryName->contains(QLatin1Char('/')) || entryName->contains(QLatin1Char('\\'))
                      || entryName->contains(QStringLiteral("..")))) {
        showErrorAlert(this, QBError::withDescription(QBCkoZipErrorDomain, 105, tr("Failed to open zip file."),
                                                      {{QBLocalizedFailureReasonErrorKey,
                                                        tr("The archive's entry \"%1\" names a path.").arg(*entryName)}}));
        return;
    }
    // Without an entry name the archive couldn't be read, so its data isn't asked for and the
    // first call's error stays in place for the alert.
    const std::optional<QByteArray> data = entryName ? QBCkoZip::dataOfFirstFileInZip(url, kMaximumImportSize, &error)
                                                     : std::nullopt;
    if (!data) {
        showErrorAlert(this, error);
        return;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(*data, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        showErrorAlert(this, QBError::withDescription(QStringLiteral("NSCocoaErrorDomain"), 3840,
                                                      tr("The data couldn’t be read because it isn’t in the correct format."),
                                                      {{QBLocalizedFailureReasonErrorKey, parseError.errorString()}}));
        return;
    }
    // array() on a document with an object at its root returns an empty array, so without this
    // check such a file would open an import window with nothing in it.
    if (!document.isArray()) {
        QBLog(QStringLiteral("Invalid format: expected array of connections"));
        return;
    }
    const QVariantList connections = document.array().toVariantList();
    QList<MorrowImportConnectionGroupPtr> groups = getConnectionForImport();
    // Existing names are held in lower case, so a file's "STAGING" matches a group called
    // "Staging" and isn't offered as a new one.
    QSet<QString> existing;
    for (const MorrowImportConnectionGroupPtr& group : groups)
        existing.insert(group->name().toLower());
    // A list rather than a set, so the new groups are offered in the order in which the file first
    // names them.
    QStringList newNames;
    for (const QVariant& element : connections) {
        // An element that isn't an object has no group name to collect, but it stays in the list
        // handed to the import window.
        if (element.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariant name = element.toMap().value(QStringLiteral("groupName"));
        if (name.typeId() != QMetaType::QString || name.toString().isEmpty())
            continue;
        const QString text = name.toString();
        if (!existing.contains(text.toLower()) && !newNames.contains(text))
            newNames.append(text);
    }
    for (const QString& name : newNames) {
        // The group exists only as an offer here, with no connections and a prefixed id.
        // processImportedConnections creates the real one, and only if an imported entry chose it.
        auto group = std::make_shared<MorrowImportConnectionGroup>(name, kNewGroupPrefix + name, 0);
        group->setIsNew(true);
        groups.append(group);
    }
    const QSet<QString> validTypes = MorrowRegistrationHelper::sharedInstance().getRegisteredConnectionTypes();
    m_importManager = std::make_unique<MorrowImportWindowManager>();
    QPointer<MorrowConnectionWindowController> self(this);
    m_importManager->presentImportWindowWith(connections, validTypes, groups, this,
                                             [self](const std::optional<QList<MorrowImportResultEntry>>& entries) {
        if (!self)
            return;
        if (!entries || entries->isEmpty()) {
            QBLog(QStringLiteral("Import cancelled"));
            return;
        }
        QBLog(QStringLiteral("Importing %1 connections").arg(entries->size()));
        self->processImportedConnections(*entries);
    });
}

void MorrowConnectionWindowController::processImportedConnections(const QList<MorrowImportResultEntry>& entries)
{
    auto& groupHelper = MorrowConnectionGroupHelper::sharedInstance();
    auto& persistance = MorrowConnectionPersistance::sharedInstance();
    MorrowConnectionGroupList groups = groupHelper.groups();
    // The first named group that isn't for sample servers. It takes an entry without a chosen
    // group, one whose chosen group is no longer found, and one whose new group couldn't be
    // created. It stays null if there is no such group.
    MorrowConnectionGroupPointer fallback;
    for (const MorrowConnectionGroupPointer& group : groups) {
        if (!group->isSampleServers() && !group->groupName().isEmpty()) {
            fallback = group;
            break;
        }
    }
    // Keyed by the prefixed id, so several entries that chose the same new group share one created
    // group instead of each making their own.
    QHash<QString, MorrowConnectionGroupPointer> createdGroups;
    QStringList failures;
    QStringList importedIds;
    qsizetype imported = 0;
    // Each entry succeeds or fails alone: a failure is noted for the closing alert and the loop
    // goes on with the next one.
    for (const MorrowImportResultEntry& entry : entries) {
        QVariantMap details = entry.entryDetails();
        // take() also removes the secure part from details, so the connection is built from the
        // plain settings and receives the secure ones separately below. A value that isn't a map
        // is dropped.
        const QVariant secureValue = details.take(QStringLiteral("secureDetails"));
        const std::optional<QVariantMap> secure =
            secureValue.typeId() == QMetaType::QVariantMap ? std::optional<QVariantMap>(secureValue.toMap()) : std::nullopt;
        // Replaces any id the file carries. Importing the same file twice thus adds second copies
        // instead of reusing the ids of connections already saved.
        details.insert(SQLRecentConnectionKey::connectionId, QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
        QBError error;
        const SQLRecentConnectionPointer connection = persistance.recentConnectionFromDictionary(details, &error);
        if (!connection) {
            QString name = QStringLiteral("connection");
            if (details.contains(SQLRecentConnectionKey::alias))
                name = details.value(SQLRecentConnectionKey::alias).toString();
            else if (details.contains(SQLRecentConnectionKey::serverHost))
                name = details.value(SQLRecentConnectionKey::serverHost).toString();
            const QString reason = error.isNull() || error.localizedDescription().isEmpty() ? QStringLiteral("unknown error")
                                                                                             : error.localizedDescription();
            failures.append(QStringLiteral("%1: %2").arg(name, reason));
            continue;
        }
        if (secure)
            connection->setSecureDetails(*secure);

        MorrowConnectionGroupPointer target;
        const MorrowImportConnectionGroupPtr chosen = entry.connectionGroup();
        const QString chosenId = chosen ? chosen->connectionGroupId() : QString();
        if (chosenId.startsWith(kNewGroupPrefix)) {
            target = createdGroups.value(chosenId);
            if (!target) {
                // The new group's order is the current number of groups: with three groups
                // numbered 0 to 2 it gets 3.
                auto group = std::make_shared<MorrowConnectionGroup>(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(),
                                                                     chosen->name(), quint64(groups.size()), false);
                QBError groupError;
                if (groupHelper.updateGroups({group}, &groupError)) {
                    createdGroups.insert(chosenId, group);
                    target = group;
                    // The list is read again so that the next created group counts this one when
                    // it takes its order.
                    groups = groupHelper.groups();
                } else {
                    // A failed creation isn't remembered, so the next entry with the same choice
                    // tries again. This entry goes to the fallback group.
                    QBLog(QStringLiteral("Failed to create group %1: %2").arg(chosen->name(), groupError.localizedDescription()));
                }
            }
        } else if (!chosenId.isEmpty()) {
            for (const MorrowConnectionGroupPointer& group : groups) {
                if (group->groupId() == chosenId) {
                    target = group;
                    break;
                }
            }
        }
        if (!target)
            target = fallback;

        QBError saveError;
        // The target may still be null here, when neither a chosen nor a fallback group was found.
        // The connection is then saved without one, and the placing step below is skipped.
        if (!persistance.saveConnection(connection, target, &saveError)) {
            const QString alias = connection->alias().value_or(QString());
            const QString name = !alias.isEmpty() ? alias
                                 : !connection->serverHost().isEmpty() ? connection->serverHost()
                                                                       : QStringLiteral("connection");
            const QString reason = saveError.isNull() || saveError.localizedDescription().isEmpty()
                                       ? QStringLiteral("save failed")
                                       : saveError.localizedDescription();
            failures.append(QStringLiteral("%1: %2").arg(name, reason));
            continue;
        }
        ++imported;
        importedIds.append(connection->connectionId());
        // Placement follows the save, so a group doesn't come to list a connection that failed to
        // save. A placement error is only logged: the connection is saved by then and counts as
        // imported.
        if (target) {
            QBError placeError;
            if (!placeConnectionInGroup(connection->connectionId(), target->groupId(), &placeError))
                QBLog(QStringLiteral("Failed to place imported connection %1 in its group: %2")
                          .arg(connection->connectionId(), placeError.localizedDescription()));
            groups = groupHelper.groups();
        }
    }
    // The file named the hosts, not the user: none is contacted before the
    // user selects or connects it.
    setLookedUp(importedIds, false);
    // The imported ids are marked before this call, so the refresh already finds them marked.
    updateConnections();
    // A complete success shows no alert. With failures, the alert gives the count and one line for
    // each, such as "Imported 8 of 10 connections" above two reasons.
    if (failures.isEmpty())
        return;
    QBAlert alert;
    alert.messageText = tr("Imported %1 of %2 connections").arg(imported).arg(entries.size());
    alert.informativeText = failures.join(QLatin1Char('\n'));
    alert.style = QBAlert::Style::Warning;
    alert.buttons = {tr("OK")};
    QBDialogProvider::shared().beginAlert(this, alert, nullptr);
}
