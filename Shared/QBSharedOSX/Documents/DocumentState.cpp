/*
 * Turns a window into a JSON state and rebuilds the window from one. UIState gathers the frame,
 * tree, connections and tab identifiers; the content of the tabs is not in that object but in one
 * recovery file per tab, found through its identifier. restoreState works in a fixed order: frame
 * and divider, tree, file connections, tabs, then the selected tab, since tabs look up their
 * connection among those already in the tree. A restored frame is remembered beside its fitted
 * form so that a later save can tell fitting from a change by the user.
 */
#include "Document.h"

#include "Documents/DocumentWindow.h"
#include "Documents/MainTabViewController.h"
#include "Documents/MorrowAppStateHelper.h"
#include "Windows/QBWindowPlacement.h"
#include "Tabs/TabRecoveryFiles.h"
#include "Documents/NoSQLDocument.h"
#include "Query/QBNoSQLTabViewController.h"
#include "Documents/SQLDocument.h"
#include "Tabs/TabModel.h"
#include "Tabs/TabViewController.h"
#include "Query/QBQueryTabViewController.h"
#include "Tree/QBDatabaseTreeViewController.h"
#include "Windows/QBWindowController.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Connections/MorrowConnectionPersistance.h>
#include <MorrowCore/QueryLoaders/MorrowStaticQueryLoader.h>
#include <MorrowHelpers/Registration/MorrowClassReferences.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QSplitter>
#include <QUuid>

namespace {

// Keys of one window's state.
const QString kTreeViewPosition = QStringLiteral("TreeViewPosition");
const QString kTreeViewCollapsed = QStringLiteral("TreeViewCollapsed");
const QString kOpenConnections = QStringLiteral("OpenConnections");
// The key texts are the stored format, shared by UIState and restoreState; changing one leaves
// states saved earlier without that value.
const QString kWindowIdentifer = QStringLiteral("WindowIdentifer");
const QString kWindowFrame = QStringLiteral("WindowFrame");
const QString kRestorableTabIdentifiers = QStringLiteral("RestorableTabIdentifiers");
const QString kDatabaseTree = QStringLiteral("DatabaseTreeDictonaryRepresentation");
const QString kActiveTabId = QStringLiteral("ActiveTabId");
// File-based connections (SQLite files) have no saved connection to name
// them by id; they come back by type and path.
const QString kOpenFiles = QStringLiteral("OpenFiles");

} // namespace

QString Document::windowIdentifier() const
{
    // Made on first use and then kept, so that each save of this window carries the same
    // identifier. The member is mutable because this const getter fills it.
    if (m_windowIdentifier.isEmpty())
        m_windowIdentifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    return m_windowIdentifier;
}

// Opens the tab with empty text first and lets the loader fill it afterwards. The result is null
// when no tab could be opened; without a loader the empty tab is returned.
SQLDocument* Document::addQueryTabWithQueryLoader(const std::shared_ptr<QBQueryLoader>& loader, const QString& tabTitle,
                                                  const std::shared_ptr<MorrowDBC>& dbc, bool executeOnQueryLoaded,
                                                  const QString& tabIdentifier)
{
    SQLDocument* document = addQueryTabWithText(QString(), tabTitle, dbc, tabIdentifier);
    if (!document || !loader)
        return document;
    if (auto* tab = qobject_cast<QBQueryTabViewController*>(document->tabViewController())) {
        // The query tab takes over the loader and the wish to run the query; the branch below only
        // sets text and runs nothing.
        tab->setQueryLoader(loader, executeOnQueryLoaded);
    } else if (TabViewController* other = document->tabViewController()) {
        // A tab without loader support gets the text once it is there.
        QBError error;
        // Loaded on the spot. When the loader returns no text, the tab keeps its empty text.
        if (const std::optional<QString> text = loader->loadQuery(&error))
            other->setQueryText(*text);
    }
    return document;
}

