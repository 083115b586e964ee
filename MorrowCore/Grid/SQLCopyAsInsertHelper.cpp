/*
 * Turns result cells into INSERT text in two shapes: one statement for each row, or batches of
 * many rows. The data forms describe a list of rows as (row, column) cells plus a lookup into that
 * list and pass both to the matching cell form, so each shape is built in one place. The plain
 * cell form appends its statements to one string. The batched form first files the finished rows
 * by column list, then runs each group through an SQLInsertTextStream and gathers the bytes in a
 * BatchSink, which is read back at the end.
 */
#include "SQLCopyAsInsertHelper.h"
#include "Grid/SQLInsertTextStream.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <QDir>
#include <QHash>
#include <QFile>
#include <QUuid>

#include <utility>

namespace {

const QString kInsertLineBreak = QStringLiteral("\r\n");
const QString kGeneratingInserts = QStringLiteral("Generating inserts");

QString tableNameOrPlaceholder(const QString& tableName)
{
    return tableName.isEmpty() ? QStringLiteral("<TABLE>") : tableName;
}

// Literals are written as the escaper made them: a line break inside a
// string literal is valid SQL in every dialect, while a backslash and an "n"
// stay those two characters in most of them.
QString literalText(const std::optional<QString>& literal)
{
    return literal ? *literal : QStringLiteral("NULL");
}

// Cells of one row as they are collected.
struct RowParts {
    QStringList names;
    QStringList values;
};

// The data forms hand the cells of every row (as many as the first row
// has) to a cell form, reading each value from the data; cells past a short
// row are NULL.
QString forData(const QList<QVariantList>& data, const SQLCopyAsInsertHelper::EscapeObjectBlock& escapeObject,
                const std::function<QString(const QList<QBRowAndCol>&, const SQLCopyAsInsertHelper::EscapeRowColBlock&)>&
                    cellForm)
{
    // The first row sets the width: when it is empty there is no text even if later rows hold
    // values, and values past its width in a longer row are not visited.
    if (data.isEmpty() || data.first().isEmpty() || !escapeObject)
        return QString();
    QList<QBRowAndCol> cells;
    const qint64 columns = data.first().size();
    cells.reserve(data.size() * columns);
    // Row by row, because the cell forms start a new output row wherever the row index changes.
    // Two rows of width 2 give (0,0), (0,1), (1,0), (1,1).
    for (qint64 row = 0; row < data.size(); ++row) {
        for (qint64 column = 0; column < columns; ++column)
            cells.append(QBRowAndCol(row, column));
    }
    // Holds data and the block by reference, which works because both cell forms are done with the
    // lookup before they return.
    return cellForm(cells, [&data, &escapeObject](qint64 row, qint64 column) -> std::optional<QString> {
        const QVariantList& values = data.at(row);
        if (column >= values.size())
            return std::nullopt;
        return escapeObject(values.at(column));
    });
}

// Where the batched statements go: a private temporary file, or memory when
// the file cannot be made or written.
class BatchSink {
public:
    BatchSink()
        : m_file(QDir::temp().filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                       + QStringLiteral(".tmp")))
    {
        // NewOnly makes the open fail when the path already exists, so an existing file is not
        // overwritten; the permissions keep the new one to its owner.
        m_useFile = m_file.open(QIODevice::ReadWrite | QIODevice::NewOnly,
                                QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!m_useFile)
            QBLog(
                QStringLiteral("SQLCopyAsInsertHelper: could not create %1: %2").arg(m_file.fileName(), m_file.errorString()));
    }
    ~BatchSink()
    {
        // After a failed open or a fall back to memory there is no file of this object's left to
        // remove.
        if (m_useFile) {
            m_file.close();
            m_file.remove();
        }
    }
    BatchSink(const BatchSink&) = delete;
    BatchSink& operator=(const BatchSink&) = delete;

