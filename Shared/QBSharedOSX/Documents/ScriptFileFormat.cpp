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
