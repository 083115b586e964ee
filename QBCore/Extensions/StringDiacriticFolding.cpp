/*
 * Reduces text to a form in which accents, and for searching also case, no longer matter.
 */
#include "StringDiacriticFolding.h"

#include <algorithm>

namespace QBString {

namespace {

bool isAsciiForFolding(const QString& text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

QString withoutDiacritics(const QString& text, QString::NormalizationForm form)
{
    // ASCII has nothing to decompose and no marks to drop.
    if (isAsciiForFolding(text))
        return text;
    const QString decomposed = text.normalized(form);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // Relies on a decomposing form: "é" becomes "e" plus a mark, which is dropped, whereas a
        // composed "é" is a letter and would stay.
        if (c.category() != QChar::Mark_NonSpacing)
            folded.append(c);
    }
    return folded;
}

QString foldedForSearch(const QString& text, QString::NormalizationForm form)
{
    // For ASCII, lower case already equals folded case, so normalization can be skipped.
    if (isAsciiForFolding(text))
        return text.toLower();
    return withoutDiacritics(text, form).toCaseFolded();
}

} // namespace QBString
