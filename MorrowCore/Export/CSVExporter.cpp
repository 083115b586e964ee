#include "CSVExporter.h"

#include <QBCore/CSV/QBCSVWriter.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Platform/QBSystemLog.h>
#include "Export/MorrowExportRowStream.h"
#include "Preferences/QBNumberFormatter.h"
#include <QBCore/QBCoreConstants.h>

#include <QFileInfo>

#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <QSaveFile>
#include <QUrl>

namespace {

QBError csvError(qint64 code, const QString& description)
{
    return QBError::withDescription(CSVExporter::errorDomain(), code, description);
}

// Integers go through the formatter's integer form, floating point its
// decimal one; a decimal keeps every digit.
QString formattedNumber(const QBNumberFormatter& formatter, const QVariant& value)
{
    switch (QBVariant::numberKind(value)) {
    case QBVariant::NumberKind::Floating:
        return formatter.stringFromNumber(value.toDouble());
    case QBVariant::NumberKind::Unsigned:
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return formatter.stringFromNumber(value.toDouble());
        return formatter.stringFromNumber(value.toLongLong());
    case QBVariant::NumberKind::Decimal:
        return formatter.stringFromDecimal(value.value<QBDecimal>());
    default:
        return formatter.stringFromNumber(value.toLongLong());
    }
}

// The text QBVariant::numberText gives a finite double, without making a
// QString; answers the end. The buffer holds 32 bytes.
char* shortestDoubleText(char* out, double value)
{
    if (value == 0) {
        char* at = out;
        if (std::signbit(value))
            *at++ = '-';
        *at = '0';
        return at + 1;
    }
    char* const end = std::to_chars(out, out + 32, value).ptr;
    char* const digits = out + (*out == '-' ? 1 : 0);
    const qsizetype width = end - digits;
    if (width <= 15 || std::memchr(digits, '.', size_t(width)) || std::memchr(digits, 'e', size_t(width)))
        return end;
    // A large whole number: to_chars spells its exact digits, Qt the shortest
    // ones followed by zeros.
    char scientific[32];
    const char* const scientificEnd =
        std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value), std::chars_format::scientific).ptr;
    qsizetype count = 0;
    for (const char* digit = scientific; digit < scientificEnd && *digit != 'e'; ++digit) {
        if (*digit != '.')
            digits[count++] = *digit;
    }
    std::memset(digits + count, '0', size_t(width - count));
    return end;
}

// Writes one cell of a result-set row the way the QVariant path would write
// the value it decodes to; false when the cell needs that path.
bool addCell(QBCSVWriter& writer, const QBDatabaseResultSetRow::CellView& cell, const QString& nullString,
             bool plainNumbers)
{
    using Kind = QBDatabaseResultSetRow::CellView::Kind;
    char buffer[48];
    switch (cell.kind) {
    case Kind::Null:
        writer.addRawField(nullString);
        return true;
    case Kind::Text:
        return writer.addAsciiField(cell.data, cell.size);
    case Kind::NullText:
        writer.addField(QStringView());
        return true;
    case Kind::Signed:
        if (!plainNumbers)
            return false;
        return writer.addAsciiField(buffer, std::to_chars(buffer, buffer + sizeof buffer, cell.signedValue).ptr - buffer);
    case Kind::Unsigned:
        if (!plainNumbers)
            return false;
        return writer.addAsciiField(buffer,
                                    std::to_chars(buffer, buffer + sizeof buffer, cell.unsignedValue).ptr - buffer);
    case Kind::Double:
        // NaN and the infinities keep Qt's words, on the QVariant path.
        if (!plainNumbers || !std::isfinite(cell.doubleValue))
            return false;
        return writer.addAsciiField(buffer, shortestDoubleText(buffer, cell.doubleValue) - buffer);
    case Kind::Bool:
        if (!plainNumbers)
            return false;
        return writer.addAsciiField(cell.boolValue ? "1" : "0", 1);
    case Kind::Bytes:
    case Kind::NullBytes: {
        QByteArray hex;
        hex.reserve(2 + cell.size * 2);
        hex.append("0x", 2);
        hex.append(QByteArray::fromRawData(cell.data, cell.size).toHex().toUpper());
        return writer.addAsciiField(hex.constData(), hex.size());
    }
    case Kind::Decimal:
        // The kept text is the value's display form.
        if (!plainNumbers)
            return false;
        return writer.addAsciiField(cell.data, cell.size);
    case Kind::Other:
        return false;
    }
    return false;
}

} // namespace

