#include "Autocomplete/QBTextViewCompletionDelegateHelperLogic.h"

#include "Autocomplete/QBAutocompleteWindowEntry.h"
#include "Autocomplete/QBDatabaseAutocompleteAliasEntry.h"
#include "Extensions/ArrayCaseInsensitiveIndexing.h"
#include "Timing/MachTimer.h"

#include <QCollator>
#include <QHash>

#include <algorithm>

qint64 sortOrderForCompletion(const QBAutocompleteEntry& entry)
{
    if (entry.customSortOrder() != 0)
        return entry.customSortOrder();
    switch (entry.completionType()) {
    case QBCompletionTypeDatabase:
    case QBCompletionTypeSchemas:
    case QBCompletionTypeTables:
    case QBCompletionTypeColumns:
    case QBCompletionTypeJoin:
        return -1;
    case QBCompletionTypeFavorites:
        return 1;
    default:
        return 0;
    }
}

namespace {

// Removes the marked elements in one pass.
template <typename T>
void removeMarked(QList<T>& list, const QList<bool>& marked)
{
    qsizetype kept = 0;
    for (qsizetype index = 0; index < list.size(); ++index) {
        if (marked.at(index))
            continue;
        if (kept != index)
            list[kept] = std::move(list[index]);
        ++kept;
    }
    list.resize(kept);
}

// The path and each shorter leading part of it, longest first.
QList<QStringList> leadingPaths(const QStringList& path)
{
    QList<QStringList> paths;
    for (qsizetype length = path.size(); length > 0; --length)
        paths.append(path.first(length));
    return paths;
}

} // namespace

std::optional<QBAutocompleteEntryList> QBTextViewCompletionDelegateHelperLogic::entriesForWindowEntries(
    const QBAutocompleteWindowEntryList& windowEntries, const QStringList& allowSpecificKeywords,
    const std::optional<QList<MorrowQueryRangeTableResult>>& allowColumnsFromSpecificTables, bool shouldSort,
    bool includeContainsMatches)
{
    if (isCancelled())
        return std::nullopt;
    const MachTimer timer = MachTimer::startTimer();

    QBAutocompleteWindowEntryList entries = windowEntries;
    if (!includeContainsMatches)
        entries.removeIf([](const QBAutocompleteWindowEntryPtr& entry) {
            return entry->matchType() == 2 || entry->matchType() == 3;
        });

    handleSuggestWildcardFieldKeyword(entries);

    const MachTimer sortTimer = MachTimer::startTimer();

    if (!allowSpecificKeywords.isEmpty()) {
        QList<bool> marked(entries.size(), false);
        for (qsizetype index = 0; index < entries.size(); ++index) {
            if (isCancelled())
                break;
            const auto& entry = entries.at(index)->autocompleteEntry();
            if (entry->completionType() == QBCompletionTypeKeywords &&
                QBArray::indexOfCaseInsensitiveString(allowSpecificKeywords, entry->text()) == QBNotFound)
                marked[index] = true;
        }
        removeMarked(entries, marked);
    }

    if (allowColumnsFromSpecificTables && !allowColumnsFromSpecificTables->isEmpty())
        processAllowedTables(*allowColumnsFromSpecificTables, entries);

    if (shouldSort) {
        // Sort keys are computed once; the text order is the locale's, ignoring case.
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        struct Keyed {
            quint64 matchType;
            qint64 rank;
            bool system;
            QString text;
            QBAutocompleteWindowEntryPtr entry;
        };
        QList<Keyed> keyed;
        keyed.reserve(entries.size());
        for (const auto& windowEntry : entries) {
            const auto& entry = *windowEntry->autocompleteEntry();
            keyed.append(Keyed{windowEntry->matchType(), sortOrderForCompletion(entry), entry.isSystemObject(),
                               entry.text(), windowEntry});
        }
        std::stable_sort(keyed.begin(), keyed.end(), [&collator](const Keyed& a, const Keyed& b) {
            if (a.matchType != b.matchType)
                return a.matchType < b.matchType;
            if (a.rank != b.rank)
                return a.rank < b.rank;
            if (a.system != b.system)
                return !a.system;
            return collator.compare(a.text, b.text) < 0;
        });
        for (qsizetype index = 0; index < keyed.size(); ++index)
            entries[index] = keyed.at(index).entry;
    }

    QBAutocompleteEntryList results;
    results.reserve(entries.size());
    for (const auto& windowEntry : entries) {
        const auto& entry = windowEntry->autocompleteEntry();
        if (entry->text().isEmpty()) {
            logMessage(QString::asprintf("Skipping empty entry. Match type: %s, completion type: %u.",
                                         windowEntry->matchType() == 1 ? "exact" : "contains",
                                         unsigned(entry->completionType())));
            continue;
        }
        // An alias or common table expression defined in another statement.
        const QBRange validRange = entry->validRange();
        if (validRange.length != 0 &&
            (validRange.location < m_currentQueryRange.location || validRange.location >= m_currentQueryRange.end()))
            continue;
        results.append(entry);
    }
    logMessage(QString::asprintf("Autocomplete - Sort entries took %0.2f (for %ld entries).",
                                 sortTimer.elapsedSeconds(), long(results.size())));

    combineDuplicateSortedEntries(results);
    logMessage(QString::asprintf("Autocomplete - entriesForWindowEntries took %0.2f seconds.", timer.elapsedSeconds()));
    return results;
}

