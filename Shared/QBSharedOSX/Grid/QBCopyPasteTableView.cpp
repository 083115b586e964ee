/*
 * Turns the selected cells of a table into clipboard text in several forms: delimited, bordered or
 * markdown table, and SQL inserts. The instance methods read the selection and ask the delegate
 * for values, while static functions build the text from a cell list and a value callback, so the
 * formatting can run away from the view. Delimited copies above a size limit take a snapshot of
 * the values on the main thread, format it on a worker queue, and return to the main thread for
 * the clipboard and the progress sheet. The formatters expect the cells of a row to stand next to
 * each other in the list, since a change of row number is what starts a new line.
 */
#include "Grid/QBCopyPasteTableView.h"

#include "Sheets/QBProgressWindowController.h"

#include <MorrowCore/Export/QBExporter.h>
#include <MorrowCore/Grid/SQLCopyAsInsertHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Schema/QBDefaultValue.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Extensions/StringTrimmingAdditions.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBNull.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QPointer>
#include <QSet>
#include <QTemporaryFile>

#include <map>

QBCopyPasteTableViewDelegate::~QBCopyPasteTableViewDelegate() = default;

// The identifier must be the column index written as a decimal number; it is parsed and passed to
// the index-based call that delegates implement.
QVariant QBCopyPasteTableViewDelegate::tableViewRawValueForTableColumn(QBCopyPasteTableView* table,
                                                                       const QString& columnIdentifier, quint64 row)
{
    return tableViewRawValueForTableColumnIndex(table, columnIdentifier.toLongLong(), row);
}

QBCopyPasteTableView::QBCopyPasteTableView(QWidget* parent) : QBSpreadSheetTable(parent) {}

QBCopyPasteTableView::~QBCopyPasteTableView() = default;

// Invalid values give an empty string and null markers give NULL. The markers are tested before
// the general conversion because they are not ordinary data. delimitedText catches invalid values
// itself and writes NULL for them.
QString QBCopyPasteTableView::valueText(const QVariant& value)
{
    if (!value.isValid())
        return QString();
    if (isQBNull(value))
        return QStringLiteral("NULL");
    if (isQBDefaultValue(value))
        return QStringLiteral("DEFAULT");
    return QBExporter::genericTextForm(value);
}

// With quote off the text passes through unchanged, even if it holds the separator. With a comma
// and a double quote as the marks, a,"b" becomes "a,""b""", and plain text such as abc stays bare.
QString QBCopyPasteTableView::csvField(const QString& text, QChar separator, QChar qualifier, bool quote)
{
    if (!quote)
        return text;
    bool enclose = false;
    for (QChar c : text) {
        if (c == separator || c == qualifier || QBString::isLineBreak(c.unicode())) {
            enclose = true;
            break;
        }
    }
    if (!enclose)
        return text;
    QString doubled = text;
    // The inner qualifiers are doubled before the outer pair is added; the other order would
    // double the enclosing ones as well.
    doubled.replace(qualifier, QString(2, qualifier));
    return qualifier + doubled + qualifier;
}

