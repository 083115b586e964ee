#include "ScriptFileFormat.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace {

const QByteArray utf8Mark("\xEF\xBB\xBF");

// Text in Windows-1252 when every character has a byte there.
bool encodeWindows1252(const QString& text, QByteArray* out)
{
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        return false;
    const QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        return false;
    // An encoder may put a substitute in place of a character it lacks:
    // only bytes that read back as the text count.
    QStringDecoder decoder("windows-1252", QStringConverter::Flag::Stateless);
    if (QString(decoder.decode(bytes)) != text)
        return false;
    *out = bytes;
    return true;
}

// Where the bytes first break UTF-8 (a line, from 1) when they also hold
// well-formed sequences of two bytes or more; 0 otherwise.
qint64 mixedUtf8LineOf(const QByteArray& data)
{
    const auto* bytes = reinterpret_cast<const uchar*>(data.constData());
    const qsizetype size = data.size();
    qint64 line = 1;
    qint64 brokenLine = 0;
    bool multiByte = false;
    for (qsizetype i = 0; i < size;) {
        const uchar lead = bytes[i];
        if (lead < 0x80) {
            line += lead == '\n';
            ++i;
            continue;
        }
        // The second byte's range is narrower after some leads (overlong
        // forms, surrogates, past U+10FFFF); the others are 80..BF.
        int length = 0;
        uchar low = 0x80;
        uchar high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        bool valid = length > 0 && i + length <= size;
        for (int k = 1; valid && k < length; ++k) {
            const uchar next = bytes[i + k];
            valid = k == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
        }
        if (valid) {
            multiByte = true;
            i += length;
            continue;
        }
        if (brokenLine == 0)
            brokenLine = line;
        ++i;
    }
    return multiByte ? brokenLine : 0;
}

} // namespace

QString ScriptFileFormat::decode(const QByteArray& data, ScriptFileFormat* format)
{
    ScriptFileFormat found;
    QString text;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    const bool marked = data.startsWith(utf8Mark);
    text = utf8.decode(marked ? data.mid(utf8Mark.size()) : data);
    if (!utf8.hasError()) {
        found.byteOrderMark = marked;
    } else {
        found.mixedUtf8Line = mixedUtf8LineOf(data);
        QStringDecoder windows1252("windows-1252", QStringConverter::Flag::Stateless);
        QByteArray back;
        if (windows1252.isValid()) {
            text = windows1252.decode(data);
            found.encoding = ScriptFileFormat::Encoding::Windows1252;
        }
        if (!windows1252.isValid() || !encodeWindows1252(text, &back) || back != data) {
            text = QString::fromLatin1(data);
            found.encoding = ScriptFileFormat::Encoding::Latin1;
        }
    }
    // The first line end says how the file ends its lines.
    const qsizetype newline = text.indexOf(u'\n');
    found.crlf = newline > 0 && text.at(newline - 1) == u'\r';
    if (format)
        *format = found;
    return text;
}

QByteArray ScriptFileFormat::encode(const QString& text, bool* representable) const
{
    QString lines = text;
    if (crlf) {
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines.replace(u'\n', QStringLiteral("\r\n"));
    }
    if (representable)
        *representable = true;
    QByteArray bytes;
    switch (encoding) {
    case Encoding::Windows1252:
        if (encodeWindows1252(lines, &bytes))
            return bytes;
        break;
    case Encoding::Latin1: {
        bool fits = true;
        for (const QChar c : lines)
            fits = fits && c.unicode() < 256;
        if (fits)
            return lines.toLatin1();
        break;
    }
    case Encoding::Utf8:
        return byteOrderMark ? utf8Mark + lines.toUtf8() : lines.toUtf8();
    }
    if (representable)
        *representable = false;
    return lines.toUtf8();
}

QString ScriptFileFormat::encodingName() const
{
    switch (encoding) {
    case Encoding::Windows1252:
        return QStringLiteral("Windows-1252");
    case Encoding::Latin1:
        return QStringLiteral("Latin-1");
    case Encoding::Utf8:
        break;
    }
    return byteOrderMark ? QStringLiteral("UTF-8 with BOM") : QStringLiteral("UTF-8");
}

QString ScriptFileFormat::lineEndName() const
{
    return crlf ? QStringLiteral("CRLF") : QStringLiteral("LF");
}
