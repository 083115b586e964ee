/*
 * Searches, sorts and removes repeats from string lists. The search and the sort ignore case but
 * distinct does not, so "a" and "A" both survive it.
 */
#include "ArrayCaseInsensitiveIndexing.h"

#include "Platform/QBRange.h"

#include <QSet>

#include <algorithm>

namespace QBArray {

qint64 indexOfCaseInsensitiveString(const QStringList& list, const QString& string)
{
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(string, Qt::CaseInsensitive) == 0)
            return i;
    }
    return QBNotFound;
}

QStringList sortedIgnoringCase(QStringList list)
{
    // Works on the by-value copy, leaving the caller's list alone: b, A, B becomes A, b, B.
    std::stable_sort(list.begin(), list.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return list;
}

QStringList distinct(const QStringList& list)
{
    QStringList result;
    // The set only tells whether a text was seen; the order comes from walking the list.
    QSet<QString> seen;
    for (const QString& text : list) {
        if (!seen.contains(text)) {
            seen.insert(text);
            result.append(text);
        }
    }
    return result;
}

} // namespace QBArray
