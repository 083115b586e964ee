#include "MorrowFileQueryLoader.h"

#include <QBCore/Platform/QBError.h>
#include <QBCore/QBCoreConstants.h>

#include <QFile>
#include <QStringDecoder>

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <memory>
#include <vector>

namespace {

constexpr qsizetype kDetectionSampleSize = 8192;

// The whole data in the named encoding, or nothing when a byte does not map.
std::optional<QString> decodeLosslessly(const QByteArray& data, const char* encoding)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open(encoding, &status), ucnv_close);
    if (U_FAILURE(status))
        return std::nullopt;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    std::vector<UChar> buffer(size_t(data.size()) * 2 + 16);
    const int32_t length = ucnv_toUChars(converter.get(), buffer.data(), int32_t(buffer.size()), data.constData(),
                                         int32_t(data.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return QString(reinterpret_cast<const QChar*>(buffer.data()), length);
}

// Code page 1252 leaves five bytes undefined; ICU's table passes them through
// as control characters, so they are refused here, as the code page does.
std::optional<QString> decodeCp1252(const QByteArray& data)
{
    for (const char byte : data) {
        const auto value = static_cast<unsigned char>(byte);
        if (value == 0x81 || value == 0x8d || value == 0x8f || value == 0x90 || value == 0x9d)
            return std::nullopt;
    }
    return decodeLosslessly(data, "windows-1252");
}

std::optional<QString> decodeUtf8(const QByteArray& data)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(data);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The detector's candidates, best first, English and the plain encodings
// preferred among equals; the first that decodes everything wins.
std::optional<QString> decodeDetected(const QByteArray& data)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, void (*)(UCharsetDetector*)> detector(ucsdet_open(&status), ucsdet_close);
    if (U_FAILURE(status))
        return std::nullopt;
    const QByteArray sample = data.left(kDetectionSampleSize);
    ucsdet_setText(detector.get(), sample.constData(), int32_t(sample.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status) || !matches)
        return std::nullopt;

    struct Candidate {
        int32_t confidence;
        int rank;
        QByteArray name;
    };
    std::vector<Candidate> candidates;
    for (int32_t index = 0; index < count; ++index) {
        UErrorCode matchStatus = U_ZERO_ERROR;
        const char* name = ucsdet_getName(matches[index], &matchStatus);
        const int32_t confidence = ucsdet_getConfidence(matches[index], &matchStatus);
        const char* language = ucsdet_getLanguage(matches[index], &matchStatus);
        if (U_FAILURE(matchStatus) || !name)
            continue;
        const QByteArray encoding(name);
        int rank = 2;
        if (encoding == "UTF-8" || encoding == "US-ASCII" || encoding == "ISO-8859-1")
            rank = 0;
        else if (language && qstrcmp(language, "en") == 0)
            rank = 1;
        candidates.push_back({confidence, rank, encoding});
    }
    std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.confidence != b.confidence ? a.confidence > b.confidence : a.rank < b.rank;
    });
    for (const Candidate& candidate : candidates) {
        if (auto text = decodeLosslessly(data, candidate.name.constData()))
            return text;
    }
    return std::nullopt;
}

} // namespace

MorrowFileQueryLoader::MorrowFileQueryLoader(const QUrl& fileURL) : m_fileURL(fileURL) {}

std::optional<QString> MorrowFileQueryLoader::loadQuery(QBError* error)
{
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
    if (auto text = decodeUtf8(data))
        return text;
    if (auto text = decodeCp1252(data))
        return text;
    return decodeDetected(data);
}
