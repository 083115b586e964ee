#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerListPane.h>
#include "Designer/PostgresEditIndexWindowController.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

class MorrowDBC;
class MorrowDesignerTableView;
class PostgresIndexModel;
class PostgresTableDesignerDelegate;
class PostgresTableDesignerViewController;
class TableDesignerDelegate;

// The designer's Indexes tab: the table's indexes, added and edited in a
// sheet, commented in a popover, removed; each change becomes one action.
// The index behind the primary key is neither edited nor removed here.
class MORROWPOSTGRESMACOS_EXPORT PostgresTableIndexDesignerViewController : public MorrowDesignerListPane {
    Q_OBJECT

public:
    explicit PostgresTableIndexDesignerViewController(QWidget* parent = nullptr);
    ~PostgresTableIndexDesignerViewController() override;

    void setTablePath(const QStringList& tablePath) { m_tablePath = tablePath; }
    const QStringList& tablePath() const { return m_tablePath; }
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);
    void setTableDesignerViewController(PostgresTableDesignerViewController* designer) { m_tableDesignerViewController = designer; }
    void setDelegate(TableDesignerDelegate* delegate) { m_delegate = delegate; }
    void setDesignerDelegate(PostgresTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }

    void initialize();
    bool isLoading() const { return m_loading; }
    const QList<std::shared_ptr<PostgresIndexModel>>& indexes() const { return m_indexes; }
    QVariant objectValue(int row, const QString& identifier) const;
    // The method as the Type column shows it: "INDEX" when there is none.
    static QString displayForIndexType(const QString& method);
    // The primary key's index: named PRIMARY or after the key's constraint.
    bool isPrimaryIndex(const PostgresIndexModel& index) const;

    void addNewIndex();
    void indexTableViewDoubleClicked(int row);
    void handleDeleteIndex(int row);
    void onEditComment(int row, int column);

    MorrowDesignerTableView* indexTableView() const { return m_indexTableView; }
    PostgresEditIndexWindowController* editIndexWindowController() const { return m_editIndexWindowController; }

protected:
    void loadView() override;
    int numberOfListRows() const override { return int(m_indexes.size()); }
    bool canAddListItem() const override { return !m_loading && m_loaded; }
    bool canChangeListItems() const override { return !m_loading && m_loaded; }
    void addListItem() override { addNewIndex(); }
    void removeListItemAtRow(int row) override { handleDeleteIndex(row); }
    void editListItemAtRow(int row) override { indexTableViewDoubleClicked(row); }

private:
    void openSheet(const std::shared_ptr<PostgresIndexModel>& edited, std::function<void()> accepted);
    void showAlert(const QString& message, const QString& information);

    MorrowDesignerTableView* m_indexTableView = nullptr;
    QList<std::shared_ptr<PostgresIndexModel>> m_indexes;
    QPointer<PostgresEditIndexWindowController> m_editIndexWindowController;
    QStringList m_tablePath;
    std::shared_ptr<MorrowDBC> m_dbc;
    QPointer<PostgresTableDesignerViewController> m_tableDesignerViewController;
    TableDesignerDelegate* m_delegate = nullptr;
    PostgresTableDesignerDelegate* m_designerDelegate = nullptr;
    bool m_loading = false;
    bool m_loaded = false;
};
