#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Grid/MorrowExportLogic.h>
#include <MorrowCore/Grid/MorrowExportSchemaCreationLogic.h>
#include <MorrowCore/Grid/MorrowExportTableLogic.h>

#include <QStringList>

class MorrowExportObjectSettings;

// The table's part of the script (see MorrowExportTableLogic), read in a
// consistent snapshot; texts with backslash escapes (see
// MySQLExportSchemaCreationLogic).
class MORROWMYSQLCORE_EXPORT MySQLExportTableLogic : public MorrowExportTableLogic {
public:
    MySQLExportTableLogic(const QStringList& tablePath, std::shared_ptr<MorrowExportObjectSettings> settings,
                          ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc);
    static Factory factory();

protected:
    QString dropStatement() override;
    QString createStatement(QStringList& postScriptStatements, QBError* error) override;
    QString snapshotStatement() const override;
    bool drainsUnreadRows() const override { return true; }
    std::optional<QString> valueLiteral(const MorrowEscapingProtocol& escaper, const QVariant& value) const override;
    bool appendCellLiteral(std::string& script, const DatabaseRowCell& cell) const override;
};
