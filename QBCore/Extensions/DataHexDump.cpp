/*
 * Turns bytes into hexadecimal text, as one run of digits or as a dump in lines. The dump fills a
 * hex and a text column, and writes them out at each sixteenth byte and once more for a partial
 * last line.
 */
#include "DataHexDump.h"

namespace QBData {

namespace {

bool isAsciiAlphanumeric(unsigned char byte)
{
    return (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

} // namespace

QString hexval(const QByteArray& data)
{
    return QString::fromLatin1(data.toHex());
}

QString hexdump(const QByteArray& data)
{
    QString out;
    QByteArray offset;
    QByteArray hex;
    QByteArray text;
    // A full hex column is 16 times 3 characters plus the 2 of the middle gap, so 50; padding
    // shorter lines to that width keeps the text column aligned.
    auto writeLine = [&] {
        // The offset is never cut: from 64 KiB on it simply grows wider.
        out += QString::asprintf("[%s]   %-50.50s  %s\n", offset.constData(), hex.constData(), text.constData());
        hex.clear();
        text.clear();
    };
    for (qsizetype i = 0; i < data.size(); ++i) {
        const qsizetype number = i + 1;
        const auto byte = static_cast<unsigned char>(data.at(i));
        if (number % 16 == 1)
            offset = QByteArray::number(static_cast<qulonglong>(i), 16).rightJustified(4, '0');
        hex += QByteArray::number(byte, 16).toUpper().rightJustified(2, '0') + ' ';
        text += isAsciiAlphanumeric(byte) ? static_cast<char>(byte) : '.';
        if (number % 8 == 0 && number % 16 != 0) {
            hex += "  ";
            text += ' ';
        }
        if (number % 16 == 0)
            writeLine();
    }
    if (!hex.isEmpty())
        writeLine();
    return out;
}

} // namespace QBData
