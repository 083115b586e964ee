#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Export/MorrowExportLogic.h>
#include <MorrowCore/Export/MorrowExportSchemaCreationLogic.h>
#include <MorrowCore/Export/MorrowExportTableLogic.h>

#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class DatabaseResultSet;
struct DatabaseRowCell;
class MorrowExportObjectSettings;
class MySQLExportSnapshot;

// The table's part of the script (see MorrowExportTableLogic), read in the
// run's one snapshot or one of its own (MySQLExportSnapshot); texts with
// backslash escapes (see MySQLExportSchemaCreationLogic). Generated columns
// are left to the server, geometries go as the server's own bytes (their
// SRID with them), bits as numbers; the table's triggers follow its rows, as
// the dump tool writes them.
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
    std::shared_ptr<MorrowExportSnapshot> ownSnapshot(QBError* error) override;
    // For Duplicate: the rows go from the run's snapshot into the copy as
    // it loads (MySQLExportSnapshot::addStraightCopy), in key ranges side
    // by side where the table is read so.
    std::optional<QString> straightCopyStatement(QBError* error) override;
    // A large InnoDB table whose primary key leads with an integer column,
    // which one read returns in key order, is read in ranges of that column
    // on the snapshot's sessions side by side, its text joined in key order:
    // the same script. Only a table the snapshot locked while its sessions
    // started is.
    bool readRowsInParts(MorrowExportSnapshot& snapshot, const QString& escapedPath, const QIODevice* file,
                         QIODevice* target, quint64& rowCount, bool& stopped, QBError* error) override;
    std::optional<QString> rowsQuery(MorrowDatabaseClient& client, const QString& escapedPath, QBError* error) const override;
    std::optional<QString> valueLiteral(const MorrowEscapingProtocol& escaper, const QVariant& value) const override;
    bool appendCellLiteral(std::string& script, const DatabaseRowCell& cell) const override;

private:
    // The table as a snapshot names those it may read in parts: {database, table}.
    QStringList splitName() const;
    // The run's snapshot, whose catalogue reads over every table serve
    // this one's; null for a table exported on its own.
    MySQLExportSnapshot* runSnapshot() const;
    // The queries of the key ranges the table is read in side by side on
    // the snapshot's sessions, in key order; none when it is read whole.
    std::vector<QString> rangesOf(MySQLExportSnapshot& sessions, const QString& escapedPath) const;
    // The result's rows from its first as the script's batched INSERTs,
    // each statement handed to the sink; stops once the sink answers false
    // or stop answers true.
    void insertBatches(DatabaseResultSet& rows, const QString& escapedPath, const std::function<bool(const std::string&)>& sink,
                       const std::function<bool()>& stop, QBError* error) const;
    // Appends the literals of the result's current row, between commas, as
    // the script's writer makes them: from its cells (read into cells, the
    // first row's already there when first) when rawCells, else its values.
    void appendRowLiterals(std::string& text, DatabaseResultSet& rows, std::vector<DatabaseRowCell>& cells, bool rawCells,
                           bool& first) const;

    // Whether the table's engine keeps its indexes as the rows go in
    // (InnoDB), as its CREATE text says: a copy of another builds them after.
    bool m_indexesWithRows = true;
};