// Collects the cells of one row, writes them as a line when the row number changes, and reads the
// finished file back as one string. An empty cell list gives an empty text, whereas a file error
// gives nullopt, so callers can tell the two apart.
std::optional<QString> QBCopyPasteTableView::delimitedText(const QList<QBRowAndCol>& cells, const RawValueBlock& value,
                                                           const QStringList& titles, bool headers, QChar separator,
                                                           QChar qualifier, bool quote,
                                                           const ProgressBlock& progressBlock)
{
    // The file is removed when this object goes out of scope, on the early returns too.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/XXXXXX.tmp"));
    if (!file.open())
        return std::nullopt;
    bool written = false;
    bool failed = false;
    // Holds the titles of the last header written. It starts unset, so the first row gets a header
    // whenever headers are on.
    std::optional<QSet<QString>> lastHeader;
    auto writeLine = [&](const QStringList& fields) {
        QStringList out;
        out.reserve(fields.size());
        for (const QString& field : fields)
            out.append(csvField(field, separator, qualifier, quote));
        const QByteArray bytes = (out.join(separator) + u'\n').toUtf8();
        // A failed write is only noted here. The cell loop stops on the flag, and the whole text
        // is dropped at the end instead of being returned incomplete.
        if (file.write(bytes) != bytes.size())
            failed = true;
        written = true;
    };
    QStringList values;
    QStringList rowTitles;
    auto flush = [&] {
        if (values.isEmpty())
            return;
        if (headers) {
            // Rows may have different columns selected, so a header is repeated when the set of
            // titles changes. Rows with A and B, again A and B, then only A give a header A,B, two
            // lines, a blank line, a header A and one line. Being a set, it ignores order and
            // repeated titles.
            const QSet<QString> set(rowTitles.begin(), rowTitles.end());
            if (!lastHeader || *lastHeader != set) {
                // The blank line separates blocks, so none is written before the first header.
                if (written) {
                    if (file.write("\n") != 1)
                        failed = true;
                }
                writeLine(rowTitles);
                lastHeader = set;
            }
        }
        writeLine(values);
        values.clear();
        rowTitles.clear();
    };
    const qsizetype total = cells.size();
    double lastReported = -1;
    std::optional<qint64> currentRow;
    for (qsizetype i = 0; i < total && !failed; ++i) {
        const QBRowAndCol& cell = cells[i];
        if (progressBlock) {
            const double percent = double(i) / double(total) * 100.0;
            // Limits the calls to steps of more than 0.05 percent, which for 1,000,000 cells is
            // about one call per 500 cells. Starting from -1 makes the first cell report 0
            // percent.
            if (percent > lastReported + 0.05) {
                progressBlock(percent, std::nullopt);
                lastReported = percent;
            }
        }
        // The previous row is written before this cell is collected; otherwise its first value
        // would land on the line before.
        if (currentRow && *currentRow != cell.row())
            flush();
        currentRow = cell.row();
        const QVariant v = value(cell.row(), cell.col());
        values.append(v.isValid() && !isQBNull(v) ? valueText(v) : QStringLiteral("NULL"));
        // value() gives an empty title for a column beyond the list, so values and titles keep the
        // same length.
        rowTitles.append(titles.value(cell.col()));
    }
    // No change of row follows the last cell, so the last row has to be written here.
    flush();
    // Buffered bytes must reach the file, and the position must return to the start, before
    // readAll can see the whole text. The newline written after the last row is then trimmed off.
    if (failed || !file.flush() || !file.seek(0))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return QString::fromUtf8(bytes).trimmed();
}

// Works in two passes: the first fills a grid and finds the widest text per column, the second
// prints it. Lines end in CR LF. Markdown output has no outer borders and no padding.
QString QBCopyPasteTableView::formattedText(const QList<QBRowAndCol>& cells, const InsertValueBlock& value,
                                            const QStringList& titles, bool headers, bool markdown)
{
    // The map sorts the selected columns and drops repeats, then gives each its place in the
    // output. If columns 5 and 2 are selected, 2 gets place 0 and 5 gets place 1, whatever the
    // selection order.
    std::map<qint64, qsizetype> positions;
    for (const QBRowAndCol& cell : cells)
        positions.emplace(cell.col(), 0);
    QList<qint64> columns;
    for (auto& [column, position] : positions) {
        position = columns.size();
        columns.append(column);
    }
    QList<qsizetype> widths;
    QStringList titleLine;
    for (qint64 column : columns) {
        titleLine.append(titles.value(column));
        // A width counts the text plus one space on either side. A title of 2 characters starts at
        // 4, and a value of 4 characters raises it to 6.
        widths.append(titles.value(column).size() + 2);
    }
    QList<QStringList> lines{titleLine};
    std::optional<qint64> currentRow;
    for (const QBRowAndCol& cell : cells) {
        if (!currentRow || *currentRow != cell.row()) {
            // A new line starts with empty fields, so a column not selected in this row stays
            // blank, while a selected cell without a value shows NULL.
            lines.append(QStringList(columns.size(), QString()));
            currentRow = cell.row();
        }
        const std::optional<QString> text = value(cell.row(), cell.col());
        const QString field = text ? *text : QStringLiteral("NULL");
        const qsizetype position = positions[cell.col()];
        lines.last()[position] = field;
        widths[position] = std::max(widths[position], field.size() + 2);
    }
    const QString crlf = QStringLiteral("\r\n");
    QString out;
    QString border = QStringLiteral("+");
    // Width 4 gives +----+ here, and the same column prints as a bar, a space, 2 padded characters
    // and a space, so the next bar falls under the plus sign.
    for (qsizetype width : widths)
        border += QString(width, u'-') + u'+';
    if (!markdown)
        out += border + crlf;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        for (qsizetype c = 0; c < columns.size(); ++c) {
            const QString& field = lines[i][c];
            out += QStringLiteral("| ");
            out += markdown ? field : field.leftJustified(widths[c] - 2, u' ');
            out += u' ';
        }
        out += u'|' + crlf;
        if (i == 0 && headers) {
            if (markdown) {
                out += u'|';
                for (qsizetype c = 0; c < columns.size(); ++c)
                    out += QStringLiteral(" --- |");
                out += crlf;
            } else {
                out += border + crlf;
            }
        }
    }
    if (!markdown)
        out += border;
    return out.trimmed();
}

