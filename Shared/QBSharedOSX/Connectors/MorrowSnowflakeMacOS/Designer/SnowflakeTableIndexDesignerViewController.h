#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <MorrowSnowflakeMacOS/Designer/SnowflakeEditIndexWindowController.h>
#include <QBSharedOSX/Designer/MorrowDesignerListPage.h>

#include <QList>
#include <QPointer>

#include <memory>

class SnowflakeIndexModel;
class SnowflakeTableDesignerDelegate;
class SnowflakeTableDesignerViewController;

// The Snowflake designer's Indexes page: the table's indexes, added and
// edited in a sheet, removed, reloaded; each change becomes one action. The
// PRIMARY index is neither edited nor removed here.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeTableIndexDesignerViewController : public MorrowDesignerListPage {
    Q_OBJECT

public:
    explicit SnowflakeTableIndexDesignerViewController(QWidget* parent = nullptr);
    ~SnowflakeTableIndexDesignerViewController() override;

    void setDesignerDelegate(SnowflakeTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }
    // The designer, asked for the table's columns.
    void setTableDesignerViewController(SnowflakeTableDesignerViewController* designer);

    // Loads (or reloads) the list on a worker.
    void initialize();
    const QList<std::shared_ptr<SnowflakeIndexModel>>& indexes() const { return m_indexes; }
    QVariant objectValue(int row, const QString& identifier) const;
    // Only the index named exactly PRIMARY refuses editing. The grid itself
    // edits nothing in place: changes go through the sheet.
    bool shouldEditRow(int row) const;

    void addNewIndex();
    void indexTableViewDoubleClicked(int row);
    void handleDeleteIndex(int row);

    MorrowDesignerTableView* indexTableView() const { return m_grid; }
    SnowflakeEditIndexWindowController* editIndexWindowController() const { return m_editIndexWindowController; }

protected:
    void loadView() override;
    void addListItem() override { addNewIndex(); }
    void removeListItemAtRow(int row) override { handleDeleteIndex(row); }
    void editListItemAtRow(int row) override { indexTableViewDoubleClicked(row); }
    // The list again from the server; actions already recorded stay.
    bool offersListReload() const override { return true; }
    void reloadList() override { initialize(); }

private:
    void openSheet(const std::shared_ptr<SnowflakeIndexModel>& edited, std::function<void()> accepted);
    void recordAction(const std::shared_ptr<SnowflakeIndexModel>& index, bool drop);

    QList<std::shared_ptr<SnowflakeIndexModel>> m_indexes;
    QPointer<SnowflakeEditIndexWindowController> m_editIndexWindowController;
    QPointer<QObject> m_tableDesignerViewController;
    SnowflakeTableDesignerViewController* m_designer = nullptr;
    SnowflakeTableDesignerDelegate* m_designerDelegate = nullptr;
};
