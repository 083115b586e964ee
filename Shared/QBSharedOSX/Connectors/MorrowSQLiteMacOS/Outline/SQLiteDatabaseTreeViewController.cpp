/*
 * Runs the table outline of an SQLite document: it builds rows from the schema, filters them,
 * keeps expansion and selection across rebuilds, and routes menu and key commands. setTables
 * stores the full child lists in m_groupChildren; reloadData copies the children passing the
 * filter into the groups, hands the roots to the model and reopens remembered rows. Commands read
 * the current selection and go to m_tableOperationsHandler or to the delegate. Selection changes
 * made by code run with the selection model's signals blocked where a report must not go out
 * early, followed by an explicit reportSelection where one is due.
 */
#include "SQLiteDatabaseTreeViewController.h"

#include "Document/SQLiteDocument.h"

#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Notifications/SQLiteChangeNotification.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Extensions/StringDiacriticFolding.h>
#include <QBSharedOSX/Application/QBUpdateHelper.h>
#include <QBSharedOSX/Controls/MenuMakeSmall.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeCellView.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeEntryAppUpdate.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeModel.h>

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Gives null for a null entry and for an entry of another class, such as the update row. tableOf
// and columnOf pass that null on, so callers can hand them whatever is selected.
MorrowSQLiteDatabaseTreeEntryPointer sqliteEntry(const QBDatabaseTreeEntryPointer& entry)
{
    return std::dynamic_pointer_cast<MorrowSQLiteDatabaseTreeEntry>(entry);
}

std::shared_ptr<SQLiteTable> tableOf(const QBDatabaseTreeEntryPointer& entry)
{
    const auto item = sqliteEntry(entry);
    return item ? item->table() : nullptr;
}

std::shared_ptr<SQLiteTableColumn> columnOf(const QBDatabaseTreeEntryPointer& entry)
{
    const auto item = sqliteEntry(entry);
    return item ? item->column() : nullptr;
}

} // namespace

SQLiteDatabaseTreeViewController::SQLiteDatabaseTreeViewController(QWidget* parent)
    : QBViewController(parent)
{
    // The callbacks capture this, so both observer tokens are kept and the destructor removes them
    // before the object goes away.
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    m_rowsAddedObserver = center.addObserver(MorrowDatabaseNotificationHelper::rowsAddedToTableNotificationName(), this,
                                             [this](const QBNotification& notification) { onTableHadRowsAdded(notification); });
    m_rowsRemovedObserver = center.addObserver(MorrowDatabaseNotificationHelper::rowsRemovedFromTableNotificationName(), this,
                                               [this](const QBNotification& notification) { onTableHadRowsRemoved(notification); });
}

SQLiteDatabaseTreeViewController::~SQLiteDatabaseTreeViewController()
{
    QBNotificationCenter& center = QBNotificationCenter::defaultCenter();
    center.removeObserver(m_rowsAddedObserver);
    center.removeObserver(m_rowsRemovedObserver);
}

// Builds the key by which rows are recognised after entries have been made anew. The prefixes keep
// kinds apart: a table called "Tables" becomes "Table-Tables" and cannot be mistaken for the group
// "Tables". An entry of an unknown class gives an empty string, which callers treat as no
// selection.
QString SQLiteDatabaseTreeViewController::itemIdentifier(const QBDatabaseTreeEntryPointer& entry)
{
    if (std::dynamic_pointer_cast<MorrowDatabaseTreeEntryAppUpdate>(entry))
        return QStringLiteral("Update-Entry");
    const auto item = sqliteEntry(entry);
    if (!item)
        return QString();
    if (item->table())
        return QStringLiteral("Table-%1").arg(item->identifier());
    if (item->column())
        return QStringLiteral("TableColumn-%1").arg(item->identifier());
    return item->identifier();
}

void SQLiteDatabaseTreeViewController::setDocument(SQLiteDocument* document)
{
    // Set this before setTables, which consults the document for the MDB layout and passes it to
    // the operations factory. The row-count and layout code accept a null document.
    m_document = document;
}

// Builds a reusable menu owned by this controller. Each pair is an item text and the method it
// triggers.
QMenu* SQLiteDatabaseTreeViewController::makeMenu(const QString& title,
                                                  const QList<std::pair<QString, void (SQLiteDatabaseTreeViewController::*)()>>& items)
{
    auto* menu = new QMenu(title, this);
    // Shown again at every right-click: the outline must not delete it.
    QBOutlineView::keepMenu(menu);
    for (const auto& [text, action] : items) {
        // An empty text marks a separator, so the null method paired with it is never connected.
        if (text.isEmpty()) {
            menu->addSeparator();
            continue;
        }
        QAction* item = menu->addAction(text);
        connect(item, &QAction::triggered, this, action);
    }
    // Enabled states are worked out each time the menu opens, because they depend on the selection
    // at that moment.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        for (QAction* item : menu->actions())
            if (!item->isSeparator())
                item->setEnabled(validateMenuItem(item));
    });
    return menu;
}

