#pragma once

#include "MorrowOracleExport.h"
#include <MorrowCore/Grid/SQLCopyAsInsertHelper.h>

// Batches of copied rows in Oracle's multi-table form: INSERT ALL with one
// INTO clause a row, closed by SELECT * FROM DUAL. Rows with the same
// columns share a group; the first batch of a group holds 999 rows, every
// later one 1000. Values are written as the value block makes them (a line
// break stays a line break: Oracle keeps \n as two characters), names as the
// name block does. The other copy forms are the base's.
class MORROWORACLE_EXPORT OracleSQLCopyAsInsertHelper : public SQLCopyAsInsertHelper {
public:
    OracleSQLCopyAsInsertHelper();
    ~OracleSQLCopyAsInsertHelper() override;

    // DUAL or no name gives "<TABLE>". Never calls the progress block.
    QString generateBatchInsertStatement(const QList<QBRowAndCol>& cells, const QString& tableName,
                                         const QStringList& headerNames, const EscapeRowColBlock& escapeObjectBlock,
                                         const EscapeNameBlock& escapeNameBlock,
                                         const ProgressBlock& progressBlock = nullptr) const override;
};
