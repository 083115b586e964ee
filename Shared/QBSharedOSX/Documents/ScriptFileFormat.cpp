#include "ScriptFileFormat.h"

#include <MorrowCore/SQL/QBTextEncodingDetector.h>
#include <QBCore/Platform/QBError.h>

#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringView>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

using Encoding = ScriptFileFormat::Encoding;

const QByteArray utf8Mark("\xEF\xBB\xBF");
const QByteArray utf16LEMark("\xFF\xFE", 2);
const QByteArray utf16BEMark("\xFE\xFF", 2);
const QByteArray utf32LEMark("\xFF\xFE\0\0", 4);
const QByteArray utf32BEMark("\0\0\xFE\xFF", 4);

QStringConverter::Encoding converterOf(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16LE:
        return QStringConverter::Utf16LE;
    case Encoding::Utf16BE:
        return QStringConverter::Utf16BE;
    case Encoding::Utf32LE:
        return QStringConverter::Utf32LE;
    case Encoding::Utf32BE:
        return QStringConverter::Utf32BE;
    default:
        break;
    }
    return QStringConverter::Utf8;
}

const QByteArray& markOf(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Utf16LE:
        return utf16LEMark;
    case Encoding::Utf16BE:
        return utf16BEMark;
    case Encoding::Utf32LE:
        return utf32LEMark;
    case Encoding::Utf32BE:
        return utf32BEMark;
    default:
        break;
    }
    return utf8Mark;
}

// UTF-16 without a mark, told by its NUL bytes: the ASCII that most of a
// script is puts a NUL on the high side of nearly every character and
// almost never one on the low side. Only the start of the file is looked at.
std::optional<Encoding> unmarkedUtf16(const QByteArray& data)
{
    const qsizetype pairs = std::min<qsizetype>(data.size() / 2, 64 * 1024);
    if (pairs == 0)
        return std::nullopt;
    qsizetype evenNuls = 0;
    qsizetype oddNuls = 0;
    for (qsizetype i = 0; i < pairs; ++i) {
        evenNuls += data.at(2 * i) == '\0';
        oddNuls += data.at(2 * i + 1) == '\0';
    }
    if (oddNuls * 2 >= pairs && evenNuls * 50 <= pairs)
        return Encoding::Utf16LE;
    if (evenNuls * 2 >= pairs && oddNuls * 50 <= pairs)
        return Encoding::Utf16BE;
    return std::nullopt;
}

// UTF-32 without a mark, told the same way: ASCII puts three NULs beside
// every character, on its high side.
std::optional<Encoding> unmarkedUtf32(const QByteArray& data)
{
    const qsizetype units = std::min<qsizetype>(data.size() / 4, 32 * 1024);
    if (units == 0 || data.size() % 4 != 0)
        return std::nullopt;
    qsizetype lowNuls = 0;
    qsizetype highNuls = 0;
    qsizetype lowNulsBE = 0;
    qsizetype highNulsBE = 0;
    for (qsizetype i = 0; i < units; ++i) {
        const char* unit = data.constData() + 4 * i;
        lowNuls += unit[0] == '\0';
        highNuls += unit[2] == '\0' && unit[3] == '\0';
        lowNulsBE += unit[3] == '\0';
        highNulsBE += unit[0] == '\0' && unit[1] == '\0';
    }
    if (highNuls == units && lowNuls * 50 <= units)
        return Encoding::Utf32LE;
    if (highNulsBE == units && lowNulsBE * 50 <= units)
        return Encoding::Utf32BE;
    return std::nullopt;
}

std::optional<Encoding> unmarkedWide(const QByteArray& data)
{
    if (const std::optional<Encoding> wide = unmarkedUtf32(data))
        return wide;
    return unmarkedUtf16(data);
}

// The detector tells the Latin-script code pages apart poorly (a French
// line reads to it as Romanian): those are read as Windows-1252 or Latin-1,
// which give every byte back, and are never called a guess.
bool isLatinEncoding(const QByteArray& name)
{
    static const QSet<QByteArray> latin = {"US-ASCII",    "UTF-8",        "ISO-8859-1",   "ISO-8859-2",
                                           "ISO-8859-9",  "ISO-8859-15",  "windows-1250", "windows-1252",
                                           "windows-1254"};
    return latin.contains(name);
}

// Below this the detector's naming of another script is said as a guess
// the user may correct, not followed.
constexpr int kLikelyConfidence = 30;

