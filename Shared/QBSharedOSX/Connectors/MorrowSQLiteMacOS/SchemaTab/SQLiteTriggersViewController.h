/*
 * Connects the general list pane to the triggers of one table. The pane asks the protected
 * overrides for the row count and for permission to add or change, and sends its add, remove and
 * edit requests through them to the public trigger methods, which can also be called directly. The
 * header side takes its title and buttons from the same object.
 */
#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include "TabHeaderConfigurable.h"
#include <QBSharedOSX/Designer/MorrowDesignerListPane.h>
#include <QBSharedOSX/Windows/QBWindowController.h>

#include <QPointer>

#include <memory>
#include <MorrowSQLiteMacOS/SchemaTab/SQLiteTriggerWindowController.h>

class QBTextView;
class SQLHighlighter;
class MorrowDesignerTableView;
class SQLiteDocument;
class MorrowSegmentedControl;
class SQLiteTable;
class SQLiteTableTrigger;

// The "Triggers" tab of the Schema tab: the table's triggers with their SQL
// on one highlighted line, and add, remove and edit.
class MORROWSQLITEMACOS_EXPORT SQLiteTriggersViewController : public MorrowDesignerListPane, public TabHeaderConfigurable {
    Q_OBJECT

public:
    explicit SQLiteTriggersViewController(QWidget* parent = nullptr);
    ~SQLiteTriggersViewController() override;

    // Only stores the document; a sheet receives it when it is opened, so one already open keeps
    // the document it was given.
    void setDocument(SQLiteDocument* document) { m_document = document; }
    SQLiteDocument* document() const { return m_document; }
    void setTable(const std::shared_ptr<SQLiteTable>& table);
    const std::shared_ptr<SQLiteTable>& table() const { return m_table; }

    QString viewTitle() const override { return QStringLiteral("Triggers"); }
    QWidget* accessoryView() const override;

    void toggleUIButtons();
    void onTriggerSegmentedController(int segment);
    void onDoubleClickedTriggerRow(int row);
    void addTrigger();
    void removeTriggerAtRow(int row);
    void editTriggerAtRow(int row);

    int numberOfRows() const;
    // "triggerName", "triggerSQL" (the SQL on one line), else the identifier.
    QString objectValue(int row, const QString& identifier) const;
    // A trigger's SQL as its grid cell shows it: trimmed, on one line.
    static QString singleLineSQL(const QString& sql);

    MorrowDesignerTableView* triggerTableView() const { return m_triggerTableView; }
    // The same buttons that accessoryView hands to the tab's header.
    MorrowSegmentedControl* triggerSegmentedControl() const { return listButtons(); }
    SQLiteTriggerWindowController* triggerWindowController() const { return m_triggerWindowController; }
    SQLHighlighter* sqlHighlighter() const { return m_sqlHighlighter.get(); }

protected:
    void loadView() override;
    int numberOfListRows() const override { return numberOfRows(); }
    // Adding and changing share one condition: there is a table and it can be modified.
    bool canAddListItem() const override { return canModify(); }
    bool canChangeListItems() const override { return canModify(); }
    void addListItem() override { addTrigger(); }
    void removeListItemAtRow(int row) override { removeTriggerAtRow(row); }
    void editListItemAtRow(int row) override { editTriggerAtRow(row); }

private:
    bool canModify() const;
    void showSheet(const std::shared_ptr<SQLiteTable>& copy, const std::shared_ptr<SQLiteTableTrigger>& trigger,
                   const QString& progressTitle);

    // Owned by Qt through its parent; set in loadView, which the constructor triggers.
    MorrowDesignerTableView* m_triggerTableView = nullptr;
    // Becomes null by itself once the sheet is deleted.
    QPointer<SQLiteTriggerWindowController> m_triggerWindowController;
    // One highlighter serves all rows, so its theme is set again for each text it colours.
    std::shared_ptr<SQLHighlighter> m_sqlHighlighter;
    QPointer<SQLiteDocument> m_document;
    // When null, the list is empty and nothing can be added.
    std::shared_ptr<SQLiteTable> m_table;
};
