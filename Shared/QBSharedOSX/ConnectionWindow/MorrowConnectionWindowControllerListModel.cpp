// The list-model half of the connection window: sections from the groups,
// the saved and the sample connections, the search filter, reachability
// results and the order stored after a drag.
#include "ConnectionWindow/MorrowConnectionWindowController.h"

#include "ConnectionWindow/MorrowConnectionModelVariant.h"
#include "Dialogs/AlertBlocks.h"

#include <MorrowCore/Client/QBConnectionLogHelper.h>
#include <MorrowCore/Connections/MorrowConnectionGroupHelper.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/Connections/MorrowConnectionPortTester.h>
#include <MorrowCore/Connections/MorrowConnectionStores.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowHelpers/Connections/MorrowConnectionPortTesterResult.h>
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationSeperator.h>
#include <MorrowHelpers/Registration/MorrowRegistrationHelper.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QThread>

#include <algorithm>

namespace {

void requireMainThread(const char* message)
{
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
        qFatal("%s", message);
}

QString label(const char* selector)
{
    return QStringLiteral("MorrowConnectionWindowController:%1").arg(QLatin1String(selector));
}

QList<std::shared_ptr<SQLRecentConnectionProtocol>> allSampleConnections()
{
    QList<std::shared_ptr<SQLRecentConnectionProtocol>> samples;
    for (const MorrowConnectionRegistrationObjectPtr& registration : MorrowRegistrationHelper::sharedInstance().getRegisteredConnections()) {
        if (!registration || std::dynamic_pointer_cast<MorrowConnectionRegistrationSeperator>(registration))
            continue;
        const auto helper = registration->sampleHelperClass();
        if (helper && helper->sampleDatabases)
            samples.append(helper->sampleDatabases());
    }
    return samples;
}

const QString kImportedNotLookedUpKey = QStringLiteral("ImportedConnectionsNotLookedUp");

bool containsText(const std::optional<QString>& value, const QString& text)
{
    return value && value->contains(text, Qt::CaseInsensitive);
}

} // namespace

