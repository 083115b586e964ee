/*
 * Declares a list pane that shows one table's foreign keys and opens a sheet to edit them. The
 * protected overrides send the base pane's add, remove and edit requests to the public methods, so
 * both ways in end in the same code.
 */
#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include "TabHeaderConfigurable.h"
#include <QBSharedOSX/Designer/MorrowDesignerListPane.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QPointer>

#include <memory>
#include <MorrowSQLiteMacOS/SchemaTab/SQLiteForeignKeyWindowController.h>

class QComboBox;
class QLineEdit;
class MorrowDesignerTableView;
class SQLiteDocument;
class MorrowSegmentedControl;
class SQLiteTable;
class SQLiteTableForeignKey;

// The "Foreign Keys" tab of the Schema tab: the table's keys (local columns,
// target table, target columns) with add, remove and edit.
class MORROWSQLITEMACOS_EXPORT SQLiteForeignKeysViewController : public MorrowDesignerListPane, public TabHeaderConfigurable {
    Q_OBJECT

public:
    explicit SQLiteForeignKeysViewController(QWidget* parent = nullptr);
    ~SQLiteForeignKeysViewController() override;

    // Only stores the pointer; sheets and removals started later use it.
    void setDocument(SQLiteDocument* document) { m_document = document; }
    SQLiteDocument* document() const { return m_document; }
    void setTable(const std::shared_ptr<SQLiteTable>& table);
    const std::shared_ptr<SQLiteTable>& table() const { return m_table; }

    QString viewTitle() const override { return QStringLiteral("Foreign Keys"); }
    QWidget* accessoryView() const override;

    void toggleUIButtons();
    void onForeignKeysSegmentedController(int segment);
    void onDoubleClickedForeignKeyRow(int row);
    void addForeignKey();
    void removeForeignKeyAtRow(int row);
    void editForeignKeyAtRow(int row);

    int numberOfRows() const;
    QString objectValue(int row, const QString& identifier) const;

    MorrowDesignerTableView* foreignKeyTableView() const { return m_foreignKeyTableView; }
    // The buttons belong to the base pane, which is why no member holds them here.
    MorrowSegmentedControl* foreignKeySegmentedControl() const { return listButtons(); }
    SQLiteForeignKeyWindowController* foreignKeyWindowController() const { return m_foreignKeyWindowController; }

protected:
    void loadView() override;
    int numberOfListRows() const override { return numberOfRows(); }
    bool canAddListItem() const override;
    // Whatever allows adding a key also allows removing and editing one.
    bool canChangeListItems() const override { return canAddListItem(); }
    void addListItem() override { addForeignKey(); }
    void removeListItemAtRow(int row) override { removeForeignKeyAtRow(row); }
    void editListItemAtRow(int row) override { editForeignKeyAtRow(row); }

private:
    void showSheet(const std::shared_ptr<SQLiteTable>& copy, const std::shared_ptr<SQLiteTableForeignKey>& key,
                   const QString& progressTitle);

    MorrowDesignerTableView* m_foreignKeyTableView = nullptr;
    // Turns null by itself once the sheet is destroyed, so showSheet never calls deleteLater on a
    // dead one.
    QPointer<SQLiteForeignKeyWindowController> m_foreignKeyWindowController;
    // Replaced by the edited copy after a sheet's change, so callers should ask table() again and
    // not keep an old pointer.
    std::shared_ptr<SQLiteTable> m_table;
    // Not owned here; becomes null when the document is destroyed.
    QPointer<SQLiteDocument> m_document;
};
