#pragma once

#include <MorrowCore/Highlighting/QBHighlightKeywordEntry.h>
#include "MorrowCoreExport.h"
#include <MorrowCore/Theme/CoderTheme.h>

#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>

#include <optional>

class SQLHighligherDelegate;

// The names of one database of one connection that the SQL highlighter
// colours, each with its colour from the theme, grouped by length for quick
// lookup. Built whole; after it is stored only a theme change re-colours it.
class MORROWCORE_EXPORT QBHighlightWordCache {
public:
    explicit QBHighlightWordCache(const CoderThemePointer& theme = nullptr);

    // Keywords, then the other kinds without names that are keywords.
    // Missing lists give no entries.
    void updateKeywordCache(const QStringList& keywords, const QStringList& functions, const QStringList& databases,
                            const QStringList& schemas, const QStringList& tables, const QStringList& columns);
    // The same with the delegate's databases, schemas, tables and columns;
    // a list the delegate does not know gives no entries.
    void updateKeywordCache(const QStringList& keywords, const QStringList& functions,
                            SQLHighligherDelegate* highlighterDelegate);
    QList<QBHighlightKeywordEntryPointer> keywordEntriesForSet(const QStringList& names, quint64 entryType,
                                                               const QStringList& ignore) const;
    void buildKeywordCacheByLength();
    // Every entry takes its colour anew from the cache's theme.
    void updateKeywordThemes();
    // An invalid colour for an unknown kind.
    QColor colorForSQLEntryType(quint64 entryType) const;
    // The colour of the word at the range in the text; invalid when no entry
    // names it.
    QColor colorForWord(const QString& word, qint64 location, const QString& fullText) const;

    static QString cacheNeedsUpdateNotificationName();
    static QString cacheUpdatedNotificationName();

    const CoderThemePointer& theme() const { return m_theme; }
    void setTheme(const CoderThemePointer& value) { m_theme = value; }
    const QList<QBHighlightKeywordEntryPointer>& keywordCache() const { return m_keywordCache; }
    const QHash<qsizetype, QList<QBHighlightKeywordEntryPointer>>& keywordCacheByLength() const
    {
        return m_keywordCacheByLength;
    }
    // Unset until a non-empty list is given.
    const std::optional<QStringList>& tableNameCache() const { return m_tableNameCache; }
    const std::optional<QStringList>& columnNameCache() const { return m_columnNameCache; }

private:
    CoderThemePointer m_theme;
    QList<QBHighlightKeywordEntryPointer> m_keywordCache;
    QHash<qsizetype, QList<QBHighlightKeywordEntryPointer>> m_keywordCacheByLength;
    std::optional<QStringList> m_tableNameCache;
    std::optional<QStringList> m_columnNameCache;
};

using QBHighlightWordCachePointer = std::shared_ptr<QBHighlightWordCache>;
