/*
 * Builds rows from parser events: fields gather in a row, the line's end commits it, and the
 * document's end hands over the whole table, so a failed parse delivers an error and no rows.
 */
#include "CSVReader.h"

#include "CSV/QBCSVParser.h"

void CSVReader::parserDidBeginDocument(QBCSVParser&)
{
    m_csvLines.clear();
    m_tempCSVField.clear();
}

void CSVReader::parserDidBeginLine(QBCSVParser&, quint64)
{
    m_tempCSVField.clear();
}

void CSVReader::parserDidReadField(QBCSVParser&, const QString& field, qint64 index)
{
    m_tempCSVField.append(field);
    // Keeps the highest index, so a three-field row gives 2.
    if (index > m_maxCSVRow)
        m_maxCSVRow = index;
}

void CSVReader::parserDidReadComment(QBCSVParser&, const QString&)
{
}

void CSVReader::parserDidEndLine(QBCSVParser& parser, quint64)
{
    m_csvLines.append(m_tempCSVField);
    m_tempCSVField.clear();
    if (m_progressBlock)
        m_progressBlock(double(parser.totalBytesRead()));
}

void CSVReader::parserDidEndDocument(QBCSVParser&)
{
    if (m_successBlock)
        m_successBlock(m_csvLines);
}

void CSVReader::parserDidFailWithError(QBCSVParser&, const QBError& error)
{
    if (m_failureBlock)
        m_failureBlock(error);
}
