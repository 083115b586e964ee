/*
 * Turns lists of SQL names into coloured entries and answers which colour a word at a given place
 * in a text is drawn in. updateKeywordCache makes entries for each kind, sorts them together
 * ignoring case and then splits them by length; colorForWord takes the group of the word's length
 * and searches it by halves. The flat list and the length groups point to the same entry objects,
 * so recolouring the flat list recolours both. Sorting has to come before grouping, because a
 * group keeps the order it was filled in and the search relies on that order.
 */
#include "Highlighting/QBHighlightWordCache.h"

#include "Highlighting/SQLHighligherDelegate.h"

#include <QBCore/Extensions/ArrayCaseInsensitiveIndexing.h>
#include <QBCore/Extensions/StringVeltrane.h>
#include <QBCore/QBCoreConstants.h>

#include <QSet>

#include <algorithm>

namespace {

// One case-insensitive order for sorting and searching alike, so that the
// binary search always agrees with the sort.
int compareIgnoringCase(const QString& a, const QString& b)
{
    return QString::compare(a, b, Qt::CaseInsensitive);
}

} // namespace

QBHighlightWordCache::QBHighlightWordCache(const CoderThemePointer& theme)
    : m_theme(theme)
{
}

void QBHighlightWordCache::updateKeywordCache(const QStringList& keywords, const QStringList& functions,
                                              const QStringList& databases, const QStringList& schemas,
                                              const QStringList& tables, const QStringList& columns)
{
    // The keywords serve twice: as names of their own entries and as the ignore list of the other
    // five kinds. Their own call gets an empty ignore list, or every keyword would be dropped.
    const QStringList keywordSet = QBArray::distinct(keywords);
    QList<QBHighlightKeywordEntryPointer> entries = keywordEntriesForSet(keywordSet, QBHighlightEntryTypeKeyword, {});
    // The order of these appends decides ties later. A name that is both a schema and a table, and
    // no keyword, has its schema entry first, and colorForWord falls back to the first entry of a
    // name.
    entries += keywordEntriesForSet(QBArray::distinct(databases), QBHighlightEntryTypeDatabase, keywordSet);
    entries += keywordEntriesForSet(QBArray::distinct(schemas), QBHighlightEntryTypeSchema, keywordSet);
    entries += keywordEntriesForSet(QBArray::distinct(tables), QBHighlightEntryTypeTable, keywordSet);
    entries += keywordEntriesForSet(QBArray::distinct(columns), QBHighlightEntryTypeColumn, keywordSet);
    entries += keywordEntriesForSet(QBArray::distinct(functions), QBHighlightEntryTypeFunction, keywordSet);

    // An empty list leaves the name list of an earlier call in place, although the entries above
    // are replaced on every call. The same goes for the columns.
    if (!tables.isEmpty())
        m_tableNameCache = QBArray::sortedIgnoringCase(QBArray::distinct(tables));
    if (!columns.isEmpty())
        m_columnNameCache = QBArray::sortedIgnoringCase(QBArray::distinct(columns));

    // The sort must be stable: entries whose names differ at most in case keep the order of the
    // appends above, which a plain sort could shuffle.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QBHighlightKeywordEntryPointer& a, const QBHighlightKeywordEntryPointer& b) {
                         return compareIgnoringCase(a->identifier, b->identifier) < 0;
                     });
    m_keywordCache = entries;
    buildKeywordCacheByLength();
}

void QBHighlightWordCache::updateKeywordCache(const QStringList& keywords, const QStringList& functions,
                                              SQLHighligherDelegate* highlighterDelegate)
{
    // Without a delegate only keywords and functions get entries; the four name lists are empty.
    if (!highlighterDelegate) {
        updateKeywordCache(keywords, functions, {}, {}, {}, {});
        return;
    }
    updateKeywordCache(keywords, functions, highlighterDelegate->databaseNames().value_or(QStringList()),
                       highlighterDelegate->schemaNames().value_or(QStringList()), highlighterDelegate->tableNames().value_or(QStringList()),
                       highlighterDelegate->columnNames().value_or(QStringList()));
}

// Makes one entry for each name that is not ignored, in the order of the names. Both sides are
// case-folded before they are compared, so an ignore list with SELECT also drops a column called
// select, while the entries that remain keep their spelling.
QList<QBHighlightKeywordEntryPointer> QBHighlightWordCache::keywordEntriesForSet(const QStringList& names,
                                                                                quint64 entryType,
                                                                                const QStringList& ignore) const
{
    QSet<QString> ignored;
    for (const QString& name : ignore)
        ignored.insert(name.toCaseFolded());
    // All entries of one call have the same kind, so the colour is looked up once.
    const QColor color = colorForSQLEntryType(entryType);
    QList<QBHighlightKeywordEntryPointer> entries;
    for (const QString& name : names) {
        if (ignored.contains(name.toCaseFolded()))
            continue;
        auto entry = std::make_shared<QBHighlightKeywordEntry>();
        entry->identifier = name;
        entry->color = color;
        entry->entryType = entryType;
        entries.append(entry);
    }
    return entries;
}

