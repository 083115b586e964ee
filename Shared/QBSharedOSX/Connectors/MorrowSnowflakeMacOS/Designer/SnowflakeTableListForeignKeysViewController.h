#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <MorrowSnowflakeMacOS/Designer/SnowflakeEditForeignKeyWindowController.h>
#include <QBSharedOSX/Designer/MorrowDesignerListPage.h>

#include <QList>
#include <QPointer>

#include <memory>

class SnowflakeAlterForeignKeysLogic;
class SnowflakeForeignKeyModel;
class SnowflakeTableDesignerDelegate;

// The Snowflake designer's Foreign Keys page: loaded the first time the page
// shows, keys added and edited in a sheet and dropped; each change becomes
// one action.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeTableListForeignKeysViewController : public MorrowDesignerListPage {
    Q_OBJECT

public:
    explicit SnowflakeTableListForeignKeysViewController(QWidget* parent = nullptr);
    ~SnowflakeTableListForeignKeysViewController() override;

    void setDesignerDelegate(SnowflakeTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }

    // The first call loads the list; later ones do nothing.
    void setFocus();
    bool isInitialized() const { return m_initialized; }
    // (Re)loads the list on a worker; before the first setFocus it yields none.
    void initialize();
    const QList<std::shared_ptr<SnowflakeForeignKeyModel>>& foreignKeys() const { return m_foreignKeys; }
    QVariant objectValue(int row, const QString& identifier) const;

    void onAddForeignKey();
    void foreignKeyTableViewDoubleClicked(int row);
    void handleDropForeignKey(int row);

    MorrowDesignerTableView* foreignKeyTableView() const { return m_grid; }
    SnowflakeEditForeignKeyWindowController* editForeignKeyWindowController() const { return m_editForeignKeyWindowController; }

protected:
    void loadView() override;
    void addListItem() override { onAddForeignKey(); }
    void removeListItemAtRow(int row) override { handleDropForeignKey(row); }
    void editListItemAtRow(int row) override { foreignKeyTableViewDoubleClicked(row); }

private:
    void openSheet(const std::shared_ptr<SnowflakeForeignKeyModel>& edited, std::function<void()> accepted);
    void recordAction(const std::shared_ptr<SnowflakeForeignKeyModel>& key, bool drop);

    QList<std::shared_ptr<SnowflakeForeignKeyModel>> m_foreignKeys;
    QPointer<SnowflakeEditForeignKeyWindowController> m_editForeignKeyWindowController;
    std::shared_ptr<SnowflakeAlterForeignKeysLogic> m_fkLogic;
    SnowflakeTableDesignerDelegate* m_designerDelegate = nullptr;
    bool m_initialized = false;
};
