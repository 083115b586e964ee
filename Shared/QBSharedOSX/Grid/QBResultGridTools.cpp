/*
 * Helpers for a result grid: searching cells and column titles, building SQL from rows, choosing
 * an editor for a cell, and parsing or wording small texts. They keep no state between calls. The
 * searches and the UPDATE builder reach cell values through callbacks, so they work on row and
 * column numbers alone. The SQL builders leave quoting to the escaper or callbacks they are given.
 */
#include "Grid/QBResultGridTools.h"

#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowResultsForeignKeyModel.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBNull.h>

#include <QJsonDocument>
#include <QStringDecoder>

#include <limits>

namespace QBResultGridTools {

QString escapeName(const MorrowEscapingProtocol& escaper, const QString& name)
{
    return escaper.escapeObject(name);
}

QString escapePath(const MorrowEscapingProtocol& escaper, const QStringList& path)
{
    return escaper.escapeObjectPath(path);
}

bool doesEntryMatch(const QVariant& value, const QString& text)
{
    // NULL cells never match, so searching for "null" finds only cells whose text contains it.
    if (!value.isValid() || isQBNull(value))
        return false;
    if (value.metaType().id() != QMetaType::QString && !QBVariant::isNumber(value))
        return false;
    // An empty search text is contained in everything, so it matches every text or number cell.
    return QBVariant::toDisplayString(value).contains(text, Qt::CaseInsensitive);
}

// Tries the cells after the selection row by row, then starts again at the top. In a grid of 3
// rows and 4 columns with (1,3) selected, the first pass begins at (2,0) and the second covers
// rows 0 and 1, so the selected cell itself can be the answer.
std::optional<QBRowAndCol> searchForward(qint64 rows, qint64 columns, const std::optional<QBRowAndCol>& selected,
                                         const CellMatch& match, bool* wrapped)
{
    bool didWrap = false;
    qint64 startRow = 0;
    qint64 startColumn = 0;
    qint64 s = 0;
    if (selected) {
        const qint64 sr = selected->row();
        const qint64 sc = selected->col();
        s = sr;
        if (sr == rows - 1 && sc == columns - 1) {
            didWrap = true;
        } else if (sc + 1 <= columns - 1) {
            startRow = sr;
            startColumn = sc + 1;
        } else {
            startRow = sr + 1;
            startColumn = 0;
            if (startRow > rows - 1)
                didWrap = true;
        }
    }
    if (!didWrap) {
        for (qint64 row = startRow; row < rows; ++row) {
            for (qint64 column = row == startRow ? startColumn : 0; column < columns; ++column) {
                if (match(row, column)) {
                    if (wrapped)
                        *wrapped = false;
                    return QBRowAndCol(row, column);
                }
            }
        }
    }
    // Set before the second pass, so wrapped is also true when nothing is found at all.
    if (wrapped)
        *wrapped = true;
    // The whole selected row is included, even cells the first pass tried; the check against rows
    // matters when the selection lies beyond the grid's end.
    for (qint64 row = 0; row <= s && row < rows; ++row) {
        for (qint64 column = 0; column < columns; ++column) {
            if (match(row, column))
                return QBRowAndCol(row, column);
        }
    }
    return std::nullopt;
}

// Mirror of searchForward, but the second pass stops exactly at the selected cell. With 3 rows, 4
// columns and (1,2) selected, it tries (1,1) back to (0,0), then (2,3) back to (1,2).
std::optional<QBRowAndCol> searchBackwards(qint64 rows, qint64 columns, const std::optional<QBRowAndCol>& selected,
                                           const CellMatch& match, bool* wrapped)
{
    bool didWrap = false;
    qint64 startRow = rows - 1;
    qint64 startColumn = columns - 1;
    qint64 stopRow = rows - 1;
    qint64 stopColumn = columns - 1;
    if (selected) {
        stopRow = selected->row();
        stopColumn = selected->col();
        // Nothing precedes the first cell, so only the second pass runs.
        if (stopRow == 0 && stopColumn == 0) {
            didWrap = true;
        } else if (stopColumn > 0) {
            startRow = stopRow;
            startColumn = stopColumn - 1;
        } else {
            startRow = stopRow - 1;
            startColumn = columns - 1;
        }
    }
    if (!didWrap) {
        // A selected row past the end is cut to the last row, which then begins at its last column
        // because row no longer equals startRow.
        for (qint64 row = std::min(startRow, rows - 1); row >= 0; --row) {
            for (qint64 column = row == startRow ? startColumn : columns - 1; column >= 0; --column) {
                if (match(row, column)) {
                    if (wrapped)
                        *wrapped = false;
                    return QBRowAndCol(row, column);
                }
            }
        }
    }
    if (wrapped)
        *wrapped = true;
    for (qint64 row = rows - 1; row >= stopRow && row >= 0; --row) {
        const qint64 lowest = row == stopRow ? stopColumn : 0;
        for (qint64 column = columns - 1; column >= lowest; --column) {
            if (match(row, column))
                return QBRowAndCol(row, column);
        }
    }
    return std::nullopt;
}

// Finds the next or previous title containing the text, ignoring case. Unlike in the cell
// searches, wrapped must not be null, and it is written only when a title is found.
std::optional<qint64> searchColumns(const QStringList& names, const QString& text, bool forward, qint64 currentIndex,
                                    bool* wrapped)
{
    const qint64 n = names.size();
    // A negative index or the largest qint64 means no current column; testing this first also
    // keeps currentIndex + 1 from overflowing.
    const bool none = currentIndex < 0 || currentIndex == std::numeric_limits<qint64>::max();
    auto matches = [&](qint64 i) { return names[i].contains(text, Qt::CaseInsensitive); };
    if (forward) {
        const qint64 first = none ? 0 : currentIndex + 1;
        for (qint64 i = first; i < n; ++i) {
            if (matches(i)) {
                *wrapped = false;
                return i;
            }
        }
        // Runs up to and including the current column: with 5 names and current 2, the order is 3,
        // 4, then 0, 1, 2. The minimum keeps an index past the end within the list.
        for (qint64 i = 0; i < std::min(first, n); ++i) {
            if (matches(i)) {
                *wrapped = true;
                return i;
            }
        }
        return std::nullopt;
    }
    qint64 start = 0;
    bool firstPassWraps = false;
    // Beginning at the last name counts as wrapped, also when no column was current.
    if (none || currentIndex == 0 || currentIndex >= n) {
        start = n - 1;
        firstPassWraps = true;
    } else {
        start = currentIndex - 1;
    }
    for (qint64 i = start; i >= 0; --i) {
        if (matches(i)) {
            *wrapped = firstPassWraps;
            return i;
        }
    }
    // Covers what the first loop left out: with 5 names and current 2, that loop tries 1 and 0,
    // this one 4, 3 and 2.
    for (qint64 i = n - 1; i > start; --i) {
        if (matches(i)) {
            *wrapped = true;
            return i;
        }
    }
    return std::nullopt;
}

// Builds a SELECT for the rows a foreign key points to, using the row's values for the mapped
// columns. If no pair yields a term, the query has no WHERE and selects the whole target table.
QString foreignKeyQuery(const MorrowEscapingProtocol& escaper, const MorrowResultsForeignKeyModel& key,
                        const QStringList& headerTitles, const QVariantList& row)
{
    QString query = QStringLiteral("SELECT * FROM %1").arg(escapePath(escaper, key.targetTablePath()));
    QStringList terms;
    for (const auto& pair : key.columnMapping()) {
        if (!pair)
            continue;
        qsizetype position = -1;
        for (qsizetype i = 0; i < headerTitles.size(); ++i) {
            // Titles are compared without case, and the first of several equal ones supplies the
            // value.
            if (headerTitles[i].compare(pair->localColumn(), Qt::CaseInsensitive) == 0) {
                position = i;
                break;
            }
        }
        if (position < 0)
            continue;
        const QVariant value = position < row.size() ? row[position] : QVariant();
        const QString name = escapeName(escaper, pair->targetColumn());
        // In SQL a comparison with = NULL is never true, so NULL needs IS NULL. A row shorter than
        // the titles ends up here too.
        if (!value.isValid() || isQBNull(value)) {
            terms.append(QStringLiteral("%1 IS NULL").arg(name));
        } else if (value.metaType().id() == QMetaType::QString) {
            // A text that reads NULL is still a text here.
            terms.append(QStringLiteral("%1 = %2").arg(name, escaper.escapeStringLiteral(value.toString())));
        } else {
            terms.append(QStringLiteral("%1 = %2").arg(name, escaper.escapeColumnValue(value)));
        }
    }
    if (!terms.isEmpty())
        query += QStringLiteral(" WHERE %1").arg(terms.join(QStringLiteral(" AND ")));
    return query;
}

// Looks only at the outer characters and parses nothing: "{x}" passes, while "{} " with a trailing
// space doesn't.
bool isJSONLike(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QString)
        return false;
    const QString text = value.toString();
    return text.size() >= 2 && ((text.startsWith(u'{') && text.endsWith(u'}')) ||
                                (text.startsWith(u'[') && text.endsWith(u']')));
}