void SQLiteDatabaseTreeViewController::loadView()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_topSeparator = new QFrame(this);
    m_topSeparator->setFrameShape(QFrame::HLine);
    m_topSeparator->setFrameShadow(QFrame::Plain);
    m_topSeparator->setFixedHeight(1);
    layout->addWidget(m_topSeparator);

    m_databaseOutlineView = new QBOutlineView(this);
    m_databaseOutlineView->setObjectName(QStringLiteral("databaseOutlineViewColumn"));
    m_model = new QBDatabaseTreeModel(this);
    // The model has to be in place before viewDidLoad connects to the selection model, as setModel
    // gives the view a new one.
    m_databaseOutlineView->setModel(m_model);
    m_databaseOutlineView->setItemDelegate(new MorrowDatabaseTreeCellView(m_databaseOutlineView));
    m_databaseOutlineView->setQbOutlineViewDelegate(this);
    m_databaseOutlineView->setMenuDelegate(this);
    m_databaseOutlineView->setHeaderHidden(true);
    m_databaseOutlineView->setFrameShape(QFrame::NoFrame);
    m_databaseOutlineView->setAlternatingRowColors(false);
    m_databaseOutlineView->setDragEnabled(true);
    m_databaseOutlineView->setDragDropMode(QAbstractItemView::DragOnly);
    m_databaseOutlineView->setDefaultDropAction(Qt::CopyAction);
    m_databaseOutlineView->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_databaseOutlineView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_databaseOutlineView->viewport()->setAutoFillBackground(false);
    // Only the outline has a stretch factor, so it takes the height left over by the separators
    // and the bottom bar.
    layout->addWidget(m_databaseOutlineView, 1);

    m_bottomSeparator = new QFrame(this);
    m_bottomSeparator->setFrameShape(QFrame::HLine);
    m_bottomSeparator->setFrameShadow(QFrame::Plain);
    m_bottomSeparator->setFixedHeight(1);
    layout->addWidget(m_bottomSeparator);

    auto* bottom = new QWidget(this);
    // The 32 pixels are the 24 of the button and search field plus margins of 4 above and below.
    bottom->setFixedHeight(32);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(4, 4, 4, 4);
    bottomLayout->setSpacing(4);
    m_extrasButton = new QToolButton(bottom);
    m_extrasButton->setAutoRaise(true);
    m_extrasButton->setFixedSize(24, 24);
    // Tries two theme icons in turn and falls back to a text symbol when the theme has neither.
    QIcon action = QIcon::fromTheme(QStringLiteral("open-menu-symbolic"));
    if (action.isNull())
        action = QIcon::fromTheme(QStringLiteral("preferences-system"));
    if (action.isNull())
        m_extrasButton->setText(QStringLiteral("\u2699"));
    m_extrasButton->setIcon(action);
    m_extrasButton->setToolTip(tr("Table actions"));
    connect(m_extrasButton, &QToolButton::clicked, this, &SQLiteDatabaseTreeViewController::onExtrasButtonClicked);
    m_searchField = new QLineEdit(bottom);
    m_searchField->setPlaceholderText(tr("Search"));
    m_searchField->setClearButtonEnabled(true);
    m_searchField->setFixedHeight(24);
    m_searchField->setAttribute(Qt::WA_MacShowFocusRect, false);
    bottomLayout->addWidget(m_extrasButton);
    bottomLayout->addWidget(m_searchField, 1);
    layout->addWidget(bottom);

    // Single-shot delay that collects keystrokes into one filter run, since every run rebuilds the
    // rows.
    m_searchDebounce = new QTimer(this);
    m_searchDebounce->setSingleShot(true);
    m_searchDebounce->setInterval(300);
    connect(m_searchDebounce, &QTimer::timeout, this, [this] { applyFilter(false); });
    connect(m_searchField, &QLineEdit::textChanged, this, &SQLiteDatabaseTreeViewController::searchTextChanged);
    connect(m_searchField, &QLineEdit::returnPressed, this, &SQLiteDatabaseTreeViewController::onSearch);

    m_updateMenu = makeMenu(QStringLiteral("Update"), {{tr("Download"), &SQLiteDatabaseTreeViewController::appUpdateDownload},
                                                      {tr("Release notes"), &SQLiteDatabaseTreeViewController::appUpdateViewChangeLog},
                                                      {tr("Hide"), &SQLiteDatabaseTreeViewController::appUpdateHide}});
    // validateMenuItem recognises items by their visible text, so a title changed here must be
    // changed there too.
    QList<std::pair<QString, void (SQLiteDatabaseTreeViewController::*)()>> tableItems{
        {tr("New Table..."), &SQLiteDatabaseTreeViewController::onNewTable},
        {tr("New Virtual Table from CSV..."), &SQLiteDatabaseTreeViewController::onNewVirtualCSVTable},
        {QString(), nullptr},
        {tr("Alter Table..."), &SQLiteDatabaseTreeViewController::onAlterMenu},
        {tr("Rename..."), &SQLiteDatabaseTreeViewController::onRenameTable},
        {tr("Duplicate Table"), &SQLiteDatabaseTreeViewController::onDuplicateTable},
        {tr("Empty Table..."), &SQLiteDatabaseTreeViewController::onTruncateTable},
        {tr("Drop Table..."), &SQLiteDatabaseTreeViewController::onDeleteTable},
        {QString(), nullptr}};
    // Import items follow the formats the helper lists for this panel; importTitle also feeds
    // validateMenuItem, which keeps both texts equal.
    for (const QBCSVImportHelper::Format format : QBCSVImportHelper::formats(QBCSVImportHelper::Menu::SQLiteTablePanel))
        tableItems.append({importTitle(format), importHandler(format)});
    tableItems.append({{tr("Export CSV..."), &SQLiteDatabaseTreeViewController::onExportCSV},
                       {tr("Export JSON..."), &SQLiteDatabaseTreeViewController::onExportJSON},
                       {tr("Export XML..."), &SQLiteDatabaseTreeViewController::onExportXML},
                       {QString(), nullptr},
                       {tr("Refresh Schema"), &SQLiteDatabaseTreeViewController::onRefreshSchema},
                       {tr("Vacuum"), &SQLiteDatabaseTreeViewController::onVacuum}});
    m_tableMenu = makeMenu(QStringLiteral("Table"), tableItems);
    // Rename and drop reuse the table menu's handlers, which check whether the selected entry is a
    // table or a column.
    m_columnMenu = makeMenu(QStringLiteral("Column"), {{tr("Rename Column..."), &SQLiteDatabaseTreeViewController::onRenameTable},
                                                      {tr("Drop Column..."), &SQLiteDatabaseTreeViewController::onDeleteTable},
                                                      {QString(), nullptr},
                                                      {tr("Alter Table..."), &SQLiteDatabaseTreeViewController::onAlterMenu},
                                                      {tr("Empty Table..."), &SQLiteDatabaseTreeViewController::onTruncateTable}});
}

