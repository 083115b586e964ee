#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerListPane.h>
#include "Designer/PostgresEditForeignKeyWindowController.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <memory>

class MorrowDBC;
class MorrowDesignerTableView;
class PostgresAlterForeignKeysLogic;
class PostgresForeignKeyModel;
class PostgresTableDesignerDelegate;
class QBError;
class TableDesignerDelegate;

// The designer's Foreign Keys tab, loaded when it is first shown: the
// table's keys, added and edited in a sheet, commented, dropped; each change
// becomes one action.
class MORROWPOSTGRESMACOS_EXPORT PostgresTableForeignKeyDesignerViewController : public MorrowDesignerListPane {
    Q_OBJECT

public:
    explicit PostgresTableForeignKeyDesignerViewController(QWidget* parent = nullptr);
    ~PostgresTableForeignKeyDesignerViewController() override;

    void setTablePath(const QStringList& tablePath) { m_tablePath = tablePath; }
    const QStringList& tablePath() const { return m_tablePath; }
    void setDbc(const std::shared_ptr<MorrowDBC>& dbc);
    void setDelegate(TableDesignerDelegate* delegate) { m_delegate = delegate; }
    void setDesignerDelegate(PostgresTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }

    // The first call loads the keys; later ones do nothing.
    void setFocus();
    bool isInitialized() const { return m_initialized; }
    void initialize();
    bool isLoading() const { return m_loading; }
    QList<std::shared_ptr<PostgresForeignKeyModel>> loadForeignKeys(QBError* error) const;
    const QList<std::shared_ptr<PostgresForeignKeyModel>>& foreignKeys() const { return m_foreignKeys; }
    QVariant objectValue(int row, const QString& identifier) const;
    static QString actionDisplayForAction(const QString& action);

    void onAddForeignKey();
    void foreignKeyTableViewDoubleClicked(int row);
    void handleDropForeignKey(int row);
    void onEditComment(int row, int column);

    MorrowDesignerTableView* foreignKeyTableView() const { return m_foreignKeyTableView; }
    PostgresEditForeignKeyWindowController* editForeignKeyWindowController() const { return m_editForeignKeyWindowController; }

protected:
    void loadView() override;
    int numberOfListRows() const override { return int(m_foreignKeys.size()); }
    bool canAddListItem() const override { return m_loaded; }
    bool canChangeListItems() const override { return m_loaded; }
    void addListItem() override { onAddForeignKey(); }
    void removeListItemAtRow(int row) override { handleDropForeignKey(row); }
    void editListItemAtRow(int row) override { foreignKeyTableViewDoubleClicked(row); }

private:
    void openSheet(const std::shared_ptr<PostgresForeignKeyModel>& edited, std::function<void()> accepted);
    void recordAlter(const std::shared_ptr<PostgresForeignKeyModel>& base);

    MorrowDesignerTableView* m_foreignKeyTableView = nullptr;
    QList<std::shared_ptr<PostgresForeignKeyModel>> m_foreignKeys;
    bool m_initialized = false;
    bool m_loading = false;
    bool m_loaded = false;
    QPointer<PostgresEditForeignKeyWindowController> m_editForeignKeyWindowController;
    std::shared_ptr<PostgresAlterForeignKeysLogic> m_fkLogic;
    std::shared_ptr<MorrowDBC> m_dbc;
    QStringList m_tablePath;
    TableDesignerDelegate* m_delegate = nullptr;
    PostgresTableDesignerDelegate* m_designerDelegate = nullptr;
};