QString CSVExporter::errorDomain()
{
    return QBApplicationIdentifier + QStringLiteral(".csvexporter");
}

QString CSVExporter::prepareField(const QVariant& value, QChar separator, QChar qualifier)
{
    return QBCSVWriter::prepareField(QBExporter::genericTextForm(value), separator, qualifier);
}

// Writes the rows of one export line by line and reports progress in whole
// percents (a progress call per row of a million costs more than the row).
class CSVExporter::RowWriter {
public:
    RowWriter(QBCSVWriter& writer, const QString& nullString, const QBNumberFormatter* formatter, qsizetype columnCount,
                 qint64 rowCount, const QBExporter::ProgressBlock& progressBlock)
        : m_writer(writer), m_nullString(nullString), m_formatter(formatter), m_columnCount(columnCount),
          m_rowCount(rowCount), m_progressBlock(progressBlock)
    {
    }

    void addValue(const QVariant& value)
    {
        const int type = value.metaType().id();
        if (type == QMetaType::QString) {
            m_writer.addField(*static_cast<const QString*>(value.constData()));
        } else if (type == QMetaType::Nullptr) {
            m_writer.addRawField(m_nullString);
        } else if (QBVariant::isNumber(value)) {
            QString text = m_formatter ? formattedNumber(*m_formatter, value) : QString();
            m_writer.addField(text.isEmpty() ? QBVariant::toDisplayString(value) : text);
        } else {
            m_writer.addField(QBExporter::genericTextForm(value));
        }
    }
    // A row shorter than the headers gets NULL for its missing values.
    void addListRow(const QVariantList& row)
    {
        const qsizetype available = std::min(row.size(), m_columnCount);
        for (qsizetype column = 0; column < m_columnCount; ++column) {
            if (column >= available)
                m_writer.addRawField(m_nullString);
            else
                addValue(row.at(column));
        }
    }
    // Result-set rows are read in place; a cell only becomes a QVariant when
    // it needs the general path.
    void addResultSetRow(const QBDatabaseResultSetRow& row)
    {
        const qsizetype available = std::min(row.size(), qint64(m_columnCount));
        for (qsizetype column = 0; column < m_columnCount; ++column) {
            if (column >= available) {
                m_writer.addRawField(m_nullString);
                continue;
            }
            if (!addCell(m_writer, row.cellViewAt(column), m_nullString, m_formatter == nullptr))
                addValue(row.objectAtIndex(column));
        }
    }
    bool endRow()
    {
        if (!m_writer.endLine())
            return false;
        if (m_progressBlock && m_rowCount > 0) {
            const double percent = double(m_rowIndex) / double(m_rowCount) * 100.0;
            if (qint64(percent) > m_lastPercent) {
                m_lastPercent = qint64(percent);
                m_progressBlock(percent, std::nullopt);
            }
        }
        ++m_rowIndex;
        return true;
    }
    qint64 rowsWritten() const { return m_rowIndex; }
    // Lines made elsewhere; rows is how many rows the lines so far hold.
    bool addLines(const char* text, qsizetype size, qint64 rows)
    {
        if (!m_writer.addLines(text, size))
            return false;
        m_rowIndex = rows;
        if (m_progressBlock && m_rowCount > 0) {
            const double percent = double(rows) / double(m_rowCount) * 100.0;
            if (qint64(percent) > m_lastPercent) {
                m_lastPercent = qint64(percent);
                m_progressBlock(percent, std::nullopt);
            }
        }
        return true;
    }
    QBCSVWriter& writer() { return m_writer; }

private:
    QBCSVWriter& m_writer;
    const QString& m_nullString;
    const QBNumberFormatter* m_formatter;
    qsizetype m_columnCount;
    qint64 m_rowCount;
    const QBExporter::ProgressBlock& m_progressBlock;
    qint64 m_rowIndex = 0;
    qint64 m_lastPercent = -1;
};

