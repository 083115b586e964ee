/*
 * Brings the different forms of input (whole lists, batches, result-set rows) to the two methods
 * an exporter overrides, exportData and writeRows. exportBatches and writeSourceRows wrap their
 * rows in a feed and pass it to writeRows; the base writeRows gathers the rows and calls
 * exportData. An exporter whose exportData goes through writeSourceRows must therefore override
 * writeRows as well, or the two would call each other without end. The static helpers give
 * exporters common rules for value texts, column keys and replacing the target.
 */
#include "QBExporter.h"

#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/QBCoreConstants.h>
#include <QBCore/Utilities/QBMustBeOverridden.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QTime>
#include <QTimeZone>
#include <QUrl>

#include <cctype>

QBExporter::~QBExporter() = default;

bool QBExporter::exportData(const QVariantList&, const QVariantList&, const QUrl&, const ProgressBlock&, QBError*)
{
    QBStopWithMessage(QStringLiteral("Must override exportData in subclass"));
}

bool QBExporter::exportData(const QVariantList& rows, const QStringList& headers, const QUrl& url,
                            const ProgressBlock& progressBlock, QBError* error)
{
    QVariantList headerValues;
    headerValues.reserve(headers.size());
    // Each header becomes a QString variant, the one form headerTexts accepts.
    for (const QString& header : headers)
        headerValues.append(header);
    return exportData(rows, headerValues, url, progressBlock, error);
}

bool QBExporter::exportBatches(const BatchSource& next, const QStringList& headers, qint64 rowCount, const QUrl& url,
                               const ProgressBlock& progressBlock, QBError* error)
{
    // The feed holds next by reference, so writeRows has to run it before returning and must not
    // keep it.
    return writeRows(headers, rowCount, url, progressBlock, error,
                     [&](const RowSink& add, QBError* readError) { return forEachBatchedRow(next, readError, add); });
}

bool QBExporter::exportRowBatches(const RowBatchSource& next, const QStringList& headers, qint64, const QUrl& url,
                                  const ProgressBlock& progressBlock, QBError* error)
{
    QVariantList rows;
    QList<QBDatabaseResultSetRowPtr> batch;
    QBError readError;
    while (true) {
        // Cleared here as well, so that a source that only appends does not hand over earlier rows
        // twice.
        batch.clear();
        if (!next(&batch, &readError))
            break;
        for (QBDatabaseResultSetRowPtr& row : batch)
            rows.append(QVariant::fromValue(std::move(row)));
    }
    // The loop ends the same way when the rows run out and when reading fails; only readError
    // tells them apart. The target has not been opened yet.
    if (!readError.isNull()) {
        QBSetError(error, readError);
        return false;
    }
    return exportData(rows, headers, url, progressBlock, error);
}

bool QBExporter::writeRows(const QStringList& headers, qint64, const QUrl& url, const ProgressBlock& progressBlock,
                           QBError* error, const RowFeed& feed)
{
    QVariantList rows;
    QBError readError;
    // The feed's answer is not needed: this sink refuses no row, so a failure shows in readError.
    feed(
        [&rows](const QVariantList& row) {
            // The QVariant makes the row one element. Appending the bare list would splice its
            // values in, and two rows of three values would become six elements.
            rows.append(QVariant(row));
            return true;
        },
        &readError);
    if (!readError.isNull()) {
        QBSetError(error, readError);
        return false;
    }
    return exportData(rows, headers, url, progressBlock, error);
}

bool QBExporter::writeSourceRows(const RowSource& source, const QStringList& headers, const QUrl& url,
                                 const ProgressBlock& progressBlock, QBError* error)
{
    return writeRows(headers, source.count(), url, progressBlock, error,
                     [&source](const RowSink& add, QBError*) { return forEachRow(source, add); });
}

bool QBExporter::forEachRow(const RowSource& source, const std::function<bool(const QVariantList& row)>& sink)
{
    for (qsizetype index = 0; index < source.count(); ++index) {
        if (!sink(source.row(index)))
            return false;
    }
    return true;
}

bool QBExporter::forEachBatchedRow(const BatchSource& next, QBError* readError,
                                   const std::function<bool(const QVariantList& row)>& sink)
{
    QList<QVariantList> batch;
    while (true) {
        batch.clear();
        // The end of the rows counts as success and a read error as failure, so readError must not
        // be null. An empty batch with a true answer just leads to the next call.
        if (!next(&batch, readError))
            return readError->isNull();
        for (const QVariantList& row : std::as_const(batch)) {
            if (!sink(row))
                return false;
        }
    }
}

QString QBExporter::genericTextForm(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        // The moment is converted, not relabelled: 14:30:15 at two hours ahead of UTC gives
        // 12:30:15 +0000. Fractions of a second are dropped.
        return value.toDateTime().toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray:
        return QStringLiteral("0x") + QString::fromLatin1(value.toByteArray().toHex().toUpper());
    case QMetaType::QString:
        return value.toString();
    default:
        return QBVariant::toDisplayString(value);
    }
}

