#pragma once

#include "MorrowPostgresMacOSExport.h"

#include <QList>
#include <QString>

#include <memory>

class MorrowPostgresAlterTableAction;
class PostgresColumnModel;

// What the PostgreSQL designer pages hand to whoever applies the design:
// one action per change, the new column order, the edited table comment.
class MORROWPOSTGRESMACOS_EXPORT PostgresTableDesignerDelegate {
public:
    virtual ~PostgresTableDesignerDelegate();
    virtual void addAction(const std::shared_ptr<MorrowPostgresAlterTableAction>& action) = 0;
    virtual void setReorderdColumns(const QList<std::shared_ptr<PostgresColumnModel>>& columns) = 0;
    virtual void setTableComment(const QString& comment) = 0;
};
