/*
 * Gives the highlighting interface a base in which each operation reports that it must be
 * overridden, along with the text search that its adapters share.
 */
#include "Highlighting/QBHighlightable.h"

#include <QBCore/Utilities/QBMustBeOverridden.h>

QBHighlightable::~QBHighlightable() = default;

void QBHighlightable::beginEditing()
{
    QB_MUST_BE_OVERRIDDEN("beginEditing");
}

void QBHighlightable::endEditing()
{
    QB_MUST_BE_OVERRIDDEN("endEditing");
}

qint64 QBHighlightable::length() const
{
    QB_MUST_BE_OVERRIDDEN("length");
}

void QBHighlightable::addAttribute(int, const QVariant&, QBRange)
{
    QB_MUST_BE_OVERRIDDEN("addAttribute:value:range:");
}

void QBHighlightable::removeAttribute(int, QBRange)
{
    QB_MUST_BE_OVERRIDDEN("removeAttribute:range:");
}

QString QBHighlightable::substringWithRange(QBRange) const
{
    QB_MUST_BE_OVERRIDDEN("substringWithRange:");
}

QBRange QBHighlightable::rangeOfString(const QString&, int, QBRange) const
{
    QB_MUST_BE_OVERRIDDEN("rangeOfString:options:range:");
}

QBRange QBHighlightableSearch(const QString& text, qint64 offset, const QString& string, int options)
{
    const Qt::CaseSensitivity sensitivity =
        (options & QBHighlightable::CaseInsensitiveSearch) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    // An empty search string counts as not found, whereas indexOf alone would match it at 0.
    const qsizetype found = string.isEmpty() ? -1 : text.indexOf(string, 0, sensitivity);
    if (found < 0)
        return QBRange{QBNotFound, 0};
    // The text is a piece cut out at the offset, so the hit is moved back: a match at 3 in a piece
    // taken from 10 is reported at 13.
    return QBRange{offset + found, string.size()};
}
