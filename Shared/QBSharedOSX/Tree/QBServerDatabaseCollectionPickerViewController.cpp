/*
 * Fills three linked lists, where the chosen server decides the databases and the chosen database
 * decides the collections. Servers and databases come from the delegate on the main thread, while
 * collections are loaded by a worker and cached under a key made of connection id and database
 * name. A selection made by the user passes through tableViewSelectionDidChange, which refills the
 * dependent lists and reports the resulting path to the delegate. Code that fills or selects rows
 * itself sets m_disableUpdate first, so that its own changes are not reported as the user's
 * choice.
 */
#include "QBServerDatabaseCollectionPickerViewController.h"

#include "MorrowDBCTreeDisplay.h"

#include <QBSharedOSX/Tabs/QBDBCTabColorHelper.h>
#include <QBSharedOSX/Tree/QBServerDatabasePickerTableView.h>

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Connections/SQLRecentConnection.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QProgressBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <mutex>

namespace {

// Both roles are written by updateServers and read back in ServerCellDelegate::paint; name and
// icon travel in Qt's display and decoration roles.
constexpr int kDetailsRole = Qt::UserRole + 1;
constexpr int kColorRole = Qt::UserRole + 2;

// Guards the provider returned by imageProvider(). That function hands out a bare reference and
// takes no lock itself, so a caller holds this mutex for as long as it uses the reference.
std::mutex& providerMutex()
{
    static std::mutex mutex;
    return mutex;
}

QBServerDatabaseCollectionPickerViewController::ServerImageProvider& imageProvider()
{
    static QBServerDatabaseCollectionPickerViewController::ServerImageProvider provider;
    return provider;
}

// A server row: the connection's colour as a bar, its icon, its name and the database count.
class ServerCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Leaves room for two text lines plus 14 pixels of padding: a font 16 pixels high gives a row
    // of 46. The offsets in paint() build on this height, so the two change together.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        return QSize(option.rect.width(), option.fontMetrics.height() * 2 + 14);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // initStyleOption fills in the name and icon from the index. They are emptied again so
        // that the style draws just the row's background and selection, and the code below places
        // icon and text itself.
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        background.icon = QIcon();
        option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);
        painter->save();
        const QRect rect = option.rect;
        const QColor color = index.data(kColorRole).value<QColor>();
        if (color.isValid())
            painter->fillRect(QRect(rect.left() + 2, rect.top() + 4, 4, rect.height() - 8), color);
        // The icon is a square that follows the row height. In a row of 46 it is 34 pixels wide
        // and starts 10 pixels in, clear of the colour bar that ends at 6; the text then starts at
        // 50, which leaves a gap of 6.
        const int iconSide = rect.height() - 12;
        const QIcon icon = index.data(Qt::DecorationRole).value<QIcon>();
        icon.paint(painter, QRect(rect.left() + 10, rect.top() + 6, iconSide, iconSide));
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette::ColorRole textRole = selected ? QPalette::HighlightedText : QPalette::Text;
        const int textLeft = rect.left() + 16 + iconSide;
        const QRect textRect(textLeft, rect.top() + 5, rect.right() - textLeft - 4, rect.height() - 10);
        QFont nameFont = option.font;
        painter->setFont(nameFont);
        painter->setPen(option.palette.color(textRole));
        const QFontMetrics nameMetrics(nameFont);
        painter->drawText(QRect(textRect.left(), textRect.top(), textRect.width(), nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width()));
        // The second line takes the same colour role as the name, so it stays readable on a
        // selected row, and is set back by a smaller size (a 10 point font becomes 8.5) and by
        // transparency.
        QFont detailsFont = option.font;
        detailsFont.setPointSizeF(detailsFont.pointSizeF() * 0.85);
        painter->setFont(detailsFont);
        QColor details = option.palette.color(textRole);
        details.setAlphaF(0.65);
        painter->setPen(details);
        painter->drawText(QRect(textRect.left(), textRect.top() + nameMetrics.height(), textRect.width(), textRect.height() - nameMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, index.data(kDetailsRole).toString());
        painter->restore();
    }
};

