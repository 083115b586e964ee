#pragma once

#include <MorrowCore/Export/MorrowExportObjectLogic.h>

#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <string>

class DatabaseResultSet;
class MorrowDatabaseClient;
class MorrowExportScriptWriter;
class MorrowEscapingProtocol;
struct DatabaseRowCell;
class MorrowExportObjectSettings;
class MorrowExportSnapshot;

// One table of an object export between "-- BEGIN TABLE" and "-- END TABLE"
// lines: its DROP, its CREATE and its rows as INSERTs, as the settings ask.
// A failed step writes a comment naming the error and makes the export
// report it. The rows are read in one read-only transaction (the run's
// snapshot when the settings carry one) and counted as they are made into
// statements, which wait in a spool until the line counting them is
// written. Connectors give the statements.
class MORROWCORE_EXPORT MorrowExportTableLogic : public MorrowExportObjectLogic {
public:
    MorrowExportTableLogic(const QStringList& tablePath, std::shared_ptr<MorrowExportObjectSettings> settings,
                           ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc, QString errorDomain);
    bool doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList& postScriptStatements,
                  QBError* error = nullptr) override;
    // The "-- Inserting" comment and the INSERT statements of every row.
    bool exportTableData(QIODevice* fileHandle, QStringConverter::Encoding encoding, QBError* error = nullptr);

protected:
    // The table's DROP statement.
    virtual QString dropStatement() = 0;
    // The table's CREATE text; statements that must follow every table (its
    // foreign keys) go to postScriptStatements. On failure the error is set
    // and the text is the comment to write in its place.
    virtual QString createStatement(QStringList& postScriptStatements, QBError* error) = 0;
    // What the CREATE text leaves to follow the rows (indexes and constraints
    // a copy builds faster once its rows are in), written before the END
    // line. On failure the error is set and the text is the comment to write.
    virtual QString afterRowsStatements(QBError*) { return QString(); }
    // The table's rows as the one statement of the run's snapshot that moves
    // them when the script loads (MorrowExportSnapshot::beginStraightCopies);
    // nothing (the base) writes them as INSERTs. With the error set, the
    // text is the comment to write in its place.
    virtual std::optional<QString> straightCopyStatement(QBError*) { return std::nullopt; }
    // Starts the read-only transaction the rows are read in, when the run has no snapshot.
    virtual QString snapshotStatement() const = 0;
    // The snapshot the rows are read in when the run has none (a table
    // exported on its own), closed after them: null (the base) for the
    // transaction of snapshotStatement on a pooled client, for a connector
    // whose session needs nothing else. Null with the error when it cannot
    // be opened.
    virtual std::shared_ptr<MorrowExportSnapshot> ownSnapshot(QBError* error);
    // Reads the rows on several sessions of the snapshot at once where the
    // connector can, and writes the text of their INSERTs (UTF-8) to target
    // as one read would, in the same order (text held meanwhile goes beside
    // file, the script's); true once it read them, with rowCount, stopped
    // and error set as the one read sets them. False (the base) leaves them
    // to the one read, nothing written.
    virtual bool readRowsInParts(MorrowExportSnapshot& snapshot, const QString& escapedPath, const QIODevice* file,
                                 QIODevice* target, quint64& rowCount, bool& stopped, QBError* error);
    // Makes the result's rows into INSERTs written to out, as a table's rows
    // are written (batched, or one INSERT a row), reading the result from
    // its first row; stop is asked every batch with the rows made so far and
    // answers whether to stop. Answers the rows made, all written.
    quint64 writeInserts(DatabaseResultSet& rows, MorrowExportScriptWriter& out, QStringConverter::Encoding encoding,
                         const QString& escapedPath, bool batched, const std::function<bool(quint64)>& stop,
                         QBError* error) const;
    // Whether rows left unread after a cancel must be read before COMMIT
    // (a result streamed from the server holds the connection until then).
    virtual bool drainsUnreadRows() const { return false; }
    // Ends the snapshot transaction (and undoes what its start set).
    virtual QString snapshotEndStatement() const { return QStringLiteral("COMMIT"); }
    // Written after the "-- Inserting" line of a table with rows, asked
    // before the rows are read; its closing text follows the rows, whatever
    // became of them (SQL Server's IDENTITY_INSERT switch).
    virtual QString rowsPrologue() { return QString(); }
    virtual QString rowsEpilogue() { return QString(); }
    // The query the rows are read with, run on the client that reads them
    // (inside the snapshot): by default the details' loader of the table's
    // rows, the one a table's export to a file reads. Its columns are those
    // the INSERTs name. Nothing, with the error, when it cannot be made.
    virtual std::optional<QString> rowsQuery(MorrowDatabaseClient& client, const QString& escapedPath, QBError* error) const;
    // Written between the column list and VALUES of every INSERT, asked
    // once rowsQuery has run on the client that reads the rows; empty (the
    // base) for none.
    virtual QString insertOverriding() const { return QString(); }
    // The literal of one value of an INSERT; nothing for NULL.
    virtual std::optional<QString> valueLiteral(const MorrowEscapingProtocol& escaper, const QVariant& value) const;
    // For a UTF-8 script from a cursor that hands its cells over as bytes:
    // appends the literal of a Number, Text or Bytes cell as valueLiteral
    // would write the cell's value, or answers false (the default) and the
    // cell goes through valueLiteral.
    virtual bool appendCellLiteral(std::string& script, const DatabaseRowCell& cell) const;

    const QStringList m_tablePath;
    const ProgressBlock m_progressBlock;
    const std::shared_ptr<MorrowExportObjectSettings> m_exportSettings;
    const std::shared_ptr<MorrowDBC> m_dbc;
    const QString m_errorDomain;
};
