#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <MorrowMySQLMacOS/Designer/MySQLTableDesignerDelegate.h>
#include <QBSharedOSX/Designer/MorrowTabbedTableDesignerViewController.h>

#include <QList>
#include <QString>

#include <memory>

class MySQLColumnModel;
class MySQLDatabaseConnectionDetails;
class MySQLForeignKeyModel;
class MySQLIndexModel;
class MySQLTableColumnDesignerViewController;
class MySQLTableForeignKeyDesignerViewController;
class MySQLTableIndexDesignerViewController;
class MySQLTableTriggerDesignerViewController;
class MySQLTriggerModel;

// The MySQL table designer as one view: the column grid above, and below it
// a tab bar over the index, foreign-key and trigger pages (no Triggers tab
// on MySQL 4 and older). It hands the pages the connection and the table,
// counts their loads for its host (one start and one finish however many
// overlap) and passes every edit on to its designer delegate; it builds no
// SQL itself. Main thread only.
class MORROWMYSQLMACOS_EXPORT MySQLTableDesignerViewController : public MorrowTabbedTableDesignerViewController,
                                                                 public MySQLTableDesignerDelegate {
    Q_OBJECT

public:
    struct TabBarItem {
        QString imageName;
        QString title;
        // Ctrl and the item's position.
        QString keyEquivalent;
    };

    explicit MySQLTableDesignerViewController(QWidget* parent = nullptr);
    ~MySQLTableDesignerViewController() override;

    std::shared_ptr<MySQLDatabaseConnectionDetails> mysqlDbc() const;
    MySQLTableDesignerDelegate* designerDelegate() const { return m_designerDelegate; }
    void setDesignerDelegate(MySQLTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }

    // Indexes and foreign keys, then triggers unless the server is MySQL 4 or older.
    QList<TabBarItem> createTabBarItems() const;
    // Gives the pages what they need and starts the column and index loads.
    void initialize() override;
    // The column models (MorrowTableColumnModel pointers).
    QVariantList columns() override;
    QList<std::shared_ptr<MySQLColumnModel>> columnModels() const;
    QList<std::shared_ptr<MySQLIndexModel>> indexes() const;
    QList<std::shared_ptr<MySQLForeignKeyModel>> foreignKeys() const;
    QList<std::shared_ptr<MySQLTriggerModel>> triggers() const;

    void tableColumnsWereUpdated() override;

    void addAction(const std::shared_ptr<MorrowMySQLAlterTableAction>& action) override;
    void setReorderdColumns(const QList<std::shared_ptr<MySQLColumnModel>>& columns) override;
    bool isNewTable() const override;

    // Shows the page of the tab-bar item (0 indexes, 1 foreign keys, 2 triggers).
    void selectPage(int index) { selectTab(index); }
    int selectedPage() const;

    MySQLTableColumnDesignerViewController* tableColumnDesignerViewController() const { return m_columnDesigner; }
    MySQLTableIndexDesignerViewController* tableIndexDesignerViewController() const { return m_indexDesigner; }
    MySQLTableForeignKeyDesignerViewController* tableForeignKeyDesignerViewController() const { return m_foreignKeyDesigner; }
    MySQLTableTriggerDesignerViewController* tableTriggerDesignerViewController() const { return m_triggerDesigner; }

protected:
    void loadView() override;
    // The foreign-key and trigger pages load on their first showing.
    void tabSelected(int index) override;
    bool hasTab(int index) const override;

private:
    MySQLTableDesignerDelegate* m_designerDelegate = nullptr;
    MySQLTableColumnDesignerViewController* m_columnDesigner = nullptr;
    MySQLTableIndexDesignerViewController* m_indexDesigner = nullptr;
    MySQLTableForeignKeyDesignerViewController* m_foreignKeyDesigner = nullptr;
    MySQLTableTriggerDesignerViewController* m_triggerDesigner = nullptr;
};
