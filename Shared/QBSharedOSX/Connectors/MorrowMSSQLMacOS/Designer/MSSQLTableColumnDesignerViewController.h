#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLMacOS/Designer/MSSQLIdentityEditorViewController.h>
#include <QBSharedOSX/Designer/MorrowDesignerColumnPage.h>

#include <QList>
#include <QStringList>

#include <memory>

class MSSQLColumnModel;
class MSSQLTableDesignerDelegate;

// The SQL Server designer's column grid: one row per column, edited in place
// or, for the identity, in a popover. Each change becomes one ALTER action of
// the row's loaded model, handed to the designer delegate.
class MORROWMSSQLMACOS_EXPORT MSSQLTableColumnDesignerViewController : public MorrowDesignerColumnPage {
    Q_OBJECT

public:
    explicit MSSQLTableColumnDesignerViewController(QWidget* parent = nullptr);
    ~MSSQLTableColumnDesignerViewController() override;

    void setDesignerDelegate(MSSQLTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }

    // Loads the columns on a worker (a new table starts with newColumn1).
    void initialize();
    bool loadFailed() const { return m_loadFailed; }
    const QList<std::shared_ptr<MSSQLColumnModel>>& columns() const { return m_columns; }

    int numberOfColumnRows() const override;
    QVariant objectValue(int row, const QString& identifier, int role = Qt::DisplayRole) const override;
    void setObjectValue(int row, const QString& identifier, const QVariant& value) override;
    bool isCellEnabled(int row, const QString& identifier) const override;
    bool shouldEditCell(int row, const QString& identifier) const override;
    QStringList cellChoices(int row, const QString& identifier) const override;
    // Whether the identity icon is offered for the row.
    bool offersIdentity(int row) const;

    void addNewColumn();
    void handleDeleteColumn();
    // -1 means no clicked cell (a beep).
    void onEditIdentity(int row, int column);
    // Moves a row of a new table before the target row (the row count appends).
    bool moveRow(int source, int target);

    // DATETIME(3) -> datetime; other texts unchanged.
    static QString dispayForColumnDataType(const QString& type);

    MSSQLIdentityEditorViewController* identityEditorViewController() const
    {
        return qobject_cast<MSSQLIdentityEditorViewController*>(popoverEditor());
    }

protected:
    void loadView() override;

private:
    std::shared_ptr<MSSQLColumnModel> editCopy(int row) const;
    std::shared_ptr<MSSQLColumnModel> shown(int row) const;
    void recordAlter(const std::shared_ptr<MSSQLColumnModel>& base);
    void updateSegments();

    QList<std::shared_ptr<MSSQLColumnModel>> m_columns;
    MSSQLTableDesignerDelegate* m_designerDelegate = nullptr;
    bool m_loadFailed = false;
};