QJsonObject Document::UIState() const
{
    QJsonObject state;
    const QList<int> sizes = m_window ? m_window->splitView()->sizes() : QList<int>();
    const bool collapsed = !isSideBarVisible();
    // A collapsed tree is saved at position 0.0, so it comes back without width. With no window
    // the size list is empty and value(0) gives 0 too.
    state.insert(kTreeViewPosition, collapsed ? 0.0 : double(sizes.value(0)));
    state.insert(kTreeViewCollapsed, collapsed ? 1 : 0);
    QStringList connectionIds;
    QJsonArray files;
    for (const std::shared_ptr<MorrowDBC>& dbc : m_databaseTreeViewController->connections()) {
        const QString id = dbc->connectionId();
        // Connections without an id are left out, and two roots sharing an id are saved once.
        if (!id.isEmpty() && !connectionIds.contains(id))
            connectionIds.append(id);
        // Only file-based connections are kept this way; others need not name a saved-connection class.
        const auto* file = dynamic_cast<const MorrowDBCFileProtocol*>(dbc.get());
        if (!file || !file->actualURL().isLocalFile())
            continue;
        const MorrowRecentConnectionClass recent = dbc->recentConnectionClass();
        // The connectionType callback may be unset, so it is tested before the call. A file
        // connection that yields no type is not saved, because the restore picks its opener by
        // type.
        const std::optional<QString> type = recent.connectionType ? recent.connectionType() : std::nullopt;
        if (type)
            files.append(QJsonObject{{QStringLiteral("type"), *type},
                                     {QStringLiteral("file"), file->actualURL().toLocalFile()}});
    }
    state.insert(kOpenConnections, QJsonArray::fromStringList(connectionIds));
    state.insert(kOpenFiles, files);
    state.insert(kWindowIdentifer, windowIdentifier());
    // Saves frameToSave() rather than the window's geometry, which may only be the result of
    // fitting to a smaller screen.
    state.insert(kWindowFrame, MorrowAppStateHelper::stringFromRect(frameToSave()));
    state.insert(kRestorableTabIdentifiers, QJsonArray::fromStringList(m_mainTabController->restorableTabIdentifiers()));
    state.insert(kDatabaseTree, QJsonArray::fromVariantList(m_databaseTreeViewController->databaseTreeDictonaryRepresentation()));
    if (const TabViewController* selected = m_mainTabController->selectedTabViewController()) {
        if (!selected->tabIdentifier().isEmpty())
            state.insert(kActiveTabId, selected->tabIdentifier());
    }
    return state;
}

void Document::restoreFrame(const QRect& frame)
{
    // An empty frame leaves the window where it is, and the remembered frames untouched.
    if (!m_window || frame.isEmpty())
        return;
    m_window->setGeometry(MorrowAppStateHelper::clampFrameToScreens(frame, MorrowAppStateHelper::availableScreenGeometries()));
    // The title bar too: a window at the screen's top edge would have it above.
    QBWindowPlacement::keepOnScreen(m_window);
    // Read back after both adjustments, so it is the geometry the window really ended up with. An
    // empty m_fittedFrame means that nothing had to be changed.
    const QRect fitted = m_window->geometry();
    m_restoredFrame = frame;
    m_fittedFrame = fitted == frame ? QRect() : fitted;
}

QRect Document::frameToSave() const
{
    if (!m_window)
        return QRect();
    const QRect now = m_window->geometry();
    // Example: a saved frame 1800 wide is fitted to 1400. While the window still has exactly the
    // fitted geometry, the 1800 frame is saved again; once the user moves it or makes it 1300
    // wide, the current frame is saved.
    return !m_fittedFrame.isEmpty() && now == m_fittedFrame ? m_restoredFrame : now;
}

