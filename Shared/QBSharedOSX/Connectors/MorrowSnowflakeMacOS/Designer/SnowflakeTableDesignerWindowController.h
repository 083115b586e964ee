#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <MorrowSnowflakeMacOS/Designer/SnowflakeTableDesignerDelegate.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>
#include <QBSharedOSX/Designer/MorrowTableDesignerWindow.h>

#include <QPointer>
#include <QStringList>

#include <memory>

class MorrowDBC;
class QPushButton;
class SnowflakeAlterTableLogic;
class SnowflakeTableDesignerViewController;

// The Snowflake designer sheet: the designer view above Cancel and Save. It
// collects the pages' actions, turns them into one ALTER script, previews
// it and ends with 1 once it ran. Snowflake commits each DDL statement, so
// the script runs without a transaction, and a failure names the
// statements that were applied before it.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeTableDesignerWindowController : public MorrowTableDesignerWindow,
                                                                           public SnowflakeTableDesignerDelegate {
    Q_OBJECT

public:
    SnowflakeTableDesignerWindowController(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc, QWidget* parent = nullptr);
    ~SnowflakeTableDesignerWindowController() override;

    void addAction(const std::shared_ptr<MorrowSnowflakeAlterTableAction>& action) override;

    // The script of the actions recorded so far, after what a save that
    // failed half-way left to run.
    QString alterScript() const;
    const QStringList& pendingStatements() const { return m_pendingStatements; }
    // The last answer of the server (asked on a worker at open and before Save).
    bool tableContainsData() const { return m_tableContainsData; }
    bool isCheckingData() const { return m_checkingData; }
    SnowflakeAlterTableLogic& alterTableLogic() const { return *m_alterTableLogic; }
    QBSQLPreviewSQLConfirmWindowController* sqlConfirmWindow() const { return m_sqlConfirmWindow; }
    SnowflakeTableDesignerViewController* tableDesignerViewController() const { return m_tableDesignerViewController; }
    // The statements that ran in the last failed apply.
    const QStringList& appliedStatements() const { return m_appliedStatements; }

protected:
    MorrowTabbedTableDesignerViewController* makeDesigner() override;
    void startDesigner() override;
    // Checks the columns, asks the server again whether the table holds rows
    // (on a worker), then shows the preview.
    void save(std::function<void()> saved) override;

private:
    void checkTableData(std::function<void()> then);
    void updateSaveButton();
    void showPreview(std::function<void()> saved);
    // After a failure past the first ran statements of the text: the rest
    // stays to be saved, the design read again from the server.
    void keepWhatDidNotRun(qsizetype ran, const QString& text);

    std::unique_ptr<SnowflakeAlterTableLogic> m_alterTableLogic;
    SnowflakeTableDesignerViewController* m_tableDesignerViewController = nullptr;
    QPointer<QBSQLPreviewSQLConfirmWindowController> m_sqlConfirmWindow;
    QStringList m_appliedStatements;
    QStringList m_pendingStatements;
    bool m_tableContainsData = false;
    bool m_checkingData = false;
};
