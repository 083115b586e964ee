#pragma once

#include "MorrowHelpersExport.h"

#include <QBCore/Text/QBStyledText.h>
#include <QBCore/Platform/QBRange.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include <MorrowHelpers/ResultSet/QBSpecifiedQueryModifiers.h>
#include <QBCore/Timing/MachTimer.h>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <shared_mutex>
#include <vector>

// The result of one statement: columns, rows, messages and the facts the
// query tab shows beside them. A connector fills it on its worker thread
// while the grid reads it, and edits it, on the main thread.
//
// Locks: one read-write lock guards rows, messages, columns and every other
// plain field; a second guards the finished flag and the elapsed time. Each
// operation takes one of them for its whole work and never calls another
// locking operation while it holds it, so a batch of rows becomes visible at
// once. Cells themselves are not locked: a connector hands over complete rows,
// and afterwards only the main thread changes cells.
class MORROWHELPERS_EXPORT QBDatabaseResultSet {
public:
    QBDatabaseResultSet();
    virtual ~QBDatabaseResultSet();
    QBDatabaseResultSet(const QBDatabaseResultSet&) = delete;
    QBDatabaseResultSet& operator=(const QBDatabaseResultSet&) = delete;

    // A random UUID in upper-case text form, fixed for the life of the set.
    virtual QString identifier() const;
    // True when the set knows the query and its columns, so the grid can load
    // the table's primary keys to make rows editable.
    virtual bool canLoadPrimaryKeys() const;
    // The row at the position, or null (logged) past the end.
    virtual QBDatabaseResultSetRowPtr dataRowForIndex(quint64 index) const;
    // Replaces all rows and numbers them by position.
    virtual void setRows(const QList<QBDatabaseResultSetRowPtr>& rows);
    // Appends a batch, numbering it after the rows already there; readers see
    // the whole batch or none of it.
    // Taken by value: a caller that moves its list in hands the rows over
    // without a reference count change per row.
    virtual void addRows(QList<QBDatabaseResultSetRowPtr> rows);
    // The rows there are now. A grid's model reads it on its own refresh tick
    // and reports the count it last read, so rows added between ticks appear
    // at the next one (never call rows() for a count: it copies every row).
    virtual quint64 numberOfRows() const;
    // One cell for a view: read in place under the shared lock, without
    // copying the row's pointer and without logging; an invalid QVariant
    // outside the rows or the row's cells. Cheap enough for every cell a
    // grid paints.
    QVariant cellAt(quint64 row, quint64 column) const;
    // The rows at count positions (position(i) for each i below count, null
    // past the end) under one lock: for workers that read many rows side by
    // side, where a lock per cell would be their contention.
    std::vector<QBDatabaseResultSetRowPtr> rowsAt(size_t count, const std::function<quint64(size_t)>& position) const;
    // The number of column names, without copying them.
    quint64 columnCount() const;
    // Removes the rows at the positions (those past the end are ignored) and
    // renumbers the rest.
    virtual void removeRows(const std::set<quint64>& positions);
    // Changes one cell; a missing value stores QBNull(), any text (also "NULL") is kept as text.
    virtual void updateColumn(quint64 column, quint64 row, const QVariant& newValue);
    // Moves a column in the names, every row and the types.
    virtual void columnIndexMoved(quint64 oldIndex, quint64 newIndex);
    virtual double elapsedSeconds() const;
    // Stores the names and finds their columns; always true (the grid reloads then).
    virtual bool setPrimaryKeyColumnNames(const QStringList& names);
    // The positions of the primary-key columns; none until names were set.
    virtual std::optional<std::set<quint64>> primaryKeyColumnIndexes() const;
    virtual void addMessage(const QBStyledText& message);
    virtual void addMessages(const QList<QBStyledText>& messages);
    // Inserts at the smaller of the index and the number of messages.
    virtual void insertMessage(const QBStyledText& message, quint64 index);

    virtual quint64 resultSetId() const;
    virtual void setResultSetId(quint64 value);
    virtual quint64 resultSetIndexForQuery() const;
    virtual void setResultSetIndexForQuery(quint64 value);
    virtual std::optional<QString> executedQuery() const;
    virtual void setExecutedQuery(const std::optional<QString>& value);
    virtual QStringList columnNames() const;
    virtual void setColumnNames(const QStringList& value);
    // The table the driver says every column was read from ({database,
    // table}); empty when it said none.
    QStringList sourceTablePath() const;
    void setSourceTablePath(const QStringList& value);
    // A snapshot: rows added later are not in it.
    virtual QList<QBDatabaseResultSetRowPtr> rows() const;
    virtual QList<QBStyledText> messages() const;
    virtual void setMessages(const QList<QBStyledText>& value);
    virtual QVariantList serverMessages() const;
    virtual void setServerMessages(const QVariantList& value);
    virtual std::optional<qint64> numberOfRowsAffected() const;
    virtual void setNumberOfRowsAffected(std::optional<qint64> value);
    virtual QVariantList columnTypes() const;
    virtual void setColumnTypes(const QVariantList& value);
    virtual quint64 calculatedLineNumber() const;
    virtual void setCalculatedLineNumber(quint64 value);
    virtual QBRange queryTextRange() const;
    virtual void setQueryTextRange(QBRange value);
    virtual QBSpecifiedQueryModifiersPtr userSpecifiedQueryModifiers() const;
    virtual void setUserSpecifiedQueryModifiers(const QBSpecifiedQueryModifiersPtr& value);
    virtual bool finished() const;
    // True also fixes the elapsed time from the set's timer, which keeps running.
    virtual void setFinished(bool finished);
    // Fixes the elapsed time as setFinished(true) does, leaving the set
    // unfinished: a statement stopped in its rows took this long.
    void fixElapsedSeconds();

    // Times the statement from construction on.
    MachTimer& queryTimer() { return m_queryTimer; }
    const MachTimer& queryTimer() const { return m_queryTimer; }

protected:
    // For subclasses that keep their own fields under the same lock.
    std::shared_mutex& resultsLock() const { return m_resultsLock; }
    // The plain rule of canLoadPrimaryKeys; the caller holds the results lock.
    bool canLoadPrimaryKeysLocked() const;
    // The caller holds the results lock.
    const QStringList& columnNamesLocked() const { return m_columnNames; }

private:
    void updatePrimaryKeyColumnIndexes();
    template <typename T>
    T readLocked(const T& field) const;
    template <typename T>
    void writeLocked(T& field, const T& value);

    quint64 m_resultSetId;
    quint64 m_resultSetIndexForQuery = 0;
    std::optional<QString> m_executedQuery;
    QStringList m_columnNames;
    QStringList m_sourceTablePath;
    QList<QBStyledText> m_messages;
    QVariantList m_serverMessages;
    std::optional<qint64> m_numberOfRowsAffected;
    QVariantList m_columnTypes;
    quint64 m_calculatedLineNumber = quint64(QBNotFound);
    QBRange m_queryTextRange{QBNotFound, 0};
    QBSpecifiedQueryModifiersPtr m_userSpecifiedQueryModifiers;
    const QString m_identifier;
    QList<QBDatabaseResultSetRowPtr> m_actualRows;
    quint64 m_rowCount = 0;
    QStringList m_primaryKeyColumnNames;
    std::optional<std::set<quint64>> m_primaryKeyColumnIndexesStorage;
    MachTimer m_queryTimer;
    double m_elapsedSeconds = 0;
    mutable std::shared_mutex m_resultsLock;
    mutable std::shared_mutex m_finishedLock;
    bool m_finished = false;
};

using QBDatabaseResultSetPtr = std::shared_ptr<QBDatabaseResultSet>;
