/*
 * Encodes script text and passes it on at once, so several writers can take turns on one file. A
 * single failure text links the methods: once it is set, later writes are dropped, and failed()
 * turns it into the caller's error.
 */
#include "Export/MorrowExportScriptWriter.h"

#include <QBCore/Platform/QBError.h>

#include <QIODevice>

MorrowExportScriptWriter::MorrowExportScriptWriter(QIODevice* file, QStringConverter::Encoding encoding,
                                                   QString errorDomain)
    : m_file(file), m_encoder(encoding), m_errorDomain(std::move(errorDomain))
{
}

void MorrowExportScriptWriter::write(const QString& text)
{
    // requiredSpace gives an upper bound, so the true length is taken from where the encoder
    // stopped.
    m_bytes.resize(m_encoder.requiredSpace(text.size()));
    const qsizetype size = m_encoder.appendToBuffer(m_bytes.data(), text) - m_bytes.data();
    if (m_file && m_failure.isEmpty() && m_file->write(m_bytes.constData(), size) != size)
        m_failure = m_file->errorString();
}

void MorrowExportScriptWriter::writeEncoded(const char* bytes, qsizetype size)
{
    if (m_file && m_failure.isEmpty() && m_file->write(bytes, size) != size)
        m_failure = m_file->errorString();
}

void MorrowExportScriptWriter::fail(const QString& reason)
{
    // An empty m_failure means no failure, so an empty reason needs a text.
    if (m_failure.isEmpty())
        m_failure = reason.isEmpty() ? QStringLiteral("The file could not be written.") : reason;
}

bool MorrowExportScriptWriter::failed(QBError* error) const
{
    if (m_failure.isEmpty())
        return false;
    QBSetError(error, QBError::withDescription(m_errorDomain, 2, m_failure));
    return true;
}

QString MorrowExportScriptWriter::withBlankLine(QString text)
{
    if (!text.endsWith(u'\n'))
        text += QStringLiteral("\r\n\r\n");
    return text;
}
