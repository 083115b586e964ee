#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLMacOS/Designer/MSSQLTableDesignerDelegate.h>

#include <MorrowMSSQLCore/Designer/MSSQLAlterTableLogic.h>

#include <QPointer>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class MorrowDBC;
class QBError;
class QBSQLPreviewSQLConfirmWindowController;
class QWidget;

// The changes of one SQL Server design session and their saving: collects
// the pages' actions, says whether anything would change, checks the design
// and shows the statements (CREATE for a new table, ALTER otherwise) in the
// SQL preview, which runs them in one transaction. The designer window and a
// designer tab both save through it.
class MORROWMSSQLMACOS_EXPORT MSSQLTableDesignerChanges : public MSSQLTableDesignerDelegate {
public:
    using ColumnsFunction = std::function<MSSQLAlterTableLogic::Columns()>;
    // The pages' lists a new table is created with.
    struct Lists {
        QList<std::shared_ptr<MSSQLForeignKeyModel>> foreignKeys;
        QList<std::shared_ptr<MSSQLIndexModel>> indexes;
        QList<std::shared_ptr<MSSQLTriggerModel>> triggers;
    };
    using ListsFunction = std::function<Lists()>;

    MSSQLTableDesignerChanges(const QStringList& tablePath, bool isNewTable, std::shared_ptr<MorrowDBC> dbc);
    ~MSSQLTableDesignerChanges() override;

    void setColumnsFunction(ColumnsFunction function) { m_columns = std::move(function); }
    void setListsFunction(ListsFunction function) { m_lists = std::move(function); }
    // Told after every recorded change.
    void setChangedCallback(std::function<void()> callback) { m_changed = std::move(callback); }

    void addAction(const std::shared_ptr<MSSQLAlterTableAction>& action) override;
    bool isNewTable() const override { return m_isNewTable; }

    const QStringList& tablePath() const { return m_tablePath; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    MSSQLAlterTableLogic& alterTableLogic() { return m_alterTableLogic; }

    // Asks the server once, on a worker, whether the table holds rows; until
    // the answer comes (or when the question fails) it counts as holding rows.
    void startPopulatedCheck();
    bool doesTableContainData() const { return m_containsData->load(); }
    void setTableContainsData(bool value) { m_containsData->store(value); }

    // The statements of the design now; the primary-key constraint's name is
    // asked through the lookup (the server without one). Nothing and the
    // error when that fails.
    std::optional<QStringList> statements(QBError* error, const MSSQLAlterTableLogic::PrimaryKeyNameLookup& lookup = {}) const;
    // Whether saving would run anything; asks nothing of the server.
    bool hasChanges() const;
    // The first problem that blocks saving, else empty.
    QString designProblem() const;

    // Checks the design (an alert on the window when it fails), then shows
    // the preview as a sheet on the window; after a successful run posts the
    // table's added or altered notification and calls applied. A failed or
    // cancelled preview leaves every change recorded.
    void save(QWidget* window, std::function<void()> applied);
    QBSQLPreviewSQLConfirmWindowController* sqlConfirmWindow() const;

private:
    MSSQLAlterTableLogic::Columns designedColumns() const;

    const QStringList m_tablePath;
    const bool m_isNewTable;
    const std::shared_ptr<MorrowDBC> m_dbc;
    MSSQLAlterTableLogic m_alterTableLogic;
    // Shared with the worker that asks the server.
    const std::shared_ptr<std::atomic<bool>> m_containsData = std::make_shared<std::atomic<bool>>(true);
    ColumnsFunction m_columns;
    ListsFunction m_lists;
    std::function<void()> m_changed;
    QPointer<QBSQLPreviewSQLConfirmWindowController> m_sqlConfirmWindow;
};
