#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <MorrowMSSQLMacOS/Designer/MSSQLDesignerListPage.h>
#include <MorrowMSSQLMacOS/Designer/MSSQLEditForeignKeyWindowController.h>

#include <QList>
#include <QPointer>

#include <memory>

class MSSQLForeignKeyModel;

// The SQL Server designer's Foreign Keys page: loaded on its first showing,
// reloaded when the columns change; keys are added and edited in a sheet
// and removed; each change becomes one action.
class MORROWMSSQLMACOS_EXPORT MSSQLTableListForeignKeysViewController : public MSSQLDesignerListPage {
    Q_OBJECT

public:
    explicit MSSQLTableListForeignKeysViewController(QWidget* parent = nullptr);
    ~MSSQLTableListForeignKeysViewController() override;

    // The first showing loads the list; later ones do nothing.
    void setFocus();
    bool isInitialized() const { return m_initialized; }
    void initialize();
    const QList<std::shared_ptr<MSSQLForeignKeyModel>>& foreignKeys() const { return m_foreignKeys; }
    QVariant objectValue(int row, const QString& identifier) const;

    void onAddForeignKey();
    void foreignKeyTableViewDoubleClicked(int row);
    void handleDropForeignKey(int row);

    MorrowDesignerTableView* foreignKeyTableView() const { return m_grid; }
    MSSQLEditForeignKeyWindowController* editForeignKeyWindowController() const { return m_editForeignKeyWindowController; }

protected:
    void loadView() override;
    void addListItem() override { onAddForeignKey(); }
    void removeListItemAtRow(int row) override { handleDropForeignKey(row); }
    void editListItemAtRow(int row) override { foreignKeyTableViewDoubleClicked(row); }

private:
    void openSheet(const std::shared_ptr<MSSQLForeignKeyModel>& edited, std::function<void()> accepted);

    QList<std::shared_ptr<MSSQLForeignKeyModel>> m_foreignKeys;
    QPointer<MSSQLEditForeignKeyWindowController> m_editForeignKeyWindowController;
    bool m_initialized = false;
};