// Connects the signals before building rows, so expansions caused by the first reload are already
// recorded by entryExpanded.
void SQLiteDatabaseTreeViewController::viewDidLoad()
{
    connect(m_databaseOutlineView, &QTreeView::expanded, this, &SQLiteDatabaseTreeViewController::entryExpanded);
    connect(m_databaseOutlineView, &QTreeView::collapsed, this, &SQLiteDatabaseTreeViewController::entryCollapsed);
    connect(m_databaseOutlineView, &QTreeView::doubleClicked, this, &SQLiteDatabaseTreeViewController::onDoubleClickOutlineView);
    connect(m_databaseOutlineView, &QBOutlineView::contextButtonClicked, this,
            [this](const QModelIndex& index) { displayContextMenuForOutlineView(rowOfEntry(m_model->entryForIndex(index).get())); });
    connect(m_databaseOutlineView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &SQLiteDatabaseTreeViewController::selectionChanged);
    // The three groups are created once and reused by every later rebuild, which lets
    // m_groupChildren use their raw pointers as keys.
    m_tablesListItem = MorrowSQLiteDatabaseTreeEntry::itemWithTitle(QStringLiteral("Tables"), QStringLiteral("Tables"));
    m_viewsListItem = MorrowSQLiteDatabaseTreeEntry::itemWithTitle(QStringLiteral("Views"), QStringLiteral("Views"));
    m_systemTableListItem = MorrowSQLiteDatabaseTreeEntry::itemWithTitle(QStringLiteral("System Tables"), QStringLiteral("System Tables"));
    for (const auto& group : {m_tablesListItem, m_viewsListItem, m_systemTableListItem}) {
        // Groups start with an empty list instead of an unset one, and with an entry in
        // m_groupChildren that setTables later replaces.
        group->setChildTreeEntries(QBDatabaseTreeEntryList());
        m_groupChildren.insert(group.get(), {});
    }
    buildTopLevel();
    updateUpdateEntry();
    reloadData();
}

// Recomputes the root rows in display order: update row if there is one, Tables, Views, System
// Tables. It changes only the list; reloadData has to follow before the outline shows it.
void SQLiteDatabaseTreeViewController::buildTopLevel()
{
    m_databaseTreeEntries.clear();
    if (m_updateEntry)
        m_databaseTreeEntries.append(m_updateEntry);
    m_databaseTreeEntries.append(m_tablesListItem);
    // An MDB document shows the Tables group alone, so neither Views nor System Tables is added.
    if (m_document && m_document->isMDB())
        return;
    m_databaseTreeEntries.append(m_viewsListItem);
    if (MorrowApplicationPreferences::sharedInstance().enableSystemTables())
        m_databaseTreeEntries.append(m_systemTableListItem);
}

// Acts only when availability and the presence of the row disagree, so repeated calls cause no
// extra reloads.
void SQLiteDatabaseTreeViewController::updateUpdateEntry()
{
    const bool available = QBUpdateHelper::sharedInstance().isUpdateAvailable();
    if (available && !m_updateEntry) {
        m_updateEntry = QBDatabaseTreeEntry::create<MorrowDatabaseTreeEntryAppUpdate>();
        // Put first to match the order buildTopLevel produces.
        m_databaseTreeEntries.prepend(m_updateEntry);
        reloadData();
    } else if (!available && m_updateEntry) {
        m_databaseTreeEntries.removeAll(m_updateEntry);
        m_updateEntry.reset();
        reloadData();
    }
}

// Replaces the whole schema shown. Every table and column gets a new entry, so pointers to earlier
// entries no longer match rows afterwards; expansion and selection carry over by identifier
// instead.
void SQLiteDatabaseTreeViewController::setTables(const Tables& tables, const Tables& views, const Tables& systemTables)
{
    // The groups and widgets used below exist only once the view has been loaded.
    loadViewIfNeeded();
    // Run again for each schema, because the document kind and the system table preference may
    // differ from last time.
    buildTopLevel();
    m_tables = tables;
    m_views = views;
    m_systemTables = systemTables;
    // Turns a list of tables into entries with their column entries beneath them. Column entries
    // are made whatever the display preference says; the entry itself hides them when asked for
    // its children.
    const auto fill = [this](const MorrowSQLiteDatabaseTreeEntryPointer& group, const Tables& list) {
        QBDatabaseTreeEntryList children;
        for (const auto& table : list) {
            auto entry = MorrowSQLiteDatabaseTreeEntry::itemWithTitle(table->name(), table->name());
            entry->setData(table);
            entry->setParent(group);
            QBDatabaseTreeEntryList columns;
            for (const auto& column : table->columns()) {
                auto columnEntry = MorrowSQLiteDatabaseTreeEntry::itemWithTitle(column->name(), column->name());
                columnEntry->setData(column);
                columnEntry->setParent(entry);
                columns.append(columnEntry);
            }
            entry->setChildTreeEntries(columns);
            children.append(entry);
        }
        // Stored as the unfiltered list; reloadData decides which of these the group really shows.
        m_groupChildren.insert(group.get(), children);
    };
    fill(m_tablesListItem, tables);
    fill(m_viewsListItem, views);
    fill(m_systemTableListItem, systemTables);
    updateUpdateEntry();
    reloadData();
    // Groups are opened after every schema load. For a group that is not among the roots,
    // expandEntry finds no valid index and does nothing.
    for (const auto& group : {m_tablesListItem, m_viewsListItem, m_systemTableListItem})
        expandEntry(group);
    // The handler is rebuilt with the new tables and views so that it does not work on the
    // previous ones. With no factory registered, the handler stays as it was, and commands that
    // need one beep while it is null.
    if (const auto& factory = SQLiteTreeTableOperations::factory())
        m_tableOperationsHandler = factory(windowForSheet(), m_document, tables, views);
}

// An empty filter lets everything through, as does an entry that is not an SQLite one.
bool SQLiteDatabaseTreeViewController::passesFilter(const QBDatabaseTreeEntryPointer& entry) const
{
    if (m_filterText.isEmpty())
        return true;
    const auto item = sqliteEntry(entry);
    if (!item)
        return true;
    // The match is a case-insensitive substring test: "ord" keeps both "Orders" and "records".
    const QString subject = m_filterByIdentifier ? item->identifier() : item->title();
    return subject.contains(m_filterText, Qt::CaseInsensitive);
}

// Lists the rows in display order, descending only into expanded ones. Positions in this list are
// the row numbers used throughout the class. With Tables open over two tables, Tables is 0, the
// tables are 1 and 2, and Views is 3. Scrolled-out rows count too, but children of collapsed rows
// do not.
QList<QModelIndex> SQLiteDatabaseTreeViewController::visibleIndexes() const
{
    QList<QModelIndex> rows;
    if (!m_model)
        return rows;
    // Held in a std::function so that the lambda can call itself.
    std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
        for (int row = 0; row < m_model->rowCount(parent); ++row) {
            const QModelIndex index = m_model->index(row, 0, parent);
            rows.append(index);
            if (m_databaseOutlineView->isExpanded(index))
                walk(index);
        }
    };
    walk(QModelIndex());
    return rows;
}