bool isXMLLike(const QVariant& value)
{
    if (value.metaType().id() != QMetaType::QString)
        return false;
    const QString text = value.toString();
    return text.size() >= 2 && text.startsWith(u'<') && text.endsWith(u'>');
}

bool wantsDisclosureButton(qint64 t, const QVariant& value)
{
    switch (t) {
    case MorrowGridDataTypeText:
    case MorrowGridDataTypeDateTime:
    case MorrowGridDataTypeJSON:
    case MorrowGridDataTypeEnum:
    case 12:
    case MorrowGridDataTypeImage:
    case MorrowGridDataTypePDF:
        return true;
    // Only for this type does the value decide; the other cases go by type alone.
    case MorrowGridDataTypeOther:
        return isJSONLike(value);
    default:
        return false;
    }
}

// Picks the editor for a cell and, for the text editor, prepares its content and highlighter.
// Content is examined only for the Other and Text types, so an enum cell holding "[a]" still gets
// the enum editor.
DisclosureChoice disclosureChoice(qint64 t, const QVariant& v)
{
    DisclosureChoice choice;
    const bool textual = t == MorrowGridDataTypeOther || t == MorrowGridDataTypeText;
    bool json = t == MorrowGridDataTypeJSON || (textual && isJSONLike(v));
    const bool xml = t == MorrowGridDataTypeXML || (textual && isXMLLike(v));
    if (json || xml || t == MorrowGridDataTypeText || t == MorrowGridDataTypeJSON || t == 12) {
        choice.editor = DisclosureEditor::Text;
        if (!v.isValid() || isQBNull(v)) {
            choice.text = QString();
        } else if (v.metaType().id() == QMetaType::QByteArray) {
            const QByteArray bytes = v.toByteArray();
            QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString text = decoder.decode(bytes);
            // Bytes that aren't valid UTF-8 are shown as Base64, so a lone byte FF becomes "/w==".
            // hasError() means something only after the decoded data has been turned into a
            // QString above.
            choice.text = decoder.hasError() ? QString::fromLatin1(bytes.toBase64()) : text;
        } else if (v.metaType().id() == QMetaType::QString) {
            choice.text = v.toString();
        } else if (v.metaType().id() == QMetaType::QVariantMap || v.metaType().id() == QMetaType::QVariantList) {
            const QJsonDocument document = QJsonDocument::fromVariant(v);
            choice.text = QString::fromUtf8(document.toJson(QJsonDocument::Indented));
            // The earlier JSON check recognises only strings, so a map or list in a text column
            // must set the flag here to be highlighted.
            json = true;
        }
        choice.highlighter = xml ? DisclosureHighlighter::XML
                                 : (json ? DisclosureHighlighter::JSON : DisclosureHighlighter::None);
        return choice;
    }
    switch (t) {
    case MorrowGridDataTypeEnum:
        choice.editor = DisclosureEditor::Enum;
        break;
    case MorrowGridDataTypeDateTime:
        choice.editor = DisclosureEditor::DateTime;
        break;
    case MorrowGridDataTypeImage:
    case MorrowGridDataTypePDF:
        choice.editor = DisclosureEditor::Image;
        break;
    default:
        break;
    }
    return choice;
}

