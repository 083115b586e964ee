/*
 * Records pending grid edits and turns them into SQL text. Edits of read rows go into a list kept
 * in (row, column) order, while edits of added rows go straight into the row's cells and only the
 * row's index is kept. When the loader runs, generation walks both records, fills the shared
 * edit-row helper's columns for one row at a time and collects one statement per row. It also
 * remembers which row each statement came from, so that statements reported back later can be
 * matched to rows by their text. Removing rows or moving columns must be reported here too,
 * because the records hold positions only.
 */
#include "QBResultSetUpdateValueHelper.h"

#include "Client/MorrowDBC.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include "Grid/QBEditRowHelper.h"
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include "Schema/QBDefaultValue.h"
#include <QBCore/QBCoreConstants.h>
#include "QueryLoaders/MorrowBlockQueryLoader.h"
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include <QBCore/Timing/MachTimer.h>

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// The table column a result column stands for: the one of exactly that name,
// else one that differs only in case. Engines with case-sensitive names
// (ClickHouse) may have both "ID" and "id"; the first of them is not the
// other.
qsizetype updateHelperColumnIndex(const QList<QBEditRowColumnPtr>& columns, const QString& name)
{
    // The exact pass has to finish before case is ignored. With columns "id" and "ID", the name
    // "ID" gives 1 here, where a single pass without case would stop at 0.
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i)->columnName() == name)
            return i;
    }
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (columns.at(i)->columnName().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    // Callers test for a negative result and then either report the column as missing or leave it
    // out.
    return -1;
}

const QString kLineBreak = QStringLiteral("\r\n");

// Errors of grid editing carry the application's domain and code 0.
QBError editError(const QString& description)
{
    return QBError::withDescription(QBApplicationIdentifier, 0, description);
}

// A null pointer counts as no error, so a caller that passes none cannot learn of a failure this
// way.
bool hasError(const QBError* error)
{
    return error && !error->isNull();
}

// The one ordering of m_modifiedCells: row first, then column, so (row 3, column 5) comes before
// (row 4, column 0). Insertion, lookup and re-sorting all have to use it, or the binary searches
// miss entries.
bool entryBefore(const QBResultSetUpdateValueEntry& entry, quint64 row, quint64 column)
{
    return entry.row() < row || (entry.row() == row && entry.column() < column);
}

// How far an index moves down once the given ones are gone: with {2, 5} removed, 7 has two below
// it and becomes 5. The set is walked step by step, so the cost grows with the number of removed
// indexes.
quint64 countBelow(const std::set<quint64>& indexes, quint64 value)
{
    return quint64(std::distance(indexes.begin(), indexes.lower_bound(value)));
}

} // namespace

QBResultSetUpdateValueHelper::QBResultSetUpdateValueHelper(std::shared_ptr<QBDatabaseResultSet> resultSet,
                                                           std::shared_ptr<MorrowDBC> dbc, QStringList tablePath)
    : m_resultSet(std::move(resultSet)), m_dbc(std::move(dbc)), m_tablePath(std::move(tablePath))
{
}

QBResultSetUpdateValueHelper::~QBResultSetUpdateValueHelper() = default;

