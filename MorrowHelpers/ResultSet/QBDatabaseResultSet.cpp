#include "QBDatabaseResultSet.h"

#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBNull.h>
#include "ResultSet/QBDatabaseResultSetRowBlock.h"
#include "Utilities/QBUnsharedCopy.h"
#include <QBCore/Platform/QBSystemLog.h>

#include <QTextBoundaryFinder>
#include <QUuid>

#include <atomic>
#include <limits>
#include <mutex>

namespace {

// From this many rows on, the list of rows is large enough for huge pages.
constexpr qsizetype hugeListRows = qsizetype(QBDatabaseResultSetRowBlock::hugeSize / sizeof(QBDatabaseResultSetRowPtr));

// From this many rows on, a set dropped on the main thread frees its rows on
// a worker: ten million take about a fifth of a second.
constexpr qsizetype rowsFreedElsewhere = 100000;

// Numbers every set of the process, whatever its class.
std::atomic<quint64> s_nextResultSetId{0};

// Whether the text holds between 1 and 9999 user-perceived characters.
bool hasLoadableLength(const QString& text)
{
    constexpr qsizetype limit = 10000;
    if (text.isEmpty())
        return false;
    // Never more characters than UTF-16 units: short texts need no count.
    if (text.size() < limit)
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    while (finder.toNextBoundary() != -1) {
        if (++characters >= limit)
            return false;
    }
    return true;
}

// Takes the element out of position from and inserts it at position to.
template <typename List>
void moveElement(List& list, qsizetype from, qsizetype to)
{
    auto element = list.takeAt(from);
    list.insert(to, std::move(element));
}

} // namespace

QBDatabaseResultSet::QBDatabaseResultSet()
    : m_resultSetId(s_nextResultSetId.fetch_add(1))
    , m_identifier(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper())
    , m_queryTimer(MachTimer::startTimer())
{
}

QBDatabaseResultSet::~QBDatabaseResultSet()
{
    // The interface drops a grid's set when the user moves on; the window
    // should not wait for its rows to go.
    if (m_actualRows.size() >= rowsFreedElsewhere && QBDispatch::isMainThread())
        QBDispatch::globalQueue(QBDispatch::QualityOfService::Utility)
            ->async([rows = std::move(m_actualRows)]() mutable { rows.clear(); });
}

QString QBDatabaseResultSet::identifier() const
{
    return m_identifier;
}

bool QBDatabaseResultSet::canLoadPrimaryKeys() const
{
    std::shared_lock lock(m_resultsLock);
    return canLoadPrimaryKeysLocked();
}

bool QBDatabaseResultSet::canLoadPrimaryKeysLocked() const
{
    return m_executedQuery && hasLoadableLength(*m_executedQuery) && !m_columnNames.isEmpty();
}

QBDatabaseResultSetRowPtr QBDatabaseResultSet::dataRowForIndex(quint64 index) const
{
    quint64 rowCount = 0;
    {
        std::shared_lock lock(m_resultsLock);
        if (index < m_rowCount)
            return m_actualRows.at(qsizetype(index));
        rowCount = m_rowCount;
    }
    QBSystemLog::write(QString::asprintf("RowIndex [%ld] (_finished) is outside of bounds [%ld].", long(index), long(rowCount)));
    return nullptr;
}

void QBDatabaseResultSet::setRows(const QList<QBDatabaseResultSetRowPtr>& rows)
{
    std::unique_lock lock(m_resultsLock);
    m_actualRows.clear();
    m_actualRows.reserve(rows.size());
    for (const QBDatabaseResultSetRowPtr& row : rows) {
        if (!row)
            continue;
        row->setResultSetRowIndex(quint64(m_actualRows.size()));
        m_actualRows.append(row);
    }
    m_rowCount = quint64(m_actualRows.size());
}

void QBDatabaseResultSet::addRows(QList<QBDatabaseResultSetRowPtr> rows)
{
    if (rows.isEmpty())
        return;
    std::unique_lock lock(m_resultsLock);
    const qsizetype capacity = m_actualRows.capacity();
    for (QBDatabaseResultSetRowPtr& row : rows) {
        if (!row)
            continue;
        // A million rows keep no room reserved for cells they never get.
        row->squeeze();
        row->setResultSetRowIndex(m_rowCount++);
        m_actualRows.append(std::move(row));
    }
    // The list grew by realloc; its room not touched yet may take huge
    // pages. Only a quarter of the rows' pointers is faulted in ahead: the
    // room the last growth leaves unused (up to as much again as the
    // pointers) stays out of memory, and the appends fault the rest in
    // huge pages on their own.
    if (m_actualRows.capacity() > capacity && m_actualRows.capacity() >= hugeListRows) {
        QBDatabaseResultSetRowBlock::adviseHugePages(
            m_actualRows.constData() + m_actualRows.size(),
            size_t(m_actualRows.capacity() - m_actualRows.size()) * sizeof(QBDatabaseResultSetRowPtr),
            size_t(m_actualRows.size()) * sizeof(QBDatabaseResultSetRowPtr) / 4);
    }
}

