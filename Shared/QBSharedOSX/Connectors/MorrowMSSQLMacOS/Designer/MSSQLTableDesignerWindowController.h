#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QStringList>

#include <memory>

class MorrowDBC;
class MSSQLAlterTableLogic;
class MSSQLTableDesignerChanges;
class MSSQLTableDesignerViewController;
class QBSQLPreviewSQLConfirmWindowController;
class QPushButton;

// The SQL Server designer sheet: the designer view above Cancel and Save.
// Save is on only while the design yields statements (always for a new
// table with columns); it checks the design, shows the CREATE or ALTER
// statements in the SQL preview and ends with 1 once they were applied.
class MORROWMSSQLMACOS_EXPORT MSSQLTableDesignerWindowController : public QBWindowController {
    Q_OBJECT

public:
    MSSQLTableDesignerWindowController(const QStringList& tablePath, bool isNewTable, std::shared_ptr<MorrowDBC> dbc,
                                       QWidget* parent = nullptr);
    ~MSSQLTableDesignerWindowController() override;

    // Builds the designer and starts its loads; the first show calls it.
    void windowDidLoad();
    void updateSaveButtonIfRequired();
    void onAccept();
    void onCancel();

    bool isNewTable() const;
    bool doesTableContainData() const;
    const QStringList& tablePath() const { return m_tablePath; }
    MSSQLTableDesignerChanges* changes() const { return m_changes.get(); }
    MSSQLAlterTableLogic& alterTableLogic() const;
    QBSQLPreviewSQLConfirmWindowController* sqlConfirmWindow() const;
    MSSQLTableDesignerViewController* tableDesignerViewController() const { return m_tableDesignerViewController; }
    QPushButton* saveButton() const { return m_saveButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList m_tablePath;
    std::shared_ptr<MorrowDBC> m_dbc;
    std::unique_ptr<MSSQLTableDesignerChanges> m_changes;
    MSSQLTableDesignerViewController* m_tableDesignerViewController = nullptr;
    QPushButton* m_saveButton = nullptr;
    bool m_loaded = false;
};