void MorrowConnectionWindowController::updateConnections(bool testPorts)
{
    requireMainThread("refreshConnections must be on the main thread.");
    QBLog(QStringLiteral("%1 entered.").arg(label("updateConnections:")));
    const MorrowConnectionGroupList groups = MorrowConnectionGroupHelper::sharedInstance().groups();
    const SQLRecentConnectionList saved = MorrowConnectionPersistance::sharedInstance().recentConnections();
    SQLRecentConnectionList unsorted = saved;
    QBConnectionLogHelper::logMessage(QStringLiteral("%1 loaded %2 groups and %3 connections to be sorted.")
                                          .arg(label("updateConnections:"))
                                          .arg(groups.size())
                                          .arg(saved.size()));
    const bool samplesOff = MorrowApplicationPreferences::sharedInstance().disableSampleConnections();
    QSet<QString> notLookedUp;
    for (const QString& id : connectionIdsNotLookedUp())
        notLookedUp.insert(id);
    MorrowListSections sections;
    QList<MorrowConnectionModelPtr> savedEntries;
    for (const MorrowConnectionGroupPointer& group : groups) {
        auto section = std::make_shared<MorrowConnectionWindowListSection>(group->groupId(), group->groupName(),
                                                                            group->isSampleServers(), group->isCollapsed());
        if (group->isSampleServers()) {
            if (samplesOff)
                continue;
            for (const MorrowConnectionModelPtr& sample : std::as_const(m_sampleConnectionModels))
                section->entries().append(MorrowConnectionModelVariant::toVariant(sample));
            sections.append(section);
            continue;
        }
        QList<MorrowConnectionGroupEntry> entries = group->groupEntries();
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.sortOrder() < b.sortOrder(); });
        for (const MorrowConnectionGroupEntry& entry : entries) {
            if (entry.connectionId().isEmpty())
                continue;
            const auto found = std::find_if(saved.begin(), saved.end(), [&](const SQLRecentConnectionPointer& connection) {
                return connection->connectionId() == entry.connectionId();
            });
            if (found == saved.end())
                continue;
            unsorted.removeAll(*found);
            auto model = std::make_shared<MorrowConnectionModel>(*found);
            model->setLooksUpWhenSelected(notLookedUp.contains(model->connectionId()));
            section->entries().append(MorrowConnectionModelVariant::toVariant(model));
            savedEntries.append(model);
        }
        sections.append(section);
    }
    if (!unsorted.isEmpty()) {
        QBConnectionLogHelper::logMessage(QStringLiteral("%1 - WARNING: still have %2 unsorted connections")
                                              .arg(label("updateConnections:"))
                                              .arg(unsorted.size()));
        for (const SQLRecentConnectionPointer& connection : std::as_const(unsorted)) {
            auto model = std::make_shared<MorrowConnectionModel>(connection);
            model->setLooksUpWhenSelected(notLookedUp.contains(model->connectionId()));
            if (!sections.isEmpty())
                sections.first()->entries().append(MorrowConnectionModelVariant::toVariant(model));
            savedEntries.append(model);
        }
    } else {
        QBConnectionLogHelper::logMessage(QStringLiteral("%1 - No unsorted connections were found.").arg(label("updateConnections:")));
    }
    m_connectionModels = sections;
    QBConnectionLogHelper::logMessage(QStringLiteral("Sorted connection groups are as follows: "));
    for (const MorrowListSectionPtr& section : std::as_const(sections)) {
        if (section->isSampleServers())
            continue;
        QStringList names;
        for (const QVariant& value : section->entries()) {
            const auto model = MorrowConnectionModelVariant::fromVariant(value);
            names.append(model ? model->alias().value_or(model->serverHost()) : QString());
        }
        QBConnectionLogHelper::logMessage(QStringLiteral("Group: [%1]. Entries: [%2]").arg(section->sectionTitle(), names.join(QStringLiteral(", "))));
    }
    for (const MorrowConnectionModelPtr& model : std::as_const(savedEntries)) {
        const QString id = model->connectionId();
        if (!id.isEmpty() && m_portTestingResultsLookup.contains(id))
            updateConnectionModel(model, m_portTestingResultsLookup.value(id));
    }
    // An imported host waits for the user, as a sample's does.
    savedEntries.removeIf([](const MorrowConnectionModelPtr& model) { return model->looksUpWhenSelected(); });
    if (testPorts && m_hostPortTester && !savedEntries.isEmpty())
        m_hostPortTester->addRecentConnections(savedEntries);
    if (m_serversTextField)
        updateProgressState();
    updateFilteredConnectionModels();
}

void MorrowConnectionWindowController::doRefreshConnectionsReloadOnMain()
{
    QBLog(QStringLiteral("doRefreshConnectionsReloadOnMain started"));
    updateConnections();
    updateProgressState();
    QBLog(QStringLiteral("doRefreshConnectionsReloadOnMain finished"));
}

void MorrowConnectionWindowController::updateFilteredConnectionModels()
{
    requireMainThread("updateFilteredConnectionModels must be on the main thread.");
    if (m_connectionModels.isEmpty())
        return;
    const QString text = m_searchField ? m_searchField->text() : QString();
    if (text.isEmpty()) {
        m_filteredConnectionModels = m_connectionModels;
    } else {
        MorrowListSections filtered;
        for (const MorrowListSectionPtr& section : std::as_const(m_connectionModels)) {
            auto copy = section->copy();
            QVariantList matches;
            for (const QVariant& value : section->entries()) {
                const auto model = MorrowConnectionModelVariant::fromVariant(value);
                if (!model || MorrowConnectionsListView::isPlaceholder(model))
                    continue;
                const auto status = model->pingStatus();
                if (containsText(model->alias(), text) || containsText(model->serverHost(), text)
                    || (status && containsText(status->hostDisplay(), text)))
                    matches.append(value);
            }
            copy->setEntries(matches);
            filtered.append(copy);
        }
        m_filteredConnectionModels = filtered;
    }
    if (m_connectionsListView)
        m_connectionsListView->setCollectionEntries(m_filteredConnectionModels, !text.isEmpty());
    updateServersDisplay();
}

QString MorrowConnectionWindowController::serversDisplayText() const
{
    if (isConnecting())
        return QStringLiteral("Connecting to server. Please wait.");
    qsizetype count = 0;
    for (const MorrowListSectionPtr& section : m_filteredConnectionModels)
        for (const QVariant& value : section->entries())
            if (!MorrowConnectionsListView::isPlaceholder(MorrowConnectionModelVariant::fromVariant(value)))
                ++count;
    return QStringLiteral("%1 server%2.").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
}