std::optional<QByteArray> QBExporter::bytesOfGenericTextForm(QStringView text)
{
    // "0x" alone passes and gives an empty array, which differs from no value; "0x0" is refused
    // for its odd length.
    if (text.size() < 2 || text.size() % 2 != 0 || text.at(0) != u'0' || (text.at(1) != u'x' && text.at(1) != u'X'))
        return std::nullopt;
    QByteArray hex;
    hex.reserve(text.size() - 2);
    for (const QChar c : text.mid(2)) {
        // A character outside ASCII is tested as 'g', which is no hexadecimal digit. That refuses
        // it and keeps isxdigit within the range it is defined for. The check is needed because
        // fromHex skips invalid characters instead of failing.
        if (!isxdigit(c.unicode() < 0x80 ? c.unicode() : 'g'))
            return std::nullopt;
        hex.append(char(c.unicode()));
    }
    return QByteArray::fromHex(hex);
}

QVariantList QBExporter::RowSource::row(qsizetype index) const
{
    if (elementsAreLists)
        return input->at(index).toList();
    // The index counts rows, not elements: with rowPositions 0 and 2, row(1) reads element 2.
    return input->at(rowPositions.at(index)).value<QBDatabaseResultSetRowPtr>()->asArray();
}

QBExporter::RowSource QBExporter::rowSource(const QVariantList& rows, bool acceptRowObjects)
{
    RowSource source;
    // The source points at the caller's list and copies nothing, so the list must outlive it.
    source.input = &rows;
    for (const QVariant& element : rows) {
        if (element.metaType().id() != QMetaType::QVariantList) {
            source.elementsAreLists = false;
            break;
        }
    }
    // When row objects are not accepted, a mixed list comes back with elementsAreLists false and a
    // count of 0. Callers must look at the flag, or the input would pass for an empty table.
    if (source.elementsAreLists || !acceptRowObjects)
        return source;
    const QMetaType rowType = QMetaType::fromType<QBDatabaseResultSetRowPtr>();
    for (qsizetype position = 0; position < rows.size(); ++position) {
        const QVariant& element = rows.at(position);
        // Null row pointers are left out too, since row() dereferences what is listed here.
        if (element.metaType() == rowType && element.value<QBDatabaseResultSetRowPtr>())
            source.rowPositions.append(position);
    }
    return source;
}

std::optional<QStringList> QBExporter::headerTexts(const QVariantList& headers)
{
    QStringList texts;
    texts.reserve(headers.size());
    for (const QVariant& header : headers) {
        if (header.metaType().id() != QMetaType::QString)
            return std::nullopt;
        texts.append(header.toString());
    }
    return texts;
}

QStringList QBExporter::uniqueKeys(const QStringList& names)
{
    // Every original name is reserved from the start, so a suffix cannot take the name of a later
    // column: id, id, id_2 gives id, id_3, id_2.
    QSet<QString> taken(names.cbegin(), names.cend());
    QSet<QString> used;
    QStringList keys;
    keys.reserve(names.size());
    for (const QString& name : names) {
        QString key = name;
        if (used.contains(key)) {
            qint64 suffix = 2;
            do
                key = name + QStringLiteral("_%1").arg(suffix++);
            while (taken.contains(key));
            // Reserving the new key moves the next repeat on, as the suffix starts at 2 again for
            // each column: id, id, id gives id, id_2, id_3.
            taken.insert(key);
        }
        used.insert(key);
        keys.append(key);
    }
    return keys;
}

QBError QBExporter::fileError(const QSaveFile& file)
{
    return QBError::withDescription(QBApplicationIdentifier, file.error(), file.errorString());
}

std::unique_ptr<QSaveFile> QBExporter::openTarget(const QUrl& url, QBError* error)
{
    auto file = std::make_unique<QSaveFile>(url.isLocalFile() ? url.toLocalFile() : QString());
    if (!url.isLocalFile()) {
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier, QFileDevice::OpenError,
                                                   QStringLiteral("The export target is not a local file.")));
        return nullptr;
    }
    // QSaveFile writes to a temporary file beside the target, so dropping the returned object
    // without a commit leaves the target as it was.
    if (!file->open(QIODevice::WriteOnly)) {
        QBSetError(error, fileError(*file));
        return nullptr;
    }
    return file;
}

bool QBExporter::commitTarget(QSaveFile& file, QBError* error)
{
    // Puts the finished file in the target's place. It also fails when an earlier write to the
    // file failed.
    if (file.commit())
        return true;
    QBSetError(error, fileError(file));
    return false;
}

bool QBExporter::rowHasEveryColumn(const QVariantList& row, qsizetype columns, qint64 index, const QString& format,
                                   const QString& domain, int code, QBError* failure)
{
    // A longer row passes; exporters go by the column count and leave the surplus values alone.
    if (row.size() >= columns)
        return true;
    *failure = QBError::withDescription(domain, code,
                                        QStringLiteral("%1 export failed: row %2 has %3 values for %4 columns.")
                                            .arg(format, QString::number(index), QString::number(row.size()),
                                                 QString::number(columns)));
    return false;
}