bool CSVExporter::exportData(const QVariantList& rows, const QVariantList& headers, const QUrl& url,
                             const ProgressBlock& progressBlock, QBError* error)
{
    const std::optional<QStringList> headerStrings = headerTexts(headers);
    if (!headerStrings) {
        QBSetError(error, csvError(HeadersNotStrings,
                                   QStringLiteral("CSV export failed: headers could not be converted to strings.")));
        return false;
    }
    const RowSource source = rowSource(rows, true);
    if (!rows.isEmpty() && source.count() == 0) {
        QBSetError(error, csvError(RowsInUnexpectedFormat,
                                   QStringLiteral("CSV export failed: data rows are in an unexpected format.")));
        return false;
    }
    const qsizetype rowCount = source.count();
    const QMetaType rowType = QMetaType::fromType<QBDatabaseResultSetRowPtr>();
    return writeFile(*headerStrings, rowCount, url, progressBlock, error, [&](RowWriter& out, QBError*) {
        for (qsizetype rowIndex = 0; rowIndex < rowCount; ++rowIndex) {
            if (!source.elementsAreLists) {
                const QVariant& element = rows.at(source.rowPositions.at(rowIndex));
                Q_ASSERT(element.metaType() == rowType);
                out.addResultSetRow(**static_cast<const QBDatabaseResultSetRowPtr*>(element.constData()));
            } else {
                out.addListRow(*static_cast<const QVariantList*>(rows.at(rowIndex).constData()));
            }
            if (!out.endRow())
                return false;
        }
        return true;
    });
}

bool CSVExporter::exportBatches(const BatchSource& next, const QStringList& headers, qint64 rowCount, const QUrl& url,
                                const ProgressBlock& progressBlock, QBError* error)
{
    return writeFile(headers, rowCount, url, progressBlock, error, [&](RowWriter& out, QBError* readError) {
        return forEachBatchedRow(next, readError, [&out](const QVariantList& row) {
            out.addListRow(row);
            return out.endRow();
        });
    });
}

bool CSVExporter::exportRowBatches(const RowBatchSource& next, const QStringList& headers, qint64 rowCount,
                                   const QUrl& url, const ProgressBlock& progressBlock, QBError* error)
{
    return writeFile(headers, rowCount, url, progressBlock, error, [&](RowWriter& out, QBError* readError) {
        QList<QBDatabaseResultSetRowPtr> batch;
        while (true) {
            batch.clear();
            if (!next(&batch, readError))
                return readError->isNull();
            for (const QBDatabaseResultSetRowPtr& row : std::as_const(batch)) {
                if (!row)
                    continue;
                out.addResultSetRow(*row);
                if (!out.endRow())
                    return false;
            }
        }
    });
}

std::optional<MorrowDatabaseClient::CSVCopyFormat> CSVExporter::copyFormat() const
{
    if (m_numberFormatter || m_separator.unicode() >= 0x80 || m_qualifier.unicode() >= 0x80)
        return std::nullopt;
    return MorrowDatabaseClient::CSVCopyFormat{m_separator, m_qualifier, m_nullString};
}