void QBHighlightWordCache::buildKeywordCacheByLength()
{
    // Without the clear, a second build would append to the old groups and leave entries that are
    // no longer in the flat list.
    m_keywordCacheByLength.clear();
    // Walking the sorted list and appending keeps each group sorted, as colorForWord needs.
    for (const QBHighlightKeywordEntryPointer& entry : std::as_const(m_keywordCache))
        m_keywordCacheByLength[entry->identifier.size()].append(entry);
}

void QBHighlightWordCache::updateKeywordThemes()
{
    // The colour is written through the shared pointers, so the length groups need no rebuild.
    // Names and order stay as they are.
    for (const QBHighlightKeywordEntryPointer& entry : std::as_const(m_keywordCache))
        entry->color = colorForSQLEntryType(entry->entryType);
}

QColor QBHighlightWordCache::colorForSQLEntryType(quint64 entryType) const
{
    // Without a theme only databases have a colour; the other kinds get an invalid one.
    if (!m_theme)
        return entryType == QBHighlightEntryTypeDatabase ? CoderTheme::defaultDatabaseColor() : QColor();
    switch (entryType) {
    case QBHighlightEntryTypeDatabase:
        return m_theme->databaseColor();
    case QBHighlightEntryTypeSchema:
        return m_theme->schemaColor();
    case QBHighlightEntryTypeTable:
        return m_theme->tableNameColor();
    case QBHighlightEntryTypeColumn:
        return m_theme->columnNameColor();
    case QBHighlightEntryTypeFunction:
        return m_theme->functionColor();
    case QBHighlightEntryTypeKeyword:
        return m_theme->keywordColor();
    default:
        return QColor();
    }
}

QColor QBHighlightWordCache::colorForWord(const QString& word, qint64 location, const QString& fullText) const
{
    // Only names of exactly the word's length can match: for users the search looks at
    // five-character names alone.
    const auto group = m_keywordCacheByLength.constFind(word.size());
    if (group == m_keywordCacheByLength.constEnd())
        return QColor();
    const QList<QBHighlightKeywordEntryPointer>& entries = *group;
    const auto first = std::lower_bound(entries.begin(), entries.end(), word,
                                        [](const QBHighlightKeywordEntryPointer& entry, const QString& w) {
                                            return compareIgnoringCase(entry->identifier, w) < 0;
                                        });
    // The lower bound is the first entry not ordered before the word, which may be a different
    // name or the end of the group, so equality is checked separately.
    if (first == entries.end() || compareIgnoringCase((*first)->identifier, word) != 0)
        return QColor();
    // Collects the run of entries with this name, one for each kind that has it. They lie side by
    // side because of the sort.
    auto last = first;
    while (last != entries.end() && compareIgnoringCase((*last)->identifier, word) == 0)
        ++last;

    // A choice by surrounding text is made only when the name has at least two entries and the
    // word is not at the start of the text. Otherwise the first entry decides.
    if (location != 0 && last - first >= 2) {
        const auto candidateOf = [&](quint64 type) -> QBHighlightKeywordEntryPointer {
            for (auto it = first; it != last; ++it) {
                if ((*it)->entryType == type)
                    return *it;
            }
            return nullptr;
        };
        // A keyword entry wins before the surrounding text is looked at.
        if (const auto keyword = candidateOf(QBHighlightEntryTypeKeyword))
            return keyword->color;
        // The second character after the word, as the highlighter always read it.
        const quint64 afterIndex = quint64(location + word.size() + 1);
        if (QBString::safeCharacterAtIndex(fullText, afterIndex, QStringLiteral("colorForWord")) == u'(') {
            if (const auto function = candidateOf(QBHighlightEntryTypeFunction))
                return function->color;
        }
        // A dot before the word marks a qualified name. In u.name the word starts at 2 and the
        // character at 1 is the dot, so a column called name wins over a table of that name.
        if (QBString::safeCharacterAtIndex(fullText, quint64(location - 1), QStringLiteral("colorForWord2")) == u'.') {
            if (const auto column = candidateOf(QBHighlightEntryTypeColumn))
                return column->color;
        }
    }
    // No rule matched, so the kind appended earliest in updateKeywordCache gives the colour.
    return (*first)->color;
}

QString QBHighlightWordCache::cacheNeedsUpdateNotificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".QBHighlightKeyword.cacheNeedsUpdateNotificationName");
}

QString QBHighlightWordCache::cacheUpdatedNotificationName()
{
    return QBApplicationIdentifier + QStringLiteral(".QBHighlightKeyword.cacheUpdatedNotificationName");
}