int SQLiteDatabaseTreeViewController::rowCount() const
{
    return int(visibleIndexes().size());
}

QBDatabaseTreeEntryPointer SQLiteDatabaseTreeViewController::entryAtRow(int row) const
{
    const QList<QModelIndex> rows = visibleIndexes();
    // Row numbers outside the list, including the -1 that rowOfEntry returns, give null.
    return row >= 0 && row < rows.size() ? m_model->entryForIndex(rows.at(row)) : nullptr;
}

// Compares entry pointers, so it finds only the very same object; an entry from before a setTables
// call yields -1.
int SQLiteDatabaseTreeViewController::rowOfEntry(const QBDatabaseTreeEntry* entry) const
{
    const QList<QModelIndex> rows = visibleIndexes();
    for (int row = 0; row < rows.size(); ++row)
        if (m_model->entryForIndex(rows.at(row)).get() == entry)
            return row;
    return -1;
}

// Rebuilds the shown rows from m_databaseTreeEntries and m_groupChildren, then reopens and
// reselects by identifier. The selected identifier has to be read first, while the model still
// holds the old rows. The delegate is not told of the selection here; callers report it when
// needed.
void SQLiteDatabaseTreeViewController::reloadData()
{
    if (!m_model)
        return;
    m_reloading = true;
    // The entries are made anew (another reload of the schema may be under
    // way, holding the state to restore): the selected one stays selected
    // by its identifier.
    const QString selected = itemIdentifier(currentlySelectedItem());
    // The filter applies to the groups' children only.
    for (const auto& group : {m_tablesListItem, m_viewsListItem, m_systemTableListItem}) {
        // Only the group's list is narrowed; m_groupChildren stays whole. With Orders and Users
        // and the filter "ord", the group gets Orders alone, and clearing the filter brings Users
        // back.
        QBDatabaseTreeEntryList shown;
        for (const auto& child : m_groupChildren.value(group.get()))
            if (passesFilter(child))
                shown.append(child);
        group->setChildTreeEntries(shown);
    }
    // Replacing the roots can drop the selection. Blocking the signals keeps that passing state
    // from reaching selectionChanged and the delegate.
    m_databaseOutlineView->selectionModel()->blockSignals(true);
    m_model->setRootEntries(m_databaseTreeEntries);
    m_databaseOutlineView->selectionModel()->blockSignals(false);
    // A separate folded copy is used because expanding a row below calls entryExpanded, which
    // inserts into m_outlineViewExpandedEntries. Both sides of the lookup are folded the same way.
    QSet<QString> open;
    for (const QString& identifier : m_outlineViewExpandedEntries)
        open.insert(QBString::foldedForSearch(identifier));
    // Rows grow as entries open: walk until the end of the growing list.
    for (int row = 0;; ++row) {
        const QList<QModelIndex> rows = visibleIndexes();
        if (row >= rows.size())
            break;
        // Opening this row only adds rows after it, so the numbers already passed stay valid and
        // the new children are visited in turn.
        const QModelIndex index = rows.at(row);
        const auto entry = m_model->entryForIndex(index);
        if (open.contains(QBString::foldedForSearch(itemIdentifier(entry))) && m_model->hasChildren(index))
            m_databaseOutlineView->expand(index);
    }
    // Looks for the first visible row with the earlier identifier, ignoring case. If the filter
    // hides it or its parent is closed, nothing is reselected.
    if (!selected.isEmpty()) {
        const QList<QModelIndex> rows = visibleIndexes();
        for (int row = 0; row < rows.size(); ++row) {
            if (itemIdentifier(m_model->entryForIndex(rows.at(row))).compare(selected, Qt::CaseInsensitive) == 0) {
                QItemSelectionModel* selection = m_databaseOutlineView->selectionModel();
                // The user has not chosen anything new, so this reselection is kept silent.
                selection->blockSignals(true);
                selection->select(rows.at(row), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
                selection->setCurrentIndex(rows.at(row), QItemSelectionModel::NoUpdate);
                selection->blockSignals(false);
                break;
            }
        }
    }
    m_reloading = false;
}

// Records the identifier, not the entry, so the row can be reopened after the entries are
// replaced.
void SQLiteDatabaseTreeViewController::entryExpanded(const QModelIndex& index)
{
    const auto entry = m_model->entryForIndex(index);
    if (!entry)
        return;
    m_outlineViewExpandedEntries.insert(itemIdentifier(entry));
    entry->setExpanded(true);
    // The spinner appears only if loading is still under way once this call returns.
    entry->loadEntriesAsync(false);
    if (entry->isLoadingAsync())
        m_databaseOutlineView->showSpinnerForEntry(entry.get());
}

void SQLiteDatabaseTreeViewController::entryCollapsed(const QModelIndex& index)
{
    const auto entry = m_model->entryForIndex(index);
    if (!entry)
        return;
    // Forgetting the identifier keeps the next reload from opening the row again.
    m_outlineViewExpandedEntries.remove(itemIdentifier(entry));
    entry->setExpanded(false);
    m_databaseOutlineView->recursivlyHideSpinnersForDatabaseTreeEntry(entry);
}

// Expanding through the view emits its signal, so entryExpanded also records the row. Without a
// model, or for an entry not in it, nothing happens.
void SQLiteDatabaseTreeViewController::expandEntry(const QBDatabaseTreeEntryPointer& entry)
{
    const QModelIndex index = m_model ? m_model->indexForEntry(entry.get()) : QModelIndex();
    if (index.isValid())
        m_databaseOutlineView->expand(index);
}

void SQLiteDatabaseTreeViewController::collapseEntry(const QBDatabaseTreeEntryPointer& entry)
{
    const QModelIndex index = m_model ? m_model->indexForEntry(entry.get()) : QModelIndex();
    if (index.isValid())
        m_databaseOutlineView->collapse(index);
}

// Takes a snapshot before a schema reload. If one is already held, it is kept: with overlapping
// reloads, the first snapshot shows the outline before any rows were disturbed.
void SQLiteDatabaseTreeViewController::storeDatabaseTreeState()
{
    if (m_storedDatabaseTreeState)
        return;
    auto state = std::make_unique<SQLiteDatabaseTreeState>();
    // The set is copied, so rows opened or closed later do not alter the snapshot.
    state->expandedItemIdentifiers = m_outlineViewExpandedEntries;
    if (m_databaseOutlineView)
        state->scrollPosition = QPoint(m_databaseOutlineView->horizontalScrollBar()->value(),
                                       m_databaseOutlineView->verticalScrollBar()->value());
    const QString selected = itemIdentifier(currentlySelectedItem());
    if (currentlySelectedItem() && !selected.isEmpty())
        state->selectedItemIdentifier = selected;
    m_storedDatabaseTreeState = std::move(state);
}

// Puts back expansion, scroll position and selection from the snapshot; does nothing if none is
// held.
void SQLiteDatabaseTreeViewController::restoreDatabaseTreeState()
{
    if (!m_storedDatabaseTreeState)
        return;
    // Moving it out empties the member at once, so the next storeDatabaseTreeState can take a new
    // snapshot.
    const std::unique_ptr<SQLiteDatabaseTreeState> state = std::move(m_storedDatabaseTreeState);
    // A choice the user made while the schema was read again is kept; a
    // selection a rebuild meanwhile dropped comes back from the state.
    const QString chosen = itemIdentifier(currentlySelectedItem());
    // If "Table-Users" was stored and the user has since picked Orders, "Table-Orders" wins; with
    // nothing selected now, "Table-Users" is used.
    const QString wanted = chosen.isEmpty() ? state->selectedItemIdentifier.value_or(QString()) : chosen;
    // Must be set before reloadData, which opens rows according to this set.
    m_outlineViewExpandedEntries = state->expandedItemIdentifiers;
    reloadData();
    // Set after the reload, because the scroll bars clamp values to a range that depends on the
    // rows now open. selectRow may still scroll further if its row lies outside the view.
    m_databaseOutlineView->horizontalScrollBar()->setValue(state->scrollPosition.x());
    m_databaseOutlineView->verticalScrollBar()->setValue(state->scrollPosition.y());
    int match = -1;
    if (!wanted.isEmpty()) {
        const QList<QModelIndex> rows = visibleIndexes();
        for (int row = 0; row < rows.size() && match < 0; ++row)
            if (itemIdentifier(m_model->entryForIndex(rows.at(row))).compare(wanted, Qt::CaseInsensitive) == 0)
                match = row;
    }
    // Selecting or clearing stays silent here, so the delegate hears the result once, from
    // reportSelection below.
    m_databaseOutlineView->selectionModel()->blockSignals(true);
    if (match >= 0)
        selectRow(match);
    else
        m_databaseOutlineView->clearSelection();
    m_databaseOutlineView->selectionModel()->blockSignals(false);
    reportSelection();
}

// Every command starts from this entry. Before the view exists, or with nothing selected, it is
// null, and callers must check for that.
QBDatabaseTreeEntryPointer SQLiteDatabaseTreeViewController::currentlySelectedItem() const
{
    if (!m_databaseOutlineView || !m_databaseOutlineView->selectionModel())
        return nullptr;
    const QModelIndexList selected = m_databaseOutlineView->selectionModel()->selectedRows();
    return selected.isEmpty() ? nullptr : m_model->entryForIndex(selected.first());
}

int SQLiteDatabaseTreeViewController::selectedRow() const
{
    const auto entry = currentlySelectedItem();
    return entry ? rowOfEntry(entry.get()) : -1;
}

// Takes a visible row number and ignores one out of range, so callers may pass -1 or a number from
// before a reload.
void SQLiteDatabaseTreeViewController::selectRow(int row)
{
    const QList<QModelIndex> rows = visibleIndexes();
    if (row < 0 || row >= rows.size())
        return;
    m_databaseOutlineView->selectionModel()->select(rows.at(row), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Moves the current index for keyboard navigation as well, with NoUpdate so that the selection
    // just made is left alone.
    m_databaseOutlineView->selectionModel()->setCurrentIndex(rows.at(row), QItemSelectionModel::NoUpdate);
    m_databaseOutlineView->scrollTo(rows.at(row));
}

void SQLiteDatabaseTreeViewController::deselectAll()
{
    if (m_databaseOutlineView)
        m_databaseOutlineView->clearSelection();
}

QWidget* SQLiteDatabaseTreeViewController::windowForSheet() const
{
    return window();
}

// Relies on running while the old row is still the selected one: it clears that entry's flag, and
// selectionChanged later sets the flag on the new one.
void SQLiteDatabaseTreeViewController::outlineViewSelectionWillChange(QBOutlineView*)
{
    if (const auto entry = currentlySelectedItem()) {
        entry->setIsSelected(false);
        m_model->refreshRow(entry.get());
    }
}

void SQLiteDatabaseTreeViewController::selectionChanged()
{
    if (const auto entry = currentlySelectedItem())
        entry->setIsSelected(true);
    reportSelection();
}

// The delegate receives null both when nothing is selected and when the update row is, since
// sqliteEntry rejects the latter.
void SQLiteDatabaseTreeViewController::reportSelection()
{
    if (m_delegate)
        m_delegate->databaseTreeViewSelectedItemChanged(this, sqliteEntry(currentlySelectedItem()));
}

// Searches the visible rows for an exact, case-sensitive name and selects the first match. If
// there is none, the selection stays unchanged.
void SQLiteDatabaseTreeViewController::selectTableNamed(const QString& name)
{
    const QList<QModelIndex> rows = visibleIndexes();
    for (int row = 0; row < rows.size(); ++row) {
        const auto table = tableOf(m_model->entryForIndex(rows.at(row)));
        if (table && table->name() == name) {
            selectRow(row);
            return;
        }
    }
}

void SQLiteDatabaseTreeViewController::beep()
{
    QApplication::beep();
}

void SQLiteDatabaseTreeViewController::onNewTable()
{
    if (!m_tableOperationsHandler)
        return beep();
    // The answer may arrive after this controller is destroyed; the QPointer then reads as null
    // and the callback does nothing.
    QPointer<SQLiteDatabaseTreeViewController> self(this);
    m_tableOperationsHandler->requestCreateNewTable([self](bool success, const std::shared_ptr<SQLiteTable>& table) {
        if (self && success && table)
            self->selectTableNamed(table->name());
    });
}

void SQLiteDatabaseTreeViewController::onNewVirtualCSVTable()
{
    if (!m_tableOperationsHandler)
        return beep();
    m_tableOperationsHandler->requestCreateVirtualCSVTable([](bool success) {
        QBLog(success ? QStringLiteral("Virtual CSV table created successfully") : QStringLiteral("Failed to create virtual CSV table"));
    });
}

void SQLiteDatabaseTreeViewController::onRenameTable()
{
    const auto item = sqliteEntry(currentlySelectedItem());
    // A group header has no data, so there is nothing to rename and the user hears a beep.
    if (!item || !item->hasData() || !m_tableOperationsHandler)
        return beep();
    // Passes the variant as it is, which lets one request cover a table and a column alike.
    m_tableOperationsHandler->requestRenameTableOrColumn(item->data(), [](bool success) {
        QBLog(success ? QStringLiteral("Rename completed successfully") : QStringLiteral("Rename failed or was cancelled"));
    });
}

void SQLiteDatabaseTreeViewController::onDuplicateTable()
{
    // Needs a table itself: with a column or a group selected, tableOf gives null and the command
    // beeps.
    const auto table = tableOf(currentlySelectedItem());
    if (!table || !m_tableOperationsHandler)
        return beep();
    m_tableOperationsHandler->requestDuplicateTable(table, [](bool success) {
        if (success)
            QBLog(QStringLiteral("Table duplicated successfully"));
    });
}

void SQLiteDatabaseTreeViewController::onDeleteTable()
{
    const auto entry = currentlySelectedItem();
    if (!entry || !m_tableOperationsHandler)
        return beep();
    // Serves "Drop Table..." and "Drop Column..." alike; the kind of the selected entry decides
    // which request is made.
    if (const auto table = tableOf(entry)) {
        m_tableOperationsHandler->requestDeleteTable(table);
    } else if (const auto column = columnOf(entry)) {
        QPointer<SQLiteDatabaseTreeViewController> self(this);
        // The callback gets the table the column belonged to, and selecting it gives the user a
        // row to continue from.
        m_tableOperationsHandler->requestDeleteColumn(column, [self](bool success, const std::shared_ptr<SQLiteTable>& table) {
            if (self && success && table)
                self->selectTableNamed(table->name());
        });
    }
}

void SQLiteDatabaseTreeViewController::onTruncateTable()
{
    const auto entry = currentlySelectedItem();
    // The column menu offers this command too, so a selected column stands for its parent table.
    std::shared_ptr<SQLiteTable> table = tableOf(entry);
    if (!table)
        if (const auto column = columnOf(entry))
            table = column->parentTable();
    if (!table || !m_tableOperationsHandler)
        return beep();
    m_tableOperationsHandler->requestTruncateTable(table);
}

void SQLiteDatabaseTreeViewController::onRefreshSchema()
{
    if (!m_tableOperationsHandler)
        return beep();
    // Noted before the refresh and reselected by position, not by name; -1 means nothing was
    // selected and nothing is reselected.
    const int row = selectedRow();
    QPointer<SQLiteDatabaseTreeViewController> self(this);
    m_tableOperationsHandler->requestRefreshSchema([self, row](bool success) {
        if (self && success && row >= 0)
            self->selectRow(row);
    });
}

void SQLiteDatabaseTreeViewController::onAlterMenu()
{
    const auto table = tableOf(currentlySelectedItem());
    if (!table || !m_tableOperationsHandler)
        return beep();
    m_tableOperationsHandler->requestAlterTable(table, [](bool success) {
        if (success)
            QBLog(QStringLiteral("Table altered successfully"));
    });
}

void SQLiteDatabaseTreeViewController::onVacuum()
{
    if (!m_tableOperationsHandler)
        return beep();
    m_tableOperationsHandler->requestVacuum([](bool success) {
        QBLog(success ? QStringLiteral("Vacuum completed successfully") : QStringLiteral("Vacuum failed"));
    });
}

// Both the menu and validateMenuItem take the text from here, which is what makes the comparison
// of titles work.
QString SQLiteDatabaseTreeViewController::importTitle(QBCSVImportHelper::Format format)
{
    return tr("Import %1...").arg(QBCSVImportHelper::formatName(format));
}

// Returns a pointer to the member function that makeMenu connects to the import item of this
// format.
void (SQLiteDatabaseTreeViewController::*SQLiteDatabaseTreeViewController::importHandler(QBCSVImportHelper::Format format))()
{
    switch (format) {
    case QBCSVImportHelper::Format::CSV:
        return &SQLiteDatabaseTreeViewController::onImportCSV;
    case QBCSVImportHelper::Format::JSON:
        return &SQLiteDatabaseTreeViewController::onImportJSON;
    case QBCSVImportHelper::Format::XML:
        return &SQLiteDatabaseTreeViewController::onImportXML;
    }
    // Reached only for a value outside the listed formats, which is then treated as CSV.
    return &SQLiteDatabaseTreeViewController::onImportCSV;
}

void SQLiteDatabaseTreeViewController::onImportCSV()
{
    // Imports and exports are left to the delegate; with none set, the command does nothing.
    if (m_delegate)
        m_delegate->databaseTreeViewImportCSV(this);
}

void SQLiteDatabaseTreeViewController::onImportXML()
{
    if (m_delegate)
        m_delegate->databaseTreeViewImportXML(this);
}

void SQLiteDatabaseTreeViewController::onImportJSON()
{
    if (m_delegate)
        m_delegate->databaseTreeViewImportJSON(this);
}

void SQLiteDatabaseTreeViewController::onExportCSV()
{
    if (m_delegate)
        m_delegate->databaseTreeViewExportCSV(this);
}

void SQLiteDatabaseTreeViewController::onExportXML()
{
    if (m_delegate)
        m_delegate->databaseTreeViewExportXML(this);
}

void SQLiteDatabaseTreeViewController::onExportJSON()
{
    if (m_delegate)
        m_delegate->databaseTreeViewExportJSON(this);
}

void SQLiteDatabaseTreeViewController::searchTextChanged()
{
    // Starting a running timer restarts it: keys typed at 0, 100 and 200 ms lead to one filter run
    // at about 500 ms.
    m_searchDebounce->start();
}

void SQLiteDatabaseTreeViewController::onSearch()
{
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("QBDatabaseTreeViewController"),
                                           QVariantMap{{QStringLiteral("Action"), QStringLiteral("onSearch")}});
    // Return filters at once; without the stop, the pending timer would run the same filter a
    // second time.
    m_searchDebounce->stop();
    applyFilter(false);
}

void SQLiteDatabaseTreeViewController::onFilterChanged()
{
    // Drops a pending title search, which would otherwise switch the filter back from identifiers
    // to titles shortly afterwards.
    m_searchDebounce->stop();
    applyFilter(true);
}

// Applies the search text to titles or to identifiers, then decides whether the selection
// survives. Only a table can keep it: a selected column or group is deselected even if its row is
// still there.
void SQLiteDatabaseTreeViewController::applyFilter(bool byIdentifier)
{
    // The entry and the table's name are noted before the rebuild, to be compared with what is
    // visible afterwards.
    const auto before = currentlySelectedItem();
    const auto beforeTable = tableOf(before);
    const QString notedName = beforeTable ? beforeTable->name() : QString();
    m_filterText = m_searchField->text();
    m_filterByIdentifier = byIdentifier;
    reloadData();
    // The selection survives only while the same table stays visible.
    const auto keptTable = beforeTable ? tableOf(before) : nullptr;
    // Comparing pointers works here because filtering reuses the entries in m_groupChildren and
    // does not create new ones.
    const int row = before ? rowOfEntry(before.get()) : -1;
    if (keptTable && row >= 0 && keptTable->name() == notedName) {
        // The selection is the same as before, so the delegate is not notified again.
        m_databaseOutlineView->selectionModel()->blockSignals(true);
        selectRow(row);
        m_databaseOutlineView->selectionModel()->blockSignals(false);
        return;
    }
    // Cleared silently, so that the delegate is first asked to update its interface and then gets
    // the empty selection once from reportSelection.
    m_databaseOutlineView->selectionModel()->blockSignals(true);
    m_databaseOutlineView->clearSelection();
    m_databaseOutlineView->selectionModel()->blockSignals(false);
    if (m_delegate)
        m_delegate->databaseTreeViewRequestsUpdateUI(this);
    reportSelection();
}

void SQLiteDatabaseTreeViewController::appUpdateDownload()
{
    QBUpdateHelper::sharedInstance().launchDownload();
}

void SQLiteDatabaseTreeViewController::appUpdateViewChangeLog()
{
    QBUpdateHelper::sharedInstance().displayChangeLog();
}

void SQLiteDatabaseTreeViewController::appUpdateHide()
{
    QBUpdateHelper::sharedInstance().disableUpdatesForThisVersion();
    // Asks for availability again, so the row goes away once the helper no longer reports an
    // update.
    updateUpdateEntry();
}

void SQLiteDatabaseTreeViewController::onExtrasButtonClicked()
{
    QBLog(QStringLiteral("Extras button clicked"));
    // The button's height as vertical offset opens the menu directly below it. It is the same menu
    // a right-click on a table shows.
    m_tableMenu->popup(m_extrasButton->mapToGlobal(QPoint(0, m_extrasButton->height())));
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("SQLiteDatabaseTreeViewController"),
                                           QVariantMap{{QStringLiteral("Action"), QStringLiteral("ExtrasButtonClicked")}});
}

