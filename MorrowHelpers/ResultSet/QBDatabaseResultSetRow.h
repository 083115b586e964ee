#pragma once

#include "MorrowHelpersExport.h"

#include <QList>
#include <QMetaType>
#include <QVariant>

#include <iterator>
#include <memory>

class QBError;
class QBDatabaseResultSetRow;
class QBDatabaseResultSetRowBatch;
using QBDatabaseResultSetRowPtr = std::shared_ptr<QBDatabaseResultSetRow>;
// A shared pointer holds no pointer into itself: lists of a million rows grow
// by realloc rather than copying every pointer into fresh memory.
Q_DECLARE_TYPEINFO(QBDatabaseResultSetRowPtr, Q_RELOCATABLE_TYPE);

// One row of a result set: its cells (SQL NULL is QBNull()), its position in
// the set and the mark of a row added in the grid but not saved yet.
// Rows are shared: the set, the grid's sorted views and the edit tracker hold
// the same row, which stays valid after it left its set. A row has no lock of
// its own; see QBDatabaseResultSet for who may touch it when.
//
// The operations follow a growable list, so connectors fill a row exactly as
// they would fill a list of cells. A missing value (an invalid QVariant)
// handed to any changing operation is stored as QBNull().
//
// Millions of rows stay in memory, so cells are kept compactly: one block per
// row of 8-byte slots (numbers, booleans and texts or bytes of up to 8 bytes
// inline, longer ones as UTF-8 or bytes behind the slots) and one tag byte per
// cell; any other value is kept as a QVariant of its own. Cells become
// QVariants when read, of the type they were stored with. Rows built by a
// QBDatabaseResultSetRowBatch read their cells, packed tighter still (each
// value in the bytes it needs), from the batch's shared block and take a
// block of their own on their first change.
class MORROWHELPERS_EXPORT QBDatabaseResultSetRow final {
public:
    // Walks the cells in order, reading each by value.
    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = QVariant;
        using difference_type = qint64;
        using pointer = void;
        using reference = QVariant;

