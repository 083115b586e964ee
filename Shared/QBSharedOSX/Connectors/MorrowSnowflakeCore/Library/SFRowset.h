#pragma once

#include "MorrowSnowflakeCoreExport.h"

#include <QByteArray>
#include <QJsonArray>

#include <string>
#include <vector>

// Rows of a JSON result: every cell a text or null. A chunk's texts are
// unescaped in place inside its own buffer, each closed by a NUL, so a cell
// reads as a C string where it stands; a million rows cost no allocation per
// cell and no second copy of the chunk.
class MORROWSNOWFLAKECORE_EXPORT SFRowset {
public:
    // Parses "[[...],[...]]" or a result chunk's "[...],[...]" (rows without
    // the outer brackets), taking the buffer over. Numbers and booleans keep
    // their JSON text. False with the reason for anything else, or a row
    // whose width is not columns.
    bool parse(QByteArray data, int columns, QByteArray* error);
    // The first rows of a query answer.
    bool assign(const QJsonArray& rows, int columns, QByteArray* error);

    qsizetype rowCount() const { return m_columns ? qsizetype(m_cells.size()) / m_columns : 0; }
    int columnCount() const { return m_columns; }
    // Null for NULL; column from 0.
    const char* cell(qsizetype row, int column, qsizetype* length = nullptr) const;
    void clear();

    // The largest answer or inflated chunk read (the cells' offsets stay below 2 GiB).
    static constexpr qsizetype maxChunkSize = qsizetype(1) << 30;
    // The most a chunk may inflate to when the result declared its size
    // (declared < 0: not declared): a little over the size, so a chunk that
    // inflates far beyond what it said is refused before it takes the memory.
    static qsizetype chunkLimit(qint64 declared);
    // Whether the data starts as gzip does.
    static bool isGzip(const QByteArray& data);
    // Every gzip member of the data, inflated into out; false with the reason
    // for data that is not gzip or inflates beyond limit bytes.
    static bool inflate(const QByteArray& data, qsizetype limit, QByteArray* out, QByteArray* error);

private:
    struct Cell {
        // Start in the buffer, or with kSide set in the side storage.
        quint32 offset = 0;
        // -1 for NULL.
        qint32 length = -1;
    };
    static constexpr quint32 kSide = 0x80000000u;
    // A text of the side storage (values that are no JSON strings).
    void addSide(const char* text, qsizetype length);

    QByteArray m_buffer;
    std::string m_side;
    std::vector<Cell> m_cells;
    int m_columns = 0;
};
