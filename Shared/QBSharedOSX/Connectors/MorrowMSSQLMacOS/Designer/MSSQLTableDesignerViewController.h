#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include "Designer/MSSQLTableDesignerDelegate.h"
#include <QBSharedOSX/Documents/QBTableDesignerViewController.h>

#include <QList>

#include <memory>

class MSSQLColumnModel;
class MSSQLForeignKeyModel;
class MSSQLIndexModel;
class MSSQLTableColumnDesignerViewController;
class MSSQLTableDesignerChanges;
class MSSQLTableIndexDesignerViewController;
class MSSQLTableListForeignKeysViewController;
class MSSQLTableTriggerDesignerViewController;
class MSSQLTriggerModel;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabBar;

// The SQL Server table designer: the column grid above, the Indexes,
// Foreign Keys and Triggers pages below (Ctrl+0, 1, 2). It wires the page to the
// connection and to whoever applies the changes (the designer window, or in
// a designer tab its own change collection, saved through the same preview),
// and counts the pages' busy periods as one.
class MORROWMSSQLMACOS_EXPORT MSSQLTableDesignerViewController : public QBTableDesignerViewController,
                                                                 public MSSQLTableDesignerDelegate {
    Q_OBJECT

public:
    explicit MSSQLTableDesignerViewController(QWidget* parent = nullptr);
    ~MSSQLTableDesignerViewController() override;

    void setDesignerDelegate(MSSQLTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }
    MSSQLTableDesignerDelegate* designerDelegate() const { return m_designerDelegate; }

    void initialize() override;
    QVariantList columns() override;
    QList<std::shared_ptr<MSSQLColumnModel>> mssqlColumns() const;
    // True when the columns failed to load: such a design cannot be saved.
    bool columnsLoadFailed() const;
    QList<std::shared_ptr<MSSQLIndexModel>> indexes() const;
    QList<std::shared_ptr<MSSQLTriggerModel>> triggers() const;
    QList<std::shared_ptr<MSSQLForeignKeyModel>> foreignKeys() const;
    // Shows the page of the position (0 Indexes, 1 Foreign Keys, 2 Triggers);
    // the foreign-key and trigger pages load on their first showing.
    void selectTab(int index);
    void tabBeganProcessing() override;
    void tabFinishedProcessing() override;
    void tableColumnsWereUpdated() override;

    void addAction(const std::shared_ptr<MSSQLAlterTableAction>& action) override;
    bool isNewTable() const override;

    int actionCounter() const { return m_actionCounter; }
    MSSQLTableDesignerChanges* tabChanges() const { return m_tabChanges.get(); }
    void onSaveTabChanges();
    bool hasUnsavedChanges() const override;

    QSplitter* splitView() const { return m_splitView; }
    QTabBar* tabBar() const { return m_tabBar; }
    QStackedWidget* tabView() const { return m_tabView; }
    MSSQLTableIndexDesignerViewController* tableIndexDesignerViewController() const { return m_tableIndexDesignerViewController; }
    MSSQLTableListForeignKeysViewController* tableForeignKeyDesignerViewController() const
    {
        return m_tableForeignKeyDesignerViewController;
    }
    MSSQLTableTriggerDesignerViewController* tableTriggerDesignerViewController() const
    {
        return m_tableTriggerDesignerViewController;
    }
    QPushButton* tabSaveButton() const { return m_tabSaveButton; }
    MSSQLTableColumnDesignerViewController* tableColumnDesignerViewController() const
    {
        return m_tableColumnDesignerViewController;
    }

protected:
    void loadView() override;

private:
    void updateTabSaveButton();
    void updateAccessory();

    QSplitter* m_splitView = nullptr;
    QTabBar* m_tabBar = nullptr;
    QStackedWidget* m_tabView = nullptr;
    QStackedWidget* m_accessories = nullptr;
    MSSQLTableIndexDesignerViewController* m_tableIndexDesignerViewController = nullptr;
    MSSQLTableListForeignKeysViewController* m_tableForeignKeyDesignerViewController = nullptr;
    MSSQLTableTriggerDesignerViewController* m_tableTriggerDesignerViewController = nullptr;
    QWidget* m_tabSaveBar = nullptr;
    QPushButton* m_tabSaveButton = nullptr;
    MSSQLTableColumnDesignerViewController* m_tableColumnDesignerViewController = nullptr;
    int m_actionCounter = 0;
    MSSQLTableDesignerDelegate* m_designerDelegate = nullptr;
    std::unique_ptr<MSSQLTableDesignerChanges> m_tabChanges;
};
