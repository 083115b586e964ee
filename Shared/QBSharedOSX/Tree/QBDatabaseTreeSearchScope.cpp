/*
 * Decides whether an object belongs to a search: a scope chain tests where it lies, and the match
 * rule tests its text. A scope asks its own callback and then its parents, so a narrow scope
 * cannot accept what a wider one refuses. The match rule returns a result holding what to
 * highlight, or null for no match. Regular expressions go through one process-wide cache guarded
 * by a mutex, so the rule may be called from several threads.
 */
#include "QBDatabaseTreeSearchScope.h"

#include "QBDatabaseTreeEntry.h"

#include <QRegularExpression>

#include <list>
#include <mutex>
#include <unordered_map>

QBDatabaseTreeSearchScope::QBDatabaseTreeSearchScope(qint32 scopeType, const QString& scopeName,
                                                     const std::shared_ptr<const QBDatabaseTreeSearchScope>& parentScope,
                                                     bool canHaveChildren, ValidationBlock validationBlock)
    : m_scopeType(scopeType)
    , m_scopeName(scopeName)
    , m_parentScope(parentScope)
    , m_canHaveChildren(canHaveChildren)
    , m_validationBlock(std::move(validationBlock))
{
}

// Walks from the innermost level outwards and stops at the first refusal. A scope without a
// callback refuses everything, and so do the scopes below it.
bool QBDatabaseTreeSearchScope::validateEntryType(const QString& entryType, const std::shared_ptr<MorrowDBC>& dbc,
                                                  const QStringList& entryPath) const
{
    if (!m_validationBlock || !m_validationBlock(entryType, dbc, entryPath))
        return false;
    return !m_parentScope || m_parentScope->validateEntryType(entryType, dbc, entryPath);
}

bool QBDatabaseTreeSearchScope::isEqualToScope(const QBDatabaseTreeSearchScope& other) const
{
    // Qt's comparison treats a null and an empty string as equal, so the null check keeps an
    // absent name apart from an empty one.
    if (m_scopeName.isNull() != other.m_scopeName.isNull() || m_scopeName != other.m_scopeName)
        return false;
    if (m_scopeType != other.m_scopeType || m_canHaveChildren != other.m_canHaveChildren)
        return false;
    // Equal only when both chains end at the same level; otherwise the comparison goes on with the
    // parents.
    if (!m_parentScope || !other.m_parentScope)
        return !m_parentScope && !other.m_parentScope;
    return m_parentScope->isEqualToScope(*other.m_parentScope);
}

namespace {

// A small LRU cache: a user typing patterns must not grow the process without bound.
class RegexCache {
public:
    QRegularExpression expression(const QString& pattern, bool ignoreCase)
    {
        // The case rule is part of the key because the same pattern compiles to two different
        // expressions.
        const QString key = QStringLiteral("%1-%2").arg(pattern, ignoreCase ? QStringLiteral("ignoreCase")
                                                                              : QStringLiteral("case-specific"));
        std::lock_guard lock(m_mutex);
        if (auto found = m_index.find(key); found != m_index.end()) {
            // Moving the node to the front marks it as just used. splice() keeps list iterators
            // valid, so the index needs no update.
            m_order.splice(m_order.begin(), m_order, found->second);
            return found->second->second;
        }
        QRegularExpression expression(pattern, ignoreCase ? QRegularExpression::CaseInsensitiveOption
                                                          : QRegularExpression::NoPatternOption);
        // Invalid patterns are stored as well, so a faulty pattern is not compiled again for each
        // candidate.
        m_order.emplace_front(key, expression);
        m_index[key] = m_order.begin();
        // The 65th pattern pushes out the one at the back. Its index entry goes first, since the
        // key is read from the node that is then removed.
        if (int(m_order.size()) > QBDatabaseTreeSearchRegexCacheLimit) {
            m_index.erase(m_order.back().first);
            m_order.pop_back();
        }
        return expression;
    }
    int count()
    {
        std::lock_guard lock(m_mutex);
        return int(m_order.size());
    }

private:
    struct Hash {
        size_t operator()(const QString& text) const { return qHash(text); }
    };
    std::mutex m_mutex;
    std::list<std::pair<QString, QRegularExpression>> m_order;
    std::unordered_map<QString, std::list<std::pair<QString, QRegularExpression>>::iterator, Hash> m_index;
};

RegexCache& regexCache()
{
    // Created on first use; the language makes that initialization thread-safe.
    static RegexCache cache;
    return cache;
}

std::shared_ptr<QBDatabaseTreeEntrySearchResult> withRange(qint64 location, qint64 length)
{
    auto result = std::make_shared<QBDatabaseTreeEntrySearchResult>();
    result->highlightRange = QBRange{location, length};
    return result;
}

} // namespace

int QBDatabaseTreeSearchRegexCacheCount()
{
    return regexCache().count();
}

std::shared_ptr<QBDatabaseTreeEntrySearchResult> QBDatabaseTreeSearchMatches(const QString& text, const QString& search,
                                                                              qint32 searchType, bool ignoreCase)
{
    // An empty search matches every text, with no highlight set.
    if (search.isEmpty())
        return std::make_shared<QBDatabaseTreeEntrySearchResult>();
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    switch (searchType) {
    case QBDatabaseTreeSearchType::Fuzzy: {
        // A connected hit is preferred and gives one range. Only without one are the characters
        // looked for separately.
        if (const qsizetype found = text.indexOf(search, 0, cs); found >= 0)
            return withRange(found, search.size());
        QList<qint64> positions;
        qsizetype from = 0;
        // The characters must occur in order, each behind the last. "pord" in "public.orders"
        // gives 0, 7, 8 and 9; "dp" finds d at 9 and no p after it, so it fails.
        for (const QChar character : search) {
            const qsizetype found = text.indexOf(character, from, cs);
            if (found < 0)
                return nullptr;
            positions.append(found);
            from = found + 1;
        }
        auto result = std::make_shared<QBDatabaseTreeEntrySearchResult>();
        result->highlightFuzzyMatch = positions;
        return result;
    }
    case QBDatabaseTreeSearchType::Containing: {
        const qsizetype found = text.indexOf(search, 0, cs);
        return found >= 0 ? withRange(found, search.size()) : nullptr;
    }
    case QBDatabaseTreeSearchType::Matching:
        return text.compare(search, cs) == 0 ? withRange(0, text.size()) : nullptr;
    case QBDatabaseTreeSearchType::BeginningWith:
        if (text.size() < search.size())
            return nullptr;
        return (ignoreCase ? text.toLower().startsWith(search.toLower()) : text.startsWith(search))
            ? withRange(0, search.size())
            : nullptr;
    case QBDatabaseTreeSearchType::EndingWith:
        if (text.size() < search.size())
            return nullptr;
        // The range is counted back from the end: "ders" in "public.orders" starts at 13 - 4 = 9.
        return (ignoreCase ? text.toLower().endsWith(search.toLower()) : text.endsWith(search))
            ? withRange(text.size() - search.size(), search.size())
            : nullptr;
    case QBDatabaseTreeSearchType::RegularExpression: {
        const QRegularExpression expression = regexCache().expression(search, ignoreCase);
        if (!expression.isValid())
            return nullptr;
        // Only the first match in the text is highlighted.
        const QRegularExpressionMatch match = expression.match(text);
        return match.hasMatch() ? withRange(match.capturedStart(), match.capturedLength()) : nullptr;
    }
    default:
        return nullptr;
    }
}
