#pragma once

#include "MorrowCoreExport.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

// Guesses the encoding of text that is not UTF, from its bytes alone (ICU's
// charset detector), and decodes it without loss. Scripts come from every
// desktop: a Japanese or Chinese one in Shift_JIS or GB18030 must not read
// as Windows-1252.
class MORROWCORE_EXPORT QBTextEncodingDetector {
public:
    struct Candidate {
        // ICU's name of the encoding ("Shift_JIS", "GB18030", "windows-1252").
        QByteArray name;
        // 0 to 100: how sure the detector is.
        int confidence = 0;
        bool operator==(const Candidate&) const = default;
    };

    // The detector's candidates for the first bytes of the data, best first,
    // the plain encodings and English preferred among equals.
    static std::vector<Candidate> candidates(const QByteArray& data);
    // The whole data in the named encoding, or nothing when a byte has no
    // character there.
    static std::optional<QString> decodeLosslessly(const QByteArray& data, const char* encoding);
    // The best candidate that decodes all of the data, or nothing. A guess of
    // this confidence or more is followed without asking the user.
    static std::optional<Candidate> detect(const QByteArray& data, QString* text);
    static constexpr int kSureConfidence = 50;
    // The bytes the detector looks at.
    static constexpr qsizetype kSampleSize = 64 * 1024;
};