// Passes the cells to the insert helper with value callbacks in row, column order. When no name
// escaper is given, names go in unchanged.
QString QBCopyPasteTableView::insertStatements(const QList<QBRowAndCol>& cells, const InsertValueBlock& value,
                                               const QStringList& titles, const QString& tableName,
                                               const std::function<QString(const QString&)>& escapeNameBlock)
{
    // Each literal goes in as the dialect's escaper wrote it: a line break
    // inside quotes is valid in every dialect, and a backslash written for
    // it would be stored as a backslash where strings are standard.
    return SQLCopyAsInsertHelper().generateInsertsForCells(
        cells, tableName, titles, [&value](qint64 row, qint64 column) { return value(row, column); },
        escapeNameBlock ? SQLCopyAsInsertHelper::EscapeNameBlock(escapeNameBlock)
                        : [](const QString& name) { return name; });
}

// Builds a small RTF document in a fixed-width font so that the padded columns still line up when
// pasted into a rich text editor.
QString QBCopyPasteTableView::rtfForMonospaceText(const QString& text)
{
    QString body;
    for (QChar c : text) {
        const ushort u = c.unicode();
        // Backslash and braces are RTF syntax, so they need a backslash in front to appear as
        // text.
        if (c == u'\\' || c == u'{' || c == u'}')
            body += u'\\' + QString(c);
        else if (c == u'\n')
            body += QStringLiteral("\\line\n");
        else if (c == u'\r')
            continue;
        else if (u > 127)
            body += QStringLiteral("\\u%1?").arg(qint16(u));
        else
            body += c;
    }
    return QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern Menlo;}}\\f0\\fs22 ") + body +
           QStringLiteral("}");
}

// Escapes the markup characters and puts the text in a pre element, which keeps the runs of spaces
// that align the columns.
QString QBCopyPasteTableView::htmlForMonospaceText(const QString& text)
{
    QString escaped = text.toHtmlEscaped();
    escaped.remove(u'\r');
    return QStringLiteral("<meta charset='utf-8'><div><pre style=\"font-family: Menlo, monospace; font-size: "
                          "11pt\">") +
           escaped + QStringLiteral("</pre></div></meta>");
}

// Covers all the model's columns, not just the selected ones, because the formatters look titles
// up by column index. Without a model the list is empty and the titles come out blank.
QStringList QBCopyPasteTableView::columnTitles() const
{
    QStringList titles;
    if (!model())
        return titles;
    for (int column = 0; column < model()->columnCount(); ++column)
        titles.append(model()->headerData(column, Qt::Horizontal).toString());
    return titles;
}

// Clears the clipboard first, so a missing text leaves it empty and does not keep the previous
// copy. Being static, it can be called from a callback without a live view.
void QBCopyPasteTableView::setClipboardText(const std::optional<QString>& text)
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    if (text)
        clipboard->setText(*text);
}

// Copies without headers. Only the first character of each preference is used, with a comma and a
// double quote standing in when the preference is empty.
void QBCopyPasteTableView::copy()
{
    const QBCSVPreferences& prefs = MorrowApplicationPreferences::sharedInstance().csvPreferences();
    const QChar separator = prefs.fieldSeperator().isEmpty() ? QChar(u',') : prefs.fieldSeperator().front();
    const QChar qualifier = prefs.fieldQualifier().isEmpty() ? QChar(u'"') : prefs.fieldQualifier().front();
    copySelectionWithHeaders(false, separator, qualifier, true);
}

// The same copy as copy(), but with header lines.
void QBCopyPasteTableView::copySecondary()
{
    const QBCSVPreferences& prefs = MorrowApplicationPreferences::sharedInstance().csvPreferences();
    const QChar separator = prefs.fieldSeperator().isEmpty() ? QChar(u',') : prefs.fieldSeperator().front();
    const QChar qualifier = prefs.fieldQualifier().isEmpty() ? QChar(u'"') : prefs.fieldQualifier().front();
    copySelectionWithHeaders(true, separator, qualifier, true);
}