// An edit takes one of two paths, depending on whether the row was announced with
// addInsertRowIndex. That call therefore has to come before the first edit of an added row,
// otherwise the edit is recorded as part of an UPDATE.
void QBResultSetUpdateValueHelper::setCellValue(const QVariant& value, const QVariant& origionalValue, quint64 column,
                                                quint64 row)
{
    // An added row has no stored original to keep, so its values live only in the row object and
    // are read from there when the INSERT is made. Such edits do not count in numberOfUpdates.
    if (m_insertIndexRows.count(row)) {
        QBLog(QStringLiteral("setCellValue: this is a new (or duplicate) row"));
        const std::shared_ptr<QBDatabaseResultSetRow> rowObject = findRowWithIndex(row);
        if (!rowObject) {
            QBLog(QStringLiteral("setCellValue: could not find resultSetToUpdate"));
            return;
        }
        // A short row is filled with NULLs up to the edited column: with 2 cells and column 4,
        // cells 2 and 3 become NULL before cell 4 is set.
        while (rowObject->count() < column)
            rowObject->addObject(QBNull());
        rowObject->setObject(value, qint64(column));
        return;
    }

    QBResultSetUpdateValueEntry entry(column, row, value, origionalValue);
    // Finds either the entry of this very cell or the place where a new one keeps the list sorted.
    const auto position = std::lower_bound(m_modifiedCells.begin(), m_modifiedCells.end(), entry,
                                           [](const QBResultSetUpdateValueEntry& a, const QBResultSetUpdateValueEntry& b) {
                                               return entryBefore(a, b.row(), b.column());
                                           });
    // A cell has at most one entry, so a second edit replaces the first. Setting a cell back to
    // its original value still leaves an entry, as the two values are not compared.
    if (position != m_modifiedCells.end() && position->row() == row && position->column() == column) {
        // The original value stays that of the first edit.
        entry.setOrigionalValue(position->origionalValue());
        *position = entry;
    } else {
        m_modifiedCells.insert(position, entry);
    }
    // Repeats the rows found in m_modifiedCells, so that a row can be tested without searching the
    // cells. Both have to be changed together.
    m_modifiedRows.insert(row);
}

void QBResultSetUpdateValueHelper::addInsertRowIndex(quint64 row)
{
    m_insertIndexRows.insert(row);
}

void QBResultSetUpdateValueHelper::removeRows(const std::set<quint64>& rows)
{
    if (rows.empty())
        return;
    QList<QBResultSetUpdateValueEntry> kept;
    kept.reserve(m_modifiedCells.size());
    // Each entry is copied because its row number changes. The kept entries stay sorted without a
    // new sort, since a higher row never moves below a lower one.
    for (QBResultSetUpdateValueEntry entry : std::as_const(m_modifiedCells)) {
        if (rows.count(entry.row()))
            continue;
        // Counted with the old numbers: rows holds positions from before the removal, as
        // entry.row() does at this point.
        entry.setRow(entry.row() - countBelow(rows, entry.row()));
        kept.append(entry);
    }
    m_modifiedCells = kept;
    m_insertIndexRows = updateIndexSet(m_insertIndexRows, rows);
    m_modifiedRows = updateIndexSet(m_modifiedRows, rows);
}

// For example, {1, 4, 6} with {2, 4} removed gives {1, 4}: 1 has nothing removed below it, 4
// itself goes, and 6 moves down by two.
std::set<quint64> QBResultSetUpdateValueHelper::updateIndexSet(const std::set<quint64>& indexes,
                                                               const std::set<quint64>& removed)
{
    std::set<quint64> renumbered;
    for (quint64 index : indexes) {
        if (!removed.count(index))
            renumbered.insert(index - countBelow(removed, index));
    }
    return renumbered;
}

// Follows a column that was dragged to another place, with the columns between shifting by one to
// fill the gap. Moving 1 to 3 turns 1 into 3, 2 into 1 and 3 into 2; moving 3 to 1 turns 3 into 1,
// 1 into 2 and 2 into 3. Columns outside that range keep their number.
void QBResultSetUpdateValueHelper::handleColumnIndexMoved(quint64 oldIndex, quint64 newIndex)
{
    if (oldIndex == newIndex || m_modifiedCells.isEmpty())
        return;
    for (QBResultSetUpdateValueEntry& entry : m_modifiedCells) {
        // Read once before any change, so that an entry already moved is not tested again under
        // its new number.
        const quint64 column = entry.column();
        if (column == oldIndex)
            entry.setColumn(newIndex);
        else if (oldIndex < newIndex && column > oldIndex && column <= newIndex)
            entry.setColumn(column - 1);
        else if (oldIndex > newIndex && column >= newIndex && column < oldIndex)
            entry.setColumn(column + 1);
    }
    // Columns of one row changed places: restore the (row, column) order
    // every search relies on.
    std::stable_sort(m_modifiedCells.begin(), m_modifiedCells.end(),
                     [](const QBResultSetUpdateValueEntry& a, const QBResultSetUpdateValueEntry& b) {
                         return entryBefore(a, b.row(), b.column());
                     });
}

