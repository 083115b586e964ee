/*
 * Guesses a CSV file's separator from its first non-empty line. detectSeperator skips blank lines,
 * then seperatorForLine picks the candidate character found most often. A file that cannot be
 * opened, or a line without candidates, yields a comma and no error.
 */
#include "QBCSVSeperatorDetector.h"

#include <QFile>

#include <cstring>

QBCSVSeperatorDetector::QBCSVSeperatorDetector(const QString& filePath)
    : m_fileURL(filePath)
{
}

QByteArray readLineAsNSString(std::FILE* file)
{
    QByteArray line;
    line.reserve(256);
    char piece[QBCSVSeperatorDetector::readPieceSize + 1];
    for (;;) {
        // fgets stops after a line feed or after 4095 bytes, whichever comes first.
        if (!std::fgets(piece, sizeof piece, file))
            return line;
        qsizetype length = qsizetype(std::strlen(piece));
        const bool endsLine = length > 0 && piece[length - 1] == '\n';
        // Dropping the line feed leaves a blank line empty, which detectSeperator's loop relies on
        // to skip it.
        if (endsLine)
            --length;
        line.append(piece, length);
        // A full piece without a line feed means more follows: a 5000-byte line takes a piece of
        // 4095, then one of 905.
        if (endsLine || length < QBCSVSeperatorDetector::readPieceSize)
            return line;
    }
}

char QBCSVSeperatorDetector::seperatorForLine(const QByteArray& line)
{
    int counts[4] = {0, 0, 0, 0};
    for (const char character : line) {
        for (int candidate = 0; candidate < 4; ++candidate) {
            if (character == CSVCharactersToCheck[candidate]) {
                ++counts[candidate];
                break;
            }
        }
    }
    char chosen = ',';
    int chosenCount = 0;
    for (int candidate = 0; candidate < 4; ++candidate) {
        // Strictly greater, so on a tie, say 2 and 2, the earlier candidate wins.
        if (counts[candidate] > chosenCount) {
            chosen = CSVCharactersToCheck[candidate];
            chosenCount = counts[candidate];
        }
    }
    return chosen;
}

char QBCSVSeperatorDetector::detectSeperator(QBError*) const
{
    std::FILE* file = std::fopen(QFile::encodeName(m_fileURL).constData(), "rb");
    if (!file)
        return ',';
    QByteArray line;
    while (line.isEmpty() && !std::feof(file) && !std::ferror(file))
        line = readLineAsNSString(file);
    std::fclose(file);
    return seperatorForLine(line);
}
