#pragma once

#include "MorrowMySQLMacOSExport.h"

#include <QList>

#include <memory>

class MorrowMySQLAlterTableAction;
class MySQLColumnModel;

// What the MySQL table designer's pages tell whoever collects their edits:
// the frame, which passes every call on to the designer window. Main thread.
class MORROWMYSQLMACOS_EXPORT MySQLTableDesignerDelegate {
public:
    virtual ~MySQLTableDesignerDelegate();
    virtual void addAction(const std::shared_ptr<MorrowMySQLAlterTableAction>& action) = 0;
    // The columns the user moved by drag and drop, in no particular order.
    virtual void setReorderdColumns(const QList<std::shared_ptr<MySQLColumnModel>>& columns) = 0;
    virtual bool isNewTable() const = 0;
};