namespace {

// A statement as the preview hands it back is the one made for a row: the
// preview's editor keeps its text with line feeds where it was made with
// CR LF.
QString comparedStatement(const QString& statement)
{
    QString text = statement.trimmed();
    // The pair has to go before the lone CR, or each CR LF would turn into two line feeds and the
    // texts would no longer match.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // Trimming after each removed semicolon also catches endings such as "; ;".
    while (text.endsWith(u';'))
        text = text.chopped(1).trimmed();
    return text;
}

} // namespace

// Works by text alone, so rows that share one statement text are all reported once that text was
// applied. The row numbers are those in force when the text was generated.
QBResultSetUpdateValueHelper::AppliedRows QBResultSetUpdateValueHelper::appliedRows(const QStringList& appliedStatements) const
{
    QSet<QString> applied;
    for (const QString& statement : appliedStatements)
        applied.insert(comparedStatement(statement));
    AppliedRows rows;
    for (const GeneratedRow& generated : m_generatedRows) {
        // A row without statement text is passed over, so that an empty applied statement cannot
        // match it.
        if (!generated.statement.trimmed().isEmpty() && applied.contains(comparedStatement(generated.statement)))
            (generated.insert ? rows.inserted : rows.updated).insert(generated.row);
    }
    return rows;
}

QStringList QBResultSetUpdateValueHelper::columnsChangedBy(const QString& statement) const
{
    const QString compared = comparedStatement(statement);
    if (compared.isEmpty() || !m_resultSet)
        return {};
    // If several rows share the text, the first one generated stands for them.
    const auto generated = std::find_if(m_generatedRows.cbegin(), m_generatedRows.cend(), [&](const GeneratedRow& row) {
        return comparedStatement(row.statement) == compared;
    });
    if (generated == m_generatedRows.cend())
        return {};
    const QStringList names = m_resultSet->columnNames();
    QStringList columns;
    for (const QBResultSetUpdateValueEntry& entry : m_modifiedCells) {
        if (entry.row() != generated->row || (generated->insert && isQBDefaultValue(entry.updatedValue())))
            continue;
        // A column position beyond the names gives an empty name and is skipped. A name that
        // occurs twice in the result is listed once.
        const QString name = names.value(qsizetype(entry.column()));
        if (!name.isEmpty() && !columns.contains(name))
            columns.append(name);
    }
    return columns;
}

QList<QBResultSetUpdateValueHelper::StatementRow> QBResultSetUpdateValueHelper::rowsOfStatement(const QString& statement) const
{
    QList<StatementRow> rows;
    const QString compared = comparedStatement(statement);
    // Without this, an empty statement would match every row whose own text is empty.
    if (compared.isEmpty())
        return rows;
    for (const GeneratedRow& generated : m_generatedRows) {
        if (comparedStatement(generated.statement) == compared)
            rows.append({generated.row, generated.insert});
    }
    return rows;
}