std::optional<QDateTime> dateFromCellText(const QString& text)
{
    QString whole = text;
    // Cuts from the last dot on, dropping the fraction and anything behind it: "2024-05-01
    // 10:20:30.123+02" becomes "2024-05-01 10:20:30". An offset without a fraction stays and fits
    // none of the formats.
    const qsizetype dot = whole.lastIndexOf(u'.');
    if (dot >= 0)
        whole = whole.left(dot);
    whole = whole.trimmed();
    for (const QString& format : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-ddTHH:mm:ss"),
                                  QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd")}) {
        const QDateTime date = QDateTime::fromString(whole, format);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

// Writes one UPDATE per run of cells in the same row. Cells must arrive grouped by row: rows 0, 0,
// 3 give two statements, but 0, 3, 0 give three.
QString updateStatements(const UpdateCopyInput& in)
{
    QStringList output;
    QStringList setTerms;
    std::optional<qint64> currentRow;
    auto statementFor = [&](qint64 row) {
        std::set<quint64> keys;
        // Without key columns, every column goes into the WHERE to identify the row.
        if (in.keyColumns && !in.keyColumns->empty())
            keys = *in.keyColumns;
        else
            for (qsizetype i = 0; i < in.columnNames.size(); ++i)
                keys.insert(quint64(i));
        // The WHERE uses stored values while the SET terms use shown ones, so an edited key cell
        // still addresses the row by its stored key.
        const QVariantList stored = in.storedRow(row);
        QStringList whereTerms;
        for (quint64 key : keys) {
            const QVariant value = qsizetype(key) < stored.size() ? stored[qsizetype(key)] : QVariant();
            whereTerms.append(in.clause(value, in.columnNames.value(qsizetype(key)), false));
        }
        // All three texts go into one arg() call, so a "%2" inside a cell value isn't taken for a
        // placeholder.
        output.append(QStringLiteral("UPDATE %1 SET %2 WHERE %3;")
                          .arg(in.tableName, setTerms.join(QStringLiteral(", ")),
                               whereTerms.join(QStringLiteral(" AND "))));
        setTerms.clear();
    };
    for (const QBRowAndCol& cell : in.cells) {
        const QString name = in.headerTitles.value(cell.col());
        // The finished row is written before the new cell's term is added, otherwise that term
        // would land in the wrong statement.
        if (currentRow && *currentRow != cell.row() && !setTerms.isEmpty())
            statementFor(*currentRow);
        const QVariant value = in.shownValue(cell.row(), cell.col());
        if (value.isValid())
            setTerms.append(in.clause(value, name, true));
        else
            setTerms.append(QStringLiteral("%1 = NULL").arg(in.escapeName(name)));
        currentRow = cell.row();
    }
    // The last row has no following cell to trigger its statement. Without cells the result is an
    // empty string.
    if (currentRow && !setTerms.isEmpty())
        statementFor(*currentRow);
    return output.join(QStringLiteral("\r\n"));
}

QString recordCountText(qint64 rows)
{
    // Only exactly 1 is singular: 1 gives "1 record." and 0 gives "0 records."
    return QStringLiteral("%1 record%2.").arg(rows).arg(rows == 1 ? QString() : QStringLiteral("s"));
}

} // namespace QBResultGridTools
