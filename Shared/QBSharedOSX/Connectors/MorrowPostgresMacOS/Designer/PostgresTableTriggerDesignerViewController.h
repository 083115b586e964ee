/*
 * Declares a list page that keeps the table's triggers in m_triggers and hands user changes on as
 * recorded actions. The base page's add, remove and edit hooks forward to the public handlers,
 * which can also be called directly. What the grid displays is read through shown(), so pending
 * edits appear in place of the loaded values.
 */
#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowPostgresMacOS/Designer/PostgresDesignerListPage.h>
#include <MorrowPostgresMacOS/Designer/PostgresEditTriggerWindowController.h>

#include <QList>
#include <QPointer>

#include <memory>

class PostgresTriggerModel;

// The designer's Triggers tab, loaded when it is first shown: the table's
// triggers, added and edited in a sheet, commented, dropped; each change
// becomes one action.
class MORROWPOSTGRESMACOS_EXPORT PostgresTableTriggerDesignerViewController : public PostgresDesignerListPage {
    Q_OBJECT

public:
    explicit PostgresTableTriggerDesignerViewController(QWidget* parent = nullptr);
    ~PostgresTableTriggerDesignerViewController() override;

    // The first call loads the triggers; later ones do nothing.
    void setFocus();
    bool isInitialized() const { return m_initialized; }
    void initialize();
    const QList<std::shared_ptr<PostgresTriggerModel>>& triggers() const { return m_triggers; }
    QVariant objectValue(int row, const QString& identifier) const;
    QString toolTip(int row, const QString& identifier) const;

    void handleAddTrigger();
    void triggerTableViewDoubleClicked(int row);
    void handleDropTrigger(int row);
    void onEditComment(int row, int column) override;

    MorrowDesignerTableView* triggersTableView() const { return m_grid; }
    PostgresEditTriggerWindowController* editTriggerWindowController() const { return m_editTriggerWindowController; }

protected:
    void loadView() override;
    void addListItem() override { handleAddTrigger(); }
    void removeListItemAtRow(int row) override { handleDropTrigger(row); }
    void editListItemAtRow(int row) override { triggerTableViewDoubleClicked(row); }

private:
    // Gives the edited copy of the row's trigger if there is one, otherwise the trigger itself;
    // null when the row is out of range.
    std::shared_ptr<PostgresTriggerModel> shown(int row) const;
    void openSheet(const std::shared_ptr<PostgresTriggerModel>& edited, std::function<void()> accepted);
    void recordAlter(const std::shared_ptr<PostgresTriggerModel>& base);

    // The index in this list is the row in the grid.
    QList<std::shared_ptr<PostgresTriggerModel>> m_triggers;
    // Says that loading was asked for through setFocus(), not that it has ended.
    bool m_initialized = false;
    // Becomes null by itself when the sheet is destroyed.
    QPointer<PostgresEditTriggerWindowController> m_editTriggerWindowController;
};
