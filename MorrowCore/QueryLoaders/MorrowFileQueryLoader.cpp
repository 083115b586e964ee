/*
 * Reads a whole script file into memory and tries encodings from the strictest to the loosest
 * guess until one fits. Only a file that cannot be opened is reported through the error;
 * undecodable content still gives a text.
 */
#include "MorrowFileQueryLoader.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>
#include <MorrowCore/SQL/QBTextEncodingDetector.h>

#include <QFile>
#include <QStringDecoder>

namespace {

// Code page 1252 leaves five bytes undefined; ICU's table passes them through
// as control characters, so they are refused here, as the code page does.
std::optional<QString> decodeCp1252(const QByteArray& data)
{
    for (const char byte : data) {
        const auto value = static_cast<unsigned char>(byte);
        if (value == 0x81 || value == 0x8d || value == 0x8f || value == 0x90 || value == 0x9d)
            return std::nullopt;
    }
    return QBTextEncodingDetector::decodeLosslessly(data, "windows-1252");
}

std::optional<QString> decodeUtf8(const QByteArray& data)
{
    // Stateless makes a sequence cut off at the end of the data an error, instead of being held
    // back for more input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

} // namespace

MorrowFileQueryLoader::MorrowFileQueryLoader(const QUrl& fileURL) : m_fileURL(fileURL) {}

std::optional<QString> MorrowFileQueryLoader::loadQuery(QBError* error)
{
    // A URL that is not a local file gives an empty path, and the open then fails with an error.
    QFile file(m_fileURL.toLocalFile());
    if (!file.open(QIODevice::ReadOnly)) {
        QBSetError(error, QBError::withDescription(QBApplicationIdentifier, 0, file.errorString()));
        return std::nullopt;
    }
    const QByteArray data = file.readAll();
    if (const auto text = stringForData(data))
        return text;
    return QStringLiteral("/* Failed to load query. (Unable to determin encoding). */");
}

std::optional<QString> MorrowFileQueryLoader::stringForData(const QByteArray& data)
{
    if (data.isEmpty())
        return QString(QLatin1String(""));
    // UTF-8 must come first, because Windows-1252 accepts nearly all bytes: the UTF-8 bytes C3 A9
    // for "é" would be read there as "Ã©". A lone E9 fails as UTF-8 and becomes "é" in the second
    // attempt.
    if (auto text = decodeUtf8(data))
        return text;
    if (auto text = decodeCp1252(data))
        return text;
    // Reached only when both attempts failed, as for a lone byte 0x81.
    QString text;
    if (QBTextEncodingDetector::detect(data, &text))
        return text;
    return std::nullopt;
}