std::optional<bool> CSVExporter::exportCopiedLines(const CopiedLinesSource& source, qint64 rowCount, const QUrl& url,
                                                   const ProgressBlock& progressBlock, QBError* error)
{
    bool unsupported = false;
    // The header is written once the names are known, as writeFile writes it.
    const bool written = writeFile({}, rowCount, url, progressBlock, error, [&](RowWriter& out, QBError* readError) {
        bool lineWritten = true;
        const std::optional<bool> copied = source(
            [&](const QStringList& names) {
                const bool anyHeader =
                    std::any_of(names.cbegin(), names.cend(), [](const QString& name) { return !name.isEmpty(); });
                if (!m_includeHeaders || !anyHeader)
                    return;
                for (const QString& name : names)
                    out.writer().addField(name);
                lineWritten = out.writer().endLine();
            },
            [&](const char* text, qsizetype size, qint64 rows) {
                lineWritten = lineWritten && out.addLines(text, size, rows);
                return lineWritten;
            },
            readError);
        if (!copied) {
            // Nothing was written: the target is dropped, and the caller reads the rows.
            unsupported = true;
            QBSetError(readError, csvError(0, QStringLiteral("The rows cannot be copied as CSV.")));
            return false;
        }
        // Stopped by the lines block: the target is dropped as after a failed read.
        if (!*copied && lineWritten && readError->isNull())
            QBSetError(readError, MorrowExportRowStream::stoppedError());
        return *copied && lineWritten;
    });
    if (unsupported)
        return std::nullopt;
    return written;
}

bool CSVExporter::writeFile(const QStringList& headers, qint64 rowCount, const QUrl& url,
                            const ProgressBlock& progressBlock, QBError* error,
                            const std::function<bool(RowWriter&, QBError*)>& writeRows)
{
    if (m_separator.isSurrogate() || m_qualifier.isSurrogate()) {
        QBSetError(error, csvError(InvalidCharacter,
                                   QStringLiteral("CSV export failed: the separator and the qualifier must each be one "
                                                  "whole character.")));
        return false;
    }
    const qsizetype columnCount = headers.size();
    QBSystemLog::write(QStringLiteral("CSVExporter is going to export %1 rows and %2 columns.").arg(rowCount).arg(columnCount));

    if (url.isLocalFile() && QFileInfo::exists(url.toLocalFile()))
        QBSystemLog::write(QStringLiteral("CSVExporter - file exists. Going to remove it."));
    QBError openError;
    const std::unique_ptr<QSaveFile> file = openTarget(url, &openError);
    if (!file) {
        QBSystemLog::write(QStringLiteral("Unable to open file (%1) for export. Error: %2")
                               .arg(url.toString(), openError.localizedDescription()));
        QBLogHelper::sharedInstance().logError(openError, QVariantMap{{QStringLiteral("targetPath"), url}});
        QBSetError(error, openError);
        return false;
    }

    QBCSVWriter writer(file.get(), m_separator, m_qualifier);
    // Large blocks: one write per line costs more than the text itself.
    writer.setBlockSize(1 << 20);
    bool written = true;
    const bool anyHeader = std::any_of(headers.cbegin(), headers.cend(), [](const QString& header) { return !header.isEmpty(); });
    if (m_includeHeaders && anyHeader) {
        for (const QString& header : headers)
            writer.addField(header);
        written = writer.endLine();
    }
    RowWriter out(writer, m_nullString, m_numberFormatter.get(), columnCount, rowCount, progressBlock);
    QBError readError;
    if (written)
        written = writeRows(out, &readError);
    if (!readError.isNull()) {
        // The rows could not be read: the target stays as it was.
        file->cancelWriting();
        QBSetError(error, readError);
        return false;
    }
    if (written)
        written = writer.flush();

    QBError writeError;
    if (!written)
        writeError = fileError(*file);
    if (written && !commitTarget(*file, &writeError))
        written = false;
    if (!written) {
        QBSystemLog::write(QStringLiteral("Unable to write file (%1) for export. Error: %2")
                               .arg(url.toString(), writeError.localizedDescription()));
        QBLogHelper::sharedInstance().logError(writeError, QVariantMap{{QStringLiteral("targetPath"), url}});
        QBSetError(error, writeError);
        return false;
    }
    QBSystemLog::write(
        QStringLiteral("CSVExporter has finished exporting %1 rows and %2 columns.").arg(out.rowsWritten()).arg(columnCount));
    return true;
}
