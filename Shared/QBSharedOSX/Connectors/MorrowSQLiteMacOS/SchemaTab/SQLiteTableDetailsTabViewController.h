#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLiteMacOS/SchemaTab/SQLiteTableDetailsDesignerDelegate.h>
#include <QBSharedOSX/Windows/MorrowLazyPane.h>
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QIcon>
#include <QPointer>

#include <memory>

class QLabel;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QWidget;
class SQLiteDocument;
class SQLiteForeignKeysViewController;
class SQLiteIndexDesignerViewController;
class SQLiteTable;
class SQLiteTableColumnDesignerViewController;
class SQLiteTriggersViewController;
class TabHeaderConfigurable;

// The theme icon standing for a system symbol name, else the named fallback
// image ("Indexes" for "magnifyingglass", "ForeignKeys" for "link",
// "Triggers" for "bolt", "NSDefaultPlaceholder" for any other name).
MORROWSQLITEMACOS_EXPORT QIcon SFSymbolImageNamed(const QString& symbolName);
// The fallback images by name, drawn in code.
MORROWSQLITEMACOS_EXPORT QIcon SQLiteNamedImage(const QString& name);

// The Schema tab of an SQLite document: the column designer on top and,
// under the divider, a small tab bar over the index, foreign-key and
// trigger designers, with a header showing the current designer's title and
// its buttons. The foreign-key and trigger designers are built when their
// bottom tab is first chosen or they are asked for. Main thread only.
class MORROWSQLITEMACOS_EXPORT SQLiteTableDetailsTabViewController : public QBViewController,
                                                                     public SQLiteTableDetailsDesignerDelegate {
    Q_OBJECT

public:
    explicit SQLiteTableDetailsTabViewController(SQLiteDocument* document = nullptr, QWidget* parent = nullptr);
    ~SQLiteTableDetailsTabViewController() override;

    // Each hands the value to the four designers (while they exist).
    void setDocument(SQLiteDocument* document);
    SQLiteDocument* document() const { return m_document; }
    void setTable(const std::shared_ptr<SQLiteTable>& table);
    const std::shared_ptr<SQLiteTable>& table() const { return m_table; }

    void reloadData();
    void restoredFromVersions();
    void tableStructureUpdated() override {}

    void setSplitViewPositionToEqual();
    void intiailizeUIAfterLayout();
    void initializeTabs();
    void updateTitleAndAccessoryForTabIndex(int index);
    void clearAccessoryView();
    // Selects the bottom tab as a click on the tab bar would.
    void selectTab(int index);

    SQLiteTableColumnDesignerViewController* tableDesignerViewController() const { return m_tableDesignerViewController; }
    SQLiteIndexDesignerViewController* tableIndexDesignerViewController() const { return m_tableIndexDesignerViewController; }
    // Each builds its designer first when needed.
    SQLiteForeignKeysViewController* tableForeignKeyViewController();
    SQLiteTriggersViewController* tableTriggersViewController();
    static constexpr int kTabCount = 3;
    // The designer of a bottom tab (index designer, foreign keys, triggers),
    // built first when needed; null for any other index.
    QWidget* designerForTab(int index);

    QSplitter* mainSplitView() const { return m_mainSplitView; }
    QWidget* topView() const { return m_topView; }
    QTabBar* tabBar() const { return m_tabBar; }
    QLabel* tabTitleTextField() const { return m_tabTitleTextField; }
    QWidget* accessoryContainerView() const { return m_accessoryContainerView; }
    QStackedWidget* tabView() const { return m_tabView; }
    bool didFinishInitialLayout() const { return m_didFinishInitialLayout; }

protected:
    void loadView() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void viewDidLayout();
    void collapseBottomPaneForAccess();
    // A bottom tab's designer as the tab uses it: its view and its header's
    // title and buttons, both null when it is not built (and build is false)
    // or the index is no tab's.
    struct TabDesigner {
        QWidget* view = nullptr;
        TabHeaderConfigurable* header = nullptr;
    };
    TabDesigner tabDesigner(int index, bool build);
    // A designer made for a bottom tab waits hidden for its tab item, and
    // goes into it at once when the first layout is done.
    void madeForTab(int index, QWidget* designer);
    // Puts a bottom designer into its tab item.
    void placeDesigner(int index, QWidget* designer);

    QPointer<SQLiteDocument> m_document;
    std::shared_ptr<SQLiteTable> m_table;
    QSplitter* m_mainSplitView = nullptr;
    QWidget* m_topView = nullptr;
    QTabBar* m_tabBar = nullptr;
    QLabel* m_tabTitleTextField = nullptr;
    QWidget* m_accessoryContainerView = nullptr;
    QStackedWidget* m_tabView = nullptr;
    SQLiteTableColumnDesignerViewController* m_tableDesignerViewController = nullptr;
    SQLiteIndexDesignerViewController* m_tableIndexDesignerViewController = nullptr;
    // The bottom tabs after the index designer's, built when their tab is
    // first chosen or they are asked for.
    MorrowLazyPane<SQLiteForeignKeysViewController> m_foreignKeysDesigner;
    MorrowLazyPane<SQLiteTriggersViewController> m_triggersDesigner;
    bool m_didFinishInitialLayout = false;
    bool m_layoutQueued = false;
};