void Document::restoreState(const QJsonObject& state)
{
    // A state without this key leaves the identifier empty, and windowIdentifier() then makes a
    // new one when asked.
    m_windowIdentifier = state.value(kWindowIdentifer).toString();
    if (m_window) {
        const QRect frame = MorrowAppStateHelper::rectFromString(state.value(kWindowFrame).toString());
        // A frame saved on a screen that is gone (or smaller now) is brought back onto one.
        if (!frame.isEmpty())
            restoreFrame(frame);
        QSplitter* split = m_window->splitView();
        // The width the two panes share, without the handle. With a splitter 1000 wide, a handle
        // of 1 and a saved position of 240, the panes get 240 and 759.
        const int total = std::max(1, split->width() - split->handleWidth());
        const int tree = state.value(kTreeViewCollapsed).toBool() ? 0
                                                                   : int(float(state.value(kTreeViewPosition).toDouble()));
        split->setSizes({tree, std::max(1, total - tree)});
        // A tree restored at width 0 does not overwrite the reopening position, which would
        // otherwise become 0.
        if (tree > 0)
            setTreeViewSplitPosition(tree);
    }
    // Shown as saved, connecting nothing: each connection is read afresh when
    // the user first opens, expands or refreshes one of its entries.
    m_databaseTreeViewController->restoreDatabaseTreeDictonaryRepresentation(state.value(kDatabaseTree).toArray().toVariantList());
    for (const QJsonValue& value : state.value(kOpenFiles).toArray()) {
        const QJsonObject entry = value.toObject();
        const auto opener = MorrowAppStateHelper::fileConnectionOpener(entry.value(QStringLiteral("type")).toString());
        // The check against the tree keeps a file whose root is already there from being added a
        // second time.
        const QUrl url = QUrl::fromLocalFile(entry.value(QStringLiteral("file")).toString());
        // A file that went away since is left out, not shown broken.
        if (!opener || !QFileInfo::exists(url.toLocalFile()) || hasConnectionToConnectionFileURL(url))
            continue;
        if (std::shared_ptr<MorrowDBC> dbc = opener(url))
            openDBC(dbc);
    }
    // Checked after both the tree and the files are in, since either can supply a connection. The
    // sheet ends with 0, not with 1, the code for a sheet that produced a connection.
    if (!m_databaseTreeViewController->connections().isEmpty() && m_connectionWindowController) {
        m_connectionWindowController->endSheetWithReturnCode(0);
        m_connectionWindowController = nullptr;
    }
    // Keeps the window from offering the connection sheet later in its start.
    if (!m_databaseTreeViewController->connections().isEmpty())
        m_expectsConnection = true;

    for (const QJsonValue& value : state.value(kRestorableTabIdentifiers).toArray()) {
        const QString identifier = value.toString();
        // The identifier becomes part of a file path next, so it is checked before any file is
        // opened.
        if (!TabRecoveryFiles::isValidTabIdentifier(identifier)) {
            QBLog(QStringLiteral("document:restoreState - Skipping a tab identifier that is not a UUID."));
            continue;
        }
        QFile file(TabRecoveryFiles::tabRecoveryPath(identifier));
        // A recovery file that can't be opened, or doesn't hold a JSON object, costs only its own
        // tab; the loop goes on with the next.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QJsonDocument json = QJsonDocument::fromJson(file.readAll());
        if (!json.isObject())
            continue;
        const QJsonObject tab = json.object();
        if (tab.value(QStringLiteral("tabKind")).toString() == QBNoSQLTabViewController::tabKind()) {
            restoreNoSQLTab(tab, identifier);
            continue;
        }
        const QString tabURL = tab.value(QStringLiteral("tabURL")).toString();
        const QString tabQuery = tab.value(QStringLiteral("tabQuery")).toString();
        if (!tabURL.isEmpty()) {
            const QFileInfo info(tabURL);
            if (!info.exists()) {
                QBLog(QStringLiteral("document:restoreState - Skipping restore URL(%1) as it does not exist.").arg(tabURL));
                continue;
            }
            if (!info.isReadable()) {
                QBLog(QStringLiteral("document:restoreState - Skipping restore URL(%1) as we do not have read access.")
                          .arg(tabURL));
                continue;
            }
            QBLog(QStringLiteral("document:restoreState - Going to restore URL: %1.").arg(tabURL));
        } else {
            QBLog(QStringLiteral("document:restoreState - Going to restore query length %1.").arg(tabQuery.size()));
        }
        const std::shared_ptr<MorrowDBC> dbc = restoredTabConnection(tab);
        // A tab with a file is opened again from its path; the saved text serves tabs without one.
        if (!tabURL.isEmpty()) {
            addQueryTabWithURL(QUrl::fromLocalFile(tabURL), dbc, identifier);
            continue;
        }
        const QString tabName = tab.value(QStringLiteral("tabName")).toString();
        // The false keeps the restored query from running, and passing the old identifier ties the
        // tab to its existing recovery file.
        SQLDocument* restored = addQueryTabWithQueryLoader(std::make_shared<MorrowStaticQueryLoader>(tabQuery), tabName,
                                                           dbc, false, identifier);
        // Text that was never saved stays unsaved: closing the tab asks, as
        // its " *" says, rather than dropping it.
        if (restored && TabModel::hasEditedMark(tabName) && !tabQuery.isEmpty())
            restored->updateChangeCount(TabDocument::ChangeType::Done);
    }
    // Comes last because the tab must exist before it can be selected.
    const QString active = state.value(kActiveTabId).toString();
    if (!active.isEmpty())
        m_mainTabController->selectTabById(active);
}