// Compares the cells as they were read: edits of read rows are kept in m_modifiedCells and not
// written into the rows. If rows 1 and 3 both equal row 4 but row 1 has a pending change, the
// answer for row 4 is 1.
qint64 QBResultSetUpdateValueHelper::identicalRowsAbove(quint64 row) const
{
    const QBDatabaseResultSetRowPtr edited = m_resultSet ? m_resultSet->dataRowForIndex(row) : nullptr;
    if (!edited)
        return 0;
    // An invalid value and the NULL marker both count as NULL, and NULL equals only NULL. The type
    // is compared as well, because QVariant by itself calls the integer 1 and the double 1.0
    // equal.
    const auto sameCell = [](const QVariant& a, const QVariant& b) {
        const bool aNull = !a.isValid() || isQBNull(a);
        const bool bNull = !b.isValid() || isQBNull(b);
        if (aNull || bNull)
            return aNull && bNull;
        return a.metaType() == b.metaType() && a == b;
    };
    const quint64 cells = edited->count();
    qint64 identical = 0;
    for (quint64 index = 0; index < row; ++index) {
        // A row changed earlier in the run no longer holds what it was read with.
        if (m_modifiedRows.count(index) || m_insertIndexRows.count(index))
            continue;
        const QBDatabaseResultSetRowPtr other = m_resultSet->dataRowForIndex(index);
        // A new row is not in the table yet, so it cannot be mistaken for the edited one there.
        if (!other || other->isNewRow() || other->count() != cells)
            continue;
        bool same = true;
        for (quint64 cell = 0; same && cell < cells; ++cell)
            same = sameCell(other->objectAtIndex(qint64(cell)), edited->objectAtIndex(qint64(cell)));
        identical += same ? 1 : 0;
    }
    return identical;
}

// Meant for rows that stay in the result set, unlike removeRows, so all other positions remain
// valid and the entries keep their order.
void QBResultSetUpdateValueHelper::forgetRows(const std::set<quint64>& rows)
{
    m_modifiedCells.removeIf([&](const QBResultSetUpdateValueEntry& entry) { return rows.count(entry.row()) != 0; });
    for (const quint64 row : rows) {
        m_modifiedRows.erase(row);
        m_insertIndexRows.erase(row);
    }
}

// The record of generated statements is left alone, so appliedRows and rowsOfStatement still
// answer for the last text afterwards.
void QBResultSetUpdateValueHelper::clear()
{
    m_modifiedCells.clear();
    m_modifiedRows.clear();
    m_insertIndexRows.clear();
    // There is no edit-row helper until a generation has loaded the table's columns.
    if (m_editRowHelper)
        m_editRowHelper->clearChanges();
}

bool QBResultSetUpdateValueHelper::isRowModified(quint64 row) const
{
    return m_modifiedRows.count(row) > 0;
}

// The two output values are written only when the answer is true, and either pointer may be null.
bool QBResultSetUpdateValueHelper::isCellModified(quint64 column, quint64 row, QVariant* updatedValue,
                                                  QVariant* origionalValue) const
{
    if (!m_modifiedRows.count(row))
        return false;
    // The 0 is a placeholder that the comparison ignores. The wanted position comes from the
    // captures, which saves building an entry for each lookup.
    const auto position = std::lower_bound(m_modifiedCells.cbegin(), m_modifiedCells.cend(), 0,
                                           [row, column](const QBResultSetUpdateValueEntry& entry, int) {
                                               return entryBefore(entry, row, column);
                                           });
    // The search yields the first entry not before the wanted cell, which may belong to another
    // cell.
    if (position == m_modifiedCells.cend() || position->row() != row || position->column() != column)
        return false;
    if (updatedValue)
        *updatedValue = position->updatedValue();
    if (origionalValue)
        *origionalValue = position->origionalValue();
    return true;
}

// A binary search, which needs the rows in ascending order of resultSetRowIndex. An index that no
// row carries gives null.
std::shared_ptr<QBDatabaseResultSetRow> QBResultSetUpdateValueHelper::findRowWithIndex(quint64 row) const
{
    if (!m_resultSet)
        return nullptr;
    const QList<QBDatabaseResultSetRowPtr> rows = m_resultSet->rows();
    const auto position = std::lower_bound(rows.cbegin(), rows.cend(), row,
                                           [](const QBDatabaseResultSetRowPtr& candidate, quint64 index) {
                                               return candidate->resultSetRowIndex() < index;
                                           });
    if (position == rows.cend() || (*position)->resultSetRowIndex() != row)
        return nullptr;
    return *position;
}

std::shared_ptr<MorrowBlockQueryLoader> QBResultSetUpdateValueHelper::createQueryLoader()
{
    // The block holds a shared pointer to this object, so the generation can run after the caller
    // has let go of it. shared_from_this throws when no shared_ptr owns the object.
    std::shared_ptr<QBResultSetUpdateValueHelper> self = shared_from_this();
    return MorrowQueryLoader::queryLoaderWithBlock([self](QBError* error) { return self->generateStatements(error); },
                                                   m_dbc);
}

