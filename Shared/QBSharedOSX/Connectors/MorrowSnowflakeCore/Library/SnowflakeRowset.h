#pragma once

#include "MorrowSnowflakeCoreExport.h"

#include <QByteArray>
#include <QJsonArray>

#include <string>
#include <vector>

// Rows of a JSON result: every cell a text or null. Texts are kept unescaped,
// one after the other, each followed by a NUL, so a cell reads as a C string
// in place; a million rows cost no allocation per cell.
class MORROWSNOWFLAKECORE_EXPORT SFRowset {
public:
    // Parses "[[...],[...]]" or a result chunk's "[...],[...]" (rows without
    // the outer brackets). Numbers and booleans keep their JSON text. False
    // with the reason for anything else, or a row whose width is not columns.
    bool parse(const char* data, qsizetype size, int columns, QByteArray* error);
    // The first rows of a query answer.
    bool assign(const QJsonArray& rows, int columns, QByteArray* error);

    qsizetype rowCount() const { return m_columns ? qsizetype(m_offsets.size()) / m_columns : 0; }
    int columnCount() const { return m_columns; }
    // Null for NULL; column from 0.
    const char* cell(qsizetype row, int column, qsizetype* length = nullptr) const;
    void clear();

private:
    void addNull();
    void beginText();
    void endText();

    std::string m_text;
    // Per cell: start in m_text, or -1 for NULL; the length follows in m_lengths.
    std::vector<qint64> m_offsets;
    std::vector<qint64> m_lengths;
    qint64 m_start = 0;
    int m_columns = 0;
};
