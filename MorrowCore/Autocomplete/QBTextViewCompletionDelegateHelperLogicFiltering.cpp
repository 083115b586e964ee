/*
 * Turns the raw candidates of a completion request into the final list of entries.
 * entriesForWindowEntries drops unwanted match types, settles the "*" keyword, applies the keyword
 * and table restrictions, sorts if asked, drops empty texts and aliases of other statements, and
 * last merges duplicates. The order matters: the custom rank of "*" must be set before the sort
 * keys are taken, and the merging compares neighbours only. The keyword, table and duplicate
 * filters mark elements first and remove them together, so indexes stay valid during a scan. Only
 * a request cancelled before the first step gives nullopt.
 */
#include "Autocomplete/QBTextViewCompletionDelegateHelperLogic.h"

#include "Autocomplete/QBAutocompleteWindowEntry.h"
#include "Autocomplete/QBCompletionTableScope.h"
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Extensions/ArrayCaseInsensitiveIndexing.h>
#include <QBCore/Timing/MachTimer.h>

#include <QCollator>

#include <algorithm>

// Gives the rank within one match type, lower first. A custom order of zero counts as unset;
// database objects and joins then give -1, favorites 1, and the rest, keywords among them, 0.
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
    // kept is the next free slot and never passes index, so no unread element is overwritten. For
    // A, B, C with B marked, C moves to slot 1 and the list is cut to two, with the order of the
    // survivors unchanged. marked must cover the whole list.
    qsizetype kept = 0;
    for (qsizetype index = 0; index < list.size(); ++index) {
        if (marked.at(index))
            continue;
        // Until the first removal both indexes agree, and an element is not to be moved onto
        // itself.
        if (kept != index)
            list[kept] = std::move(list[index]);
        ++kept;
    }
    list.resize(kept);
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

    // The copy shares its entries with the caller's list. Removals here leave that list alone, but
    // a change to an entry itself, such as the custom sort order of "*", is seen through both.
    QBAutocompleteWindowEntryList entries = windowEntries;
    // Type 1 stays, and it is also what the prefix-only candidates of aliases and temporary tables
    // carry.
    if (!includeContainsMatches)
        entries.removeIf([](const QBAutocompleteWindowEntryPtr& entry) {
            return entry->matchType() == 2 || entry->matchType() == 3;
        });

    // Must run before the sort keys are taken, as it may set a custom order. A "*" kept here is
    // still removed by the keyword restriction below when that list does not name it.
    handleSuggestWildcardFieldKeyword(entries);

    const MachTimer sortTimer = MachTimer::startTimer();

    // An empty list means no restriction, and only entries of keyword type are tested. On
    // cancellation the entries not yet reached stay unmarked and are kept.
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

    // Both nullopt and an empty list mean that no table restricts the result.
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
            // The text lower-cased, for ASCII texts under the C locale only.
            QString asciiKey;
        };
        // The C locale's collator compares by case-folded code units: for two
        // ASCII texts that is the plain order of their lower-cased forms,
        // made once per text rather than per comparison.
        const bool cLocale = collator.locale().language() == QLocale::C;
        const auto asciiKeyOf = [cLocale](const QString& text) {
            if (!cLocale)
                return QString();
            // Left uninitialized because the loop either writes every position or gives the string
            // up.
            QString key(text.size(), Qt::Uninitialized);
            QChar* out = key.data();
            for (const QChar c : text) {
                const char16_t code = c.unicode();
                // One character beyond ASCII yields a null key, and the comparison then falls back
                // to the collator for pairs with this text.
                if (code >= 128)
                    return QString();
                *out++ = QChar(code >= u'A' && code <= u'Z' ? char16_t(code + (u'a' - u'A')) : code);
            }
            return key;
        };
        QList<Keyed> keyed;
        keyed.reserve(entries.size());
        for (const auto& windowEntry : entries) {
            const auto& entry = *windowEntry->autocompleteEntry();
            QString text = entry.text();
            QString asciiKey = asciiKeyOf(text);
            // The server's own objects (information_schema, pg_catalog) rank
            // with the keywords, after them, not with the user's objects.
            qint64 rank = sortOrderForCompletion(entry);
            // Only the built-in rank is changed: a system table goes from -1 to 0, while an entry
            // whose custom order is -1 keeps it.
            if (rank == -1 && entry.customSortOrder() == 0 && entry.isSystemObject())
                rank = 0;
            // The ASCII key had to be made before this point, since text is moved away here.
            keyed.append(Keyed{windowEntry->matchType(), rank, entry.isSystemObject(),
                               std::move(text), windowEntry, std::move(asciiKey)});
        }
        std::stable_sort(keyed.begin(), keyed.end(), [&collator](const Keyed& a, const Keyed& b) {
            // The match type outweighs any rank, so a table of match type 2 comes after a keyword
            // of match type 1.
            if (a.matchType != b.matchType)
                return a.matchType < b.matchType;
            if (a.rank != b.rank)
                return a.rank < b.rank;
            if (a.system != b.system)
                return !a.system;
            // The keys replace the collator only when both texts have one. Equal keys, as for "ID"
            // and "id", fall through to the tie rules below.
            if (!a.asciiKey.isNull() && !b.asciiKey.isNull()) {
                if (a.asciiKey != b.asciiKey)
                    return a.asciiKey < b.asciiKey;
            } else if (const int order = collator.compare(a.text, b.text)) {
                return order < 0;
            }
            // Ties are put in one fixed order that brings duplicates together,
            // whatever order the column workers delivered them in.
            const auto& entryA = *a.entry->autocompleteEntry();
            const auto& entryB = *b.entry->autocompleteEntry();
            // The exact spelling separates what the case-insensitive order left equal: ID, id, ID
            // becomes ID, ID, id, so combineDuplicateSortedEntries finds the equal ones side by
            // side.
            if (a.text != b.text)
                return a.text < b.text;
            if (entryA.completionType() != entryB.completionType())
                return entryA.completionType() < entryB.completionType();
            return entryA.parent() < entryB.parent();
        });
        for (qsizetype index = 0; index < keyed.size(); ++index)
            entries[index] = keyed.at(index).entry;
    }

    QBAutocompleteEntryList results;
    results.reserve(entries.size());
    for (const auto& windowEntry : entries) {
        const auto& entry = windowEntry->autocompleteEntry();
        if (entry->text().isEmpty()) {
            QBLog(QString::asprintf("Skipping empty entry. Match type: %s, completion type: %u.",
                                    windowEntry->matchType() == 1 ? "exact" : "contains",
                                    unsigned(entry->completionType())));
            continue;
        }
        // An alias or common table expression defined in another statement.
        const QBRange validRange = entry->validRange();
        // A length of zero means the entry is valid everywhere. Otherwise the start of its range
        // decides, with the end excluded: for a statement from 100 with end() at 150, an alias
        // starting at 149 stays and one at 150 goes.
        if (validRange.length != 0 &&
            (validRange.location < m_currentQueryRange.location || validRange.location >= m_currentQueryRange.end()))
            continue;
        results.append(entry);
    }
    QBLog(QString::asprintf("Autocomplete - Sort entries took %0.2f (for %ld entries).",
                            sortTimer.elapsedSeconds(), long(results.size())));

    // When shouldSort is false, only duplicates that already stand next to each other are merged.
    combineDuplicateSortedEntries(results);
    QBLog(QString::asprintf("Autocomplete - entriesForWindowEntries took %0.2f seconds.", timer.elapsedSeconds()));
    return results;
}

