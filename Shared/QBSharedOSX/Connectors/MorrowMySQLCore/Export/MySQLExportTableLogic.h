#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Grid/MorrowExportLogic.h>
#include <MorrowCore/Grid/MorrowExportSchemaCreationLogic.h>
#include <MorrowCore/Grid/MorrowExportTableLogic.h>

#include <QStringList>

class MorrowExportObjectSettings;

// The table's part of the script (see MorrowExportTableLogic), read in the
// run's one snapshot (MySQLExportSnapshot); texts with backslash escapes (see
// MySQLExportSchemaCreationLogic). Generated columns are left to the server,
// geometries go as the server's own bytes (their SRID with them), bits as
// numbers; the table's triggers follow its rows, as the dump tool writes them.
class MORROWMYSQLCORE_EXPORT MySQLExportTableLogic : public MorrowExportTableLogic {
public:
    MySQLExportTableLogic(const QStringList& tablePath, std::shared_ptr<MorrowExportObjectSettings> settings,
                          ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc);
    static Factory factory();

protected:
    QString dropStatement() override;
    QString createStatement(QStringList& postScriptStatements, QBError* error) override;
    QString afterRowsStatements(QBError* error) override;
    QString snapshotStatement() const override;
    bool drainsUnreadRows() const override { return true; }
    QString rowsSource(const QString& escapedPath) const override;
    bool runOnReadingClient(const std::function<void(const std::shared_ptr<MorrowDatabaseClient>&, QBError*)>& block,
                            QBError* error) override;
    std::optional<QString> valueLiteral(const MorrowEscapingProtocol& escaper, const QVariant& value) const override;
    bool appendCellLiteral(std::string& script, const DatabaseRowCell& cell) const override;

private:
    // The select list the rows are read with, from the table's columns; empty
    // when SELECT * reads every column as the script writes it.
    bool readColumns(MorrowDatabaseClient& client, QBError* error);

    QString m_selectList;
};
