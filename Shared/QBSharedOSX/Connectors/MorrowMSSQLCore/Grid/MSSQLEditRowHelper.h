#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Grid/QBEditRowHelper.h>

// One row of a SQL Server table being inserted or edited: the table's columns
// from the catalogue and the row as one INSERT or UPDATE TOP(1). A run must
// change exactly one row by the server's count, and the row is read back by
// its key.
class MORROWMSSQLCORE_EXPORT MSSQLEditRowHelper : public QBEditRowHelper {
public:
    MSSQLEditRowHelper();
    ~MSSQLEditRowHelper() override;

    using QBEditRowHelper::loadTableColumns;
    void loadTableColumns(const std::optional<QStringList>& columnNames, QBError* error = nullptr) override;
    QList<QBEditRowColumnPtr> loadColumnsForInsert(QBError* error = nullptr) override;
    bool loadColumnDetails(const QList<QBEditRowColumnPtr>& columns, QBError* error = nullptr) override;
    bool applyChanges(QBError* error = nullptr) override;
    QString generateInsert() override;
    QString generateUpdate() override;

private:
    // Schema and table; a database in front is the connection's own.
    QStringList catalogueTablePath() const;
};