// A name row with room around its text.
class NameCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize base = QStyledItemDelegate::sizeHint(option, index);
        return QSize(base.width(), base.height() + 8);
    }
};

} // namespace

QBServerDatabaseCollectionPickerViewControllerDelegate::~QBServerDatabaseCollectionPickerViewControllerDelegate() = default;

// May be called while a picker exists: updateServers copies the provider each time it runs, so
// rows already filled keep their images until the next refill.
void QBServerDatabaseCollectionPickerViewController::setServerImageProvider(ServerImageProvider provider)
{
    std::lock_guard lock(providerMutex());
    imageProvider() = std::move(provider);
}

QBServerDatabaseCollectionPickerViewController::QBServerDatabaseCollectionPickerViewController(QBDBCProtocolTest dbcProtocol,
                                                                                               QWidget* parent)
    : QBViewController(parent)
    , m_dbcProcotol(std::move(dbcProtocol))
{
}

QBServerDatabaseCollectionPickerViewController::~QBServerDatabaseCollectionPickerViewController() = default;

void QBServerDatabaseCollectionPickerViewController::setDelegate(QBServerDatabaseCollectionPickerViewControllerDelegate* delegate)
{
    m_delegate = delegate;
    // Stays null for a delegate that is not a QObject. currentDelegate() then has nothing to watch
    // and returns the raw pointer, so such a delegate must outlive the picker or be replaced
    // through setDelegate first.
    m_delegateObject = dynamic_cast<QObject*>(delegate);
}

QBServerDatabaseCollectionPickerViewControllerDelegate* QBServerDatabaseCollectionPickerViewController::currentDelegate() const
{
    // A delegate that is a QObject is held weakly; once it is gone nothing is asked.
    if (m_delegate && dynamic_cast<QObject*>(m_delegate) && !m_delegateObject)
        return nullptr;
    return m_delegate;
}

void QBServerDatabaseCollectionPickerViewController::loadView()
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    // Builds one titled column and stores the new list through the reference to the member
    // pointer. The header layout is returned so that the collections column can add its progress
    // indicator beside the title.
    const auto column = [this, layout](const QString& title, QBServerDatabasePickerTableView*& list, int width) {
        auto* stack = new QVBoxLayout;
        stack->setSpacing(4);
        auto* header = new QHBoxLayout;
        auto* label = new QLabel(title, this);
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
        header->addWidget(label);
        header->addStretch(1);
        stack->addLayout(header);
        list = new QBServerDatabasePickerTableView(this);
        list->setMinimumWidth(width);
        list->setExtendedDelegate(this);
        stack->addWidget(list, 1);
        layout->addLayout(stack, 1);
        return header;
    };
    column(tr("Servers"), m_serverTableView, 220);
    column(tr("Databases"), m_databasesTableView, 160);
    QHBoxLayout* collectionsHeader = column(tr("Collections"), m_collectionTableView, 160);
    m_collectionProgressIndicator = new QProgressBar(this);
    // An empty range of 0 to 0 makes QProgressBar show a busy animation instead of a percentage,
    // as the length of a load is unknown.
    m_collectionProgressIndicator->setRange(0, 0);
    m_collectionProgressIndicator->setTextVisible(false);
    m_collectionProgressIndicator->setFixedSize(16, 16);
    m_collectionProgressIndicator->hide();
    collectionsHeader->addWidget(m_collectionProgressIndicator);
    m_serverTableView->setItemDelegate(new ServerCellDelegate(m_serverTableView));
    m_databasesTableView->setItemDelegate(new NameCellDelegate(m_databasesTableView));
    m_collectionTableView->setItemDelegate(new NameCellDelegate(m_collectionTableView));
    m_serverTableView->setNextTableView(m_databasesTableView);
    m_databasesTableView->setPreviousTableView(m_serverTableView);
    m_databasesTableView->setNextTableView(m_collectionTableView);
    m_collectionTableView->setPreviousTableView(m_databasesTableView);
    // All three lists report to one slot, with the list captured so that the slot can tell which
    // column changed.
    for (QBServerDatabasePickerTableView* list : {m_serverTableView, m_databasesTableView, m_collectionTableView}) {
        connect(list, &QListWidget::itemSelectionChanged, this, [this, list] { tableViewSelectionDidChange(list); });
    }
    resize(620, 320);
    // Servers come first, because updateDatabases reads the selected server row and the entries
    // that updateServers stores.
    updateServers();
    updateDatabases();
    m_databasesTableView->setFocus(Qt::OtherFocusReason);
}

