#pragma once

#include "QBSharedExport.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class MorrowDBC;
class QBDatabaseTreeEntrySearchResult;

// One level the tree search may be narrowed to: a connection (0), a
// database (1), a schema (2) or a folder (3). Immutable.
class QBSHARED_EXPORT QBDatabaseTreeSearchScope {
public:
    using ValidationBlock =
        std::function<bool(const QString& entryType, const std::shared_ptr<MorrowDBC>& dbc, const QStringList& entryPath)>;

    QBDatabaseTreeSearchScope(qint32 scopeType, const QString& scopeName,
                              const std::shared_ptr<const QBDatabaseTreeSearchScope>& parentScope, bool canHaveChildren,
                              ValidationBlock validationBlock);

    qint32 scopeType() const { return m_scopeType; }
    // Null text when absent.
    const QString& scopeName() const { return m_scopeName; }
    const std::shared_ptr<const QBDatabaseTreeSearchScope>& parentScope() const { return m_parentScope; }
    bool canHaveChildren() const { return m_canHaveChildren; }

    // The own callback and every level above must accept the object.
    bool validateEntryType(const QString& entryType, const std::shared_ptr<MorrowDBC>& dbc, const QStringList& entryPath) const;
    // Same names, types, flags and equal parents; callbacks are not compared.
    bool isEqualToScope(const QBDatabaseTreeSearchScope& other) const;

private:
    qint32 m_scopeType;
    QString m_scopeName;
    std::shared_ptr<const QBDatabaseTreeSearchScope> m_parentScope;
    bool m_canHaveChildren;
    ValidationBlock m_validationBlock;
};

using QBDatabaseTreeSearchScopeList = QList<std::shared_ptr<QBDatabaseTreeSearchScope>>;

// The search types of the tree search, in the order of its type popup.
namespace QBDatabaseTreeSearchType {
inline constexpr qint32 Fuzzy = 0;
inline constexpr qint32 Containing = 1;
inline constexpr qint32 Matching = 2;
inline constexpr qint32 BeginningWith = 3;
inline constexpr qint32 EndingWith = 4;
inline constexpr qint32 RegularExpression = 5;
} // namespace QBDatabaseTreeSearchType

// The match rule every connector applies to a candidate's display text: a
// search result carrying the highlight, or null when the text does not match.
QBSHARED_EXPORT std::shared_ptr<QBDatabaseTreeEntrySearchResult>
QBDatabaseTreeSearchMatches(const QString& text, const QString& search, qint32 searchType, bool ignoreCase);

// Patterns are compiled once per pattern and case rule and kept in a cache
// bounded to this many entries (the least recently used goes first).
inline constexpr int QBDatabaseTreeSearchRegexCacheLimit = 64;
QBSHARED_EXPORT int QBDatabaseTreeSearchRegexCacheCount();
