#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowPostgresMacOS/Designer/PostgresDesignerListPage.h>
#include <MorrowPostgresMacOS/Designer/PostgresEditIndexWindowController.h>

#include <QList>
#include <QPointer>

#include <memory>

class PostgresIndexModel;
class PostgresTableDesignerViewController;

// The designer's Indexes tab: the table's indexes, added and edited in a
// sheet, commented in a popover, removed; each change becomes one action.
// The index behind the primary key is neither edited nor removed here.
class MORROWPOSTGRESMACOS_EXPORT PostgresTableIndexDesignerViewController : public PostgresDesignerListPage {
    Q_OBJECT

public:
    explicit PostgresTableIndexDesignerViewController(QWidget* parent = nullptr);
    ~PostgresTableIndexDesignerViewController() override;

    // The designer, asked for the table's columns.
    void setTableDesignerViewController(PostgresTableDesignerViewController* designer) { m_tableDesignerViewController = designer; }

    void initialize();
    const QList<std::shared_ptr<PostgresIndexModel>>& indexes() const { return m_indexes; }
    QVariant objectValue(int row, const QString& identifier) const;
    // The method as the Type column shows it: "INDEX" when there is none.
    static QString displayForIndexType(const QString& method);
    // The primary key's index: named PRIMARY or after the key's constraint.
    bool isPrimaryIndex(const PostgresIndexModel& index) const;

    void addNewIndex();
    void indexTableViewDoubleClicked(int row);
    void handleDeleteIndex(int row);
    void onEditComment(int row, int column) override;

    MorrowDesignerTableView* indexTableView() const { return m_grid; }
    PostgresEditIndexWindowController* editIndexWindowController() const { return m_editIndexWindowController; }

protected:
    void loadView() override;
    void addListItem() override { addNewIndex(); }
    void removeListItemAtRow(int row) override { handleDeleteIndex(row); }
    void editListItemAtRow(int row) override { indexTableViewDoubleClicked(row); }

private:
    void openSheet(const std::shared_ptr<PostgresIndexModel>& edited, std::function<void()> accepted);
    void recordAlter(const std::shared_ptr<PostgresIndexModel>& base);

    QList<std::shared_ptr<PostgresIndexModel>> m_indexes;
    QPointer<PostgresEditIndexWindowController> m_editIndexWindowController;
    QPointer<PostgresTableDesignerViewController> m_tableDesignerViewController;
};
