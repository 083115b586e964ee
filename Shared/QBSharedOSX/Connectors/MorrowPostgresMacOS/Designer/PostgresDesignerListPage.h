#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerListPage.h>

#include <functional>
#include <memory>

class MorrowPostgresAlterTableAction;
class PostgresTableDesignerDelegate;

// The PostgreSQL designer's list pages beyond the shared ones: the Comment
// column on servers that keep comments, its popover, and the actions handed
// to the PostgreSQL designer delegate.
class MORROWPOSTGRESMACOS_EXPORT PostgresDesignerListPage : public MorrowDesignerListPage {
    Q_OBJECT

public:
    ~PostgresDesignerListPage() override;

    void setDesignerDelegate(PostgresTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }

    // The comment icon of a row was clicked; -1 for no clicked cell (a beep).
    virtual void onEditComment(int row, int column) = 0;

protected:
    explicit PostgresDesignerListPage(QWidget* parent = nullptr);

    MorrowDesignerTableView* makeGrid(const QList<MorrowDesignerGridColumn>& columns, std::function<int()> rows,
                                      MorrowDesignerGridModel::ValueFunction value, const QString& itemName,
                                      const QString& emptyText) override;
    void prepareLoading() override;
    // The comment popover over the cell; a changed comment goes to apply, then the cell is redrawn.
    void editComment(int row, int column, const QString& current, std::function<void(const QString& comment)> apply);
    void recordAction(const std::shared_ptr<MorrowPostgresAlterTableAction>& action);

    PostgresTableDesignerDelegate* m_designerDelegate = nullptr;
};