void QBTextViewCompletionDelegateHelperLogic::handleSuggestWildcardFieldKeyword(QBAutocompleteWindowEntryList& entries)
{
    const MachTimer timer = MachTimer::startTimer();
    // Only the first "*" keyword is handled. The order -5 puts it ahead of the -1 of tables and
    // columns with the same match type.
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
    QBLog(QString::asprintf("Autocomplete - handleSuggestWildcardFieldKeyword: took %0.2f seconds.",
                            timer.elapsedSeconds()));
}

// Schemas, columns and tables are tested against the scope, and every other type, such as
// keywords, passes. entriesForWindowEntries calls this before its sort, so nothing here may rely
// on the list being in order.
void QBTextViewCompletionDelegateHelperLogic::processAllowedTables(const QList<MorrowQueryRangeTableResult>& allowedTables,
                                                                   QBAutocompleteWindowEntryList& sortedEntries)
{
    const MachTimer timer = MachTimer::startTimer();
    QBCompletionTableScope scope(allowedTables, m_dbc);
    for (qsizetype skipped = 0; skipped < scope.skippedTableCount(); ++skipped)
        QBLog(QStringLiteral("Warning: %1 - tempTablePath is nil. Skipping.")
                  .arg(QStringLiteral("QBTextViewCompletionDelegateHelperLogic:processAllowedTables:sortedEntries:")));

    QList<bool> marked(sortedEntries.size(), false);
    for (qsizetype index = 0; index < sortedEntries.size(); ++index) {
        const auto& windowEntry = sortedEntries.at(index);
        const auto& entry = *windowEntry->autocompleteEntry();
        switch (entry.completionType()) {
        case QBCompletionTypeSchemas:
            marked[index] = !scope.keepsSchema(entry.text());
            break;
        case QBCompletionTypeColumns:
            // A column is judged by its parent, so its own name plays no part.
            marked[index] = !scope.keepsColumn(entry.parent(), windowEntry->parentObject());
            break;
        case QBCompletionTypeTables:
            marked[index] = !scope.keepsTable(entry.text(), entry.parent(), windowEntry->parentObject());
            break;
        default:
            break;
        }
    }
    removeMarked(sortedEntries, marked);
    QBLog(QString::asprintf("Autocomplete - processAllowedTables:sortedEntries: took %0.2f seconds.",
                            timer.elapsedSeconds()));
}

// Keeps the first entry of each run of equal neighbours. For a, a, a, b the first pass marks the
// second and third a, and the next pass marks nothing and ends the loop. A cancelled request may
// keep its duplicates.
void QBTextViewCompletionDelegateHelperLogic::combineDuplicateSortedEntries(QBAutocompleteEntryList& entries)
{
    const MachTimer timer = MachTimer::startTimer();
    qint64 removed = 0;
    const auto isDuplicate = [](const QBAutocompleteEntry& a, const QBAutocompleteEntry& b) {
        if (a.completionType() != b.completionType())
            return false;
        const QString textA = a.text();
        const QString textB = b.text();
        // Text is compared with case, and a null text does not equal an empty one. Parents follow
        // the same rule, so a column id found in two tables stays as two entries.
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
                // The first unequal neighbour ends the run. As marked entries are skipped above, a
                // pass stays linear in the length of the list.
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
    QBLog(QString::asprintf("Autocomplete - combineDuplicateEntries removed %ld (%ld remaining) entries and took %0.2f seconds.",
                            long(removed), long(entries.size()), timer.elapsedSeconds()));
}
