#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Export/QBExporter.h>

#include <QChar>

#include <optional>

class QBNumberFormatter;

// Exports rows as CSV: UTF-8 without byte-order mark, every line ending in a
// carriage return and a line feed. Headers and values go through the same
// quoting rule; NULL is written as nullString, never enclosed. A row shorter
// than the headers has its missing values written as NULL.
class MORROWCORE_EXPORT CSVExporter : public QBExporter {
public:
    enum ErrorCode {
        HeadersNotStrings = 1,
        RowsInUnexpectedFormat = 2,
        // The separator or qualifier is half of a surrogate pair.
        InvalidCharacter = 3,
    };
    static QString errorDomain();

    using QBExporter::exportData;
    bool exportData(const QVariantList& rows, const QVariantList& headers, const QUrl& url,
                    const ProgressBlock& progressBlock, QBError* error = nullptr) override;

    // Rows of lists of values, one batch at a time: no more than one batch
    // is held. Reading fails with its error and leaves the target as it was.
    bool exportBatches(const BatchSource& next, const QStringList& headers, qint64 rowCount, const QUrl& url,
                       const ProgressBlock& progressBlock, QBError* error = nullptr) override;

    // Result-set rows batch by batch, each written as it comes.
    bool exportRowBatches(const RowBatchSource& next, const QStringList& headers, qint64 rowCount, const QUrl& url,
                          const ProgressBlock& progressBlock, QBError* error = nullptr) override;

    // The header line and the rows a client copies as CSV lines in this
    // exporter's format (MorrowDatabaseClient::copyQueryAsCSV), written as
    // they come and put in place as the other exports are. Nothing, with no
    // file left, when the client cannot copy them so.
    using CopiedLinesSource = std::function<std::optional<bool>(const MorrowDatabaseClient::CSVColumnsBlock& columns,
                                                                const MorrowDatabaseClient::CSVLinesBlock& lines,
                                                                QBError* readError)>;
    std::optional<bool> exportCopiedLines(const CopiedLinesSource& source, qint64 rowCount, const QUrl& url,
                                          const ProgressBlock& progressBlock, QBError* error = nullptr);
    // The format copyQueryAsCSV is asked for; nothing when the exporter's
    // options have no such copy (a number formatter, a qualifier or
    // separator beyond ASCII).
    std::optional<MorrowDatabaseClient::CSVCopyFormat> copyFormat() const;

    // The field text of one non-NULL value.
    static QString prepareField(const QVariant& value, QChar separator, QChar qualifier);

    QChar separator() const { return m_separator; }
    void setSeparator(QChar value) { m_separator = value; }
    QChar qualifier() const { return m_qualifier; }
    void setQualifier(QChar value) { m_qualifier = value; }
    bool includeHeaders() const { return m_includeHeaders; }
    void setIncludeHeaders(bool value) { m_includeHeaders = value; }
    const QString& nullString() const { return m_nullString; }
    void setNullString(const QString& value) { m_nullString = value; }
    // Held, not copied; numbers are written with it when set.
    const std::shared_ptr<QBNumberFormatter>& numberFormatter() const { return m_numberFormatter; }
    void setNumberFormatter(const std::shared_ptr<QBNumberFormatter>& value) { m_numberFormatter = value; }

private:
    class RowWriter;
    // The file with its header line and the rows writeRows writes; false
    // with the error when writing or (readError set) reading failed.
    bool writeFile(const QStringList& headers, qint64 rowCount, const QUrl& url, const ProgressBlock& progressBlock,
                   QBError* error, const std::function<bool(RowWriter& out, QBError* readError)>& writeRows);

    QChar m_separator = QLatin1Char(',');
    QChar m_qualifier = QLatin1Char('"');
    bool m_includeHeaders = true;
    QString m_nullString = QStringLiteral("NULL");
    std::shared_ptr<QBNumberFormatter> m_numberFormatter;
};
