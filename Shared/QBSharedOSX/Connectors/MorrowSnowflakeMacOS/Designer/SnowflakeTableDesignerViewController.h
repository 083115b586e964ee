#pragma once

#include "MorrowSnowflakeMacOSExport.h"
#include <MorrowSnowflakeMacOS/Designer/SnowflakeTableDesignerDelegate.h>
#include <QBSharedOSX/Designer/MorrowTabbedTableDesignerViewController.h>

#include <QList>

#include <memory>

class SnowflakeColumnModel;
class SnowflakeTableColumnDesignerViewController;
class SnowflakeTableDetailsViewController;
class SnowflakeTableIndexDesignerViewController;
class SnowflakeTableListForeignKeysViewController;

// The Snowflake table designer: the column grid above, the Indexes and
// Foreign Keys pages below (Ctrl+0, Ctrl+1). It hands the pages the
// connection and the table, passes their actions on to its designer
// delegate (the designer window; in a tab there is none and edits are not
// recorded) and reports their loads to the tab as one busy period.
class MORROWSNOWFLAKEMACOS_EXPORT SnowflakeTableDesignerViewController : public MorrowTabbedTableDesignerViewController,
                                                                         public SnowflakeTableDesignerDelegate {
    Q_OBJECT

public:
    explicit SnowflakeTableDesignerViewController(QWidget* parent = nullptr);
    ~SnowflakeTableDesignerViewController() override;

    void setDesignerDelegate(SnowflakeTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }
    SnowflakeTableDesignerDelegate* designerDelegate() const { return m_designerDelegate; }

    void initialize() override;
    QVariantList columns() override;
    QList<std::shared_ptr<SnowflakeColumnModel>> snowflakeColumns() const;
    void tableColumnsWereUpdated() override;
    void addAction(const std::shared_ptr<MorrowSnowflakeAlterTableAction>& action) override;

    SnowflakeTableColumnDesignerViewController* tableColumnDesignerViewController() const
    {
        return m_tableColumnDesignerViewController;
    }
    SnowflakeTableIndexDesignerViewController* tableIndexDesignerViewController() const { return m_tableIndexDesignerViewController; }
    SnowflakeTableDetailsViewController* tableDetailsViewController() const { return m_tableDetailsViewController; }
    SnowflakeTableListForeignKeysViewController* tableForeignKeyDesignerViewController() const
    {
        return m_tableForeignKeyDesignerViewController;
    }

protected:
    void loadView() override;
    void tabSelected(int index) override;

private:
    SnowflakeTableColumnDesignerViewController* m_tableColumnDesignerViewController = nullptr;
    SnowflakeTableIndexDesignerViewController* m_tableIndexDesignerViewController = nullptr;
    SnowflakeTableListForeignKeysViewController* m_tableForeignKeyDesignerViewController = nullptr;
    SnowflakeTableDetailsViewController* m_tableDetailsViewController = nullptr;
    SnowflakeTableDesignerDelegate* m_designerDelegate = nullptr;
};
