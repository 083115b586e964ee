#pragma once

#include "MorrowMySQLMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerListPage.h>

#include <QList>

#include <memory>

class MorrowMySQLAlterTableAction;
class MySQLDatabaseConnectionDetails;
class MySQLTableDesignerDelegate;

// The MySQL designer's list pages (indexes, foreign keys, triggers): a busy
// bar while they load, their changes handed to the MySQL designer delegate,
// which also says whether the table exists yet.
class MORROWMYSQLMACOS_EXPORT MySQLDesignerListPage : public MorrowDesignerListPage {
    Q_OBJECT

public:
    ~MySQLDesignerListPage() override;

    void setDesignerDelegate(MySQLTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }

protected:
    explicit MySQLDesignerListPage(QWidget* parent = nullptr);

    std::shared_ptr<MySQLDatabaseConnectionDetails> mysqlDbc() const;
    bool isNewTable() const;
    void recordAction(const std::shared_ptr<MorrowMySQLAlterTableAction>& action);
    bool showsBusyIndicator() const override { return true; }

    // The current state of a row: the model's edited copy, else the model.
    template <class Model, class Edited>
    static std::shared_ptr<Model> currentOf(const QList<std::shared_ptr<Model>>& models, int row, Edited edited)
    {
        if (row < 0 || row >= models.size())
            return nullptr;
        const std::shared_ptr<Model> modified = (models.at(row).get()->*edited)();
        return modified ? modified : models.at(row);
    }

    MySQLTableDesignerDelegate* m_designerDelegate = nullptr;
};
