/*
 * Derives searchable data from one database's completion entries. The setters only store lists;
 * createCacheForDatabase has to run after them, because the sorted names, the database entry, the
 * ids and the parent links are computed there and nowhere else. isEqual compares those derived
 * names, while entriesForParentNamed walks the entries and their children.
 */
#include "QBAutocompleteEntryCache.h"

#include <QCollator>
#include <QSet>

#include <algorithm>

QBAutocompleteEntryCache::QBAutocompleteEntryCache(const QStringList& keywords, const QStringList& functions)
    : m_builtinKeywords(keywords)
    , m_builtinFunctions(functions)
{
}

QBAutocompleteEntryCache::~QBAutocompleteEntryCache() = default;

void QBAutocompleteEntryCache::setKeywords(const QStringList& keywords, const QStringList& functions)
{
    m_builtinKeywords = keywords;
    m_builtinFunctions = functions;
}

// Entries must be non-null. Both sorts are stable, so names that differ only by case stay in the
// order they came in.
QStringList QBAutocompleteEntryCache::sortedNameSet(const QBDatabaseAutocompleteEntryList& entries)
{
    QStringList names;
    names.reserve(entries.size());
    bool allAscii = true;
    for (const auto& entry : entries) {
        names.append(entry->entryName());
        // One character above 0x7f in any name moves the whole list to the collator, since a sort
        // needs a single consistent comparison.
        if (allAscii) {
            for (QChar c : entry->entryName()) {
                if (c.unicode() > 0x7f) {
                    allAscii = false;
                    break;
                }
            }
        }
    }
    if (allAscii) {
        std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
            return a.compare(b, Qt::CaseInsensitive) < 0;
        });
    } else {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(names.begin(), names.end(),
                         [&collator](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    }
    QStringList unique;
    unique.reserve(names.size());
    // Exact duplicates need not be neighbours here: a, A, a count as equal and keep that order,
    // and the set reduces them to a, A.
    QSet<QString> seen;
    for (const QString& name : names) {
        if (!seen.contains(name)) {
            seen.insert(name);
            unique.append(name);
        }
    }
    return unique;
}

namespace {

// Recurses to the leaves, so the children must form a tree; a cycle would never end.
void linkChildren(const QBDatabaseAutocompleteEntryPtr& entry)
{
    if (!entry->entryChildren())
        return;
    for (const auto& child : *entry->entryChildren()) {
        child->setEntryParent(entry);
        linkChildren(child);
    }
}

} // namespace

void QBAutocompleteEntryCache::createCacheForDatabase(const QString& database)
{
    m_cachedSchemaNames = sortedNameSet(m_schemas);
    m_cachedTableNames = sortedNameSet(m_tables);
    m_cachedColumnNames = sortedNameSet(m_columns);

    // An empty name keeps the database entry of an earlier build. Without schemas the tables hang
    // directly below the database.
    if (!database.isEmpty()) {
        auto entry = std::make_shared<QBDatabaseAutocompleteEntry>();
        entry->setEntryName(database);
        entry->setEntryCompletionType(1);
        entry->addChildren(m_schemas.isEmpty() ? m_tables : m_schemas);
        m_databaseEntry = entry;
    }

    // Ids run on across the lists: a database entry, one schema and two tables get 0 to 3, and the
    // columns start at 4.
    quint64 nextId = 0;
    if (m_databaseEntry)
        m_databaseEntry->setEntryId(nextId++);
    for (const auto* list : {&m_schemas, &m_tables, &m_columns}) {
        for (const auto& entry : *list)
            entry->setEntryId(nextId++);
    }

    if (m_databaseEntry)
        linkChildren(m_databaseEntry);
    // Reaches the entries that do not hang below a database entry, as in a build without a name.
    for (const auto* list : {&m_schemas, &m_tables, &m_columns}) {
        for (const auto& entry : *list)
            linkChildren(entry);
    }
}

bool QBAutocompleteEntryCache::isEqual(const QBAutocompleteEntryCache& other) const
{
    if (this == &other)
        return true;
    // Schema names must be present on both sides, so two different unbuilt caches are unequal.
    return m_cachedSchemaNames && other.m_cachedSchemaNames && m_cachedSchemaNames == other.m_cachedSchemaNames
        && m_cachedTableNames == other.m_cachedTableNames && m_cachedColumnNames == other.m_cachedColumnNames;
}

std::optional<QBDatabaseAutocompleteEntryList> QBAutocompleteEntryCache::entriesForParentNamed(const QString& path) const
{
    if (path.isNull())
        return std::nullopt;
    QBDatabaseAutocompleteEntryList candidates;
    if (m_databaseEntry)
        candidates.append(m_databaseEntry);
    candidates.append(m_schemas);
    candidates.append(m_tables);
    const QStringList components = path.split(u'.');
    // Each component swaps the candidates for the children of those it matches: in shop.public,
    // shop yields its schemas and public its tables. An unknown component leaves an empty list,
    // not an absent one.
    for (const QString& component : components) {
        QBDatabaseAutocompleteEntryList next;
        for (const auto& candidate : candidates) {
            if (candidate->entryName().compare(component, Qt::CaseInsensitive) == 0 && candidate->entryChildren())
                next.append(*candidate->entryChildren());
        }
        candidates = next;
    }
    return candidates;
}
