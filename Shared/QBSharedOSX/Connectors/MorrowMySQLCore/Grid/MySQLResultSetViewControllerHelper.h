#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>

// The MySQL result grid's helper: cells drawn by the kind of value the
// client read. Editing and column metadata come with the connector's grid.
class MORROWMYSQLCORE_EXPORT MySQLResultSetViewControllerHelper : public MorrowResultSetViewControllerHelper {
public:
    using MorrowResultSetViewControllerHelper::MorrowResultSetViewControllerHelper;

    qint64 dataTypeForTableColumnIndex(qint64 columnIndex, const QVariant& value) const override;
};