    void write(const QByteArray& bytes)
    {
        // A short write counts as a failure too. Once that has happened, m_useFile is false and
        // later calls go straight to memory.
        if (m_useFile && m_file.write(bytes) == bytes.size())
            return;
        if (m_useFile) {
            QBLog(
                QStringLiteral("SQLCopyAsInsertHelper: could not write %1: %2").arg(m_file.fileName(), m_file.errorString()));
            // Keep what the file already holds and go on in memory.
            m_file.seek(0);
            m_memory = m_file.readAll();
            m_file.close();
            m_file.remove();
            m_useFile = false;
        }
        m_memory.append(bytes);
    }

    QString readAll()
    {
        if (!m_useFile)
            return QString::fromUtf8(m_memory);
        // Writing leaves the position at the end, and readAll starts from the current position, so
        // without the seek the text would come back empty.
        m_file.flush();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    QFile m_file;
    // True while the file is the store; otherwise m_memory holds the whole text.
    bool m_useFile = false;
    QByteArray m_memory;
};

} // namespace

SQLCopyAsInsertHelper::SQLCopyAsInsertHelper() = default;
SQLCopyAsInsertHelper::~SQLCopyAsInsertHelper() = default;

QString SQLCopyAsInsertHelper::generateInsertsForData(const QList<QVariantList>& data, const QString& tableName,
                                                      const QStringList& headerNames,
                                                      const EscapeObjectBlock& escapeObjectBlock,
                                                      const EscapeNameBlock& escapeNameBlock,
                                                      const ProgressBlock& progressBlock) const
{
    return forData(data, escapeObjectBlock, [&](const QList<QBRowAndCol>& cells, const EscapeRowColBlock& values) {
        return generateInsertsForCells(cells, tableName, headerNames, values, escapeNameBlock, progressBlock);
    });
}

QString SQLCopyAsInsertHelper::generateBatchInsertForData(const QList<QVariantList>& data, const QString& tableName,
                                                          const QStringList& headerNames,
                                                          const EscapeObjectBlock& escapeObjectBlock,
                                                          const EscapeNameBlock& escapeNameBlock,
                                                          const ProgressBlock& progressBlock) const
{
    return forData(data, escapeObjectBlock, [&](const QList<QBRowAndCol>& cells, const EscapeRowColBlock& values) {
        return generateBatchInsertStatement(cells, tableName, headerNames, values, escapeNameBlock, progressBlock);
    });
}

QString SQLCopyAsInsertHelper::generateInsertsForCells(const QList<QBRowAndCol>& cells, const QString& tableName,
                                                       const QStringList& headerNames,
                                                       const EscapeRowColBlock& escapeRowColBlock,
                                                       const EscapeNameBlock& escapeNameBlock,
                                                       const ProgressBlock&) const
{
    // Calling an unset std::function throws, so a missing block gives the empty text instead.
    if (cells.isEmpty() || !escapeRowColBlock || !escapeNameBlock)
        return QString();
    const QString table = tableNameOrPlaceholder(tableName);
    const QString separator = QStringLiteral(", ");
    QString text;
    RowParts row;
    // All three texts go into one arg call: with chained calls a "%2" inside a value or name would
    // be taken for a place marker. The row is captured by reference, so each call sees the cells
    // gathered at that moment.
    const auto statement = [&] {
        return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
            .arg(table, row.names.join(separator), row.values.join(separator));
    };
    for (qsizetype i = 0; i < cells.size(); ++i) {
        const QBRowAndCol& cell = cells.at(i);
        // A change of index closes the row gathered so far. Cells (0,0), (0,1), (1,0) give a
        // statement with two columns, then one with a single column.
        if (i > 0 && cell.row() != cells.at(i - 1).row()) {
            text += statement() + kInsertLineBreak;
            row = RowParts();
        }
        // value() gives an empty name for a column that has no header, where at() would be out of
        // range.
        row.names.append(escapeNameBlock(headerNames.value(cell.col())));
        row.values.append(literalText(escapeRowColBlock(cell.row(), cell.col())));
    }
    // The loop writes a row only on meeting the next one, so the last row is written here, with no
    // line break after it.
    text += statement();
    return text;
}

