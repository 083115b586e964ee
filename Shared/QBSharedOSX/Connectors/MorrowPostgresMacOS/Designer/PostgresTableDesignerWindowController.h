#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowTableDesignerWindow.h>

#include <QStringList>

#include <memory>

class MorrowDBC;
class PostgresAlterTableLogic;
class PostgresTableDesignerChanges;
class PostgresTableDesignerViewController;
class QBSQLPreviewSQLConfirmWindowController;

// The designer sheet: the designer view above Cancel and Save. Save is on
// only while the changes yield statements; it checks the design and shows
// them in the SQL preview, and ends with 1 once they were applied.
class MORROWPOSTGRESMACOS_EXPORT PostgresTableDesignerWindowController : public MorrowTableDesignerWindow {
    Q_OBJECT

public:
    PostgresTableDesignerWindowController(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc,
                                          QWidget* parent = nullptr);
    ~PostgresTableDesignerWindowController() override;

    void updateSaveButtonIfRequired();

    PostgresTableDesignerChanges* changes() const { return m_changes.get(); }
    PostgresAlterTableLogic& alterTableLogic() const;
    QBSQLPreviewSQLConfirmWindowController* sqlConfirmWindow() const;
    PostgresTableDesignerViewController* tableDesignerViewController() const { return m_tableDesignerViewController; }

protected:
    MorrowTabbedTableDesignerViewController* makeDesigner() override;
    void startDesigner() override;
    void save(std::function<void()> applied) override;

private:
    std::unique_ptr<PostgresTableDesignerChanges> m_changes;
    PostgresTableDesignerViewController* m_tableDesignerViewController = nullptr;
};