// Looks in this window's tree first, then among the saved connections. The result is null when the
// tab has no connection id or neither place knows it, and callers pass that null on to the new
// tab.
std::shared_ptr<MorrowDBC> Document::restoredTabConnection(const QJsonObject& tab)
{
    std::shared_ptr<MorrowDBC> dbc;
    const QString connectionId = tab.value(QStringLiteral("connectionId")).toString();
    if (!connectionId.isEmpty()) {
        // A file connection of this window serves its tabs; others come from the saved connections.
        for (const std::shared_ptr<MorrowDBC>& open : m_databaseTreeViewController->connections()) {
            if (open->connectionId() == connectionId) {
                // The tab gets a copy because setDatabase below changes the details, and the
                // tree's root must keep its own database.
                dbc = open->copyWithZone();
                break;
            }
        }
        if (!dbc)
            dbc = MorrowConnectionPersistance::sharedInstance().dbcForConnectionId(connectionId);
    }
    const QString databaseName = tab.value(QStringLiteral("databaseName")).toString();
    // An empty name leaves the connection on the database it already has.
    if (dbc && !databaseName.isEmpty())
        dbc->setDatabase(databaseName);
    return dbc;
}

// Opens the tab through the ordinary path with only the collection path set and without running
// it, then puts back the connection, identifier, form and title.
void Document::restoreNoSQLTab(const QJsonObject& tab, const QString& identifier)
{
    QBLog(QStringLiteral("document:restoreState - Going to restore a document tab."));
    QBNoSQLFilter filter;
    QStringList path;
    for (const QJsonValue& part : tab.value(QStringLiteral("collectionPath")).toArray())
        path.append(part.toString());
    filter.setCollectionPath(path);
    const std::shared_ptr<MorrowDBC> dbc = restoredTabConnection(tab);
    NoSQLDocument* document = addNoSQLTabWithFilter(filter, dbc, false);
    QBNoSQLTabViewController* controller = document ? document->noSQLTabViewController() : nullptr;
    if (!controller)
        return;
    // The window gave the tab its tree's connection, whose root names no
    // database; the tab comes back on the one it ran on, as a query tab does.
    if (dbc)
        controller->setDbc(dbc);
    // The tab wrote a state under a fresh identifier as it opened.
    const QString fresh = controller->tabIdentifier();
    controller->setTabIdentifier(identifier);
    // Without this the file written under the fresh identifier would be left behind with no tab
    // using it. When both identifiers are equal the file is the tab's own and must stay.
    if (fresh != identifier)
        QFile::remove(TabRecoveryFiles::tabRecoveryPath(fresh));
    controller->restoreForm(tab);
    const QString tabName = tab.value(QStringLiteral("tabName")).toString();
    // An empty saved name leaves the title the tab was opened with.
    if (!tabName.isEmpty() && controller->tabModel())
        controller->tabModel()->setTitle(tabName);
    // Saved at the end, so the recovery file under the restored identifier holds the form,
    // connection and title just put back.
    controller->saveTabState();
}
