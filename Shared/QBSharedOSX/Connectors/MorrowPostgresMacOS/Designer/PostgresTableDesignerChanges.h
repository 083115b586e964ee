#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowPostgresMacOS/Designer/PostgresTableDesignerDelegate.h>

#include <MorrowPostgresCore/Designer/PostgresAlterTableLogic.h>
#include <MorrowPostgresCore/Designer/MorrowPostgresAlterTableAction.h>
#include <QBSharedOSX/Sheets/QBSQLPreviewSQLConfirmWindowController.h>

#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class MorrowDBC;
class QWidget;

// The changes of one design session and their saving: collects the pages'
// actions and the comment, says whether anything would change, checks the
// design and shows the statements in the SQL preview, which runs them in one
// transaction. The designer sheet and a designer tab both save through it.
class MORROWPOSTGRESMACOS_EXPORT PostgresTableDesignerChanges : public PostgresTableDesignerDelegate {
public:
    using ColumnsFunction = std::function<QList<std::shared_ptr<PostgresColumnModel>>()>;

    PostgresTableDesignerChanges(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc);
    ~PostgresTableDesignerChanges() override;

    // The designed columns, asked whenever the statements are made.
    void setColumnsFunction(ColumnsFunction function) { m_columns = std::move(function); }
    // Told after every recorded change.
    void setChangedCallback(std::function<void()> callback) { m_changed = std::move(callback); }

    void addAction(const std::shared_ptr<MorrowPostgresAlterTableAction>& action) override;
    void setReorderdColumns(const QList<std::shared_ptr<PostgresColumnModel>>& columns) override;
    void setTableComment(const QString& comment) override;

    const QStringList& tablePath() const { return m_tablePath; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    PostgresAlterTableLogic& alterTableLogic() { return m_alterTableLogic; }
    const std::optional<QString>& updatedTableComment() const { return m_updatedTableComment; }
    // The statements of the design now; empty when nothing changes.
    QString alterQuery() const;
    bool hasChanges() const;
    // The first problem that blocks saving ("Column x must provide a size."), else empty.
    QString designProblem() const;

    // Checks the design (an alert on the window when it fails), then shows
    // the preview as a sheet on the window; after a successful run posts the
    // table's altered notification and calls applied. A failed or cancelled
    // preview leaves every change recorded.
    void save(QWidget* window, std::function<void()> applied);
    QBSQLPreviewSQLConfirmWindowController* sqlConfirmWindow() const { return m_sqlConfirmWindow; }

private:
    QList<std::shared_ptr<PostgresColumnModel>> designedColumns() const;

    const QStringList m_tablePath;
    const std::shared_ptr<MorrowDBC> m_dbc;
    PostgresAlterTableLogic m_alterTableLogic;
    std::optional<QString> m_updatedTableComment;
    ColumnsFunction m_columns;
    std::function<void()> m_changed;
    QPointer<QBSQLPreviewSQLConfirmWindowController> m_sqlConfirmWindow;
};