quint64 QBDatabaseResultSet::numberOfRows() const
{
    std::shared_lock lock(m_resultsLock);
    return m_rowCount;
}

std::vector<QBDatabaseResultSetRowPtr> QBDatabaseResultSet::rowsAt(size_t count,
                                                                  const std::function<quint64(size_t)>& position) const
{
    std::vector<QBDatabaseResultSetRowPtr> rows(count);
    std::shared_lock lock(m_resultsLock);
    for (size_t i = 0; i < count; ++i) {
        const quint64 row = position(i);
        if (row < m_rowCount)
            rows[i] = m_actualRows.at(qsizetype(row));
    }
    return rows;
}

QVariant QBDatabaseResultSet::cellAt(quint64 row, quint64 column) const
{
    std::shared_lock lock(m_resultsLock);
    if (row >= m_rowCount || column >= quint64(std::numeric_limits<qint64>::max()))
        return {};
    return m_actualRows.at(qsizetype(row))->objectAtIndex(qint64(column));
}

quint64 QBDatabaseResultSet::columnCount() const
{
    std::shared_lock lock(m_resultsLock);
    return quint64(m_columnNames.size());
}

void QBDatabaseResultSet::removeRows(const std::set<quint64>& positions)
{
    if (positions.empty())
        return;
    std::unique_lock lock(m_resultsLock);
    const quint64 first = *positions.begin();
    if (first >= quint64(m_actualRows.size()))
        return;
    // One compaction pass from the lowest removed position: survivors move
    // down over the gaps and take their new positions as numbers.
    auto removed = positions.begin();
    qsizetype write = qsizetype(first);
    for (qsizetype read = qsizetype(first); read < m_actualRows.size(); ++read) {
        if (removed != positions.end() && *removed == quint64(read)) {
            ++removed;
            continue;
        }
        QBDatabaseResultSetRowPtr& row = m_actualRows[read];
        row->setResultSetRowIndex(quint64(write));
        if (write != read)
            m_actualRows[write] = std::move(row);
        ++write;
    }
    m_actualRows.resize(write);
    m_rowCount = quint64(write);
}

void QBDatabaseResultSet::updateColumn(quint64 column, quint64 row, const QVariant& newValue)
{
    // Only a missing value becomes NULL: the text "NULL" is data like any
    // other. Typing null as the gesture for NULL is the editor's to turn
    // into QBNull().
    const QVariant stored = !newValue.isValid() ? QBNull() : newValue;
    std::unique_lock lock(m_resultsLock);
    if (row < m_rowCount)
        m_actualRows.at(qsizetype(row))->setObject(stored, qint64(column));
}

void QBDatabaseResultSet::columnIndexMoved(quint64 oldIndex, quint64 newIndex)
{
    std::unique_lock lock(m_resultsLock);
    const quint64 columnCount = quint64(m_columnNames.size());
    if (oldIndex == newIndex || columnCount == 0 || oldIndex >= columnCount || newIndex >= columnCount)
        return;
    const qsizetype from = qsizetype(oldIndex);
    const qsizetype to = qsizetype(newIndex);
    for (const QBDatabaseResultSetRowPtr& row : std::as_const(m_actualRows)) {
        if (row->size() > from && row->size() > to)
            row->moveObject(from, to);
    }
    moveElement(m_columnNames, from, to);
    if (from < m_columnTypes.size() && to < m_columnTypes.size())
        moveElement(m_columnTypes, from, to);
    updatePrimaryKeyColumnIndexes();
}

double QBDatabaseResultSet::elapsedSeconds() const
{
    std::shared_lock lock(m_finishedLock);
    return m_elapsedSeconds;
}

bool QBDatabaseResultSet::setPrimaryKeyColumnNames(const QStringList& names)
{
    std::unique_lock lock(m_resultsLock);
    m_primaryKeyColumnNames = names;
    updatePrimaryKeyColumnIndexes();
    return true;
}

std::optional<std::set<quint64>> QBDatabaseResultSet::primaryKeyColumnIndexes() const
{
    std::shared_lock lock(m_resultsLock);
    return m_primaryKeyColumnIndexesStorage;
}

void QBDatabaseResultSet::updatePrimaryKeyColumnIndexes()
{
    std::set<quint64> indexes;
    for (const QString& name : std::as_const(m_primaryKeyColumnNames)) {
        const QString key = name.toLower();
        for (qsizetype column = 0; column < m_columnNames.size(); ++column) {
            if (m_columnNames.at(column).toLower() == key) {
                indexes.insert(quint64(column));
                break;
            }
        }
    }
    m_primaryKeyColumnIndexesStorage = std::move(indexes);
}

