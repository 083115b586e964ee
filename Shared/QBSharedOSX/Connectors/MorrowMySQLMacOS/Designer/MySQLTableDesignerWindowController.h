#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <MorrowMySQLMacOS/Designer/MySQLTableDesignerDelegate.h>
#include <QBSharedOSX/Designer/MorrowTableDesignerWindow.h>

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class MorrowDBC;
class MySQLAlterTableLogic;
class MySQLTableDesignerViewController;
class QBError;
class QBSQLPreviewSQLConfirmWindowController;

// What the create-table window chose for a new table.
struct MORROWMYSQLMACOS_EXPORT MySQLCreateTableParameters {
    QString engine;
    QString characterSet;
    QString collation;
    // From the designer factory's parameters ("engine", "characterSet", "collation").
    static MySQLCreateTableParameters fromMap(const QVariantMap& parameters);
};

// The sheet in which a MySQL table is created or altered: the kit's
// designer sheet over the MySQL designer. The designer's edits arrive as
// ALTER TABLE actions and go to the table-designer logic; Save is enabled
// only while they would change something (or, for a new table, while there
// are columns), and shows the CREATE or ALTER statements in the SQL preview,
// which runs them. The sheet has no default button, so Return in a grid
// never opens the preview. Ends with 1 once they ran, 0 on Cancel. Main
// thread only.
class MORROWMYSQLMACOS_EXPORT MySQLTableDesignerWindowController : public MorrowTableDesignerWindow,
                                                                   public MySQLTableDesignerDelegate {
    Q_OBJECT

public:
    MySQLTableDesignerWindowController(const QStringList& tablePath, bool isNewTable,
                                       const MySQLCreateTableParameters& parameters,
                                       const std::shared_ptr<MorrowDBC>& dbc, QWidget* parent = nullptr);
    ~MySQLTableDesignerWindowController() override;

    const MySQLCreateTableParameters& parameters() const { return m_parameters; }

    void updateSaveButtonIfRequired();

    void addAction(const std::shared_ptr<MorrowMySQLAlterTableAction>& action) override;
    void setReorderdColumns(const QList<std::shared_ptr<MySQLColumnModel>>& columns) override;
    bool isNewTable() const override { return m_isNewTable; }

    // The statements Save shows: CREATE for a new table, else ALTER (after
    // those a half-applied save left to run).
    QString statementsForSave();
    // MySQL commits each DDL statement: after a save that failed half-way,
    // the statements that did not run (the failed one first), the design
    // having been read again from the server.
    const QStringList& pendingStatements() const { return m_pendingStatements; }
    // The size check of Save; the error of the first VARCHAR column without a size.
    bool checkColumnSizes(QBError* error) const;
    // Gives new columns (but the last) their positions from the grid's order.
    void positionNewColumns();

    // Made at the first show (windowDidLoad), null before.
    MySQLTableDesignerViewController* tableDesignerViewController() const { return m_tableDesignerViewController; }
    MySQLAlterTableLogic* alterTableLogic() const { return m_alterTableLogic.get(); }
    QBSQLPreviewSQLConfirmWindowController* sqlConfirmWindow() const { return m_sqlConfirmWindow; }

protected:
    MorrowTabbedTableDesignerViewController* makeDesigner() override;
    void startDesigner() override;
    void save(std::function<void()> applied) override;
    bool savesOnReturn() const override { return false; }

private:
    // The alert's text after a failed save of statements that ran (ran),
    // failed (failed) out of the preview's text; reloads the design when
    // some of them stayed applied.
    QString afterFailedSave(const QStringList& ran, const QString& failed, const QString& text,
                            const QHash<QString, QStringList>& putBackActions);

    QStringList m_pendingStatements;
    bool m_isNewTable = false;
    MySQLCreateTableParameters m_parameters;
    std::unique_ptr<MySQLAlterTableLogic> m_alterTableLogic;

    MySQLTableDesignerViewController* m_tableDesignerViewController = nullptr;
    QPointer<QBSQLPreviewSQLConfirmWindowController> m_sqlConfirmWindow;
};