        const_iterator() = default;
        const_iterator(const QBDatabaseResultSetRow* row, qint64 index) : m_row(row), m_index(index) {}
        QVariant operator*() const { return m_row->objectAtIndex(m_index); }
        const_iterator& operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const const_iterator& other) const
        {
            return m_row == other.m_row && m_index == other.m_index;
        }

    private:
        const QBDatabaseResultSetRow* m_row = nullptr;
        qint64 m_index = 0;
    };

    QBDatabaseResultSetRow() = default;
    // An empty row with room reserved for the given number of cells.
    explicit QBDatabaseResultSetRow(qint64 capacity);
    QBDatabaseResultSetRow(const QBDatabaseResultSetRow& other);
    QBDatabaseResultSetRow(QBDatabaseResultSetRow&& other) noexcept;
    QBDatabaseResultSetRow& operator=(const QBDatabaseResultSetRow& other);
    QBDatabaseResultSetRow& operator=(QBDatabaseResultSetRow&& other) noexcept;
    ~QBDatabaseResultSetRow();

    static QBDatabaseResultSetRowPtr array();
    static QBDatabaseResultSetRowPtr arrayWithCapacity(qint64 capacity);
    // An empty row with the given position number (the edit tracker's search probe).
    static QBDatabaseResultSetRowPtr rowWithResultSetRowIndex(quint64 resultSetRowIndex);
    // A row holding the given values as cells, at position 0.
    static QBDatabaseResultSetRowPtr rowWithArray(const QVariantList& values);
    static QBDatabaseResultSetRowPtr arrayWithArray(const QVariantList& values) { return rowWithArray(values); }
    static QBDatabaseResultSetRowPtr rowWith(const QVariantList& values) { return rowWithArray(values); }
    // A row whose cells are the given rows.
    static QBDatabaseResultSetRowPtr arrayWithCells(const QList<QBDatabaseResultSetRowPtr>& rows);

    // A new row with the same cell values, position and new-row mark; its
    // cells are its own.
    QBDatabaseResultSetRowPtr copy() const;
    QBDatabaseResultSetRowPtr mutableCopy() const { return copy(); }

    quint64 count() const { return m_count; }
    qint64 size() const { return m_count; }

    // The cell at the index, or an invalid QVariant outside 0..count-1.
    QVariant objectAtIndex(qint64 index) const;
    QVariant objectAt(qint64 index) const { return objectAtIndex(index); }
    QVariant objectAtIndexedSubscript(qint64 index) const { return objectAtIndex(index); }
    QVariant firstObject() const { return objectAtIndex(0); }
    QVariant lastObject() const { return objectAtIndex(qint64(m_count) - 1); }
    // A cell read in place, for writers that walk millions of cells without
    // making a QVariant of each. Texts (UTF-8 as stored, not checked),
    // bytes and decimal texts point into the row and stay valid while the
    // row is unchanged; any other value is the QVariant the row keeps.
    struct CellView {
        enum class Kind : quint8 {
            Null,
            // Int and LongLong cells, widened.
            Signed,
            // UInt and ULongLong cells, widened.
            Unsigned,
            Double,
            Bool,
            Text,
            Bytes,
            // A null QString or QByteArray (not SQL NULL).
            NullText,
            NullBytes,
            Decimal,
            Other,
        };
        Kind kind = Kind::Null;
        qint64 signedValue = 0;
        quint64 unsignedValue = 0;
        double doubleValue = 0;
        bool boolValue = false;
        const char* data = nullptr;
        qsizetype size = 0;
        const QVariant* other = nullptr;
    };
    // The cell at the index; Null outside 0..count-1.
    CellView cellViewAt(qint64 index) const;
    // The index of the first cell equal to the value, or QBNotFound.
    qint64 indexOfObject(const QVariant& value) const;
    // A snapshot of the cells.
    QVariantList asArray() const;

    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_count); }

    void addObject(const QVariant& value);
    void addObject(QVariant&& value) { addObject(std::as_const(value)); }
    void addObjectsFrom(const QVariantList& values);
    // Inserts before the index (0..count).
    void insertObject(const QVariant& value, qint64 index);
    // Replaces the cell at the index (below count).
    void replaceObjectAt(qint64 index, const QVariant& value);
    // Removes the cell at the index (below count).
    void removeObjectAt(qint64 index);
    // Takes the cell at from out and inserts it at to (both below count).
    void moveObject(qint64 from, qint64 to);
    // Removes every cell equal to the value.
    void removeObject(const QVariant& value);
    // Below the count replaces, at the count appends. A larger index changes
    // nothing and is reported as "Index <i> out of bounds (<count>)".
    bool setObject(const QVariant& value, qint64 index, QBError* error = nullptr);

    // Gives back the room reserved beyond the cells held.
    void squeeze();

    bool isNewRow() const { return m_isNewRow; }
    void setIsNewRow(bool isNewRow) { m_isNewRow = isNewRow; }
    quint64 resultSetRowIndex() const { return m_resultSetRowIndex; }
    void setResultSetRowIndex(quint64 resultSetRowIndex) { m_resultSetRowIndex = resultSetRowIndex; }

private:
    friend class QBDatabaseResultSetRowBatch;

    void makeOwned(quint32 capacity, quint32 textCapacity);
    // Owned cells (capacity and text room as makeOwned's) copied from this row's.
    unsigned char* buildOwnedCells(quint32 newCapacity, quint64 extraText, bool cloneOthers) const;
    // An owned block of a packed row being built, its QVariants taken over.
    static unsigned char* ownedFromPacked(const unsigned char* cells, quint32 count, quint32 width);
    CellView packedCellViewAt(quint32 index) const;
    void movePackedCell(quint32 from, quint32 to);
    // Bytes of a packed row's cell ends (1, 2 or 4); 0 for the slot layout.
    quint32 packedWidth() const { return m_packed == 3 ? 4 : m_packed; }
    void reserveCells(qint64 capacity);
    void releaseCell(quint32 index);
    void storeCell(quint32 index, const QVariant& value);
    void freeData();

    // Slots, then tags, then text bytes; an owned block carries its text
    // fill and room just before the slots. A packed row's cells (never
    // owned) are laid out as QBRowCells::Packed says.
    unsigned char* m_data = nullptr;
    quint64 m_resultSetRowIndex = 0;
    quint32 m_count = 0;
    quint32 m_capacity : 28 = 0;
    quint32 m_packed : 2 = 0;
    quint32 m_ownsData : 1 = 0;
    quint32 m_isNewRow : 1 = 0;
};

Q_DECLARE_METATYPE(QBDatabaseResultSetRowPtr)