void QBTextViewCompletionDelegateHelperLogic::handleSuggestWildcardFieldKeyword(QBAutocompleteWindowEntryList& entries)
{
    const MachTimer timer = MachTimer::startTimer();
    const auto wildcard = std::find_if(entries.begin(), entries.end(), [](const QBAutocompleteWindowEntryPtr& entry) {
        return entry->autocompleteEntry()->completionType() == QBCompletionTypeKeywords &&
               entry->autocompleteEntry()->text() == QLatin1String("*");
    });
    if (wildcard != entries.end()) {
        if (m_canSuggestWildcardField)
            (*wildcard)->autocompleteEntry()->setCustomSortOrder(-5);
        else
            entries.erase(wildcard);
    }
    logMessage(QString::asprintf("Autocomplete - handleSuggestWildcardFieldKeyword: took %0.2f seconds.",
                                 timer.elapsedSeconds()));
}

void QBTextViewCompletionDelegateHelperLogic::processAllowedTables(const QList<MorrowQueryRangeTableResult>& allowedTables,
                                                                   QBAutocompleteWindowEntryList& sortedEntries)
{
    const MachTimer timer = MachTimer::startTimer();
    QStringList qualifiers;
    QStringList tablePaths;
    for (const auto& table : allowedTables) {
        const QStringList& path = table.tablePath();
        if (path.size() > 1)
            qualifiers.append(path.first());
        if (path.isEmpty()) {
            logMessage(QStringLiteral("Warning: %1 - tempTablePath is nil. Skipping.")
                           .arg(QStringLiteral("QBTextViewCompletionDelegateHelperLogic:processAllowedTables:sortedEntries:")));
            continue;
        }
        tablePaths.append(path.join(QLatin1Char('.')));
    }
    const auto contains = [](const QStringList& list, const QString& text) {
        return QBArray::indexOfCaseInsensitiveString(list, text) != QBNotFound;
    };
    // Many columns share one table: each parent object is looked at once.
    QHash<const QBDatabaseAutocompleteEntry*, bool> pathAllowed;
    QHash<const QBDatabaseAutocompleteEntry*, bool> objectAllowed;
    const auto isPathAllowed = [&](const QBDatabaseAutocompleteEntry& object) {
        const auto found = pathAllowed.constFind(&object);
        if (found != pathAllowed.constEnd())
            return found.value();
        const bool allowed = contains(tablePaths, object.objectPath().join(QLatin1Char('.')));
        pathAllowed.insert(&object, allowed);
        return allowed;
    };
    const auto matchesAllowedTable = [&](const QBDatabaseAutocompleteEntry& object) {
        const auto found = objectAllowed.constFind(&object);
        if (found != objectAllowed.constEnd())
            return found.value();
        bool allowed = false;
        for (const auto& table : allowedTables) {
            for (const QStringList& path : leadingPaths(table.tablePath())) {
                if (m_dbc && object.isEqualToObjectPath(path, *m_dbc, false)) {
                    allowed = true;
                    break;
                }
            }
            if (allowed)
                break;
        }
        objectAllowed.insert(&object, allowed);
        return allowed;
    };

    QList<bool> marked(sortedEntries.size(), false);
    for (qsizetype index = 0; index < sortedEntries.size(); ++index) {
        const auto& windowEntry = sortedEntries.at(index);
        const auto& entry = *windowEntry->autocompleteEntry();
        const auto& parentObject = windowEntry->parentObject();
        switch (entry.completionType()) {
        case QBCompletionTypeSchemas:
            marked[index] = !entry.text().isEmpty() && !contains(qualifiers, entry.text());
            break;
        case QBCompletionTypeColumns: {
            bool keep;
            if (parentObject && parentObject->entryParent())
                keep = isPathAllowed(*parentObject);
            else
                keep = !entry.parent().isEmpty() && contains(tablePaths, entry.parent());
            if (!keep) {
                if (!parentObject || std::dynamic_pointer_cast<QBDatabaseAutocompleteAliasEntry>(parentObject))
                    keep = false;
                else
                    keep = matchesAllowedTable(*parentObject);
            }
            marked[index] = !keep;
            break;
        }
        case QBCompletionTypeTables: {
            bool keep = entry.text().isEmpty() || contains(tablePaths, entry.text());
            if (!keep) {
                if (parentObject && parentObject->entryParent())
                    keep = matchesAllowedTable(*parentObject);
                else
                    keep = !entry.parent().isEmpty() &&
                           contains(tablePaths, QStringLiteral("%1.%2").arg(entry.parent(), entry.text()));
            }
            marked[index] = !keep;
            break;
        }
        default:
            break;
        }
    }
    removeMarked(sortedEntries, marked);
    logMessage(QString::asprintf("Autocomplete - processAllowedTables:sortedEntries: took %0.2f seconds.",
                                 timer.elapsedSeconds()));
}

