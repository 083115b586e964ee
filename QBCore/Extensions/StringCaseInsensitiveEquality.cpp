/*
 * Compares texts, and optional lists of texts pair by pair in order, without regard to case.
 */
#include "StringCaseInsensitiveEquality.h"

bool QBIsStringEqualCaseInsensitive(const QString& first, const QString& second)
{
    return first.size() == second.size() && first.compare(second, Qt::CaseInsensitive) == 0;
}

bool QBIsStringArrayEqual(const std::optional<QStringList>& first, const std::optional<QStringList>& second)
{
    if (!first && !second)
        return true;
    const QStringList a = first.value_or(QStringList());
    const QStringList b = second.value_or(QStringList());
    // Equal counts keep b[i] in range below; an absent list and an empty one both arrive here with
    // a count of zero.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!QBIsStringEqualCaseInsensitive(a[i], b[i]))
            return false;
    }
    return true;
}