void SQLiteDatabaseTreeViewController::onDoubleClickOutlineView()
{
    if (const auto entry = currentlySelectedItem())
        entry->onDoubleClicked();
}

// Opens the entry's own menu for the context button of a row. The row is selected first, because
// menu commands act on the selection.
void SQLiteDatabaseTreeViewController::displayContextMenuForOutlineView(int row)
{
    QWidget* host = window();
    // A sheet counts as open when the host window has a child that is itself a visible, modal
    // window; no second menu is then shown over it.
    const bool sheetOpen = host && std::any_of(host->children().cbegin(), host->children().cend(), [](QObject* child) {
        auto* widget = qobject_cast<QWidget*>(child);
        return widget && widget->isWindow() && widget->isVisible() && widget->windowModality() != Qt::NonModal;
    });
    if (sheetOpen) {
        QBLog(QStringLiteral("displayContextMenuForOutlineView exiting. There is currently a sheet open."));
        return;
    }
    QBLog(QStringLiteral("displayContextMenuForOutlineView"));
    selectRow(row);
    const auto entry = entryAtRow(row);
    if (!entry)
        return;
    QMenu* menu = entry->menu(this);
    if (!menu)
        return;
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QBMenu::makeSmall(menu);
    const QModelIndex index = m_model->indexForEntry(entry.get());
    const QRect cell = m_databaseOutlineView->visualRect(index);
    // Places the menu 15 pixels in and 5 below the row: for a row 30 high, the offset from its top
    // left corner is (15, 35).
    menu->popup(m_databaseOutlineView->viewport()->mapToGlobal(cell.topLeft() + QPoint(15, cell.height() + 5)));
    QBLogHelper::sharedInstance().logEvent(QStringLiteral("QBDatabaseTreeViewController"),
                                           QVariantMap{{QStringLiteral("Action"), QStringLiteral("DisplayContext")},
                                                       {QStringLiteral("From"), QStringLiteral("IconDropdown")}});
}

