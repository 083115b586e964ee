#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Documents/QBTableDesignerViewController.h>

#include <QList>
#include <QMetaType>

#include <memory>
#include <mutex>

class PostgresColumnModel;
class PostgresTableColumnDesignerViewController;
class PostgresTableCommentViewController;
class PostgresTableDesignerChanges;
class PostgresTableDesignerDelegate;
class PostgresTableForeignKeyDesignerViewController;
class PostgresTableIndexDesignerViewController;
class PostgresTableTriggerDesignerViewController;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabBar;

Q_DECLARE_METATYPE(std::shared_ptr<PostgresColumnModel>)

// The PostgreSQL table designer: the column grid above, the Indexes,
// Foreign Keys, Triggers and (where the server has comments) Comment tabs
// below. It wires the pages to the connection and to whoever applies the
// changes, and counts their busy periods as one. In a designer tab it
// collects and saves the changes itself, through the same preview.
class MORROWPOSTGRESMACOS_EXPORT PostgresTableDesignerViewController : public QBTableDesignerViewController {
    Q_OBJECT

public:
    explicit PostgresTableDesignerViewController(QWidget* parent = nullptr);
    ~PostgresTableDesignerViewController() override;

    void setDesignerDelegate(PostgresTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }
    PostgresTableDesignerDelegate* designerDelegate() const { return m_designerDelegate; }

    void initialize() override;
    // The designed columns as models (QVariant of std::shared_ptr<PostgresColumnModel>).
    QVariantList columns() override;
    QList<std::shared_ptr<PostgresColumnModel>> postgresColumns() const;
    void tabBeganProcessing() override;
    void tabFinishedProcessing() override;
    void tableColumnsWereUpdated() override;

    // Shows the tab of the position (0 Indexes … 3 Comment), as the tab bar does.
    void selectTab(int index);
    bool commentsSupported() const { return m_commentsSupported; }
    int actionCounter() const { return m_actionCounter; }

    // A designer tab's own changes (none in the sheet, whose window keeps them).
    PostgresTableDesignerChanges* tabChanges() const { return m_tabChanges.get(); }
    // Saves a tab's changes through the preview.
    void onSaveTabChanges();
    bool hasUnsavedChanges() const override;

    QSplitter* splitView() const { return m_splitView; }
    QTabBar* tabBar() const { return m_tabBar; }
    QStackedWidget* tabView() const { return m_tabView; }
    QPushButton* tabSaveButton() const { return m_tabSaveButton; }
    PostgresTableColumnDesignerViewController* tableColumnDesignerViewController() const { return m_tableColumnDesignerViewController; }
    PostgresTableIndexDesignerViewController* tableIndexDesignerViewController() const { return m_tableIndexDesignerViewController; }
    PostgresTableForeignKeyDesignerViewController* tableForeignKeyDesignerViewController() const
    {
        return m_tableForeignKeyDesignerViewController;
    }
    PostgresTableTriggerDesignerViewController* tableTriggerDesignerViewController() const
    {
        return m_tableTriggerDesignerViewController;
    }
    PostgresTableCommentViewController* tableCommentViewController() const { return m_tableCommentViewController; }

protected:
    void loadView() override;

private:
    void updateAccessory();
    void updateTabSaveButton();

    QSplitter* m_splitView = nullptr;
    QTabBar* m_tabBar = nullptr;
    QStackedWidget* m_tabView = nullptr;
    QStackedWidget* m_accessories = nullptr;
    QWidget* m_tabSaveBar = nullptr;
    QPushButton* m_tabSaveButton = nullptr;
    PostgresTableColumnDesignerViewController* m_tableColumnDesignerViewController = nullptr;
    PostgresTableIndexDesignerViewController* m_tableIndexDesignerViewController = nullptr;
    PostgresTableForeignKeyDesignerViewController* m_tableForeignKeyDesignerViewController = nullptr;
    PostgresTableTriggerDesignerViewController* m_tableTriggerDesignerViewController = nullptr;
    PostgresTableCommentViewController* m_tableCommentViewController = nullptr;
    bool m_commentsSupported = false;
    int m_actionCounter = 0;
    std::mutex m_counterLock;
    PostgresTableDesignerDelegate* m_designerDelegate = nullptr;
    std::unique_ptr<PostgresTableDesignerChanges> m_tabChanges;
};
