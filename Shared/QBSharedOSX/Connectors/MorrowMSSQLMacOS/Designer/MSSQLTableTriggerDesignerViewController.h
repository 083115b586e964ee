#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLMacOS/Designer/MSSQLDesignerListPage.h>
#include <MorrowMSSQLMacOS/Designer/MSSQLEditTriggerWindowController.h>

#include <QList>
#include <QPointer>

#include <memory>

class MSSQLTriggerModel;

// The SQL Server designer's Triggers page: loaded on its first showing;
// triggers are added and edited in a sheet, removed, and enabled or
// disabled in the grid; each change becomes one action.
class MORROWMSSQLMACOS_EXPORT MSSQLTableTriggerDesignerViewController : public MSSQLDesignerListPage {
    Q_OBJECT

public:
    explicit MSSQLTableTriggerDesignerViewController(QWidget* parent = nullptr);
    ~MSSQLTableTriggerDesignerViewController() override;

    // The first showing loads the list; later ones do nothing.
    void setFocus();
    bool isInitialized() const { return m_initialized; }
    void initialize();
    const QList<std::shared_ptr<MSSQLTriggerModel>>& triggers() const { return m_triggers; }
    QVariant objectValue(int row, const QString& identifier) const;
    // Only "Enabled" is stored: one enable or disable action.
    void setObjectValue(int row, const QString& identifier, const QVariant& value);

    void handleAddTrigger();
    void triggerTableViewDoubleClicked(int row);
    void handleDropTrigger(int row);

    MorrowDesignerTableView* triggersTableView() const { return m_grid; }
    MSSQLEditTriggerWindowController* editTriggerWindowController() const { return m_editTriggerWindowController; }

protected:
    void loadView() override;
    void addListItem() override { handleAddTrigger(); }
    void removeListItemAtRow(int row) override { handleDropTrigger(row); }
    void editListItemAtRow(int row) override { triggerTableViewDoubleClicked(row); }

private:
    void openSheet(const std::shared_ptr<MSSQLTriggerModel>& edited, std::function<void()> accepted);

    QList<std::shared_ptr<MSSQLTriggerModel>> m_triggers;
    QPointer<MSSQLEditTriggerWindowController> m_editTriggerWindowController;
    bool m_initialized = false;
};