// Tells whether an item may be used now. Titles outside the list, such as "New Table..." or
// "Vacuum", are always enabled; the others need a table or column to be selected.
bool SQLiteDatabaseTreeViewController::validateMenuItem(QAction* item)
{
    // Built on the first call and then reused. The texts must equal those given to makeMenu, or an
    // item would count as needing no selection.
    static const QStringList needsTable = [] {
        QStringList titles{tr("Drop Table..."), tr("Drop Column..."), tr("Empty Table..."), tr("Rename..."),
                           tr("Rename Column..."), tr("Duplicate Table"), tr("Alter Table...")};
        for (const QBCSVImportHelper::Format format : QBCSVImportHelper::formats(QBCSVImportHelper::Menu::SQLiteTablePanel))
            titles.append(importTitle(format));
        return titles;
    }();
    if (!needsTable.contains(item->text()))
        return true;
    const auto entry = currentlySelectedItem();
    if (!entry)
        return false;
    if (tableOf(entry) || columnOf(entry))
        return true;
    // Reached with a group header or the update row selected, as neither has a table or column.
    QBLog(QStringLiteral("Disabling: %1").arg(item->text()));
    return false;
}

// Chooses one of the prepared menus by the kind of row under the pointer. Null means no menu: for
// other clicks, for group headers and for empty space.
QMenu* SQLiteDatabaseTreeViewController::menuForEvent(const QPoint& viewportPosition, Qt::MouseButton button,
                                                      Qt::KeyboardModifiers modifiers)
{
    // Qt reports the Control key as MetaModifier on macOS, so this accepts the usual Control-click
    // as a right-click.
    const bool opens = button == Qt::RightButton || (button == Qt::LeftButton && modifiers.testFlag(Qt::MetaModifier));
    if (!opens)
        return nullptr;
    const QModelIndex index = m_databaseOutlineView->indexAt(viewportPosition);
    const auto entry = m_model->entryForIndex(index);
    QMenu* menu = nullptr;
    if (std::dynamic_pointer_cast<MorrowDatabaseTreeEntryAppUpdate>(entry))
        menu = m_updateMenu;
    else if (tableOf(entry))
        menu = m_tableMenu;
    else if (columnOf(entry))
        menu = m_columnMenu;
    // The clicked row becomes the selection before the menu appears, since both validateMenuItem
    // and the handlers look at the selection rather than at the pointer.
    if (menu)
        selectRow(rowOfEntry(entry.get()));
    return menu;
}