void MorrowConnectionWindowController::updateServersDisplay()
{
    if (m_serversTextField)
        m_serversTextField->setText(serversDisplayText());
}

MorrowConnectionModelPtr MorrowConnectionWindowController::connectionModelFromId(const QString& connectionId) const
{
    requireMainThread("must be on the main thread.");
    for (const MorrowListSectionPtr& section : m_connectionModels)
        for (const QVariant& value : section->entries())
            if (const auto model = MorrowConnectionModelVariant::fromVariant(value); model && model->connectionId() == connectionId)
                return model;
    return nullptr;
}

MorrowIndexPath MorrowConnectionWindowController::indexPathForConnectionModel(const MorrowConnectionModelPtr& model) const
{
    requireMainThread("must be fired in the main thread.");
    for (int s = 0; s < m_connectionModels.size(); ++s) {
        const QVariantList& entries = m_connectionModels.at(s)->entries();
        for (int i = 0; i < entries.size(); ++i)
            if (model && MorrowConnectionModelVariant::fromVariant(entries.at(i)) == model)
                return {s, i};
    }
    return {};
}

MorrowIndexPath MorrowConnectionWindowController::indexPathForConnectionId(const QString& connectionId) const
{
    const auto model = connectionModelFromId(connectionId);
    return model ? indexPathForConnectionModel(model) : MorrowIndexPath{};
}

SQLRecentConnectionPointer MorrowConnectionWindowController::recentConnectionFromModel(const MorrowConnectionModelPtr& model) const
{
    requireMainThread("must be on the main thread.");
    if (!model)
        return nullptr;
    if (model->isSampleConnection()) {
        for (const auto& sample : allSampleConnections())
            if (sample && sample->connectionId() == model->connectionId())
                return std::dynamic_pointer_cast<SQLRecentConnection>(sample);
        return nullptr;
    }
    return MorrowConnectionPersistance::sharedInstance().recentConnectionForId(model->connectionId());
}

void MorrowConnectionWindowController::updateConnectionModel(const MorrowConnectionModelPtr& model,
                                                             const MorrowConnectionTestResultPtr& result)
{
    if (windowHasClosed() || !model)
        return;
    model->setPingStatus(result);
    if (const auto portResult = std::dynamic_pointer_cast<MorrowConnectionPortTesterResult>(result))
        model->setDetectedPort(quint64(portResult->port()));
}

void MorrowConnectionWindowController::recentConnectionChanged(const MorrowConnectionModelPtr& model,
                                                               const MorrowConnectionTestResultPtr& result)
{
    requireMainThread("recentConnectionChanged must be on the main thread.");
    if (windowHasClosed() || !model)
        return;
    const QString connectionId = model->connectionId();
    if (!connectionId.isEmpty())
        m_portTestingResultsLookup.insert(connectionId, result);
    // The entry listed now may be a newer object than the one tested.
    for (const MorrowListSectionPtr& section : std::as_const(m_connectionModels)) {
        for (const QVariant& value : section->entries()) {
            const auto entry = MorrowConnectionModelVariant::fromVariant(value);
            if (!entry || entry->connectionId().isNull() || connectionId.isNull() || entry->connectionId() != connectionId)
                continue;
            updateConnectionModel(entry, result);
            if (m_connectionsListView)
                m_connectionsListView->reloadConnectionModels({entry});
            updateProgressState();
            return;
        }
    }
}

void MorrowConnectionWindowController::applicationPreferencesChanged()
{
    updateConnections();
}

void MorrowConnectionWindowController::sampleDatabasesChanged()
{
    if (MorrowApplicationPreferences::sharedInstance().disableSampleConnections())
        return;
    QList<MorrowConnectionModelPtr> models;
    for (const auto& sample : allSampleConnections()) {
        if (!sample)
            continue;
        auto model = std::make_shared<MorrowConnectionModel>(sample);
        model->setIsSampleConnection(true);
        models.append(model);
    }
    // Samples name hosts out on the internet: each is looked up only once
    // the user selects it (lookUpSelectedConnection), not for being listed.
    m_sampleConnectionModels = models;
    updateConnections();
}

