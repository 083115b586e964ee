#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLMacOS/Designer/MSSQLTableDesignerDelegate.h>
#include <QBSharedOSX/Designer/MorrowTabbedTableDesignerViewController.h>

#include <QList>

#include <memory>

class MSSQLColumnModel;
class MSSQLForeignKeyModel;
class MSSQLIndexModel;
class MSSQLTableColumnDesignerViewController;
class MSSQLTableDesignerChanges;
class MSSQLTableDetailsViewController;
class MSSQLTableIndexDesignerViewController;
class MSSQLTableListForeignKeysViewController;
class MSSQLTableTriggerDesignerViewController;
class MSSQLTriggerModel;

// The SQL Server table designer: the column grid above, the Indexes,
// Foreign Keys and Triggers pages below (Ctrl+0, 1, 2). It wires the page to the
// connection and to whoever applies the changes (the designer window, or in
// a designer tab its own change collection, saved through the same preview),
// and counts the pages' busy periods as one.
class MORROWMSSQLMACOS_EXPORT MSSQLTableDesignerViewController : public MorrowTabbedTableDesignerViewController,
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
    // Counted at once on the main thread, where the pages report.
    void tabBeganProcessing() override;
    void tabFinishedProcessing() override;
    void tableColumnsWereUpdated() override;

    void addAction(const std::shared_ptr<MSSQLAlterTableAction>& action) override;
    bool isNewTable() const override;

    int actionCounter() const { return m_actionCounter; }
    MSSQLTableDesignerChanges* tabChanges() const { return m_tabChanges.get(); }
    void onSaveTabChanges();
    bool hasUnsavedChanges() const override;

    MSSQLTableIndexDesignerViewController* tableIndexDesignerViewController() const { return m_tableIndexDesignerViewController; }
    MSSQLTableListForeignKeysViewController* tableForeignKeyDesignerViewController() const
    {
        return m_tableForeignKeyDesignerViewController;
    }
    MSSQLTableTriggerDesignerViewController* tableTriggerDesignerViewController() const
    {
        return m_tableTriggerDesignerViewController;
    }
    MSSQLTableColumnDesignerViewController* tableColumnDesignerViewController() const
    {
        return m_tableColumnDesignerViewController;
    }
    MSSQLTableDetailsViewController* tableDetailsViewController() const { return m_tableDetailsViewController; }

protected:
    void loadView() override;
    // The foreign-key and trigger pages load on their first showing.
    void tabSelected(int index) override;

private:
    void updateTabSaveButton();

    MSSQLTableIndexDesignerViewController* m_tableIndexDesignerViewController = nullptr;
    MSSQLTableListForeignKeysViewController* m_tableForeignKeyDesignerViewController = nullptr;
    MSSQLTableTriggerDesignerViewController* m_tableTriggerDesignerViewController = nullptr;
    MSSQLTableColumnDesignerViewController* m_tableColumnDesignerViewController = nullptr;
    MSSQLTableDetailsViewController* m_tableDetailsViewController = nullptr;
    int m_actionCounter = 0;
    MSSQLTableDesignerDelegate* m_designerDelegate = nullptr;
    std::unique_ptr<MSSQLTableDesignerChanges> m_tabChanges;
};
