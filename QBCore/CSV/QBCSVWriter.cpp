#include "QBCSVWriter.h"

#include <QIODevice>
#include <QStringEncoder>

namespace {

enum class Quoting { None, Enclose, DoubleAndEnclose };

Quoting quotingFor(QStringView text, QChar separator, QChar qualifier)
{
    Quoting quoting = Quoting::None;
    for (const QChar character : text) {
        if (character == qualifier)
            return Quoting::DoubleAndEnclose;
        if (character == separator || character == QLatin1Char('\r') || character == QLatin1Char('\n'))
            quoting = Quoting::Enclose;
    }
    return quoting;
}

} // namespace

QBCSVWriter::QBCSVWriter(QIODevice* device, QChar separator, QChar qualifier)
    : m_device(device), m_separator(separator), m_qualifier(qualifier)
{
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
    if (m_lineHasFields)
        appendUtf8(QStringView(&m_separator, 1));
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

void QBCSVWriter::addRawField(QStringView text)
{
    beginField();
    appendUtf8(text);
}

bool QBCSVWriter::endLine()
{
    m_line.append("\r\n", 2);
    const bool written = m_device && m_device->write(m_line) == m_line.size();
    m_line.resize(0);
    m_lineHasFields = false;
    return written;
}
