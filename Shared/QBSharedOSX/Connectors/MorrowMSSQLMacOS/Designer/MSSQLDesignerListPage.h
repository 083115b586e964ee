#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Designer/MorrowDesignerListPage.h>

#include <memory>

class MSSQLAlterTableAction;
class MSSQLTableDesignerDelegate;

// The SQL Server designer's list pages: their changes go to the SQL Server
// designer delegate, which also says whether the table exists yet.
class MORROWMSSQLMACOS_EXPORT MSSQLDesignerListPage : public MorrowDesignerListPage {
    Q_OBJECT

public:
    ~MSSQLDesignerListPage() override;

    void setDesignerDelegate(MSSQLTableDesignerDelegate* delegate) { m_designerDelegate = delegate; }

protected:
    explicit MSSQLDesignerListPage(QWidget* parent = nullptr);

    bool isNewTable() const;
    void recordAction(const std::shared_ptr<MSSQLAlterTableAction>& action);

    MSSQLTableDesignerDelegate* m_designerDelegate = nullptr;
};