void QBServerDatabaseCollectionPickerViewController::reloadList(QBServerDatabasePickerTableView* list, const QStringList& rows)
{
    list->clear();
    list->addItems(rows);
}

// Selects one row, or none when the row is outside the list. Callers pass the result of indexOf
// straight in, so -1 for a name that was not found ends with nothing selected and the list
// scrolled to its top.
void QBServerDatabaseCollectionPickerViewController::selectRow(QBServerDatabasePickerTableView* list, int row)
{
    list->clearSelection();
    if (row < 0 || row >= list->count()) {
        // Qt keeps the current item apart from the selection, so clearSelection alone would leave
        // the old current row in place.
        list->setCurrentRow(-1, QItemSelectionModel::Clear);
        list->scrollToTop();
        return;
    }
    list->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    list->scrollToItem(list->item(row));
}

void QBServerDatabaseCollectionPickerViewController::updateServers()
{
    loadViewIfNeeded();
    QBServerDatabaseCollectionPickerViewControllerDelegate* delegate = currentDelegate();
    const QList<std::shared_ptr<MorrowDBC>> connections = delegate ? delegate->allRootConnections(m_dbcProcotol)
                                                                   : QList<std::shared_ptr<MorrowDBC>>();
    ServerImageProvider provider;
    {
        // The provider is copied under the lock and called after it is released, so a slow
        // provider blocks nobody, and one that calls setServerImageProvider does not deadlock.
        std::lock_guard lock(providerMutex());
        provider = imageProvider();
    }
    QList<std::shared_ptr<QBServerPickerEntry>> entries;
    int remembered = -1;
    // The delegate is used without a check inside the loop: without a delegate the list of
    // connections is empty and the body does not run.
    for (const std::shared_ptr<MorrowDBC>& dbc : connections) {
        if (!dbc)
            continue;
        auto entry = std::make_shared<QBServerPickerEntry>();
        entry->serverImage = provider ? provider(*dbc) : SQLRecentConnection::icon32();
        entry->serverDisplay = MorrowDBCUI::serverHostDisplay(*dbc);
        entry->serverName = dbc->host();
        entry->connectionId = dbc->connectionId();
        entry->databases = delegate->databasesForDBC(dbc);
        const qsizetype count = entry->databases.size();
        // Zero counts as plural: 0 gives "0 databases", 1 gives "1 database" and 2 gives "2
        // databases".
        entry->serverDetails = QStringLiteral("%1 database%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s"));
        // The row is the entry's position before it is appended. It matches the list row because
        // m_allServers and the list widget are filled in the same order.
        if (entry->connectionId == m_selectedDBCId)
            remembered = int(entries.size());
        entries.append(entry);
    }
    m_allServers = entries;
    m_disableUpdate = true;
    m_serverTableView->clear();
    for (const std::shared_ptr<QBServerPickerEntry>& entry : m_allServers) {
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(entry->serverImage)), entry->serverDisplay);
        item->setData(kDetailsRole, entry->serverDetails);
        const QColor color = QBDBCTabColorHelper::sharedInstance().colorForId(entry->connectionId);
        // Without a valid colour the role stays unset, and paint() then reads an invalid QColor
        // and draws no bar.
        if (color.isValid())
            item->setData(kColorRole, color);
        m_serverTableView->addItem(item);
    }
    selectRow(m_serverTableView, remembered);
    m_disableUpdate = false;
}

