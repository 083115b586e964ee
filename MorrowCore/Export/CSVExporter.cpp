#include "CSVExporter.h"

#include <QBCore/CSV/QBCSVWriter.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Platform/QBSystemLog.h>
#include "Preferences/QBNumberFormatter.h"
#include <QBCore/QBCoreConstants.h>

#include <QFileInfo>

#include <algorithm>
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

} // namespace

QString CSVExporter::errorDomain()
{
    return QBApplicationIdentifier + QStringLiteral(".csvexporter");
}

QString CSVExporter::prepareField(const QVariant& value, QChar separator, QChar qualifier)
{
    return QBCSVWriter::prepareField(QBExporter::genericTextForm(value), separator, qualifier);
}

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
    if (m_separator.isSurrogate() || m_qualifier.isSurrogate()) {
        QBSetError(error, csvError(InvalidCharacter,
                                   QStringLiteral("CSV export failed: the separator and the qualifier must each be one "
                                                  "whole character.")));
        return false;
    }
    const qsizetype rowCount = source.count();
    const qsizetype columnCount = headerStrings->size();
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
    bool written = true;
    const bool anyHeader = std::any_of(headerStrings->cbegin(), headerStrings->cend(),
                                       [](const QString& header) { return !header.isEmpty(); });
    if (m_includeHeaders && anyHeader) {
        for (const QString& header : *headerStrings)
            writer.addField(header);
        written = writer.endLine();
    }

    const QBNumberFormatter* formatter = m_numberFormatter.get();
    for (qsizetype rowIndex = 0; rowIndex < rowCount && written; ++rowIndex) {
        const QVariantList row = source.row(rowIndex);
        const qsizetype available = std::min(row.size(), columnCount);
        for (qsizetype column = 0; column < columnCount; ++column) {
            if (column >= available) {
                writer.addRawField(m_nullString);
                continue;
            }
            const QVariant& value = row.at(column);
            const int type = value.metaType().id();
            if (type == QMetaType::QString) {
                writer.addField(*static_cast<const QString*>(value.constData()));
            } else if (type == QMetaType::Nullptr) {
                writer.addRawField(m_nullString);
            } else if (QBVariant::isNumber(value)) {
                QString text = formatter ? formattedNumber(*formatter, value) : QString();
                writer.addField(text.isEmpty() ? numberText(value) : text);
            } else {
                writer.addField(genericTextForm(value));
            }
        }
        written = writer.endLine();
        if (written && progressBlock)
            progressBlock(double(rowIndex) / double(rowCount) * 100.0, std::nullopt);
    }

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
        QStringLiteral("CSVExporter has finished exporting %1 rows and %2 columns.").arg(rowCount).arg(columnCount));
    return true;
}