// Chooses between copying at once and copying on a worker. With allowBackground set, 999,999 cells
// still copy here and 1,000,000 go to the worker; with it off, the size does not matter.
void QBCopyPasteTableView::copySelectionWithHeaders(bool headers, QChar separator, QChar qualifier,
                                                    bool allowBackground)
{
    bool selectedAll = false;
    // With nothing selected the whole table is copied. The flag remembers this so that the
    // temporary selection is removed again once the copy is done.
    if (selectedCellCount() == 0) {
        selectAll();
        selectedAll = true;
    }
    const QStringList titles = columnTitles();
    const quint64 count = selectedCellCount();
    if (count <= mainThreadCopyLimit || !allowBackground) {
        QBLog(QStringLiteral("Copy %1 entries in main thread.").arg(count));
        copySelectionWithHeaders(headers, separator, qualifier, titles, nullptr);
        if (selectedAll)
            deselectAll();
        Q_EMIT copiedToClipboard();
        return;
    }
    QBLog(QStringLiteral("Copying %1 entries in background thread.").arg(count));
    // The values are taken here, on the main thread; the worker only formats them.
    const QList<QBRowAndCol> cells = selectedCells();
    // Fields are enclosed only when more than one column is selected; a single column is copied as
    // plain text. This is read now because the worker must not query the view.
    const bool quote = numberOfSelectedColumns() > 1;
    // The snapshot is shared so that copying the worker's closure does not copy all the values.
    // Its entries follow the order of the cell list, which valueAt depends on.
    auto snapshot = std::make_shared<std::vector<QVariant>>();
    snapshot->reserve(size_t(cells.size()));
    for (const QBRowAndCol& cell : cells)
        snapshot->push_back(m_copyDelegate ? m_copyDelegate->tableViewRawValueForTableColumnIndex(this, cell.col(),
                                                                                                quint64(cell.row()))
                                           : QVariant());
    const quint64 rows = selectedRowCount();
    const QString rowText = QLocale().toString(rows);
    const QString plural = rows == 1 ? QString() : QStringLiteral("s");
    auto* sheet = new QBProgressWindowController;
    m_progress = sheet;
    sheet->setProgress(0, QStringLiteral("Copying %1 row%2 to clipboard. Please wait.").arg(rowText, plural));
    // The sheet has no parent and deletes itself through this handler when it ends.
    sheet->beginSheetModalForWindow(window(), [sheet](int) { sheet->deleteLater(); });
    // Raised before the work is queued and lowered in the final main-thread step, so
    // isCopyingInBackground() holds for the whole run. Both changes happen on the main thread, so
    // a plain int is enough.
    ++m_backgroundCopies;
    // The view and the sheet can each be destroyed while the worker runs. These pointers become
    // null then, and they are tested on the main thread, where widgets are deleted.
    QPointer<QBCopyPasteTableView> self(this);
    QPointer<QBProgressWindowController> progress(sheet);
    // All captures are by value because this function returns before the worker is done. The
    // worker uses the copied cells, titles and snapshot, and leaves widgets and the clipboard to
    // the main thread.
    QBDispatch::globalQueue()->async([=] {
        // The text asks for each cell once, in the order of the cells, so the
        // next snapshot entry is the one asked for.
        qsizetype next = 0;
        const auto valueAt = [&](qint64 row, qint64 column) {
            Q_ASSERT(next < cells.size() && cells[next].row() == row && cells[next].col() == column);
            Q_UNUSED(row);
            Q_UNUSED(column);
            return (*snapshot)[size_t(next++)];
        };
        const std::optional<QString> text = delimitedText(
            cells, valueAt,
            titles, headers, separator, qualifier, quote, [&](double percent, const std::optional<QString>&) {
                // At most about 2,000 reports; the sheet may be gone with its window.
                const QString label = QStringLiteral("Copying %1 row%2 to clipboard. %3% complete.")
                                          .arg(rowText, plural, QString::number(percent, 'f', 2));
                fc_executeOnMainThread([progress, percent, label] {
                    if (progress)
                        progress->setProgress(percent, label);
                });
            });
        // The sheet is closed first, even if the table is gone. If it is, the clipboard is left
        // alone, since the return comes before it is set.
        fc_executeOnMainThread([=] {
            if (progress)
                progress->endSheetWithReturnCode(0);
            if (!self)
                return;
            setClipboardText(text);
            --self->m_backgroundCopies;
            self->m_progress = nullptr;
            if (selectedAll)
                self->deselectAll();
            Q_EMIT self->copiedToClipboard();
        });
    });
}