// Refills the databases of the selected server, selects the remembered name if it is among them,
// and then brings the collections into line. The guard covers all of it, so the nested
// updateCollections call runs with m_disableUpdate already set.
void QBServerDatabaseCollectionPickerViewController::updateDatabases()
{
    loadViewIfNeeded();
    const int server = m_serverTableView->selectedRow();
    m_allDatabasesForServer = server >= 0 && server < m_allServers.size() ? m_allServers.at(server)->databases : QStringList();
    m_disableUpdate = true;
    reloadList(m_databasesTableView, m_allDatabasesForServer);
    if (!m_selectedDatabaseName.isEmpty()) {
        const int row = int(m_allDatabasesForServer.indexOf(m_selectedDatabaseName));
        selectRow(m_databasesTableView, row);
        // A remembered database this server lacks leaves the collections empty as well.
        updateCollections();
    } else {
        selectRow(m_databasesTableView, -1);
        updateCollections();
    }
    m_disableUpdate = false;
}

// The key of the collections cache, also used to recognise whether a worker's answer still fits
// the selection. For connection id "abc" and database "shop" it is "abc-shop". It is nullopt
// unless both a server and a database are selected, and also before loadView has created the
// lists.
std::optional<QString> QBServerDatabaseCollectionPickerViewController::lookupStringForSelection() const
{
    const int server = m_serverTableView ? m_serverTableView->selectedRow() : -1;
    const int database = m_databasesTableView ? m_databasesTableView->selectedRow() : -1;
    if (server < 0 || database < 0 || server >= m_allServers.size() || database >= m_allDatabasesForServer.size())
        return std::nullopt;
    return QStringLiteral("%1-%2").arg(m_allServers.at(server)->connectionId, m_allDatabasesForServer.at(database));
}

bool QBServerDatabaseCollectionPickerViewController::collectionsLoading() const
{
    // Asks isHidden rather than isVisible, since isVisible is also false while the window around
    // the indicator is not shown.
    return m_collectionProgressIndicator && !m_collectionProgressIndicator->isHidden();
}

// Shows the collections for the current selection in one of three ways: an emptied list when the
// selection is incomplete, the cached names when this key was answered before, or a load on a
// worker whose answer fills the list later.
void QBServerDatabaseCollectionPickerViewController::updateCollections()
{
    const std::optional<QString> lookup = lookupStringForSelection();
    if (!lookup) {
        m_collectionsForServerDatabase.clear();
        // The previous value is restored instead of plain false, because updateDatabases calls
        // this with the guard set and still relies on it afterwards.
        const bool wasDisabled = m_disableUpdate;
        m_disableUpdate = true;
        reloadList(m_collectionTableView, m_collectionsForServerDatabase);
        m_disableUpdate = wasDisabled;
        return;
    }
    if (m_collectionsLookup.contains(*lookup)) {
        m_collectionsForServerDatabase = m_collectionsLookup.value(*lookup);
        const bool wasDisabled = m_disableUpdate;
        m_disableUpdate = true;
        reloadList(m_collectionTableView, m_collectionsForServerDatabase);
        m_disableUpdate = wasDisabled;
        return;
    }
    QBServerDatabaseCollectionPickerViewControllerDelegate* delegate = currentDelegate();
    if (!delegate)
        return;
    m_collectionProgressIndicator->show();
    const int server = m_serverTableView->selectedRow();
    const QList<std::shared_ptr<MorrowDBC>> connections = delegate->allRootConnections(m_dbcProcotol);
    if (server < 0 || server >= connections.size() || !connections.at(server))
        return;
    // The database is set on a copy, so the connection the delegate handed out keeps its own.
    const std::shared_ptr<MorrowDBC> details = connections.at(server)->copyWithZone();
    details->setDatabase(m_allDatabasesForServer.at(m_databasesTableView->selectedRow()));
    const QBServerDatabaseCollectionPickerViewControllerDelegate::CollectionsLoader loader =
        delegate->collectionsLoaderForDBC(details);
    if (!loader)
        return;
    // The loader can outlast the picker, so the worker carries a QPointer and its own copy of the
    // key. Using a member inside the [=] lambda would capture the raw this pointer instead.
    QPointer<QObject> weakSelf(this);
    const QString request = *lookup;
    // The worker gets the loader alone: the delegate and the picker belong to the main thread.
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([=] {
        const std::optional<QStringList> answer = loader();
        fc_executeOnMainThread(weakSelf, [weakSelf, request, answer] {
            auto* self = static_cast<QBServerDatabaseCollectionPickerViewController*>(weakSelf.data());
            // An answer, even an empty list, is cached and reused. A nullopt answer removes the
            // key, so selecting the database again starts another load.
            if (answer)
                self->m_collectionsLookup.insert(request, *answer);
            else
                self->m_collectionsLookup.remove(request);
            // The user may have moved on while the load ran. If "abc-shop" was requested and
            // "abc-stock" is now selected, the answer for shop is just cached; the list and the
            // indicator are left to the request for stock.
            if (self->lookupStringForSelection() == request) {
                self->m_collectionsForServerDatabase = answer.value_or(QStringList());
                self->m_disableUpdate = true;
                self->reloadList(self->m_collectionTableView, self->m_collectionsForServerDatabase);
                const int row = int(self->m_collectionsForServerDatabase.indexOf(self->m_selectedCollectionName));
                self->selectRow(self->m_collectionTableView, row);
                self->m_disableUpdate = false;
                self->m_collectionProgressIndicator->hide();
            }
            // Emitted for each answer, including a failed one or one that no longer matches the
            // selection, so a listener compares the key.
            Q_EMIT self->collectionsArrived(request);
        });
    });
}