// Returns true once a table or column is selected, even if no request could be made, and false for
// a group, an empty selection, or when the outline lacks focus.
bool SQLiteDatabaseTreeViewController::tableViewDidRecieveDeleteKey(QBOutlineView* outline)
{
    if (outline != m_databaseOutlineView || !outline->hasFocus())
        return false;
    const auto entry = currentlySelectedItem();
    if (const auto table = tableOf(entry)) {
        if (m_tableOperationsHandler)
            m_tableOperationsHandler->requestDeleteTable(table);
        return true;
    }
    if (const auto column = columnOf(entry)) {
        const auto table = column->parentTable();
        // SQLite requires a table to keep at least one column, so for a table with a single column
        // an alert replaces the request.
        if (table && table->columns().size() == 1) {
            const QBError error(QStringLiteral("SQLite"), 200,
                                {{QBLocalizedDescriptionKey, QStringLiteral("You cannot remove the last column from an SQLite table.")}});
            QBAlert alert;
            alert.messageText = error.localizedDescription();
            QBDialogProvider::shared().beginAlert(windowForSheet(), alert, {});
            return true;
        }
        if (m_tableOperationsHandler) {
            // Guards against the controller being gone by the time the deletion is answered.
            QPointer<SQLiteDatabaseTreeViewController> self(this);
            m_tableOperationsHandler->requestDeleteColumn(column, [self](bool success, const std::shared_ptr<SQLiteTable>& changed) {
                if (self && success && changed)
                    self->selectTableNamed(changed->name());
            });
        }
        return true;
    }
    return false;
}

