#pragma once

#include "MorrowCoreExport.h"

#include <QByteArray>
#include <QString>
#include <QStringEncoder>

class QBError;
class QIODevice;

// Encodes an object export's text and hands it to the file; remembers the
// first failed write, so a script cut short is reported, never passed off
// as whole.
class MORROWCORE_EXPORT MorrowExportScriptWriter {
public:
    MorrowExportScriptWriter(QIODevice* file, QStringConverter::Encoding encoding, QString errorDomain);
    void write(const QString& text);
    // Text already in the file's encoding.
    void writeEncoded(const char* bytes, qsizetype size);
    // Records a failure of the file met outside this writer; the first kept.
    void fail(const QString& reason);
    // True, with the write's error, once a write failed.
    bool failed(QBError* error) const;

    // The text followed by a blank line, unless it already ends a line.
    static QString withBlankLine(QString text);

private:
    QIODevice* m_file;
    QStringEncoder m_encoder;
    // The encoded text of one write, its room kept for the next.
    QByteArray m_bytes;
    QString m_errorDomain;
    QString m_failure;
};
