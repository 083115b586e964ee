/*
 * Keeps shared token pointers in one list and edits it by index, by identity or by text position.
 * The calls that work by position read each token's range at the time of the call, so a range
 * changed after its token was stored changes what they find. Nothing here sorts the list: the
 * binary search and the removal of a run rely on an order kept by the caller, and isSorted checks
 * the order by position.
 */
#include "QBTokenizerTokenArray.h"

QBTokenizerTokenArray::QBTokenizerTokenArray(const QList<QBTokenizerTokenPointer>& tokens)
    : m_tokens(tokens)
{
}

// The index may be at most the current count: with three tokens, 0 to 2 replace an entry and 3
// appends one.
void QBTokenizerTokenArray::setObject(const QBTokenizerTokenPointer& token, qint64 index)
{
    if (index == m_tokens.size())
        m_tokens.append(token);
    else
        m_tokens[index] = token;
}

void QBTokenizerTokenArray::removeLastObject()
{
    // QList::removeLast must not be called on an empty list.
    if (!m_tokens.isEmpty())
        m_tokens.removeLast();
}

QBTokenizerTokenPointer QBTokenizerTokenArray::firstObject() const
{
    return m_tokens.isEmpty() ? nullptr : m_tokens.first();
}

QBTokenizerTokenPointer QBTokenizerTokenArray::lastObject() const
{
    return m_tokens.isEmpty() ? nullptr : m_tokens.last();
}

qint64 QBTokenizerTokenArray::indexOfObject(const QBTokenizerTokenPointer& token, QBRange range, quint64 options,
                                            const Comparator& comparator) const
{
    qint64 low = range.location;
    qint64 high = range.location + range.length;
    // A range that does not fit the list gives QBNotFound even when an insertion index was asked
    // for.
    if (low < 0 || high > m_tokens.size() || low > high)
        return QBNotFound;
    // Without SearchLastEqual the first equal token is answered.
    const bool last = options & SearchLastEqual;
    // The first index whose token is not before the target (or, for the last
    // equal, the first after it).
    qint64 begin = low, end = high;
    // Halves the range until begin is the boundary, which needs the range to be sorted by the same
    // comparator. With equal tokens at 2 and 3, the search for the first ends with begin at 2 and
    // the one for the last with begin at 4, so the match is then begin - 1.
    while (begin < end) {
        const qint64 middle = begin + (end - begin) / 2;
        const int order = comparator(m_tokens.at(middle), token);
        if (order < 0 || (last && order == 0))
            begin = middle + 1;
        else
            end = middle;
    }
    // No match is needed here: the place is before any equal tokens or, with SearchLastEqual,
    // after them.
    if (options & SearchInsertionIndex)
        return begin;
    if (last) {
        // begin is still low when no token in the range sorts before or with the target; the test
        // keeps the look back inside the range.
        if (begin > low && comparator(m_tokens.at(begin - 1), token) == 0)
            return begin - 1;
        return QBNotFound;
    }
    if (begin < high && comparator(m_tokens.at(begin), token) == 0)
        return begin;
    return QBNotFound;
}

void QBTokenizerTokenArray::addObjectsFromArray(const QList<QBTokenizerTokenPointer>& tokens)
{
    if (!tokens.isEmpty())
        m_tokens.append(tokens);
}

void QBTokenizerTokenArray::insertObjects(const QList<QBTokenizerTokenPointer>& tokens, qint64 index)
{
    // Opens the gap with null entries in one move of the tail and then fills it, instead of moving
    // the tail for each token. The index must lie between 0 and the count.
    m_tokens.insert(index, tokens.size(), nullptr);
    std::copy(tokens.begin(), tokens.end(), m_tokens.begin() + index);
}

void QBTokenizerTokenArray::removeFromIndex(qint64 index)
{
    if (index == QBNotFound || index < 0 || index >= m_tokens.size())
        return;
    m_tokens.resize(index);
}

qint64 QBTokenizerTokenArray::firstIndexAtOrAfter(qint64 location) const
{
    for (qint64 index = 0; index < m_tokens.size(); ++index) {
        if (m_tokens.at(index)->range().location >= location)
            return index;
    }
    return QBNotFound;
}

void QBTokenizerTokenArray::removeObjectsInArray(const QList<QBTokenizerTokenPointer>& tokens)
{
    if (tokens.isEmpty())
        return;
    // With at least as many tokens as the list holds, everything goes without a comparison. Past
    // this point the list cannot be empty, which last() below needs.
    if (tokens.size() >= m_tokens.size()) {
        m_tokens.clear();
        return;
    }
    if (tokens.size() == 1) {
        removeObject(tokens.first());
        return;
    }
    // The first and last given tokens alone mark out the run, so they must come in text order.
    const qint64 firstLocation = tokens.first()->range().location;
    const qint64 lastEnd = tokens.last()->range().end();
    const qint64 start = firstIndexAtOrAfter(firstLocation);
    if (lastEnd >= m_tokens.last()->range().end() && start != QBNotFound) {
        m_tokens.resize(start);
        return;
    }
    if (start == QBNotFound)
        return;
    // With {0, 3}, {3, 2}, {5, 4}, {9, 1} and the middle two given, start is 1, lastEnd is 9 and
    // stop ends at 3, so two entries go.
    qint64 stop = start + 1;
    while (stop < m_tokens.size()) {
        const qint64 location = m_tokens.at(stop)->range().location;
        if (location < firstLocation || location >= lastEnd)
            break;
        ++stop;
    }
    m_tokens.remove(start, stop - start);
}

bool QBTokenizerTokenArray::isSorted() const
{
    for (qint64 index = 1; index < m_tokens.size(); ++index) {
        const QBRange before = m_tokens.at(index - 1)->range();
        const QBRange range = m_tokens.at(index)->range();
        // Overlap is accepted as long as both start and end advance: {0, 4}, {2, 5} passes, while
        // {0, 4}, {2, 2} fails because both end at 4.
        if (range.location <= before.location || range.end() <= before.end())
            return false;
    }
    return true;
}

bool QBTokenizerTokenArray::isSequential(const QList<QBTokenizerTokenPointer>& tokens)
{
    for (qint64 index = 1; index < tokens.size(); ++index) {
        if (tokens.at(index)->range().location != tokens.at(index - 1)->range().end())
            return false;
    }
    return true;
}

QString QBTokenizerTokenArray::description() const
{
    if (m_tokens.isEmpty())
        return QStringLiteral("QBTokenizerTokenArray - no entries");
    return QStringLiteral("QBTokenizerTokenArray %1 tokens.").arg(m_tokens.size());
}
