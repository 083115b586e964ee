#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>

#include <QStringList>
#include <QVariantList>

#include <memory>
#include <vector>

struct st_mysql;
struct st_mysql_res;
struct st_mysql_field;
class MySQLClient;

// The forward-only cursor over one statement's results, read unbuffered
// from the server a row at a time. Values: integers, exact decimals (DECIMAL,
// BIGINT UNSIGNED), texts (dates, ZEROFILL numbers padded), BIT(1) as a
// boolean and wider BITs as binary digits, binary columns as bytes unless
// they are plain ASCII, spatial values as well-known text. Dropping it reads
// what the server still sends, so the client can run its next statement.
class MORROWMYSQLCORE_EXPORT MySQLClientResultSet : public DatabaseResultSet {
public:
    // Takes the statement's first result at once.
    MySQLClientResultSet(st_mysql* mysql, std::shared_ptr<MySQLClient> client);
    ~MySQLClientResultSet() override;

    bool next(QBError* error = nullptr) override;
    QStringList columnNames() override { return m_columnNames; }
    QVariantList columnTypes() override { return m_columnTypes; }
    // -1 for a result with rows.
    qint64 numberOfAffectedRows() override { return m_affectedRows; }
    // The rows an UPDATE found ("Rows matched"), which an UPDATE to the
    // same values does not count as affected; -1 when the server told none.
    qint64 numberOfMatchedRows() const { return m_matchedRows; }
    quint64 columnCount() override { return m_totalFields; }
    QVariant objectForColumnIndex(quint64 index) override;
    std::optional<QString> stringForColumnIndex(quint64 index) override;
    void addCurrentRowTo(QBDatabaseResultSetRowBatch& batch) override;
    // Integers and decimals in plain form as Number, dates and texts as
    // Text, binary values as Bytes unless plain ASCII (Text); BITs, spatial
    // values, ZEROFILL numbers and text that is not UTF-8 as Other.
    bool currentRowCells(DatabaseRowCell* cells) override;
    // Moves to the next result that has columns.
    bool nextResultSet(QBError* error = nullptr) override;
    // From the fields' database and original table names.
    QStringList sourceTablePath() override { return m_sourceTablePath; }

    // The text of a BIT value of the width (the value's bytes, most significant first).
    static QString bitText(const char* bytes, qsizetype length, quint64 width);
    // Bytes that are not UTF-8, as the encoding they most likely are in.
    static QString detectedText(const char* bytes, qsizetype length);

private:
    // What a column's cells can be handed over as, found once a result.
    enum class CellForm : unsigned char;
    bool takeResult();
    void drain();
    QVariant geometryText(const char* bytes, qsizetype length);
    QString zeroFilled(const char* bytes, qsizetype length, quint64 width) const;

    st_mysql* m_mysql;
    std::shared_ptr<MySQLClient> m_client;
    st_mysql_res* m_result = nullptr;
    char** m_row = nullptr;
    unsigned long* m_lengths = nullptr;
    st_mysql_field* m_fields = nullptr;
    quint64 m_totalFields = 0;
    QStringList m_columnNames;
    QVariantList m_columnTypes;
    QStringList m_sourceTablePath;
    std::vector<CellForm> m_cellForms;
    qint64 m_affectedRows = -1;
    qint64 m_matchedRows = -1;
    struct Geos;
    std::unique_ptr<Geos> m_geos;
};
