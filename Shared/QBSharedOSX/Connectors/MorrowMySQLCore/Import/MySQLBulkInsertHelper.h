#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Import/MorrowBulkInsertProtocol.h>
#include <MorrowCore/Import/SQLBulkInsertBase.h>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class MorrowDatabaseClient;
class MorrowEscapingProtocol;

// Writes an import's rows into one MySQL table as multi-row INSERTs (with ON
// DUPLICATE KEY UPDATE for insert-or-replace), all in one transaction that
// also empties the table when asked (DELETE: TRUNCATE would commit), so a
// failed import keeps the old rows. Into a table of a transactional engine
// without triggers, whose columns LOAD DATA converts as the INSERTs would,
// plain inserts go as LOAD DATA LOCAL INFILE from the program's memory, in
// parts of rows; a part the server warns of (LOAD DATA LOCAL turns what
// would stop an INSERT into warnings) is taken back to a savepoint and
// goes as the INSERTs, so values and errors are the INSERTs'. A table of an engine without
// transactions (MyISAM, Aria, MEMORY) cannot be rolled back: one to be
// emptied is filled as a new copy that takes its place only once every row
// is in (RENAME TABLE swaps them at once), so a failure leaves it as it was;
// otherwise the failure says what the table now holds. With a generate-only
// file only the INSERTs go there, each ending in a line feed.
class MORROWMYSQLCORE_EXPORT MySQLBulkInsertHelper : public SQLBulkInsertBase, public MorrowBulkInsertProtocol {
public:
    static constexpr quint64 defaultBatchInsertSize = 500;

    MySQLBulkInsertHelper(std::shared_ptr<MorrowDatabaseClient> client, const ImportHelperSettings& settings);
    ~MySQLBulkInsertHelper() override;

    quint64 batchInsertSize() const { return m_batchInsertSize; }
    bool emptiesTableInTransaction() const override { return true; }
    bool bulkInsert(const BatchSource& nextBatch, const ProgressBlock& progressBlock,
                    QBError* error = nullptr) override;

    // The SQL of one value. A text goes bare into a numeric column only when
    // it is a plain decimal number, and as bytes into a binary one only in
    // the exports' form of bytes ("0x00FF"); anything else is a quoted
    // literal the server converts or refuses.
    static QString columnValueForInsert(const QVariant& value, bool isNumeric, bool allowsNull,
                                       const MorrowEscapingProtocol& escaper, bool isBinary = false);
    // Whether a column type holds bytes (the BLOB and BINARY types).
    static bool isBinaryType(const QString& type);

    // The table's engine as the catalogue names it, and whether it has
    // transactions and triggers (a copy swapped in would not carry those).
    struct TableEngine {
        QString name;
        bool transactional = true;
        bool hasTriggers = false;
    };
    // Nothing when the catalogue does not know the table.
    static std::optional<TableEngine> tableEngine(MorrowDatabaseClient& client, const QStringList& tablePath,
                                                  const MorrowEscapingProtocol& escaper, QBError* error = nullptr);
    // The sheet's warning before an import into a table that cannot roll back.
    static QString cannotRollBackWarning(const QString& tableName, const QString& engine);

private:
    // The INSERTs of every batch into the table given (escaped).
    bool insertInto(const QString& escapedTable, const BatchSource& nextBatch, const ProgressBlock& progressBlock,
                    QBError* error);
    bool loadInto(const QString& escapedTable, const BatchSource& nextBatch, const ProgressBlock& progressBlock,
                  QBError* error);
    // The value as a LOAD DATA field, as columnValueForInsert writes it;
    // false for a value only the INSERT's literal gives.
    static bool appendLoadField(QByteArray& row, const QVariant& value, bool isNumeric, bool allowsNull);
    bool insertWithoutRollback(const TableEngine& engine, const BatchSource& nextBatch,
                               const ProgressBlock& progressBlock, QBError* error);
    std::optional<qint64> rowCount(const QString& escapedTable);

    const quint64 m_batchInsertSize;
};
