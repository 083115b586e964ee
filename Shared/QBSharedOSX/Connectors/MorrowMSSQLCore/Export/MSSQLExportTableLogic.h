#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Export/MorrowExportLogic.h>
#include <MorrowCore/Export/MorrowExportTableLogic.h>

#include <QStringList>

// A table: guarded DROP, CREATE (its keys and triggers after every table),
// rows as INSERTs between IDENTITY_INSERT ON and OFF when the table has an
// identity column (or its columns cannot be read), line breaks in texts
// written as NCHAR(13) and NCHAR(10).
class MORROWMSSQLCORE_EXPORT MSSQLExportTableLogic : public MorrowExportTableLogic {
public:
    MSSQLExportTableLogic(const QStringList& tablePath, std::shared_ptr<MorrowExportObjectSettings> settings,
                          ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc);
    static Factory factory();

protected:
    QString dropStatement() override;
    QString createStatement(QStringList& postScriptStatements, QBError* error) override;
    QString snapshotStatement() const override;
    QString snapshotEndStatement() const override;
    QString rowsPrologue() override;
    QString rowsEpilogue() override;
    std::optional<QString> valueLiteral(const MorrowEscapingProtocol& escaper, const QVariant& value) const override;
};