// With nothing pending, the answer is an empty text and no error.
QString QBResultSetUpdateValueHelper::generateStatements(QBError* error)
{
    // Failures are always collected, so that a failed part never lets the
    // other part be applied on its own.
    QBError failure;
    QStringList parts;
    // Started over with each generation, so matching a statement refers only to the latest text.
    m_generatedRows.clear();
    if (numberOfUpdates() != 0) {
        const std::optional<QString> updates = generateUpdateStatement(&failure);
        // Pending cells must lead to some text, so an empty result is a failure too. Some refusals
        // below return without a description, and the general message stands in for it.
        if (!updates || updates->isEmpty()) {
            if (failure.isNull())
                failure = editError(QStringLiteral("Error generating update (no details available)"));
            QBSetError(error, failure);
            return QString();
        }
        parts.append(*updates);
    }
    if (numberOfInserts() != 0) {
        const std::optional<QString> inserts = generateInsertStatement(&failure);
        // Unlike for updates, an empty text is accepted here: every added row may have been
        // skipped. A missing result always comes with failure set, because the insert path gives
        // up only on an error.
        if (!failure.isNull()) {
            QBSetError(error, failure);
            return QString();
        }
        if (inserts && !inserts->isEmpty())
            parts.append(*inserts);
    }
    return parts.join(kLineBreak);
}

// Cuts the sorted entries into runs of equal row and makes one UPDATE from each: cells (2, 0), (2,
// 3) and (5, 1) give one statement for row 2 and one for row 5. Without the sorting, a row could
// be split over several statements.
std::optional<QString> QBResultSetUpdateValueHelper::generateUpdateStatement(QBError* error)
{
    QStringList statements;
    qsizetype start = 0;
    while (start < m_modifiedCells.size()) {
        const quint64 row = m_modifiedCells.at(start).row();
        qsizetype end = start;
        while (end < m_modifiedCells.size() && m_modifiedCells.at(end).row() == row)
            ++end;
        const QList<QBResultSetUpdateValueEntry> batch = m_modifiedCells.mid(start, end - start);
        start = end;
        // One row that cannot be prepared gives up the whole text, including the statements
        // already made.
        if (!initializeEditRowHelperForUpdateEntries(batch, error) || hasError(error)) {
            QBLog(QStringLiteral("Warning: generateUpdateStatement failed."));
            return std::nullopt;
        }
        // The count walks over all rows above, so it is taken only for helpers that use it.
        // Otherwise 0 is set, which also replaces the count of the previous row.
        m_editRowHelper->setIdenticalRowsAbove(m_editRowHelper->placesIdenticalRows() ? identicalRowsAbove(row) : 0);
        // generateUpdate works on the columns just filled for this row, so the statement has to be
        // made before the next row is prepared.
        statements.append(m_editRowHelper->withReturnedColumns(m_editRowHelper->generateUpdate(), false));
        // Stores the final text, with the returned columns included, because that is what later
        // comes back for comparison.
        m_generatedRows.append({row, false, statements.last()});
    }
    return statements.join(kLineBreak + kLineBreak);
}

