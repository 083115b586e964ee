/*
 * Writes rows as the text of one JSON array, collecting it in a string buffer that goes to a
 * QSaveFile piece by piece. exportData settles the header texts and a row source first; writeRows
 * then lets a feed push rows into its sink, which checks each row's length before appendRowObject
 * lays out its object. appendJSONValue picks the JSON form of a single cell. The target is
 * committed only after the closing bracket has been written, and a short row, a read error or a
 * failed write ends the export before that.
 */
#include "JSONExporter.h"

#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/Platform/QBSystemLog.h>
#include <QBCore/QBCoreConstants.h>

#include <QSaveFile>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

void appendJSONString(QString& out, const QString& text)
{
    out.append(QLatin1Char('"'));
    // The loop sees UTF-16 units, not whole characters. Both halves of a surrogate pair are above
    // 0x20 and fall to the default case one after the other, so the pair stays intact in the
    // output.
    for (const QChar character : text) {
        switch (character.unicode()) {
        case u'"':
            out.append(QLatin1String("\\\""));
            break;
        case u'\\':
            out.append(QLatin1String("\\\\"));
            break;
        case u'/':
            out.append(QLatin1String("\\/"));
            break;
        case u'\b':
            out.append(QLatin1String("\\b"));
            break;
        case u'\f':
            out.append(QLatin1String("\\f"));
            break;
        case u'\n':
            out.append(QLatin1String("\\n"));
            break;
        case u'\r':
            out.append(QLatin1String("\\r"));
            break;
        case u'\t':
            out.append(QLatin1String("\\t"));
            break;
        default:
            if (character.unicode() < 0x20)
                out.append(QStringLiteral("\\u%1").arg(uint(character.unicode()), 4, 16, QLatin1Char('0')));
            else
                out.append(character);
        }
    }
    out.append(QLatin1Char('"'));
}

// The order of the tests decides the form: null first, then bool, ready-made JSON and numbers, and
// whatever is left becomes a quoted string. Bool comes before the number test, so it is written as
// true or false whatever isNumber answers for it.
void appendJSONValue(QString& out, const QVariant& value)
{
    if (isQBNull(value)) {
        out.append(QLatin1String("null"));
        return;
    }
    if (value.metaType().id() == QMetaType::Bool) {
        out.append(value.toBool() ? QLatin1String("true") : QLatin1String("false"));
        return;
    }
    if (value.metaType() == QMetaType::fromType<MorrowJSONText>()) {
        // The text goes in without quotes or escaping, so whoever fills such a cell must supply
        // one complete JSON value.
        out.append(value.value<MorrowJSONText>().json);
        return;
    }
    if (QBVariant::isNumber(value)) {
        if (const std::optional<QString> text = QBVariant::numberText(value)) {
            out.append(*text);
            return;
        }
        // JSON has no NaN or infinity: their text keeps them, as the CSV and
        // XML exports write them; null would read back as SQL NULL.
        appendJSONString(out, QBVariant::toDisplayString(value));
        return;
    }
    appendJSONString(out, JSONExporter::displayForObject(value).toString());
}

// One member per column, in column order, under the column's unique key.
void appendRowObject(QString& out, const QVariantList& row, const QStringList& keys)
{
    const auto isMember = [](const QVariant& cell) { return cell.metaType() == QMetaType::fromType<MorrowJSONMember>(); };
    // The minimum bounds this scan only. The row.at(column) calls below need a cell for every key,
    // which the sink in writeRows checks before it calls here; cells beyond the keys are ignored.
    if (std::none_of(row.cbegin(), row.cbegin() + std::min(row.size(), keys.size()), isMember)) {
        out.append(QLatin1String("  {\n"));
        for (qsizetype column = 0; column < keys.size(); ++column) {
            if (column > 0)
                out.append(QLatin1String(",\n"));
            out.append(QLatin1String("    "));
            appendJSONString(out, keys.at(column));
            out.append(QLatin1String(" : "));
            appendJSONValue(out, row.at(column));
        }
        out.append(QLatin1String("\n  }"));
        return;
    }
    // A document's members by their places in it, the ones it lacks left out.
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(size_t(keys.size()));
    for (qsizetype column = 0; column < keys.size(); ++column) {
        const QVariant& cell = row.at(column);
        // A plain cell among members gets the highest place and so lands behind them. With places
        // 2, absent and 0 in columns 0 to 2 and a plain cell in column 3, the order written is
        // column 2, 0, 3.
        if (!isMember(cell))
            order.emplace_back(std::numeric_limits<qint64>::max(), column);
        else if (const MorrowJSONMember member = cell.value<MorrowJSONMember>(); !member.absent)
            order.emplace_back(member.place, column);
    }
    // The sort must be stable: plain cells all share one place, and only stability keeps them in
    // column order.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    out.append(QLatin1String("  {"));
    for (size_t at = 0; at < order.size(); ++at) {
        const qsizetype column = order[at].second;
        // The comma depends on the position in the sorted list, not on the column, since column 0
        // may be absent or come later.
        out.append(at == 0 ? QLatin1String("\n    ") : QLatin1String(",\n    "));
        appendJSONString(out, keys.at(column));
        out.append(QLatin1String(" : "));
        const QVariant& cell = row.at(column);
        // appendJSONValue has no case for the member wrapper, so the value inside is taken out
        // first.
        appendJSONValue(out, isMember(cell) ? cell.value<MorrowJSONMember>().value : cell);
    }
    out.append(order.empty() ? QLatin1String("\n\n  }") : QLatin1String("\n  }"));
}

} // namespace

