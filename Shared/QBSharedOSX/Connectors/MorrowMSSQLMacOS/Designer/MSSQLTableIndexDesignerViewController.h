#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLMacOS/Designer/MSSQLDesignerListPage.h>
#include <MorrowMSSQLMacOS/Designer/MSSQLEditIndexWindowController.h>
#include <MorrowMSSQLMacOS/Designer/MSSQLTableDesignerViewController.h>

#include <QList>
#include <QPointer>

#include <memory>

class MSSQLIndexModel;

// The SQL Server designer's Indexes page: the table's indexes, added and
// edited in a sheet, removed, reloaded; each change becomes one action. The
// PRIMARY index is neither edited nor removed here.
class MORROWMSSQLMACOS_EXPORT MSSQLTableIndexDesignerViewController : public MSSQLDesignerListPage {
    Q_OBJECT

public:
    explicit MSSQLTableIndexDesignerViewController(QWidget* parent = nullptr);
    ~MSSQLTableIndexDesignerViewController() override;

    // The designer, asked for the table's columns.
    void setTableDesignerViewController(MSSQLTableDesignerViewController* designer) { m_tableDesignerViewController = designer; }

    // Loads (or reloads) the list on a worker; a new table has none.
    void initialize();
    const QList<std::shared_ptr<MSSQLIndexModel>>& indexes() const { return m_indexes; }
    QVariant objectValue(int row, const QString& identifier) const;

    void addNewIndex();
    void indexTableViewDoubleClicked(int row);
    void handleDeleteIndex(int row);

    MorrowDesignerTableView* indexTableView() const { return m_grid; }
    MSSQLEditIndexWindowController* editIndexWindowController() const { return m_editIndexWindowController; }

protected:
    void loadView() override;
    void addListItem() override { addNewIndex(); }
    void removeListItemAtRow(int row) override { handleDeleteIndex(row); }
    void editListItemAtRow(int row) override { indexTableViewDoubleClicked(row); }
    // The list again from the server; actions already recorded stay.
    bool offersListReload() const override { return true; }
    void reloadList() override { initialize(); }

private:
    void openSheet(const std::shared_ptr<MSSQLIndexModel>& edited, std::function<void()> accepted);

    QList<std::shared_ptr<MSSQLIndexModel>> m_indexes;
    QPointer<MSSQLEditIndexWindowController> m_editIndexWindowController;
    QPointer<MSSQLTableDesignerViewController> m_tableDesignerViewController;
};
