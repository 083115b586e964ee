#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Export/MorrowExportLogic.h>
#include <MorrowCore/Export/MorrowExportTableLogic.h>
#include <MorrowCore/Export/MorrowExportSchemaCreationLogic.h>
#include <MorrowPostgresCore/Scripts/PostgresScriptCreateTableQueryLoader.h>

#include <QStringList>

class MorrowExportObjectSettings;
class QBError;

// The table's part of the script (see MorrowExportTableLogic); with its
// CREATE, its unique, check and exclusion constraints and its other indexes
// follow its rows, and its foreign keys, its row-level security and the
// current values of its sequences go to the post-script. Its own rows only: a child table is a table of its own in the
// script. A partitioned table is written with its partitions (with the keys,
// constraints and indexes made on one partition alone) and its rows are
// those of all of them, inserted through it.
class MORROWPOSTGRESCORE_EXPORT PostgresExportTableLogic : public MorrowExportTableLogic {
public:
    PostgresExportTableLogic(const QStringList& tablePath, std::shared_ptr<MorrowExportObjectSettings> settings,
                             ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc);
    static Factory factory();
    bool doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList& postScriptStatements,
                  QBError* error = nullptr) override;

protected:
    std::optional<QString> rowsQuery(MorrowDatabaseClient& client, const QString& escapedPath, QBError* error) const override;
    QString dropStatement() override;
    QString createStatement(QStringList& postScriptStatements, QBError* error) override;
    QString snapshotStatement() const override;
    QString afterRowsStatements(QBError* error) override;
    // In a copy loaded straight from the run's snapshot: the table's COPY,
    // its columns those the INSERTs would name.
    std::optional<QString> straightCopyStatement(QBError* error) override;
    // OVERRIDING SYSTEM VALUE for a table with a GENERATED ALWAYS identity,
    // whose values would be refused otherwise.
    QString insertOverriding() const override;
    // A number as it is; a text as the escaper quotes it ('…', or E'…'
    // where it holds a backslash).
    bool appendCellLiteral(std::string& script, const DatabaseRowCell& cell) const override;

private:
    // The switches and policies of the table's row-level security (and its
    // partitions'), for the post-script: made once every row is in, so the
    // loading role's inserts pass, and after every table a policy may read.
    // A failed read is the comment naming it, with the error.
    QString rowSecurityStatements(QBError* error) const;
    // The storage, compression and statistics targets its columns (and its
    // partitions') were given, for the CREATE's text; the comment naming a
    // failed read, with the error.
    QString columnSettingStatements(QBError* error) const;
    // The statements of the table's row of a catalogue query (queryTitle, of
    // the table's escaped path; allTablesQueryTitle over every table, read
    // once a run where the run has its snapshot), one a line; a failed read
    // is the comment naming what (its kind), with the error.
    QString tableStatements(const QString& queryTitle, const QString& allTablesQueryTitle, const QString& what,
                            QBError* error) const;
    // The table's own rows, without those of the tables that inherit from it.
    static QString rowsSource(const QString& escapedPath);
    // The table's rows of a catalogue query over every table, read once a
    // run in its snapshot; nothing when the run has none (or, with the
    // error, when it failed), and the table's own query is run instead.
    std::optional<QList<QStringList>> runTableRows(const QString& queryTitle, QBError* error) const;
    // The CREATE TABLE script's catalogue reads, taken from the run's reads
    // over every table; none when the run has no snapshot or they failed.
    PostgresScriptCreateTableQueryLoader::Prefetched prefetchedCatalogue() const;
    // Whether the run's reads over every table cover this one: a table (or
    // partitioned table) outside the system's schemas. Another kind of
    // relation, or a table they leave out, is read on its own.
    bool coveredByRunReads() const;

    // Set by rowsQuery: a column the INSERTs name is an identity ALWAYS.
    mutable bool m_overridesIdentity = false;
    // Set by rowsQuery: the columns the rows are read by, escaped, and the
    // relation they are read from, with its kind (pg_class.relkind).
    mutable QStringList m_rowColumnNames;
    mutable QString m_rowsFrom;
    mutable QString m_rowsKind;
    // The statement that loads the table's rows straight from the run's
    // snapshot; empty when they are not copied so.
    QString m_straightTarget;
    // The primary key the CREATE left to follow the rows; empty for none.
    QString m_keyAfterRows;
    // The rows query's column read, taken from the run's read over every
    // table; none when it reads them itself.
    std::optional<PostgresScriptCreateTableQueryLoader::Rows> m_rowColumns;
};