// The text in an encoding ICU names, when it gives the bytes back written
// in it again (so a save keeps every byte the user did not change).
std::optional<QString> decodeReversibly(const QByteArray& data, const QString& name)
{
    const QByteArray converter = name.toLatin1();
    std::optional<QString> text = QBTextEncodingDetector::decodeLosslessly(data, converter.constData());
    if (!text)
        return std::nullopt;
    QStringEncoder encoder(converter.constData(), QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        return std::nullopt;
    const QByteArray back = encoder.encode(*text);
    if (encoder.hasError() || back != data)
        return std::nullopt;
    return text;
}

// The bytes after the mark in UTF-16 or UTF-32; false with the reason when
// they are not that encoding throughout.
bool decodeWide(const QByteArray& body, Encoding encoding, const QString& name, QString* text, QString* reason)
{
    const qsizetype unit = encoding == Encoding::Utf32LE || encoding == Encoding::Utf32BE ? 4 : 2;
    if (body.size() % unit != 0) {
        *reason = QStringLiteral("it is %1 and ends in the middle of a character").arg(name);
        return false;
    }
    // The mark is taken off already: one more is a character of the text.
    QStringDecoder decoder(converterOf(encoding), QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString decoded = decoder.decode(body);
    if (decoder.hasError() || !QStringView(decoded).isValidUtf16()) {
        *reason = QStringLiteral("it is %1 and holds bytes that are no character in it").arg(name);
        return false;
    }
    *text = std::move(decoded);
    return true;
}

// The line (from 1) of a text's position.
qint64 lineOf(const QString& text, qsizetype position)
{
    return QStringView(text).left(position).count(u'\n') + 1;
}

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

// The detector's best guess when it is sure of it, it is no Latin-script
// code page (which the reading below decides on exactly) and it reads the
// bytes reversibly.
std::optional<QBTextEncodingDetector::Candidate> detectedEncoding(
    const QByteArray& data, const std::vector<QBTextEncodingDetector::Candidate>& candidates, QString* text)
{
    if (candidates.empty() || isLatinEncoding(candidates.front().name)
        || candidates.front().confidence < QBTextEncodingDetector::kSureConfidence)
        return std::nullopt;
    std::optional<QString> decoded = decodeReversibly(data, QString::fromLatin1(candidates.front().name));
    if (!decoded)
        return std::nullopt;
    *text = std::move(*decoded);
    return candidates.front();
}

// Why the text is no script's: the editor cannot show a NUL, and a server
// takes none in a statement. Empty when it is one.
QString nulProblem(const QString& decoded)
{
    if (const qsizetype nul = decoded.indexOf(QChar(u'\0')); nul >= 0)
        return QStringLiteral("it holds a NUL character on line %1: it is not a text file, or its text is in an "
                              "encoding other than UTF-8, UTF-16, UTF-32, Windows-1252 and Latin-1")
            .arg(lineOf(decoded, nul));
    return QString();
}

// The first line end says how the file ends its lines.
ScriptFileFormat::LineEnd lineEndOf(const QString& decoded)
{
    const qsizetype size = decoded.size();
    const QChar* characters = decoded.constData();
    for (qsizetype i = 0; i < size; ++i) {
        if (characters[i] == u'\n')
            break;
        if (characters[i] == u'\r')
            return i + 1 < size && characters[i + 1] == u'\n' ? ScriptFileFormat::LineEnd::CRLF
                                                              : ScriptFileFormat::LineEnd::CR;
    }
    return ScriptFileFormat::LineEnd::LF;
}

} // namespace

bool ScriptFileFormat::decode(const QByteArray& data, QString* text, ScriptFileFormat* format, QString* reason)
{
    ScriptFileFormat found;
    QString decoded;
    std::optional<Encoding> wide;
    bool marked = false;
    // UTF-32 LE's mark starts as UTF-16 LE's does: the longer one first.
    for (const Encoding encoding : {Encoding::Utf32LE, Encoding::Utf32BE, Encoding::Utf16LE, Encoding::Utf16BE}) {
        if (data.startsWith(markOf(encoding))) {
            wide = encoding;
            marked = true;
            break;
        }
    }
    if (!wide && std::memchr(data.constData(), 0, size_t(data.size())))
        wide = unmarkedWide(data);
    if (wide) {
        found.encoding = *wide;
        found.byteOrderMark = marked;
        const QByteArray body = marked ? data.mid(markOf(*wide).size()) : data;
        if (!decodeWide(body, *wide, found.encodingName(), &decoded, reason))
            return false;
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        const bool utf8Marked = data.startsWith(utf8Mark);
        decoded = utf8.decode(utf8Marked ? data.mid(utf8Mark.size()) : data);
        // Asked only of bytes that are not UTF-8, once.
        const std::vector<QBTextEncodingDetector::Candidate> candidates =
            utf8.hasError() ? QBTextEncodingDetector::candidates(data) : std::vector<QBTextEncodingDetector::Candidate>();
        if (!utf8.hasError()) {
            found.byteOrderMark = utf8Marked;
        } else if (const std::optional<QBTextEncodingDetector::Candidate> guess =
                       detectedEncoding(data, candidates, &decoded)) {
            found.encoding = Encoding::Detected;
            found.detectedName = QString::fromLatin1(guess->name);
        } else {
            found.mixedUtf8Line = mixedUtf8LineOf(data);
            // The detector named another script's encoding, unsure or not
            // fitting every byte: Windows-1252 is a guess then.
            found.sure = candidates.empty() || isLatinEncoding(candidates.front().name)
                         || candidates.front().confidence < kLikelyConfidence;
            QStringDecoder windows1252("windows-1252", QStringConverter::Flag::Stateless);
            QByteArray back;
            if (windows1252.isValid()) {
                decoded = windows1252.decode(data);
                found.encoding = Encoding::Windows1252;
            }
            if (!windows1252.isValid() || !encodeWindows1252(decoded, &back) || back != data) {
                decoded = QString::fromLatin1(data);
                found.encoding = Encoding::Latin1;
            }
        }
    }
    if (const QString problem = nulProblem(decoded); !problem.isEmpty()) {
        *reason = problem;
        return false;
    }
    found.lineEnd = lineEndOf(decoded);
    if (format)
        *format = found;
    *text = std::move(decoded);
    return true;
}

bool ScriptFileFormat::decodeAs(const QByteArray& data, const QString& converter, QString* text,
                                ScriptFileFormat* format, QBError* error)
{
    ScriptFileFormat found;
    QString decoded;
    // One of the encodings of its own by its converter name, else another.
    found.encoding = Encoding::Detected;
    found.detectedName = converter;
    for (const Encoding encoding : {Encoding::Utf8, Encoding::Windows1252, Encoding::Latin1, Encoding::Utf16LE,
                                    Encoding::Utf16BE, Encoding::Utf32LE, Encoding::Utf32BE}) {
        ScriptFileFormat named;
        named.encoding = encoding;
        if (named.converterName() == converter) {
            found.encoding = encoding;
            found.detectedName.clear();
        }
    }
    QByteArray body = data;
    if (found.encoding != Encoding::Detected && found.encoding != Encoding::Windows1252
        && found.encoding != Encoding::Latin1 && data.startsWith(markOf(found.encoding))) {
        found.byteOrderMark = true;
        body = data.mid(markOf(found.encoding).size());
    }
    std::optional<QString> read;
    if (found.encoding == Encoding::Latin1)
        read = QString::fromLatin1(body);
    else
        read = decodeReversibly(body, found.converterName());
    const QString problem = read ? nulProblem(*read)
                                 : QStringLiteral("it holds bytes that are no character in %1").arg(found.encodingName());
    if (!problem.isEmpty()) {
        QBSetError(error, QBError::withDescription(QStringLiteral("ScriptFileFormat"), 0, problem));
        return false;
    }
    found.lineEnd = lineEndOf(*read);
    if (format)
        *format = found;
    *text = std::move(*read);
    return true;
}

QStringList ScriptFileFormat::chosenEncodings()
{
    // Those of this desktop's editors' lists that scripts are written in.
    return {QStringLiteral("UTF-8"),       QStringLiteral("UTF-16LE"),     QStringLiteral("UTF-16BE"),
            QStringLiteral("windows-1252"), QStringLiteral("ISO-8859-1"),  QStringLiteral("ISO-8859-2"),
            QStringLiteral("ISO-8859-15"), QStringLiteral("windows-1250"), QStringLiteral("windows-1251"),
            QStringLiteral("KOI8-R"),      QStringLiteral("Shift_JIS"),    QStringLiteral("EUC-JP"),
            QStringLiteral("ISO-2022-JP"), QStringLiteral("GB18030"),      QStringLiteral("Big5"),
            QStringLiteral("EUC-KR"),      QStringLiteral("windows-1256"), QStringLiteral("ISO-8859-7"),
            QStringLiteral("windows-1255"), QStringLiteral("windows-874")};
}

ScriptFileFormat ScriptFileFormat::ofStart(const QByteArray& start)
{
    ScriptFileFormat found;
    for (const Encoding encoding : {Encoding::Utf32LE, Encoding::Utf32BE, Encoding::Utf16LE, Encoding::Utf16BE}) {
        if (start.startsWith(markOf(encoding))) {
            found.encoding = encoding;
            found.byteOrderMark = true;
            return found;
        }
    }
    if (std::memchr(start.constData(), 0, size_t(start.size()))) {
        if (const std::optional<Encoding> wide = unmarkedWide(start)) {
            found.encoding = *wide;
            return found;
        }
    }
    // Not stateless: a character cut at the end waits for bytes to come.
    QStringDecoder utf8(QStringDecoder::Utf8);
    (void)utf8.decode(start);
    found.byteOrderMark = start.startsWith(utf8Mark);
    if (utf8.hasError()) {
        // As decode() chooses for the whole file, on these bytes.
        QString text;
        ScriptFileFormat whole;
        QString reason;
        found.byteOrderMark = false;
        found.encoding = Encoding::Latin1;
        if (decode(start, &text, &whole, &reason)) {
            found.encoding = whole.encoding;
            found.detectedName = whole.detectedName;
            found.sure = whole.sure;
        }
    }
    return found;
}

QString ScriptFileFormat::converterName() const
{
    switch (encoding) {
    case Encoding::Windows1252:
        return QStringLiteral("windows-1252");
    case Encoding::Latin1:
        return QStringLiteral("ISO-8859-1");
    case Encoding::Utf16LE:
        return QStringLiteral("UTF-16LE");
    case Encoding::Utf16BE:
        return QStringLiteral("UTF-16BE");
    case Encoding::Utf32LE:
        return QStringLiteral("UTF-32LE");
    case Encoding::Utf32BE:
        return QStringLiteral("UTF-32BE");
    case Encoding::Detected:
        return detectedName;
    case Encoding::Utf8:
        break;
    }
    return QStringLiteral("UTF-8");
}

QByteArray ScriptFileFormat::encode(const QString& text, bool* representable) const
{
    QString lines = text;
    if (lineEnd != LineEnd::LF) {
        lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        lines.replace(u'\n', lineEnd == LineEnd::CRLF ? QStringLiteral("\r\n") : QStringLiteral("\r"));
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
    case Encoding::Utf16LE:
    case Encoding::Utf16BE:
    case Encoding::Utf32LE:
    case Encoding::Utf32BE: {
        QStringEncoder encoder(converterOf(encoding), QStringConverter::Flag::Stateless);
        bytes = encoder.encode(lines);
        return byteOrderMark ? markOf(encoding) + bytes : bytes;
    }
    case Encoding::Detected: {
        QStringEncoder encoder(detectedName.toLatin1().constData(), QStringConverter::Flag::Stateless);
        if (!encoder.isValid())
            break;
        bytes = encoder.encode(lines);
        // A character the encoding lacks comes out as a substitute: only
        // bytes that read back as the text count.
        if (!encoder.hasError() && QBTextEncodingDetector::decodeLosslessly(bytes, detectedName.toLatin1().constData())
                                       == std::optional<QString>(lines))
            return bytes;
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
    QString name;
    switch (encoding) {
    case Encoding::Windows1252:
        return QStringLiteral("Windows-1252");
    case Encoding::Latin1:
        return QStringLiteral("Latin-1");
    case Encoding::Utf8:
        return byteOrderMark ? QStringLiteral("UTF-8 with BOM") : QStringLiteral("UTF-8");
    case Encoding::Detected:
        return detectedName;
    case Encoding::Utf16LE:
        name = QStringLiteral("UTF-16 LE");
        break;
    case Encoding::Utf16BE:
        name = QStringLiteral("UTF-16 BE");
        break;
    case Encoding::Utf32LE:
        name = QStringLiteral("UTF-32 LE");
        break;
    case Encoding::Utf32BE:
        name = QStringLiteral("UTF-32 BE");
        break;
    }
    // These usually carry their mark: its lack is what is said.
    return byteOrderMark ? name : name + QStringLiteral(" without BOM");
}

QString ScriptFileFormat::lineEndName() const
{
    switch (lineEnd) {
    case LineEnd::CRLF:
        return QStringLiteral("CRLF");
    case LineEnd::CR:
        return QStringLiteral("CR");
    case LineEnd::LF:
        break;
    }
    return QStringLiteral("LF");
}
