#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerListPane.h>
#include "Designer/PostgresEditTriggerWindowController.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

class MorrowDBC;
class MorrowDesignerTableView;
class PostgresTableDesignerDelegate;
class PostgresTriggerModel;
class TableDesignerDelegate;

// The designer's Triggers tab, loaded when it is first shown: the table's
// triggers, added and edited in a sheet, commented, dropped; each change
// becomes one action.
class MORROWPOSTGRESMACOS_EXPORT PostgresTableTriggerDesignerViewController : public MorrowDesignerListPane {
    Q_OBJECT

public:
    explicit PostgresTableTriggerDesignerViewController(QWidget* parent = nullptr);
    ~PostgresTableTriggerDesignerViewController() override;

    void setTablePath(const QStringList& tablePath) { m_tablePath = tablePath; }
    const QStringList& tablePath() const { return m_tablePath; }
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);
    void setDelegate(TableDesignerDelegate* delegate) { m_delegate = delegate; }
    void setDesignerDelegate(PostgresTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }

    // The first call loads the triggers; later ones do nothing.
    void setFocus();
    bool isInitialized() const { return m_initialized; }
    void initialize();
    bool isLoading() const { return m_loading; }
    const QList<std::shared_ptr<PostgresTriggerModel>>& triggers() const { return m_triggers; }
    QVariant objectValue(int row, const QString& identifier) const;
    QString toolTip(int row, const QString& identifier) const;

    void handleAddTrigger();
    void triggerTableViewDoubleClicked(int row);
    void handleDropTrigger(int row);
    void onEditComment(int row, int column);

    MorrowDesignerTableView* triggersTableView() const { return m_triggersTableView; }
    PostgresEditTriggerWindowController* editTriggerWindowController() const { return m_editTriggerWindowController; }

protected:
    void loadView() override;
    int numberOfListRows() const override { return int(m_triggers.size()); }
    bool canAddListItem() const override { return m_loaded; }
    bool canChangeListItems() const override { return m_loaded; }
    void addListItem() override { handleAddTrigger(); }
    void removeListItemAtRow(int row) override { handleDropTrigger(row); }
    void editListItemAtRow(int row) override { triggerTableViewDoubleClicked(row); }

private:
    void openSheet(const std::shared_ptr<PostgresTriggerModel>& edited, std::function<void()> accepted);
    void recordAlter(const std::shared_ptr<PostgresTriggerModel>& base);

    MorrowDesignerTableView* m_triggersTableView = nullptr;
    QList<std::shared_ptr<PostgresTriggerModel>> m_triggers;
    bool m_initialized = false;
    bool m_loading = false;
    bool m_loaded = false;
    QPointer<PostgresEditTriggerWindowController> m_editTriggerWindowController;
    std::shared_ptr<MorrowDBC> m_dbc;
    QStringList m_tablePath;
    TableDesignerDelegate* m_delegate = nullptr;
    PostgresTableDesignerDelegate* m_designerDelegate = nullptr;
};