// The direct copy on the calling thread. It returns false without touching the clipboard when
// nothing is selected, and false with a cleared clipboard when the text could not be built.
bool QBCopyPasteTableView::copySelectionWithHeaders(bool headers, QChar separator, QChar qualifier,
                                                    const QStringList& columnNames, const ProgressBlock& progressBlock)
{
    const quint64 count = selectedCellCount();
    if (count == 0)
        return false;
    QBLog(QStringLiteral("Want to copy %1 cells to clipboard (%2 headers).")
              .arg(count)
              .arg(headers ? QStringLiteral("with") : QStringLiteral("without")));
    const bool quote = numberOfSelectedColumns() > 1;
    const std::optional<QString> text = delimitedText(
        selectedCells(),
        [this](qint64 row, qint64 column) {
            return m_copyDelegate ? m_copyDelegate->tableViewRawValueForTableColumnIndex(this, column, quint64(row))
                                  : QVariant();
        },
        columnNames, headers, separator, qualifier, quote, progressBlock);
    setClipboardText(text);
    return text.has_value();
}

void QBCopyPasteTableView::copyFormattedTextWithHeaders(bool headers, bool markdown, const ProgressBlock&)
{
    bool selectedAll = false;
    if (selectedCellCount() == 0) {
        selectAll();
        selectedAll = true;
    }
    // Still nothing after selecting all means the table has no cells, so the clipboard keeps its
    // content and no signal is sent.
    if (selectedCellCount() == 0)
        return;
    QBLog(QStringLiteral("Want to copy %1 cells to clipboard [formatted text] (%2 headers).")
              .arg(selectedCellCount())
              .arg(headers ? QStringLiteral("with") : QStringLiteral("without")));
    const QString text = formattedText(
        selectedCells(),
        [this](qint64 row, qint64 column) -> std::optional<QString> {
            if (!m_copyDelegate)
                return std::nullopt;
            return m_copyDelegate->tableViewCopyAsInsertValueForTableColumnIndex(this, column, quint64(row));
        },
        columnTitles(), headers, markdown);
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->clear();
    // One object carries the same table as plain text, RTF and HTML, and the receiving application
    // picks the form it supports. The clipboard takes ownership of it, so it must not be deleted
    // here.
    auto* data = new QMimeData;
    data->setText(text);
    data->setData(QStringLiteral("text/rtf"), rtfForMonospaceText(text).toUtf8());
    data->setHtml(htmlForMonospaceText(text));
    clipboard->setMimeData(data);
    if (selectedAll)
        deselectAll();
    Q_EMIT copiedToClipboard();
}

// Uses the current selection as it stands and does not select all when it is empty. In batch mode
// the delegate builds the whole text, and the table name and name escaper are used only in the
// other mode.
void QBCopyPasteTableView::copySelectionAsSQLInserts(const QString& tableName, bool batch, const ProgressBlock&,
                                                     const std::function<QString(const QString&)>& escapeNameBlock)
{
    QBLog(QStringLiteral("Want to copy %1 cells as SQL inserts %2.")
              .arg(selectedCellCount())
              .arg(batch ? QStringLiteral("(as batch)") : QStringLiteral("(not batch)")));
    QString text;
    if (batch) {
        text = m_copyDelegate ? m_copyDelegate->tableViewCopyAsBatchInsert(this) : QString();
    } else {
        text = insertStatements(
            selectedCells(),
            [this](qint64 row, qint64 column) -> std::optional<QString> {
                if (!m_copyDelegate)
                    return std::nullopt;
                return m_copyDelegate->tableViewCopyAsInsertValueForTableColumnIndex(this, column, quint64(row));
            },
            columnTitles(), tableName, escapeNameBlock);
    }
    // An empty batch result counts as no text and just clears the clipboard.
    setClipboardText(text.isEmpty() && batch ? std::nullopt : std::optional<QString>(text));
    Q_EMIT copiedToClipboard();
}

// Does nothing unless a cell is being edited. Closing with RevertModelCache discards the typed
// text, and the focus goes back to the table so that the keyboard keeps working there.
void QBCopyPasteTableView::cancelOperation()
{
    if (state() == QAbstractItemView::EditingState) {
        if (QWidget* editor = indexWidget(currentIndex()))
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        else
            closePersistentEditor(currentIndex());
        setFocus();
    }
}

void QBCopyPasteTableView::keyPressEvent(QKeyEvent* event)
{
    // Handles the platform's copy shortcut and accepts the event so that it is not passed on to
    // the parent as well. Other keys keep the base table's behaviour.
    if (event->matches(QKeySequence::Copy)) {
        copy();
        event->accept();
        return;
    }
    QBSpreadSheetTable::keyPressEvent(event);
}

#include "moc_QBCopyPasteTableView.cpp"
