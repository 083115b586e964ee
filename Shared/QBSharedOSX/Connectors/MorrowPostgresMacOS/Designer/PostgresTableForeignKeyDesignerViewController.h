/*
 * Declares the page that holds a table's foreign keys as a list whose positions are the grid's row
 * numbers. The overridden list hooks forward to the public methods, so the page's buttons and
 * direct calls take the same path.
 */
#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <MorrowPostgresMacOS/Designer/PostgresDesignerListPage.h>
#include <MorrowPostgresMacOS/Designer/PostgresEditForeignKeyWindowController.h>

#include <QList>
#include <QPointer>

#include <memory>

class PostgresAlterForeignKeysLogic;
class PostgresForeignKeyModel;

// The designer's Foreign Keys tab, loaded when it is first shown: the
// table's keys, added and edited in a sheet, commented, dropped; each change
// becomes one action.
class MORROWPOSTGRESMACOS_EXPORT PostgresTableForeignKeyDesignerViewController : public PostgresDesignerListPage {
    Q_OBJECT

public:
    explicit PostgresTableForeignKeyDesignerViewController(QWidget* parent = nullptr);
    ~PostgresTableForeignKeyDesignerViewController() override;

    // The first call loads the keys; later ones do nothing.
    void setFocus();
    // True from the first setFocus() on, even while the keys are still being read.
    bool isInitialized() const { return m_initialized; }
    // Reads the keys again whether or not the tab was shown, and leaves isInitialized() as it is.
    // The table path and connection must be set first.
    void initialize();
    // Reads in the calling thread and returns the result without changing the page's own list.
    QList<std::shared_ptr<PostgresForeignKeyModel>> loadForeignKeys(QBError* error) const;
    const QList<std::shared_ptr<PostgresForeignKeyModel>>& foreignKeys() const { return m_foreignKeys; }
    QVariant objectValue(int row, const QString& identifier) const;
    static QString actionDisplayForAction(const QString& action);

    void onAddForeignKey();
    void foreignKeyTableViewDoubleClicked(int row);
    void handleDropForeignKey(int row);
    void onEditComment(int row, int column) override;

    MorrowDesignerTableView* foreignKeyTableView() const { return m_grid; }
    PostgresEditForeignKeyWindowController* editForeignKeyWindowController() const { return m_editForeignKeyWindowController; }

protected:
    void loadView() override;
    void addListItem() override { onAddForeignKey(); }
    void removeListItemAtRow(int row) override { handleDropForeignKey(row); }
    void editListItemAtRow(int row) override { foreignKeyTableViewDoubleClicked(row); }

private:
    void openSheet(const std::shared_ptr<PostgresForeignKeyModel>& edited, std::function<void()> accepted);
    void recordAlter(const std::shared_ptr<PostgresForeignKeyModel>& base);

    // Loaded keys, or new ones once accepted; a dropped key leaves at once, before the design is
    // saved.
    QList<std::shared_ptr<PostgresForeignKeyModel>> m_foreignKeys;
    bool m_initialized = false;
    // Becomes null by itself when the sheet is deleted.
    QPointer<PostgresEditForeignKeyWindowController> m_editForeignKeyWindowController;
    // Null until the first setFocus().
    std::shared_ptr<PostgresAlterForeignKeysLogic> m_fkLogic;
};