QString JSONExporter::errorDomain()
{
    return QBApplicationIdentifier + QStringLiteral(".jsonexporter");
}

QVariant JSONExporter::displayForObject(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QString || QBVariant::isNumber(value))
        return value;
    return genericTextForm(value);
}

bool JSONExporter::exportData(const QVariantList& rows, const QVariantList& headers, const QUrl& url,
                              const ProgressBlock& progressBlock, QBError* error)
{
    // The headers are converted before writeRows opens a target, so a failure here leaves no file
    // behind.
    const std::optional<QStringList> headerStrings = headerTexts(headers);
    if (!headerStrings) {
        QBSetError(error, QBError::withDescription(errorDomain(), HeadersNotStrings,
                                                   QStringLiteral("JSON export failed: headers could not be converted to strings.")));
        return false;
    }
    const RowSource source = rowSource(rows, true);
    return writeSourceRows(source, *headerStrings, url, progressBlock, error);
}

bool JSONExporter::writeRows(const QStringList& headers, qint64 rowCount, const QUrl& url,
                             const ProgressBlock& progressBlock, QBError* error, const RowFeed& feed)
{
    // A QSaveFile takes the target's place only on commit; when it is destroyed uncommitted, what
    // was written is discarded.
    const std::unique_ptr<QSaveFile> file = openTarget(url, error);
    if (!file)
        return false;
    QBSystemLog::write(QStringLiteral("There are %1 headers.").arg(headers.size()));

    const QStringList keys = uniqueKeys(headers);
    QString out = QStringLiteral("[\n");
    bool written = true;
    // Written in pieces: the text of a large table never sits in memory whole.
    const auto writeOut = [&] {
        const QByteArray data = out.toUtf8();
        out.clear();
        // Once a write fails, written stays false and later calls write nothing more. The final
        // writeOut below therefore still reports a failure that happened in the middle of the
        // feed.
        written = written && file->write(data) == data.size();
        return written;
    };
    qint64 index = 0;
    QBError failure;
    const RowSink add = [&](const QVariantList& row) {
        // Returning false asks the feed to stop; the reason is kept in failure, apart from the
        // feed's own error.
        if (!rowHasEveryColumn(row, headers.size(), index, QStringLiteral("JSON"), errorDomain(), RowTooShort, &failure))
            return false;
        if (index > 0)
            out.append(QLatin1String(",\n"));
        appendRowObject(out, row, keys);
        // The index counts the rows before this one: of 200 rows the first reports 0 and the last
        // 99.5. A row count of zero or less reports 0 throughout.
        if (progressBlock)
            progressBlock(rowCount > 0 ? double(index) / double(rowCount) * 100.0 : 0.0, std::nullopt);
        ++index;
        // The buffer is flushed at 524288 UTF-16 units, and only after a whole row. A surrogate
        // pair is thus never split between two UTF-8 conversions, but one huge row can exceed the
        // limit.
        return out.size() < (1 << 19) || writeOut();
    };
    QBError readError;
    feed(add, &readError);
    // The error of a short row wins over a read error, because it is what made the sink stop the
    // feed.
    if (failure.isNull() && !readError.isNull())
        failure = readError;
    if (!failure.isNull()) {
        file->cancelWriting();
        QBSetError(error, failure);
        return false;
    }
    // Without any rows the file holds just the two brackets with an empty line between them, still
    // a valid empty array.
    out.append(QLatin1String("\n]"));
    if (!writeOut()) {
        QBSetError(error, fileError(*file));
        return false;
    }
    return commitTarget(*file, error);
}