// Loads one row into the edit-row helper: first the read values of all its columns, then the
// edited values on top. All entries have to belong to the same row, as only the first one's row is
// looked up.
bool QBResultSetUpdateValueHelper::initializeEditRowHelperForUpdateEntries(
    const QList<QBResultSetUpdateValueEntry>& entries, QBError* error)
{
    if (entries.isEmpty())
        return false;
    const quint64 rowIndex = entries.first().row();
    const quint64 rowCount = m_resultSet->numberOfRows();
    if (rowIndex >= rowCount) {
        QBLog(QStringLiteral("WARNING: Row index %1 is out of range (rows count: %2).").arg(rowIndex).arg(rowCount));
        QBSetError(error, editError(QStringLiteral("Row index is out of range. The result set may have changed.")));
        return false;
    }
    const QBDatabaseResultSetRowPtr row = m_resultSet->dataRowForIndex(rowIndex);
    if (!row)
        return false;

    MachTimer timer = MachTimer::startTimer();
    const QStringList columnNames = m_resultSet->columnNames();
    const QString tableName = m_tablePath.join(u'.');
    QBLog(QStringLiteral("QBResultSetViewController (table %1) is going to load columns: %2.")
              .arg(tableName, columnNames.join(QStringLiteral(", "))));

    if (!initializeEditRowHelper(error)) {
        QBLog(QStringLiteral("QBResultSetViewController initializeEditRowHelper failed with: %1.")
                  .arg(hasError(error) ? error->localizedDescription() : QStringLiteral("unknown")));
        return false;
    }
    const QList<QBEditRowColumnPtr> tableColumns = m_editRowHelper->tableColumns();

    const auto findColumn = [&tableColumns](const QString& name) { return updateHelperColumnIndex(tableColumns, name); };

    QStringList missing;
    // Only edited columns have to exist in the table. Other result columns without a match, such
    // as computed ones, are merely logged and passed over further down.
    for (const QBResultSetUpdateValueEntry& entry : entries) {
        const QString name = columnNames.value(qsizetype(entry.column()));
        if (findColumn(name) < 0)
            missing.append(name);
    }
    if (!missing.isEmpty()) {
        const QString message =
            missing.size() == 1
                ? QStringLiteral("WARNING: Could not find column '%1' on table '%2'. Does your query include aliases? "
                                 "That can cause this issue.")
                      .arg(missing.first(), tableName)
                : QStringLiteral("WARNING: Could not find columns '%1' on table '%2'. Does your query include "
                                 "aliases? That can cause this issue.")
                      .arg(missing.join(QStringLiteral(", ")), tableName);
        QBSetError(error, editError(message));
        return false;
    }

    // The result must have at least as many columns as the helper loaded: 3 names against 4 table
    // columns give an error and no UPDATE.
    if (columnNames.size() < tableColumns.size()) {
        QBSetError(error, editError(QStringLiteral("Column count is invalid")));
        QBLog(QStringLiteral(
              "WARNING: resultSet.columnNames.count is < editRowHelper.tableColumns.count. Performing no tasks."));
        return false;
    }

    // The column objects are shared by all rows, so marks and values of the previous row have to
    // go before this one is filled in.
    m_editRowHelper->clearChanges();
    QVariantMap initialValues;
    // Guards both lists, as a row may hold fewer cells than there are names.
    const qsizetype cellCount = std::min(qsizetype(row->count()), columnNames.size());
    for (qsizetype i = 0; i < cellCount; ++i) {
        const QString name = columnNames.at(i);
        const qsizetype found = findColumn(name);
        if (found < 0) {
            QBLog(QStringLiteral("WARNING: Failed to find column named %1 in loadedColumns (not found).").arg(name));
            continue;
        }
        if (found >= qsizetype(row->count())) {
            QBLog(QStringLiteral("WARNING: Failed to find column named %1 in loadedColumns (outside of range).")
                      .arg(name));
            continue;
        }
        const QBEditRowColumnPtr& column = tableColumns.at(found);
        const QVariant cell = row->objectAtIndex(i);
        // Both values start out as the read one, so an unedited column shows no difference. The
        // loop below then replaces only the current value of an edited column and leaves the
        // initial one as it was read.
        column->setInitialColumnValue(cell);
        column->setColumnCurrentValue(cell);
        initialValues.insert(name, cell);
        // Entries are matched by position in the result, not by name, since that is what they
        // store.
        for (const QBResultSetUpdateValueEntry& entry : entries) {
            if (entry.column() == quint64(i)) {
                column->setColumnCurrentValue(entry.updatedValue());
                column->setHasBeenModified(true);
            }
        }
    }
    m_editRowHelper->setInitialColumnValues(initialValues);
    QBLog(QString::asprintf("Took %0.2f seconds to load and initialize columns.", timer.elapsedSeconds()));
    return true;
}

