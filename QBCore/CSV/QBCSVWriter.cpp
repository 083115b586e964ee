/*
 * Builds CSV text in one byte buffer, m_line, and hands it to the device once a line or a block is
 * complete. Each added field first passes through beginField, which places the separator, and is
 * then appended plain or quoted. Text is classified by UTF-16 unit and ASCII bytes through a
 * lookup table, and both follow the same quoting rule. endLine and addLines share flush for the
 * actual write.
 */
#include "QBCSVWriter.h"

#include <QIODevice>
#include <QStringEncoder>

#include <cstring>

namespace {

enum class Quoting { None, Enclose, DoubleAndEnclose };

Quoting quotingFor(QStringView text, QChar separator, QChar qualifier)
{
    Quoting quoting = Quoting::None;
    for (const QChar character : text) {
        // A qualifier settles the result at once; a separator or line break does not, because a
        // qualifier may still follow.
        if (character == qualifier)
            return Quoting::DoubleAndEnclose;
        if (character == separator || character == QLatin1Char('\r') || character == QLatin1Char('\n'))
            quoting = Quoting::Enclose;
    }
    return quoting;
}

} // namespace

QBCSVWriter::QBCSVWriter(QIODevice* device, QChar separator, QChar qualifier)
    : m_device(device), m_separator(separator), m_qualifier(qualifier),
      m_separatorUtf8(QString(separator).toUtf8()), m_qualifierUtf8(QString(qualifier).toUtf8())
{
    // The quoting rule as a table over bytes, for fields that are ASCII.
    for (int byte = 0; byte < 256; ++byte)
        m_byteClass[byte] = byte < 0x80 ? Plain : NotAscii;
    m_byteClass[quint8('\r')] = Encloses;
    m_byteClass[quint8('\n')] = Encloses;
    if (separator.unicode() < 0x80)
        m_byteClass[separator.unicode()] = Encloses;
    // Set last, so a qualifier equal to the separator is classed as Qualifier, matching the order
    // of tests in quotingFor.
    if (qualifier.unicode() < 0x80)
        m_byteClass[qualifier.unicode()] = Qualifier;
}

QString QBCSVWriter::prepareField(QStringView text, QChar separator, QChar qualifier)
{
    switch (quotingFor(text, separator, qualifier)) {
    case Quoting::None:
        return text.toString();
    case Quoting::Enclose:
        return qualifier + text.toString() + qualifier;
    case Quoting::DoubleAndEnclose:
        break;
    }
    QString field;
    field.reserve(text.size() + 8);
    field.append(qualifier);
    // With a double quote as qualifier, a"b comes out as "a""b".
    for (const QChar character : text) {
        if (character == qualifier)
            field.append(qualifier);
        field.append(character);
    }
    field.append(qualifier);
    return field;
}

void QBCSVWriter::beginField()
{
    // A flag is needed because m_line cannot tell: it stays empty after an empty first field, and
    // in block mode it still holds earlier lines.
    if (m_lineHasFields) {
        if (m_separatorUtf8.size() == 1)
            m_line.append(m_separatorUtf8.at(0));
        else
            m_line.append(m_separatorUtf8);
    }
    m_lineHasFields = true;
}

void QBCSVWriter::appendUtf8(QStringView text)
{
    // Plain ASCII, by far the usual case, is copied without an encoder.
    const qsizetype start = m_line.size();
    m_line.resize(start + text.size());
    char* out = m_line.data() + start;
    qsizetype index = 0;
    for (; index < text.size(); ++index) {
        const char16_t unit = text[index].unicode();
        if (unit >= 0x80)
            break;
        out[index] = char(unit);
    }
    if (index == text.size())
        return;
    const QStringView rest = text.mid(index);
    // One UTF-16 unit takes at most three UTF-8 bytes, so the buffer grows to the worst case and
    // is cut back after encoding. For "aé" in an empty buffer it grows to 1 + 3 = 4 bytes and ends
    // at 3.
    m_line.resize(start + index + rest.size() * 3);
    QStringEncoder encoder(QStringEncoder::Utf8);
    char* end = encoder.appendToBuffer(m_line.data() + start + index, rest);
    m_line.resize(end - m_line.constData());
}

void QBCSVWriter::addField(QStringView text)
{
    beginField();
    switch (quotingFor(text, m_separator, m_qualifier)) {
    case Quoting::None:
        appendUtf8(text);
        return;
    case Quoting::Enclose:
        appendUtf8(QStringView(&m_qualifier, 1));
        appendUtf8(text);
        appendUtf8(QStringView(&m_qualifier, 1));
        return;
    case Quoting::DoubleAndEnclose:
        appendUtf8(prepareField(text, m_separator, m_qualifier));
        return;
    }
}

bool QBCSVWriter::addAsciiField(const char* text, qsizetype size)
{
    quint8 worst = Plain;
    for (qsizetype index = 0; index < size; ++index) {
        const quint8 byteClass = m_byteClass[quint8(text[index])];
        // Relies on ByteClass being declared from weakest to strongest. The scan finishes before
        // beginField runs, so returning false leaves the line untouched and the caller can still
        // add the field another way.
        if (byteClass > worst) {
            worst = byteClass;
            if (worst == NotAscii)
                return false;
        }
    }
    beginField();
    switch (worst) {
    case Plain: {
        // resize and copy: append() costs more than a short field.
        const qsizetype start = m_line.size();
        m_line.resize(start + size);
        if (size > 0)
            std::memcpy(m_line.data() + start, text, size_t(size));
        break;
    }
    case Encloses:
        m_line.append(m_qualifierUtf8);
        m_line.append(text, size);
        m_line.append(m_qualifierUtf8);
        break;
    default: {
        // Only an ASCII qualifier is ever found here.
        const char qualifier = char(m_qualifier.unicode());
        m_line.append(qualifier);
        for (qsizetype index = 0; index < size; ++index) {
            if (text[index] == qualifier)
                m_line.append(qualifier);
            m_line.append(text[index]);
        }
        m_line.append(qualifier);
        break;
    }
    }
    return true;
}

void QBCSVWriter::addRawField(QStringView text)
{
    beginField();
    appendUtf8(text);
}

bool QBCSVWriter::endLine()
{
    m_line.append("\r\n", 2);
    m_lineHasFields = false;
    // With the default block size of 0 this never holds, so each line is written at once.
    if (m_line.size() < m_blockSize)
        return true;
    return flush();
}

bool QBCSVWriter::addLines(const char* text, qsizetype size)
{
    m_line.append(text, size);
    if (m_line.size() < m_blockSize)
        return true;
    return flush();
}

bool QBCSVWriter::flush()
{
    if (m_line.isEmpty())
        return true;
    // A partial write counts as failure. The buffer is emptied either way, so refused bytes are
    // not sent again by a later flush.
    const bool written = m_device && m_device->write(m_line) == m_line.size();
    m_line.resize(0);
    return written;
}
