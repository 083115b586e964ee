#pragma once

#include "MorrowCoreExport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class QBDatabaseResultSetRow;
class QBError;
class QSaveFile;
class QUrl;

// Writes a block of result data (rows and column headers) to a file the user
// chose. Rows are lists of values (QVariantList) or result-set rows
// (QBDatabaseResultSetRowPtr); value i of a row belongs to header i and values
// past the last header are not written. An export runs on the calling thread,
// which callers keep off the main thread, and reports progress after a row
// as the row's zero-based index over the row count, times 100: JSON and XML
// after each row, CSV each time the whole percent grows.
//
// The target is only replaced once the whole file was written: a failed
// export leaves whatever was there before.
class MORROWCORE_EXPORT QBExporter {
public:
    using ProgressBlock = std::function<void(double percent, const std::optional<QString>& message)>;

    virtual ~QBExporter();

    // Clears the batch and fills it with the next rows (lists of values);
    // false when none is left, with the error set when reading failed.
    using BatchSource = std::function<bool(QList<QVariantList>* batch, QBError* error)>;

    // Clears the batch and fills it with the next result-set rows; false
    // when none is left, with the error set when reading failed.
    using RowBatchSource = std::function<bool(QList<std::shared_ptr<QBDatabaseResultSetRow>>* batch, QBError* error)>;

    // Headers must all be texts.
    virtual bool exportData(const QVariantList& rows, const QVariantList& headers, const QUrl& url,
                            const ProgressBlock& progressBlock, QBError* error = nullptr);
    // The same rows pulled batch by batch, so a whole table is never held
    // when the exporter writes row by row (writeRows); rowCount (or -1)
    // drives the progress. Reading fails with its error and leaves the target
    // as it was.
    virtual bool exportBatches(const BatchSource& next, const QStringList& headers, qint64 rowCount, const QUrl& url,
                               const ProgressBlock& progressBlock, QBError* error = nullptr);
    // Result-set rows as they are fetched, batch by batch, as exportBatches
    // does with lists. The base gathers them all and calls exportData.
    virtual bool exportRowBatches(const RowBatchSource& next, const QStringList& headers, qint64 rowCount,
                                  const QUrl& url, const ProgressBlock& progressBlock, QBError* error = nullptr);
    bool exportData(const QVariantList& rows, const QStringList& headers, const QUrl& url,
                    const ProgressBlock& progressBlock, QBError* error = nullptr);

    // The text of a value that is not NULL: a date and time as
    // "yyyy-MM-dd HH:mm:ss +0000" in UTC, a date as "yyyy-MM-dd", a time as
    // "HH:mm:ss", binary data as "0x" and its bytes in upper-case hexadecimal,
    // a number as QBVariant::toDisplayString writes it, anything else its
    // plain text (empty when it has none).
    static QString genericTextForm(const QVariant& value);
    // The bytes of binary data's text form ("0x" and two hexadecimal digits
    // a byte, either case), so that an import reads back as bytes what an
    // export wrote of them; nothing for any other text.
    static std::optional<QByteArray> bytesOfGenericTextForm(QStringView text);

protected:
    // Takes one row; false stops the export.
    using RowSink = std::function<bool(const QVariantList& row)>;
    // Hands every row to its sink; false when reading fails (readError set)
    // or the sink refuses a row.
    using RowFeed = std::function<bool(const RowSink& add, QBError* readError)>;
    // Writes the file around the rows the feed hands over. The base gathers
    // them all and calls exportData; an exporter that writes row by row
    // overrides it.
    virtual bool writeRows(const QStringList& headers, qint64 rowCount, const QUrl& url,
                           const ProgressBlock& progressBlock, QBError* error, const RowFeed& feed);
    // False, with "<format> export failed: row …" in failure, when the row has
    // fewer values than there are columns.
    static bool rowHasEveryColumn(const QVariantList& row, qsizetype columns, qint64 index, const QString& format,
                                  const QString& domain, int code, QBError* failure);

    // The data rows of the input: lists of values when every element is one,
    // else the values of the result-set rows among the elements (others skipped).
    struct RowSource {
        const QVariantList* input = nullptr;
        bool elementsAreLists = true;
        // Positions of the elements that are rows.
        QList<qsizetype> rowPositions;

        qsizetype count() const { return elementsAreLists ? input->size() : rowPositions.size(); }
        QVariantList row(qsizetype index) const;
    };
    static RowSource rowSource(const QVariantList& rows, bool acceptRowObjects);
    // Hands every row of the source to the sink; false when it refuses one.
    static bool forEachRow(const RowSource& source, const std::function<bool(const QVariantList& row)>& sink);
    // writeRows over every row of the source.
    bool writeSourceRows(const RowSource& source, const QStringList& headers, const QUrl& url,
                         const ProgressBlock& progressBlock, QBError* error);
    // Hands every row of every batch to the sink until none is left; false
    // when the sink refuses one or reading fails (readError set).
    static bool forEachBatchedRow(const BatchSource& next, QBError* readError,
                                  const std::function<bool(const QVariantList& row)>& sink);
    // The headers as texts, or nothing when one is not a text.
    static std::optional<QStringList> headerTexts(const QVariantList& headers);
    // One distinct key per column, so that columns sharing a name
    // ("SELECT a.id, b.id") are all written: the first keeps its name, a
    // later one gets "_2", "_3", ... (the first such name no column has).
    static QStringList uniqueKeys(const QStringList& names);
    // Opens a save file at the target; on failure sets the error with the file's own.
    static std::unique_ptr<QSaveFile> openTarget(const QUrl& url, QBError* error);
    // Commits the file, or sets the error with the file's own.
    static bool commitTarget(QSaveFile& file, QBError* error);
    static QBError fileError(const QSaveFile& file);
};