QStringList MorrowConnectionWindowController::connectionIdsNotLookedUp()
{
    QBUserDefaults* defaults = MorrowConnectionStores::current().userDefaults;
    return defaults ? defaults->objectForKey(kImportedNotLookedUpKey).toStringList() : QStringList();
}

void MorrowConnectionWindowController::setLookedUp(const QStringList& connectionIds, bool lookedUp)
{
    QBUserDefaults* defaults = MorrowConnectionStores::current().userDefaults;
    if (!defaults || connectionIds.isEmpty())
        return;
    QStringList waiting = connectionIdsNotLookedUp();
    for (const QString& id : connectionIds) {
        waiting.removeAll(id);
        if (!lookedUp && !id.isEmpty())
            waiting.append(id);
    }
    if (waiting.isEmpty())
        defaults->removeObjectForKey(kImportedNotLookedUpKey);
    else
        defaults->setObject(waiting, kImportedNotLookedUpKey);
    defaults->synchronize();
}

void MorrowConnectionWindowController::lookUpSelectedConnection()
{
    const MorrowConnectionModelPtr model = selectedConnectionModel();
    if (!model || !model->looksUpWhenSelected() || model->pingStatus() || !m_hostPortTester || windowHasClosed())
        return;
    if (!model->isSampleConnection()) {
        setLookedUp({model->connectionId()}, true);
        model->setLooksUpWhenSelected(false);
    }
    // Searching until the tester reports.
    model->setPingStatus(std::make_shared<MorrowConnectionPortTesterResult>(
        QString(), false, 0, MorrowConnectionResultStatus::undetermined, QString(), QBError()));
    if (m_connectionsListView)
        m_connectionsListView->reloadConnectionModels({model});
    m_hostPortTester->addRecentConnections({model});
    updateProgressState();
}

void MorrowConnectionWindowController::collectionListConnectionWantsRefresh(MorrowConnectionsListView&, const QString& connectionId)
{
    const auto connection = MorrowConnectionPersistance::sharedInstance().recentConnectionForId(connectionId);
    if (!connection) {
        QBLog(QStringLiteral("%1 - No recentConnection. Exit.").arg(label("collectionList:connectionWantsRefresh:")));
        return;
    }
    auto model = std::make_shared<MorrowConnectionModel>(connection);
    m_hostPortTester->addRecentConnections({model});
}

void MorrowConnectionWindowController::collectionListWantsRefresh(MorrowConnectionsListView&, bool testPorts)
{
    updateConnections(testPorts);
}

void MorrowConnectionWindowController::collectionListUpdateGroup(const MorrowListSections& sections)
{
    MorrowConnectionGroupList groups = MorrowConnectionGroupHelper::sharedInstance().groups();
    quint64 counter = 0;
    for (const MorrowListSectionPtr& section : sections) {
        if (!section || section->isSampleServers())
            continue;
        const auto group = std::find_if(groups.begin(), groups.end(), [&](const MorrowConnectionGroupPointer& candidate) {
            return candidate && candidate->groupId() == section->sectionId();
        });
        if (group == groups.end())
            continue;
        (*group)->setSortOrder(counter);
        QList<MorrowConnectionGroupEntry> entries;
        for (const QVariant& value : section->entries()) {
            const auto model = MorrowConnectionModelVariant::fromVariant(value);
            if (!model || MorrowConnectionsListView::isPlaceholder(model))
                continue;
            MorrowConnectionGroupEntry entry;
            entry.setConnectionId(model->connectionId());
            entry.setSortOrder(quint64(entries.size()));
            entries.append(entry);
        }
        (*group)->setGroupEntries(entries);
        ++counter;
        QBLog(QStringLiteral("Finished sort order"));
    }
    QBError error;
    if (!MorrowConnectionGroupHelper::sharedInstance().updateGroups(groups, &error)) {
        QBLog(
            QStringLiteral("%1 - the new order could not be saved: %2").arg(label("collectionListUpdateGroup:"), error.localizedDescription()));
        QBAlertBlocks::showSheetModalForWindow(this, tr("The order of the connections could not be saved."),
                                               error.localizedDescription(), QBAlert::Style::Warning, QString(), {},
                                               nullptr, nullptr);
    }
}