void QBTextViewCompletionDelegateHelperLogic::combineDuplicateSortedEntries(QBAutocompleteEntryList& entries)
{
    const MachTimer timer = MachTimer::startTimer();
    qint64 removed = 0;
    const auto isDuplicate = [](const QBAutocompleteEntry& a, const QBAutocompleteEntry& b) {
        if (a.completionType() != b.completionType())
            return false;
        const QString textA = a.text();
        const QString textB = b.text();
        if (textA.isNull() != textB.isNull() || (!textA.isNull() && textA != textB))
            return false;
        return a.parent().isNull() == b.parent().isNull() && (a.parent().isNull() || a.parent() == b.parent());
    };
    while (!entries.isEmpty() && !isCancelled()) {
        QList<bool> marked(entries.size(), false);
        qint64 markedCount = 0;
        for (qsizetype index = 0; index < entries.size(); ++index) {
            if (marked.at(index))
                continue;
            for (qsizetype next = index + 1; next < entries.size(); ++next) {
                if (!isDuplicate(*entries.at(index), *entries.at(next)))
                    break;
                marked[next] = true;
                ++markedCount;
            }
        }
        if (markedCount == 0)
            break;
        removeMarked(entries, marked);
        removed += markedCount;
    }
    logMessage(QString::asprintf("Autocomplete - combineDuplicateEntries removed %ld (%ld remaining) entries and took %0.2f seconds.",
                                 long(removed), long(entries.size()), timer.elapsedSeconds()));
}
