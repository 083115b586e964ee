#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLiteMacOS/Tabs/SQLiteDocumentTabPane.h>
#include <MorrowSQLiteMacOS/Tabs/SQLiteDocumentToolbarViewController.h>
#include <MorrowSQLiteMacOS/Tabs/SQLiteDocumentToolbarDelegate.h>
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QPointer>

#include <memory>
#include <optional>
#include <MorrowSQLiteMacOS/Tabs/SQLiteTabViewDelegate.h>

class QFrame;
class QStackedWidget;
class SQLiteDataViewController;
class SQLiteDocument;
class SQLiteQueryViewController;
class SQLiteTabViewController;

// The right-hand side of an SQLite document window: the toolbar, a one-point
// line and a stack of the four views (Schema, Data, Query, DDL) without
// visible tabs, kept in step with the toolbar's segments and the document's
// current tab. Tab numbers: 1 Schema, 2 Data, 3 Query, 4 DDL. Main thread only.
class MORROWSQLITEMACOS_EXPORT SQLiteTabViewController : public QBViewController, public SQLiteDocumentToolbarDelegate {
    Q_OBJECT

public:
    struct TabInfo {
        const char* label;
        const char* identifier;
    };
    static constexpr TabInfo kTabs[4] = {{"Schema", "schema"}, {"Data", "data"}, {"Query", "query"}, {"DDL", "ddl"}};

    explicit SQLiteTabViewController(const QString& stateIdentifier, QWidget* parent = nullptr);
    ~SQLiteTabViewController() override;

    QString stateIdentifier() const { return m_stateIdentifier; }
    SQLiteTabViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(SQLiteTabViewDelegate* delegate) { m_delegate = delegate; }
    SQLiteDocument* document() const { return m_document; }
    void setDocument(SQLiteDocument* document);

    SQLiteDocumentTabPane* schemaViewController() const { return m_schemaViewController.get(); }
    SQLiteDataViewController* dataViewController() const { return m_dataViewController; }
    SQLiteQueryViewController* queryViewController() const { return m_queryViewController; }
    SQLiteDocumentTabPane* ddlViewController() const { return m_ddlViewController.get(); }
    QStackedWidget* tabView() const { return m_tabView; }
    SQLiteDocumentToolbarViewController* toolbarViewController() const { return m_toolbarViewController; }
    QFrame* divider() const { return m_divider; }

    void switchToSchemaTab();
    void switchToDataTab();
    void switchToQueryTab();
    void switchToStructureTab();
    int currentTab() const;
    // The number of the place in the stack: place + 1 for places 1 to 3, else 1.
    static int tabForPlace(int place);
    void restoreFromVersions();
    // A view controller without a view gets an empty one of zero size.
    static void loadViewControllerViewIfNeeded(QBViewController* controller);

    // SQLiteDocumentToolbarDelegate
    // The user's own choices: the document keeps them when its opening ends.
    void toolbarDidSelectSchema() override { noteUserChoice(); switchToSchemaTab(); }
    void toolbarDidSelectData() override { noteUserChoice(); switchToDataTab(); }
    void toolbarDidSelectQuery() override { noteUserChoice(); switchToQueryTab(); }
    void toolbarDidSelectDDL() override { noteUserChoice(); switchToStructureTab(); }
    void toolbarDidToggleDatabaseTree() override;

    // The stack's delegate steps.
    bool tabViewShouldSelectPlace(int place);
    void tabViewDidSelectPlace(int place);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    // Selects a place, asking the delegate first; true when it changed.
    bool selectPlace(int place);
    void noteUserChoice();

    QString m_stateIdentifier;
    SQLiteTabViewDelegate* m_delegate = nullptr;
    QPointer<SQLiteDocument> m_document;
    std::unique_ptr<SQLiteDocumentTabPane> m_schemaViewController;
    SQLiteDataViewController* m_dataViewController = nullptr;
    SQLiteQueryViewController* m_queryViewController = nullptr;
    std::unique_ptr<SQLiteDocumentTabPane> m_ddlViewController;
    QStackedWidget* m_tabView = nullptr;
    // The place being switched to, answered as current while the Data tab
    // starts its read ahead of the page change.
    std::optional<int> m_placeBeingSelected;
    SQLiteDocumentToolbarViewController* m_toolbarViewController = nullptr;
    QFrame* m_divider = nullptr;
};
