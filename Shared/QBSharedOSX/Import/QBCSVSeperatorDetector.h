#pragma once

#include "QBSharedExport.h"

#include <QString>

#include <cstdio>

class QBError;

// Guesses the field separator of a CSV file from its first non-empty line:
// the most frequent of comma, tab, semicolon and vertical bar, ties going to
// the earlier of them, comma when none occurs. Quoting is not looked at, and
// only that one line is read, however large the file.
class QBSHARED_EXPORT QBCSVSeperatorDetector {
public:
    static constexpr char CSVCharactersToCheck[4] = {',', '\t', ';', '|'};
    static constexpr int readPieceSize = 4095;

    explicit QBCSVSeperatorDetector(const QString& filePath);

    const QString& fileURL() const { return m_fileURL; }
    void setFileURL(const QString& filePath) { m_fileURL = filePath; }

    // Comma when the file cannot be opened; the error is never set.
    char detectSeperator(QBError* error = nullptr) const;

    // The candidate a line's characters vote for.
    static char seperatorForLine(const QByteArray& line);

private:
    QString m_fileURL;
};

// The next line of the stream, without its line feed, read in pieces of at
// most 4095 bytes; empty for an empty line and at the end of the file.
QBSHARED_EXPORT QByteArray readLineAsNSString(std::FILE* file);