void QBDatabaseResultSet::addMessage(const QBStyledText& message)
{
    std::unique_lock lock(m_resultsLock);
    m_messages.append(message);
}

void QBDatabaseResultSet::addMessages(const QList<QBStyledText>& messages)
{
    std::unique_lock lock(m_resultsLock);
    m_messages.append(messages);
}

void QBDatabaseResultSet::insertMessage(const QBStyledText& message, quint64 index)
{
    std::unique_lock lock(m_resultsLock);
    m_messages.insert(qsizetype(std::min(index, quint64(m_messages.size()))), message);
}

// Plain accessors: the read side to read, the write side to set.

template <typename T>
T QBDatabaseResultSet::readLocked(const T& field) const
{
    std::shared_lock lock(m_resultsLock);
    return QBUnsharedCopy(field);
}

template <typename T>
void QBDatabaseResultSet::writeLocked(T& field, const T& value)
{
    std::unique_lock lock(m_resultsLock);
    field = value;
}

quint64 QBDatabaseResultSet::resultSetId() const { return readLocked(m_resultSetId); }
void QBDatabaseResultSet::setResultSetId(quint64 value) { writeLocked(m_resultSetId, value); }
quint64 QBDatabaseResultSet::resultSetIndexForQuery() const { return readLocked(m_resultSetIndexForQuery); }
void QBDatabaseResultSet::setResultSetIndexForQuery(quint64 value) { writeLocked(m_resultSetIndexForQuery, value); }
std::optional<QString> QBDatabaseResultSet::executedQuery() const { return readLocked(m_executedQuery); }
void QBDatabaseResultSet::setExecutedQuery(const std::optional<QString>& value) { writeLocked(m_executedQuery, value); }
QStringList QBDatabaseResultSet::columnNames() const { return readLocked(m_columnNames); }
void QBDatabaseResultSet::setColumnNames(const QStringList& value) { writeLocked(m_columnNames, value); }
QStringList QBDatabaseResultSet::sourceTablePath() const { return readLocked(m_sourceTablePath); }
void QBDatabaseResultSet::setSourceTablePath(const QStringList& value) { writeLocked(m_sourceTablePath, value); }
QList<QBDatabaseResultSetRowPtr> QBDatabaseResultSet::rows() const { return readLocked(m_actualRows); }
QList<QBStyledText> QBDatabaseResultSet::messages() const { return readLocked(m_messages); }
void QBDatabaseResultSet::setMessages(const QList<QBStyledText>& value) { writeLocked(m_messages, value); }
QVariantList QBDatabaseResultSet::serverMessages() const { return readLocked(m_serverMessages); }
void QBDatabaseResultSet::setServerMessages(const QVariantList& value) { writeLocked(m_serverMessages, value); }
std::optional<qint64> QBDatabaseResultSet::numberOfRowsAffected() const { return readLocked(m_numberOfRowsAffected); }
void QBDatabaseResultSet::setNumberOfRowsAffected(std::optional<qint64> value) { writeLocked(m_numberOfRowsAffected, value); }
QVariantList QBDatabaseResultSet::columnTypes() const { return readLocked(m_columnTypes); }
void QBDatabaseResultSet::setColumnTypes(const QVariantList& value) { writeLocked(m_columnTypes, value); }
quint64 QBDatabaseResultSet::calculatedLineNumber() const { return readLocked(m_calculatedLineNumber); }
void QBDatabaseResultSet::setCalculatedLineNumber(quint64 value) { writeLocked(m_calculatedLineNumber, value); }
QBRange QBDatabaseResultSet::queryTextRange() const { return readLocked(m_queryTextRange); }
void QBDatabaseResultSet::setQueryTextRange(QBRange value) { writeLocked(m_queryTextRange, value); }
QBSpecifiedQueryModifiersPtr QBDatabaseResultSet::userSpecifiedQueryModifiers() const { return readLocked(m_userSpecifiedQueryModifiers); }
void QBDatabaseResultSet::setUserSpecifiedQueryModifiers(const QBSpecifiedQueryModifiersPtr& value) { writeLocked(m_userSpecifiedQueryModifiers, value); }

bool QBDatabaseResultSet::finished() const
{
    std::shared_lock lock(m_finishedLock);
    return m_finished;
}

void QBDatabaseResultSet::setFinished(bool finished)
{
    std::unique_lock lock(m_finishedLock);
    m_finished = finished;
    if (finished)
        m_elapsedSeconds = m_queryTimer.elapsedSeconds();
}

void QBDatabaseResultSet::fixElapsedSeconds()
{
    std::unique_lock lock(m_finishedLock);
    m_elapsedSeconds = m_queryTimer.elapsedSeconds();
}
