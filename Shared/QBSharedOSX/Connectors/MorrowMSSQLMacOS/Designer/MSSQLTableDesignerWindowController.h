#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowTableDesignerWindow.h>

#include <QStringList>

#include <memory>

class MorrowDBC;
class MSSQLAlterTableLogic;
class MSSQLTableDesignerChanges;
class MSSQLTableDesignerViewController;
class QBSQLPreviewSQLConfirmWindowController;

// The SQL Server designer sheet: the designer view above Cancel and Save.
// Save is on only while the design yields statements (always for a new
// table with columns); it checks the design, shows the CREATE or ALTER
// statements in the SQL preview and ends with 1 once they were applied.
class MORROWMSSQLMACOS_EXPORT MSSQLTableDesignerWindowController : public MorrowTableDesignerWindow {
    Q_OBJECT

public:
    MSSQLTableDesignerWindowController(const QStringList& tablePath, bool isNewTable, std::shared_ptr<MorrowDBC> dbc,
                                       QWidget* parent = nullptr);
    ~MSSQLTableDesignerWindowController() override;

    void updateSaveButtonIfRequired();

    bool isNewTable() const;
    bool doesTableContainData() const;
    MSSQLTableDesignerChanges* changes() const { return m_changes.get(); }
    MSSQLAlterTableLogic& alterTableLogic() const;
    QBSQLPreviewSQLConfirmWindowController* sqlConfirmWindow() const;
    MSSQLTableDesignerViewController* tableDesignerViewController() const { return m_tableDesignerViewController; }

protected:
    MorrowTabbedTableDesignerViewController* makeDesigner() override;
    void startDesigner() override;
    void save(std::function<void()> applied) override;

private:
    std::unique_ptr<MSSQLTableDesignerChanges> m_changes;
    MSSQLTableDesignerViewController* m_tableDesignerViewController = nullptr;
};
