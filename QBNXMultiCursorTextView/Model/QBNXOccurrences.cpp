#include "Model/QBNXOccurrences.h"

#include <QChar>

#include <algorithm>

namespace {

QList<QBNXRange> literalMatches(const QString& text, const QString& needle)
{
    QList<QBNXRange> matches;
    qsizetype from = 0;
    for (;;) {
        const qsizetype found = text.indexOf(needle, from, Qt::CaseSensitive);
        if (found < 0)
            break;
        matches.append(QBNXRange{found, needle.size()});
        from = found + needle.size();
    }
    return matches;
}

} // namespace

QList<QBNXRange> QBNXOccurrences::find(const QString& text, const QString& needle)
{
    if (needle.isEmpty())
        return {};
    const QString composedNeedle = needle.normalized(QString::NormalizationForm_C);
    if (composedNeedle == needle && text.normalized(QString::NormalizationForm_C) == text)
        return literalMatches(text, needle);

    // Compose the text segment by segment (a segment starts at each
    // character that does not combine with the one before), keeping where
    // each composed segment came from, so a match maps back to the original.
    QString composed;
    QList<qsizetype> composedStart;  // composed index of each segment start
    QList<qsizetype> originalStart;  // original index of the same segment
    qsizetype segment = 0;
    const auto flush = [&](qsizetype end) {
        if (end <= segment)
            return;
        composedStart.append(composed.size());
        originalStart.append(segment);
        composed += text.mid(segment, end - segment).normalized(QString::NormalizationForm_C);
        segment = end;
    };
    for (qsizetype i = 1; i <= text.size(); ++i) {
        if (i == text.size()) {
            flush(i);
            break;
        }
        const QChar c = text.at(i);
        // Hangul vowel and final jamo compose with the syllable before them.
        const bool hangulJamo = c.unicode() >= 0x1161 && c.unicode() <= 0x11C2;
        const bool startsSegment = !c.isLowSurrogate() && c.combiningClass() == 0 && !c.isMark()
            && c.category() != QChar::Other_Format && !hangulJamo;
        if (startsSegment)
            flush(i);
    }
    composedStart.append(composed.size());
    originalStart.append(text.size());

    QList<QBNXRange> matches;
    qsizetype from = 0;
    for (;;) {
        const qsizetype found = composed.indexOf(composedNeedle, from, Qt::CaseSensitive);
        if (found < 0)
            break;
        const qsizetype end = found + composedNeedle.size();
        from = end;
        // Only matches that begin and end on segment boundaries are whole characters.
        const auto startIt = std::lower_bound(composedStart.begin(), composedStart.end(), found);
        const auto endIt = std::lower_bound(composedStart.begin(), composedStart.end(), end);
        if (startIt == composedStart.end() || *startIt != found || endIt == composedStart.end() || *endIt != end)
            continue;
        const qint64 location = originalStart.at(startIt - composedStart.begin());
        const qint64 matchEnd = originalStart.at(endIt - composedStart.begin());
        matches.append(QBNXRange{location, matchEnd - location});
    }
    return matches;
}
