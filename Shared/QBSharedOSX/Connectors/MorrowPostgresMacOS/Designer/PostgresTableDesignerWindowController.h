#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QStringList>

#include <memory>

class MorrowDBC;
class PostgresAlterTableLogic;
class PostgresTableDesignerChanges;
class PostgresTableDesignerViewController;
class QBSQLPreviewSQLConfirmWindowController;
class QPushButton;

// The designer sheet: the designer view above Cancel and Save. Save is on
// only while the changes yield statements; it checks the design and shows
// them in the SQL preview, and ends with 1 once they were applied.
class MORROWPOSTGRESMACOS_EXPORT PostgresTableDesignerWindowController : public QBWindowController {
    Q_OBJECT

public:
    PostgresTableDesignerWindowController(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc,
                                          QWidget* parent = nullptr);
    ~PostgresTableDesignerWindowController() override;

    // Builds the designer and starts its loads; the first begin calls it.
    void windowDidLoad();
    void updateSaveButtonIfRequired();
    void onAccept();
    void onCancel();

    const QStringList& tablePath() const { return m_tablePath; }
    PostgresTableDesignerChanges* changes() const { return m_changes.get(); }
    PostgresAlterTableLogic& alterTableLogic() const;
    QBSQLPreviewSQLConfirmWindowController* sqlConfirmWindow() const;
    PostgresTableDesignerViewController* tableDesignerViewController() const { return m_tableDesignerViewController; }
    QPushButton* saveButton() const { return m_saveButton; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList m_tablePath;
    std::shared_ptr<MorrowDBC> m_dbc;
    std::unique_ptr<PostgresTableDesignerChanges> m_changes;
    PostgresTableDesignerViewController* m_tableDesignerViewController = nullptr;
    QPushButton* m_saveButton = nullptr;
    bool m_loaded = false;
};
