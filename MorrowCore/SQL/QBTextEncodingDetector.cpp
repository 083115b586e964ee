/*
 * Finds the encoding of a byte array by letting ICU guess from a sample and then proving the guess
 * on all the data. The guesses are ordered by confidence, and detect takes the first one whose
 * converter decodes every byte without an error.
 */
#include "QBTextEncodingDetector.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <memory>

std::optional<QString> QBTextEncodingDetector::decodeLosslessly(const QByteArray& data, const char* encoding)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open(encoding, &status), ucnv_close);
    if (U_FAILURE(status))
        return std::nullopt;
    // ICU's default callback puts a substitute character in place of bad bytes and reports
    // success; stopping instead turns them into a failure, which rules the encoding out.
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;
    if (data.isEmpty())
        return QString(QLatin1String(""));
    // Room for two UTF-16 units per byte plus 16, so 10 bytes get 36. A longer result is reported
    // by ICU as a failure and ends in nullopt, not in a cut text.
    std::vector<UChar> buffer(size_t(data.size()) * 2 + 16);
    const int32_t length = ucnv_toUChars(converter.get(), buffer.data(), int32_t(buffer.size()), data.constData(),
                                         int32_t(data.size()), &status);
    if (U_FAILURE(status))
        return std::nullopt;
    return QString(reinterpret_cast<const QChar*>(buffer.data()), length);
}

std::vector<QBTextEncodingDetector::Candidate> QBTextEncodingDetector::candidates(const QByteArray& data)
{
    std::vector<Candidate> found;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, void (*)(UCharsetDetector*)> detector(ucsdet_open(&status), ucsdet_close);
    if (U_FAILURE(status))
        return found;
    // The detector refers to this buffer without copying it, so the sample must live until the
    // matches have been read.
    const QByteArray sample = data.left(kSampleSize);
    ucsdet_setText(detector.get(), sample.constData(), int32_t(sample.size()), &status);
    int32_t count = 0;
    const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
    if (U_FAILURE(status) || !matches)
        return found;
    std::vector<int> ranks;
    for (int32_t index = 0; index < count; ++index) {
        // A fresh status for each match, since ICU calls return at once when handed one that
        // already failed.
        UErrorCode matchStatus = U_ZERO_ERROR;
        const char* name = ucsdet_getName(matches[index], &matchStatus);
        const int32_t confidence = ucsdet_getConfidence(matches[index], &matchStatus);
        const char* language = ucsdet_getLanguage(matches[index], &matchStatus);
        if (U_FAILURE(matchStatus) || !name)
            continue;
        const QByteArray encoding(name);
        // Ranks only break ties: at equal confidence ISO-8859-1 goes before a match for English,
        // and that before the others, but a confidence of 41 beats 40 whatever the rank.
        int rank = 2;
        if (encoding == "UTF-8" || encoding == "US-ASCII" || encoding == "ISO-8859-1")
            rank = 0;
        else if (language && qstrcmp(language, "en") == 0)
            rank = 1;
        found.push_back({encoding, int(confidence)});
        ranks.push_back(rank);
    }
    // Sorting indexes keeps found and ranks in step; the stable sort leaves full ties in ICU's
    // order.
    std::vector<size_t> order(found.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return found[a].confidence != found[b].confidence ? found[a].confidence > found[b].confidence
                                                          : ranks[a] < ranks[b];
    });
    std::vector<Candidate> sorted;
    sorted.reserve(found.size());
    for (const size_t i : order)
        sorted.push_back(found[i]);
    return sorted;
}

// The text is written only on success and may be null when just the encoding is wanted.
std::optional<QBTextEncodingDetector::Candidate> QBTextEncodingDetector::detect(const QByteArray& data, QString* text)
{
    for (const Candidate& candidate : candidates(data)) {
        if (auto decoded = decodeLosslessly(data, candidate.name.constData())) {
            if (text)
                *text = std::move(*decoded);
            return candidate;
        }
    }
    return std::nullopt;
}
