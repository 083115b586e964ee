#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerGrid.h>
#include <QBSharedOSX/Designer/MorrowDesignerListPane.h>

#include <QStringList>

#include <functional>
#include <memory>

class MorrowDBC;
class MorrowPostgresAlterTableAction;
class PostgresTableDesignerDelegate;
class QBWindowController;
class TableDesignerDelegate;

// What the designer's index, foreign-key and trigger tabs share: the table
// and connection, the grid of rows shown as they are edited (never in
// place), the Comment column on servers that keep comments, the busy
// bracket around a load, the edit sheet and the comment popover.
class MORROWPOSTGRESMACOS_EXPORT PostgresDesignerListPage : public MorrowDesignerListPane {
    Q_OBJECT

public:
    ~PostgresDesignerListPage() override;

    void setTablePath(const QStringList& tablePath) { m_tablePath = tablePath; }
    const QStringList& tablePath() const { return m_tablePath; }
    // Keeps a copy.
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    void setDelegate(TableDesignerDelegate* delegate) { m_delegate = delegate; }
    void setDesignerDelegate(PostgresTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }
    bool isLoading() const { return m_loading; }

    // The comment icon of a row was clicked; -1 for no clicked cell (a beep).
    virtual void onEditComment(int row, int column) = 0;

protected:
    explicit PostgresDesignerListPage(QWidget* parent = nullptr);

    // The page's grid: row count and display texts from the functions.
    MorrowDesignerTableView* makeGrid(const QList<MorrowDesignerGridColumn>& columns, std::function<int()> rows,
                                      MorrowDesignerGridModel::ValueFunction value, const QString& itemName,
                                      const QString& emptyText);
    // Before a load: the Comment column where the server keeps comments, the
    // busy notice, the list disabled. After it: the list back and idle told.
    void beginLoading();
    void finishLoading();
    // The sheet over the grid's window; accepted runs after OK while the page lives.
    void beginSheet(QBWindowController* sheet, std::function<void()> accepted);
    // The comment popover over the cell; a changed comment goes to apply, then the cell is redrawn.
    void editComment(int row, int column, const QString& current, std::function<void(const QString& comment)> apply);
    void recordAction(const std::shared_ptr<MorrowPostgresAlterTableAction>& action);

    int numberOfListRows() const override;
    bool canAddListItem() const override { return m_loaded && !m_loading; }
    bool canChangeListItems() const override { return m_loaded && !m_loading; }

    MorrowDesignerTableView* m_grid = nullptr;
    QStringList m_tablePath;
    std::shared_ptr<MorrowDBC> m_dbc;
    TableDesignerDelegate* m_delegate = nullptr;
    PostgresTableDesignerDelegate* m_designerDelegate = nullptr;
    bool m_loading = false;
    bool m_loaded = false;
};
