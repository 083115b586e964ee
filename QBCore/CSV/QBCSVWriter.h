#pragma once

#include "QBCoreExport.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringView>

class QIODevice;

// Writes CSV lines as UTF-8 to a device, one line at a time. A field holding
// the qualifier has its qualifiers doubled and is enclosed; one holding the
// separator or a line break is enclosed; any other field is written as it is.
// Lines end with a carriage return and a line feed. With a block size set,
// lines gather until they fill a block, and flush() writes the rest.
class QBCORE_EXPORT QBCSVWriter {
public:
    // The device is not owned and must be open for writing.
    QBCSVWriter(QIODevice* device, QChar separator = QLatin1Char(','), QChar qualifier = QLatin1Char('"'));

    // The field text of one value by the quoting rule above.
    static QString prepareField(QStringView text, QChar separator, QChar qualifier);

    QChar separator() const { return m_separator; }
    QChar qualifier() const { return m_qualifier; }

    // Adds a field to the current line, quoted as needed.
    void addField(QStringView text);
    // Adds a field of Latin-1 bytes, quoted as needed, when all of them are
    // ASCII; false, with nothing added, when one is not.
    bool addAsciiField(const char* text, qsizetype size);
    // Adds a field exactly as given, never enclosed.
    void addRawField(QStringView text);
    // Ends the line and writes it, or gathers it while the block has room;
    // false when the device refused the bytes.
    bool endLine();
    // Adds whole lines already made (UTF-8, each ended), between lines;
    // written as endLine writes.
    bool addLines(const char* text, qsizetype size);

    // Bytes gathered before a write; 0 (the default) writes every line.
    void setBlockSize(qsizetype bytes) { m_blockSize = bytes; }
    // Writes what was gathered; false when the device refused the bytes.
    bool flush();

private:
    enum ByteClass : quint8 { Plain, Encloses, Qualifier, NotAscii };

    void beginField();
    void appendUtf8(QStringView text);

    QIODevice* m_device;
    QChar m_separator;
    QChar m_qualifier;
    QByteArray m_line;
    QByteArray m_separatorUtf8;
    QByteArray m_qualifierUtf8;
    quint8 m_byteClass[256];
    qsizetype m_blockSize = 0;
    bool m_lineHasFields = false;
};