// Handles a selection made by the user. The names below the changed column are dropped: a new
// database clears the remembered collection, and a new server clears both.
void QBServerDatabaseCollectionPickerViewController::tableViewSelectionDidChange(QBServerDatabasePickerTableView* tableView)
{
    if (m_disableUpdate)
        return;
    const int server = m_serverTableView->selectedRow();
    const std::shared_ptr<QBServerPickerEntry> entry = server >= 0 && server < m_allServers.size() ? m_allServers.at(server) : nullptr;
    std::optional<QString> database;
    std::optional<QString> collection;
    if (tableView == m_serverTableView) {
        m_selectedDBCId = entry ? entry->connectionId : QString();
        updateDatabases();
    } else if (tableView == m_databasesTableView) {
        updateCollections();
        const int row = m_databasesTableView->selectedRow();
        if (row >= 0 && row < m_allDatabasesForServer.size())
            database = m_allDatabasesForServer.at(row);
    } else if (tableView == m_collectionTableView) {
        const int row = m_databasesTableView->selectedRow();
        if (row >= 0 && row < m_allDatabasesForServer.size())
            database = m_allDatabasesForServer.at(row);
        const int chosen = m_collectionTableView->selectedRow();
        if (chosen >= 0 && chosen < m_collectionsForServerDatabase.size())
            collection = m_collectionsForServerDatabase.at(chosen);
    } else {
        return;
    }
    m_selectedDBCId = entry ? entry->connectionId : QString();
    m_selectedDatabaseName = database.value_or(QString());
    m_selectedCollectionName = collection.value_or(QString());
    // The path stops at the first empty part: a server alone gives one element, a server and
    // database two, and a chosen collection makes it three. With no server selected it is empty,
    // and the delegate is still told.
    QStringList path;
    if (!m_selectedDBCId.isEmpty()) {
        path.append(m_selectedDBCId);
        if (!m_selectedDatabaseName.isEmpty()) {
            path.append(m_selectedDatabaseName);
            if (!m_selectedCollectionName.isEmpty())
                path.append(m_selectedCollectionName);
        }
    }
    if (QBServerDatabaseCollectionPickerViewControllerDelegate* delegate = currentDelegate())
        delegate->changeServerByConnectionPath(path, true);
}

void QBServerDatabaseCollectionPickerViewController::requestClose()
{
    if (QBServerDatabaseCollectionPickerViewControllerDelegate* delegate = currentDelegate())
        delegate->closeServerDatabasePicker(this);
}

void QBServerDatabaseCollectionPickerViewController::serverDatabasePickerTableViewRequestsClose(QBServerDatabasePickerTableView*)
{
    requestClose();
}

// A click on a collection completes the choice and asks for the picker to be closed; clicks in the
// other two lists leave it open for the next column.
void QBServerDatabaseCollectionPickerViewController::tableViewDidClickedRow(QBServerDatabasePickerTableView* tableView, int)
{
    if (tableView == m_collectionTableView)
        requestClose();
}

#include "moc_QBServerDatabaseCollectionPickerViewController.cpp"
