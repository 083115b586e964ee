#pragma once

#include "MorrowPostgresMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowTabbedTableDesignerViewController.h>

#include <QList>
#include <QMetaType>

#include <memory>

class PostgresColumnModel;
class PostgresTableColumnDesignerViewController;
class PostgresTableCommentViewController;
class PostgresTableDesignerChanges;
class PostgresTableDesignerDelegate;
class PostgresTableForeignKeyDesignerViewController;
class PostgresTableIndexDesignerViewController;
class PostgresTableTriggerDesignerViewController;

Q_DECLARE_METATYPE(std::shared_ptr<PostgresColumnModel>)

// The PostgreSQL table designer: the column grid above, the Indexes,
// Foreign Keys, Triggers and (where the server has comments) Comment tabs
// below. It wires the pages to the connection and to whoever applies the
// changes, and counts their busy periods as one. In a designer tab it
// collects and saves the changes itself, through the same preview.
class MORROWPOSTGRESMACOS_EXPORT PostgresTableDesignerViewController : public MorrowTabbedTableDesignerViewController {
    Q_OBJECT

public:
    explicit PostgresTableDesignerViewController(QWidget* parent = nullptr);
    ~PostgresTableDesignerViewController() override;

    void setDesignerDelegate(PostgresTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }
    PostgresTableDesignerDelegate* designerDelegate() const { return m_designerDelegate; }

    void initialize() override;
    // The designed columns as models (QVariant of std::shared_ptr<PostgresColumnModel>).
    QVariantList columns() override;
    QList<std::shared_ptr<PostgresColumnModel>> postgresColumns() const;
    void tableColumnsWereUpdated() override;

    bool commentsSupported() const { return m_commentsSupported; }

    // A designer tab's own changes (none in the sheet, whose window keeps them).
    PostgresTableDesignerChanges* tabChanges() const { return m_tabChanges.get(); }
    // Saves a tab's changes through the preview.
    void onSaveTabChanges();
    bool hasUnsavedChanges() const override;

    PostgresTableColumnDesignerViewController* tableColumnDesignerViewController() const { return m_tableColumnDesignerViewController; }
    PostgresTableIndexDesignerViewController* tableIndexDesignerViewController() const { return m_tableIndexDesignerViewController; }
    PostgresTableForeignKeyDesignerViewController* tableForeignKeyDesignerViewController() const
    {
        return m_tableForeignKeyDesignerViewController;
    }
    PostgresTableTriggerDesignerViewController* tableTriggerDesignerViewController() const
    {
        return m_tableTriggerDesignerViewController;
    }
    PostgresTableCommentViewController* tableCommentViewController() const { return m_tableCommentViewController; }

protected:
    void loadView() override;
    // Tabs 1 and 2 load on their first showing.
    void tabSelected(int index) override;

private:
    void updateTabSaveButton();

    PostgresTableColumnDesignerViewController* m_tableColumnDesignerViewController = nullptr;
    PostgresTableIndexDesignerViewController* m_tableIndexDesignerViewController = nullptr;
    PostgresTableForeignKeyDesignerViewController* m_tableForeignKeyDesignerViewController = nullptr;
    PostgresTableTriggerDesignerViewController* m_tableTriggerDesignerViewController = nullptr;
    PostgresTableCommentViewController* m_tableCommentViewController = nullptr;
    bool m_commentsSupported = false;
    PostgresTableDesignerDelegate* m_designerDelegate = nullptr;
    std::unique_ptr<PostgresTableDesignerChanges> m_tabChanges;
};