// Makes one INSERT for each added row from the cells of the row itself. The first error gives up
// the whole text.
std::optional<QString> QBResultSetUpdateValueHelper::generateInsertStatement(QBError* error)
{
    QStringList statements;
    const quint64 rowCount = m_resultSet->numberOfRows();
    const QStringList columnNames = m_resultSet->columnNames();
    // The most recently added row first.
    for (auto it = m_insertIndexRows.crbegin(); it != m_insertIndexRows.crend(); ++it) {
        const quint64 index = *it;
        // An index past the end is logged and skipped here, whereas for an UPDATE it fails the
        // whole generation.
        if (index >= rowCount) {
            QBLog(QStringLiteral("WARNING: Insert row index %1 is out of range (rows count: %2).")
                      .arg(index)
                      .arg(rowCount));
            continue;
        }
        const QBDatabaseResultSetRowPtr row = m_resultSet->dataRowForIndex(index);
        // The index alone is not enough: the row must still be marked as new, or a row that is
        // already stored would be inserted again.
        if (!row || !row->isNewRow())
            continue;
        if (!initializeEditRowHelperForInsertRow(row, error) || hasError(error))
            return std::nullopt;
        // Each row starts from clean columns, so nothing of an earlier
        // statement leaks into this one.
        m_editRowHelper->clearChanges();
        const QList<QBEditRowColumnPtr> tableColumns = m_editRowHelper->tableColumns();
        for (qsizetype i = 0; i < columnNames.size(); ++i) {
            const qsizetype found = updateHelperColumnIndex(tableColumns, columnNames.at(i));
            if (found < 0)
                continue;
            const QBEditRowColumnPtr& column = tableColumns.at(found);
            const QVariant cell = row->objectAtIndex(i);
            // Every column found in the table is marked as changed, whether or not the user typed
            // into it, so NULL and DEFAULT markers reach the statement as well.
            column->setHasBeenModified(true);
            column->setInitialColumnValue(cell);
            column->setColumnCurrentValue(cell);
        }
        statements.append(m_editRowHelper->withReturnedColumns(m_editRowHelper->generateInsert(), true));
        m_generatedRows.append({index, true, statements.last()});
    }
    return statements.join(kLineBreak);
}

// Hands over only the map of initial values, under the names the result uses. The caller fills the
// columns themselves.
bool QBResultSetUpdateValueHelper::initializeEditRowHelperForInsertRow(const std::shared_ptr<QBDatabaseResultSetRow>& row,
                                                                       QBError* error)
{
    if (!initializeEditRowHelper(error))
        return false;
    const QStringList columnNames = m_resultSet->columnNames();
    QVariantMap initialValues;
    const qsizetype cellCount = std::min(qsizetype(row->count()), columnNames.size());
    for (qsizetype i = 0; i < cellCount; ++i)
        initialValues.insert(columnNames.at(i), row->objectAtIndex(i));
    m_editRowHelper->setInitialColumnValues(initialValues);
    return true;
}

// Creates the edit-row helper on first use and keeps it, so the table's columns are loaded once
// and not for each row. A failed load shows only through error, so callers have to pass one.
bool QBResultSetUpdateValueHelper::initializeEditRowHelper(QBError* error)
{
    if (m_editRowHelper)
        return true;
    std::shared_ptr<QBEditRowHelper> helper = m_dbc->createEditRowHelper();
    helper->setIsInsert(false);
    helper->setTablePath(m_dbc->escaper()->unescapeTablePathsAsArray(m_tablePath));
    helper->loadTableColumns(m_resultSet->columnNames(), error);
    if (hasError(error)) {
        QBLog(QStringLiteral("Failed to load columns with error: %1").arg(error->localizedDescription()));
        return false;
    }
    // Kept only after a successful load, so a failed attempt is repeated by the next generation.
    m_editRowHelper = helper;
    return true;
}
