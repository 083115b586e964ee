/*
 * Declares the controller that keeps three lists of tables, the tree entries that stand for them
 * and the outline that shows them beside a search field. Schema data comes in through setTables,
 * user input through the menu handlers, the search methods and the two outline delegate
 * interfaces. Table operations go out through a replaceable handler object. The filter, the set of
 * expanded entries and the stored tree state are kept here, apart from the entry objects, while
 * rows are addressed by their visible position.
 */
#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLiteMacOS/Outline/MorrowSQLiteDatabaseTreeEntry.h>
#include <QBSharedOSX/Import/QBCSVImportHelper.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QPoint>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>
#include <MorrowSQLiteMacOS/Outline/SQLiteDatabaseTreeState.h>
#include <MorrowSQLiteMacOS/Outline/DatabaseTreeViewDelegate.h>
#include <MorrowSQLiteMacOS/Outline/SQLiteTreeTableOperations.h>

class QAction;
class QBDatabaseTreeModel;
class QFrame;
class QLineEdit;
class QMenu;
class QTimer;
class QToolButton;
class SQLiteDatabaseTreeViewController;
class SQLiteDocument;
class SQLiteTable;
class SQLiteTableColumn;
struct QBNotification;

// The left-hand panel of an SQLite document window: the schema as an
// outline (Tables, Views, System Tables; columns under each table), an
// action button and a search field below. It remembers open entries, the
// scroll position and the selection around a reload and starts the table
// operations. Main thread only.
class MORROWSQLITEMACOS_EXPORT SQLiteDatabaseTreeViewController : public QBViewController,
                                                                   public QBOutlineViewDelegate,
                                                                   public OutlineViewWithMenuDelegate {
    Q_OBJECT

public:
    using Tables = QList<std::shared_ptr<SQLiteTable>>;

    explicit SQLiteDatabaseTreeViewController(QWidget* parent = nullptr);
    ~SQLiteDatabaseTreeViewController() override;

    // "Update-Entry", "Table-<name>", "TableColumn-<name>", a group's name, or "".
    static QString itemIdentifier(const QBDatabaseTreeEntryPointer& entry);

    // Null once the document has been destroyed, because the QPointer behind it clears itself.
    SQLiteDocument* document() const { return m_document; }
    void setDocument(SQLiteDocument* document);
    DatabaseTreeViewDelegate* delegate() const { return m_delegate; }
    // Stored as a plain pointer, neither owned nor tracked, so the delegate has to outlive the
    // controller or be replaced by null before it goes away.
    void setDelegate(DatabaseTreeViewDelegate* delegate) { m_delegate = delegate; }

    // The lists carry shared pointers, so a table kept in them stays alive for the panel even
    // after others have let go of it.
    void setTables(const Tables& tables, const Tables& views, const Tables& systemTables);
    void reloadData();
    void storeDatabaseTreeState();
    void restoreDatabaseTreeState();
    bool hasStoredDatabaseTreeState() const { return bool(m_storedDatabaseTreeState); }
    QBDatabaseTreeEntryPointer currentlySelectedItem() const;
    int selectedRow() const;
    void deselectAll();
    QWidget* windowForSheet() const;

    // Actions.
    void onNewTable();
    void onNewVirtualCSVTable();
    void onRenameTable();
    void onDuplicateTable();
    void onDeleteTable();
    void onTruncateTable();
    void onRefreshSchema();
    void onAlterMenu();
    void onVacuum();
    void onImportCSV();
    void onImportXML();
    void onImportJSON();
    // The Table menu's import item of a format: its title ("Import CSV...")
    // and its command.
    static QString importTitle(QBCSVImportHelper::Format format);
    // A static function that returns a pointer to a member function. The result still needs an
    // instance to run on, as in (controller->*importHandler(format))().
    static void (SQLiteDatabaseTreeViewController::*importHandler(QBCSVImportHelper::Format format))();
    void onExportCSV();
    void onExportXML();
    void onExportJSON();
    void onSearch();
    void onFilterChanged();
    void appUpdateDownload();
    void appUpdateViewChangeLog();
    void appUpdateHide();
    void onExtrasButtonClicked();
    void onDoubleClickOutlineView();
    void displayContextMenuForOutlineView(int row);
    // Whether a menu item may be used now.
    bool validateMenuItem(QAction* item);

    // Selects the first table entry of exactly that name and reports it.
    void selectTableNamed(const QString& name);
    void onTableHadRowsAdded(const QBNotification& notification);
    void onTableHadRowsRemoved(const QBNotification& notification);
    void updateUpdateEntry();

    QBOutlineView* databaseOutlineView() const { return m_databaseOutlineView; }
    QBDatabaseTreeModel* model() const { return m_model; }
    QLineEdit* searchField() const { return m_searchField; }
    QToolButton* extrasButton() const { return m_extrasButton; }
    QMenu* updateMenu() const { return m_updateMenu; }
    QMenu* tableMenu() const { return m_tableMenu; }
    QMenu* columnMenu() const { return m_columnMenu; }
    // Refers to the live set, so take a copy before expanding or collapsing entries in a loop over
    // it; changing a QSet invalidates its iterators.
    const QSet<QString>& outlineViewExpandedEntries() const { return m_outlineViewExpandedEntries; }
    const QBDatabaseTreeEntryList& databaseTreeEntries() const { return m_databaseTreeEntries; }
    MorrowSQLiteDatabaseTreeEntryPointer tablesListItem() const { return m_tablesListItem; }
    MorrowSQLiteDatabaseTreeEntryPointer viewsListItem() const { return m_viewsListItem; }
    MorrowSQLiteDatabaseTreeEntryPointer systemTableListItem() const { return m_systemTableListItem; }
    // Returns a shared pointer, so a caller's copy stays valid when the panel moves on to a new
    // handler.
    std::shared_ptr<SQLiteTreeTableOperations> tableOperationsHandler() const { return m_tableOperationsHandler; }
    // The active filter text and whether it matches identifiers (else titles).
    QString currentFilterText() const { return m_filterText; }
    // The entry at a visible row, in order from the top; null past the end.
    QBDatabaseTreeEntryPointer entryAtRow(int row) const;
    int rowCount() const;
    int rowOfEntry(const QBDatabaseTreeEntry* entry) const;
    void expandEntry(const QBDatabaseTreeEntryPointer& entry);
    // Expanding and collapsing renumber the rows below. If row 0 is open with three closed
    // children, the next group is row 4; once row 0 is collapsed it is row 1. Look row numbers up
    // again afterwards instead of keeping them.
    void collapseEntry(const QBDatabaseTreeEntryPointer& entry);
    void selectRow(int row);

    // QBOutlineViewDelegate
    void outlineViewBecameFirstReponder(QBOutlineView*) override {}
    void outlineViewSelectionWillChange(QBOutlineView* outline) override;
    bool outlineViewCmdDown(QBOutlineView* outline) override;
    bool outlineViewCmdRight(QBOutlineView* outline) override;
    // Constant true, in line with outlineViewWantsSearchPanel below, which receives the request.
    bool respondsToWantsSearchPanel() const override { return true; }
    void outlineViewWantsSearchPanel(QBOutlineView* outline) override;

    // OutlineViewWithMenuDelegate
    QMenu* menuForEvent(const QPoint& viewportPosition, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) override;
    bool tableViewDidRecieveDeleteKey(QBOutlineView* outline) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    void focusInEvent(QFocusEvent* event) override;

private:
    void buildTopLevel();
    void applyFilter(bool byIdentifier);
    void searchTextChanged();
    void reportSelection();
    void entryExpanded(const QModelIndex& index);
    void entryCollapsed(const QModelIndex& index);
    void selectionChanged();
    QList<QModelIndex> visibleIndexes() const;
    bool passesFilter(const QBDatabaseTreeEntryPointer& entry) const;
    void beep();
    // Each item pairs a title with a member function that takes no arguments and returns nothing,
    // so a result of importHandler fits as it is.
    QMenu* makeMenu(const QString& title, const QList<std::pair<QString, void (SQLiteDatabaseTreeViewController::*)()>>& items);
    void adjustRowCount(const QBNotification& notification, qint64 sign);

    // The widget, model and menu pointers start as null and their getters pass them on unchecked,
    // so a caller that comes before they are created gets null.
    QLineEdit* m_searchField = nullptr;
    QToolButton* m_extrasButton = nullptr;
    QFrame* m_topSeparator = nullptr;
    QFrame* m_bottomSeparator = nullptr;
    QBOutlineView* m_databaseOutlineView = nullptr;
    QBDatabaseTreeModel* m_model = nullptr;
    QMenu* m_updateMenu = nullptr;
    QMenu* m_tableMenu = nullptr;
    QMenu* m_columnMenu = nullptr;
    std::shared_ptr<SQLiteTreeTableOperations> m_tableOperationsHandler;
    // Holds strings instead of entry pointers, so its contents keep their meaning when the entry
    // objects are replaced.
    QSet<QString> m_outlineViewExpandedEntries;
    Tables m_tables;
    Tables m_views;
    Tables m_systemTables;
    QString m_filterText;
    bool m_filterByIdentifier = false;
    // Null means that nothing is stored, which is what hasStoredDatabaseTreeState tests.
    std::unique_ptr<SQLiteDatabaseTreeState> m_storedDatabaseTreeState;
    MorrowSQLiteDatabaseTreeEntryPointer m_tablesListItem;
    MorrowSQLiteDatabaseTreeEntryPointer m_viewsListItem;
    MorrowSQLiteDatabaseTreeEntryPointer m_systemTableListItem;
    // The raw pointer keys do not keep their entries alive. A key must go when its entry does,
    // since a new entry could get the same address and pick up the old children.
    QHash<const QBDatabaseTreeEntry*, QBDatabaseTreeEntryList> m_groupChildren;
    QBDatabaseTreeEntryPointer m_updateEntry;
    QBDatabaseTreeEntryList m_databaseTreeEntries;
    QPointer<SQLiteDocument> m_document;
    DatabaseTreeViewDelegate* m_delegate = nullptr;
    QTimer* m_searchDebounce = nullptr;
    // Marks a reload under way, when changes to rows and selection come from the rebuild and not
    // from the user.
    bool m_reloading = false;
    quint64 m_rowsAddedObserver = 0;
    quint64 m_rowsRemovedObserver = 0;
};
