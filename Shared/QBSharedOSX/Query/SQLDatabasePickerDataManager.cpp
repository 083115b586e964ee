/*
 * Turns the open connections a delegate lists into the sorted groups of a picker popover, and
 * passes the user's choices back to that delegate. The constructor calls populate, which fills the
 * groups and the path to preselect; displayFromButton then shows them through a bridge object.
 * While the popover is open, selectionChanged records each choice and sends it as a preview, and
 * pickerClosed sends the last one again to be applied. Paths sent to the delegate never contain
 * the shared identifier of the file groups, though the preselection path does.
 */
#include "Query/SQLDatabasePickerDataManager.h"

#include "Tree/MorrowDBCTreeDisplay.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowHelpers/Controls/DatabasePicker/SQLDatabaseGroup.h>
#include <MorrowHelpers/Controls/DatabasePicker/SQLDatabaseLeaf.h>
#include <MorrowHelpers/Controls/DatabasePicker/SQLDatabasePickerBridge.h>
#include <QBCore/Logging/QBLogHelper.h>

#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QStyle>
#include <QWidget>

#include <algorithm>

QBServerDatabasePickerViewControllerDelegate::~QBServerDatabasePickerViewControllerDelegate() = default;

namespace {

// Saved-connection classes carry no image here: the desktop theme's server
// and disk icons stand for servers and files.
QIcon pickerIconFor(const MorrowDBC& dbc)
{
    // A non-empty picker title marks a file connection, the same test populate uses to choose
    // between its two branches.
    if (!dbc.rootConnectionPickerTitle().isEmpty())
        return QIcon::fromTheme(QStringLiteral("drive-harddisk"), QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon));
    return QIcon::fromTheme(QStringLiteral("network-server"), QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon));
}

} // namespace

SQLDatabasePickerDataManager::SQLDatabasePickerDataManager(QBServerDatabasePickerViewControllerDelegate* delegate,
                                                           const std::shared_ptr<MorrowDBC>& selectedDBC)
    : m_delegate(delegate)
{
    // This already calls back into the delegate, so the delegate must be able to list its
    // connections before it creates the manager.
    populate(selectedDBC);
}

SQLDatabasePickerDataManager::~SQLDatabasePickerDataManager() = default;

QString SQLDatabasePickerDataManager::countText(qsizetype count)
{
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("entry") : QStringLiteral("entries"));
}