QString SQLCopyAsInsertHelper::generateBatchInsertStatement(const QList<QBRowAndCol>& cells, const QString& tableName,
                                                            const QStringList& headerNames,
                                                            const EscapeRowColBlock& escapeObjectBlock,
                                                            const EscapeNameBlock& escapeNameBlock,
                                                            const ProgressBlock& progressBlock) const
{
    if (cells.isEmpty() || !escapeObjectBlock || !escapeNameBlock)
        return QString();
    const QString table = tableNameOrPlaceholder(tableName);
    const QString separator = QStringLiteral(", ");

    // Counted by the same rule as the walk below, so that the fraction ends at 1. A row is worth
    // five units: four when its cells are read, one when its text is written. Two rows make 10
    // units, reported as 0.4, 0.8, 0.9 and 1.0.
    qint64 rowCount = 0;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i == 0 || cells.at(i).row() != cells.at(i - 1).row())
            ++rowCount;
    }
    const double totalUnits = double(rowCount) * 5;
    double doneUnits = 0;
    bool stop = false;
    const auto report = [&](double units) {
        doneUnits += units;
        if (progressBlock)
            progressBlock(doneUnits / totalUnits, kGeneratingInserts, &stop);
    };

    // Groups by joined column names, in order of first appearance.
    QStringList groupOrder;
    // QHash keeps no order, hence groupOrder beside it. The names are also kept as a list, the
    // form the stream's constructor takes.
    QHash<QString, QStringList> groups;
    QHash<QString, QStringList> groupNames;
    RowParts row;
    // Files the gathered row under its column list, even when rows with other columns stood
    // between. Rows with columns (a, b), (a), (a, b) give one group with the first and third row
    // and another with the second, so the output order can differ from the order of the cells.
    const auto fileRow = [&] {
        const QString key = row.names.join(separator);
        auto group = groups.find(key);
        if (group == groups.end()) {
            groupOrder.append(key);
            groupNames.insert(key, row.names);
            group = groups.insert(key, QStringList());
        }
        group->append(row.values.join(separator));
        row = RowParts();
    };
    for (qsizetype i = 0; i < cells.size() && !stop; ++i) {
        const QBRowAndCol& cell = cells.at(i);
        if (i == 0 || cell.row() != cells.at(i - 1).row()) {
            if (i > 0)
                fileRow();
            // Reported before the row's cells are read, so a stop spares the escaping of that row.
            report(4);
            if (stop)
                break;
        }
        row.names.append(escapeNameBlock(headerNames.value(cell.col())));
        row.values.append(literalText(escapeObjectBlock(cell.row(), cell.col())));
    }
    if (stop)
        return QString();
    // No later row follows to file the last one; since cells is not empty, there is one waiting
    // here.
    fileRow();

    // Each group's rows go through the stream every batched INSERT is made
    // by, so its batches end where the exports' do.
    BatchSink sink;
    for (const QString& key : std::as_const(groupOrder)) {
        // A new stream for each group, so the batch numbers start again at 1 with every column
        // list.
        SQLInsertTextStream inserts(table, groupNames.value(key), true);
        for (const QString& values : std::as_const(groups[key])) {
            inserts.beginRow();
            // The row's values are already joined, so they go in as if they were one value and the
            // stream adds no comma of its own.
            inserts.valueText() += values;
            inserts.endRow();
            // Hands the text on in pieces of about 65536 UTF-16 units to keep the string small.
            // This is done between rows: the stream counts its batches apart from the text, and a
            // piece that ends on a bracket cannot split a surrogate pair between two conversions.
            if (inserts.text().size() >= (1 << 16)) {
                sink.write(inserts.text().toUtf8());
                inserts.text().clear();
            }
            report(1);
            if (stop)
                break;
        }
        // A stop while writing drops the whole text, as one during the walk does.
        if (stop)
            return QString();
        // Adds the last batch's semicolon, so it has to come before the final write. The blank
        // line after it parts this group from the next; behind the last group, trimmed() takes it
        // off again.
        inserts.finish();
        sink.write(QString(inserts.text() + QStringLiteral("\r\n\r\n")).toUtf8());
    }
    return sink.readAll().trimmed();
}