// Hands the key to the selected entry. With nothing selected it beeps, and still returns true.
bool SQLiteDatabaseTreeViewController::outlineViewCmdDown(QBOutlineView*)
{
    const auto entry = currentlySelectedItem();
    if (!entry) {
        beep();
        return true;
    }
    entry->cmdDown();
    return true;
}

bool SQLiteDatabaseTreeViewController::outlineViewCmdRight(QBOutlineView*)
{
    const auto entry = currentlySelectedItem();
    if (!entry) {
        beep();
        return true;
    }
    entry->cmdRight();
    return true;
}

void SQLiteDatabaseTreeViewController::outlineViewWantsSearchPanel(QBOutlineView*)
{
    m_searchField->setFocus(Qt::ShortcutFocusReason);
}

// The outline takes over the focus so that arrow and delete keys work at once. The check covers
// focus arriving before the view is loaded.
void SQLiteDatabaseTreeViewController::focusInEvent(QFocusEvent* event)
{
    QBViewController::focusInEvent(event);
    if (m_databaseOutlineView)
        m_databaseOutlineView->setFocus();
}

void SQLiteDatabaseTreeViewController::onTableHadRowsAdded(const QBNotification& notification)
{
    adjustRowCount(notification, 1);
}

void SQLiteDatabaseTreeViewController::onTableHadRowsRemoved(const QBNotification& notification)
{
    adjustRowCount(notification, -1);
}

// Shared by both row notifications, with sign +1 for added and -1 for removed rows. It announces
// the change for this document's connection, then corrects the cached count of the named table.
void SQLiteDatabaseTreeViewController::adjustRowCount(const QBNotification& notification, qint64 sign)
{
    const auto helper = MorrowDatabaseNotificationHelper::fromNotificationObject(notification.object);
    const auto dbc = m_document ? m_document->dbcSQLite() : nullptr;
    // Another connection's rows are neither this document's change nor its tables'.
    if (!helper || !dbc || !helper->dbc() || !dbc->isEqualToDatabaseConnectionDetails(*helper->dbc()))
        return;
    // Posted before the table lookup, so the change is announced even when no table is named or
    // its row is not visible.
    SQLiteChangeNotification::postChangeNotificationForDBC(
        dbc, false,
        QStringLiteral("SQLiteDatabaseTreeViewController:%1").arg(sign > 0 ? QStringLiteral("onTableHadRowsAdded:")
                                                                            : QStringLiteral("onTableHadRowsRemoved:")));
    if (helper->objectPath().isEmpty())
        return;
    // The last element of the object path is taken as the table name and compared without regard
    // to case.
    const QString name = helper->objectPath().last();
    const QList<QModelIndex> rows = visibleIndexes();
    for (const QModelIndex& index : rows) {
        const auto entry = m_model->entryForIndex(index);
        const auto table = tableOf(entry);
        if (table && table->name().compare(name, Qt::CaseInsensitive) == 0) {
            // An unknown count stays unknown: the next count fills it.
            if (table->rowCount().isValid() && !table->rowCount().isNull()) {
                // With 10 rows and 3 removed this gives 10 + (-1 * 3) = 7. With 2 rows and 5
                // removed it gives -3, which the next line raises to 0.
                const qint64 changed = table->rowCount().toLongLong() + sign * qint64(helper->affectedRows());
                table->setRowCount(std::max<qint64>(0, changed));
            }
            // Only this one row is redrawn, which leaves expansion, selection and scrolling
            // untouched.
            m_model->refreshRow(entry.get());
            return;
        }
    }
}

#include "moc_SQLiteDatabaseTreeViewController.cpp"