// Rebuilds the groups and the preselection from scratch. Both are collected in locals and stored
// at the end, and the selection stays empty when the current connection is not among the roots.
void SQLDatabasePickerDataManager::populate(const std::shared_ptr<MorrowDBC>& current)
{
    QList<std::shared_ptr<SQLDatabaseGroup>> groups;
    QStringList selection;
    // Without a delegate the list is empty and the loop does not run, which is why the loop body
    // can use m_delegate unchecked.
    const QList<std::shared_ptr<MorrowDBC>> roots = m_delegate ? m_delegate->pickerRootConnections()
                                                               : QList<std::shared_ptr<MorrowDBC>>();
    const QString grouped = QString::fromLatin1(groupedIdentifier);
    for (const std::shared_ptr<MorrowDBC>& connection : roots) {
        if (!connection)
            continue;
        const QString pickerTitle = connection->rootConnectionPickerTitle();
        if (!pickerTitle.isEmpty()) {
            std::shared_ptr<SQLDatabaseGroup> group;
            for (const auto& existing : std::as_const(groups)) {
                // All file groups share one identifier, so the title has to match too; otherwise
                // files of two kinds would land in one group.
                if (existing->itemIdentifier() == grouped && existing->itemName() == pickerTitle)
                    group = existing;
            }
            if (!group) {
                group = std::make_shared<SQLDatabaseGroup>(pickerTitle, grouped, connection->secondaryDetailsDisplay(),
                                                           pickerIconFor(*connection), QStringList{QStringLiteral("Files")});
                groups.append(group);
            }
            const auto* file = dynamic_cast<const MorrowDBCFileProtocol*>(connection.get());
            const QString path = file ? file->actualURL().toLocalFile() : connection->host();
            // A path of "/data/shop.db" gives a leaf named "shop.db" with "/data" as its detail. A
            // connection without the file protocol has its host read as the path.
            const QFileInfo info(path);
            group->addChild(std::make_shared<SQLDatabaseLeaf>(info.fileName(), connection->connectionId(),
                                                              std::optional<QString>(info.absolutePath())));
            // The path names the group and then the leaf. selectionChanged later drops the group
            // part, so the delegate gets the connection id alone.
            if (current && current->connectionId() == connection->connectionId())
                selection = QStringList{grouped, connection->connectionId()};
            // Renewed after each added file, as later roots may join the same group: the text goes
            // from "1 entry" to "2 entries".
            group->setItemDetails(countText(group->children().size()));
            continue;
        }
        // Two roots with the same connection id give one server group, and the first one wins.
        const bool listed = std::any_of(groups.cbegin(), groups.cend(), [&](const auto& group) {
            return group->itemIdentifier() == connection->connectionId();
        });
        if (listed)
            continue;
        auto group = std::make_shared<SQLDatabaseGroup>(MorrowDBCUI::databaseTreeDisplay(*connection),
                                                        connection->connectionId(), connection->secondaryDetailsDisplay(),
                                                        pickerIconFor(*connection), QStringList{QStringLiteral("Database")});
        // The current server is preselected by its id. Its database is added below only if the
        // delegate lists that name, so the path has one or two parts.
        const bool isCurrent = current && current->connectionId() == connection->connectionId();
        if (isCurrent)
            selection = QStringList{connection->connectionId()};
        const QStringList databases = m_delegate->pickerDatabasesForDBC(connection);
        for (const QString& database : databases) {
            group->addChild(std::make_shared<SQLDatabaseLeaf>(database, database));
            if (isCurrent && database == current->database())
                selection.append(database);
        }
        group->setItemDetails(countText(group->children().size()));
        groups.append(group);
    }
    // Names are ordered without regard to case, so "Alpha" comes before "beta"; groups with equal
    // names keep the order of the roots.
    std::stable_sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) {
        return a->itemName().compare(b->itemName(), Qt::CaseInsensitive) < 0;
    });
    // The groups are copied one by one because a QList of group pointers does not convert to a
    // QList of item pointers.
    m_serverGroups.clear();
    for (const auto& group : std::as_const(groups))
        m_serverGroups.append(group);
    m_selectionPath = selection;
}

void SQLDatabasePickerDataManager::displayFromButton(QWidget* button)
{
    if (!button || !button->parentWidget())
        return;
    // geometry() is in the coordinates of the button's parent, so that parent is passed along with
    // the rectangle, and a button without one cannot show the picker.
    const QRect rect = button->geometry();
    // Each showing gets a new bridge, and assigning it deletes one that is still held. The
    // callbacks capture this object, so it must outlive the popover.
    m_pickerBridge = std::make_unique<SQLDatabasePickerBridge>();
    // Cleared so that closing without a choice does not apply one left from an earlier showing.
    m_lastSelection.clear();
    m_pickerBridge->showPickerWithRootItems(
        m_serverGroups, m_selectionPath, rect, button->parentWidget(), Qt::BottomEdge,
        [this](const QList<SQLDatabaseItemPtr>& items) { selectionChanged(items); }, [this] { pickerClosed(); });
}

// Reduces the chosen items to the path form the delegate expects. A file picked below its group
// arrives as the shared identifier plus the connection id and leaves as the id alone; a server's
// database leaves as id and name.
void SQLDatabasePickerDataManager::selectionChanged(const QList<SQLDatabaseItemPtr>& items)
{
    QStringList identifiers;
    for (const SQLDatabaseItemPtr& item : items) {
        if (item && item->itemIdentifier() != QLatin1String(groupedIdentifier))
            identifiers.append(item->itemIdentifier());
    }
    m_lastSelection = identifiers;
    QBLog(QStringLiteral("Selected: %1").arg(identifiers.join(QStringLiteral(" \u2192 "))));
    if (m_delegate)
        m_delegate->changeServerByConnectionPath(identifiers, false);
}

// Applies the last recorded choice. If nothing was chosen, the delegate still gets the call, with
// an empty path.
void SQLDatabasePickerDataManager::pickerClosed()
{
    QBLog(QStringLiteral("Picker closed"));
    // A copy, so the path stays unchanged if the delegate's work leads to another selection or
    // showing.
    const QStringList selection = m_lastSelection;
    if (m_delegate)
        m_delegate->changeServerByConnectionPath(selection, true);
    // The bridge is still on the call stack: it goes at the next turn.
    if (m_pickerBridge)
        m_pickerBridge.release()->deleteLater();
}
