#pragma once

#include <MorrowCore/Autocomplete/QBAutocompleteEntry.h>
#include <MorrowCore/Autocomplete/QBAutocompleteAliasHelper.h>
#include <QBCore/Extensions/StringTrimmingAdditions.h>
#include "MorrowCoreExport.h"
#include <QBCore/Platform/QBRange.h>
#include <MorrowCore/SQL/MorrowQueryRangeTableResult.h>

#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>

class MorrowDBC;
class MorrowResultsForeignKeyModel;
class QBAutocompleteWindowEntry;
class QBCompletionTableScope;
class QBFavoriteQuery;

using QBAutocompleteWindowEntryPtr = std::shared_ptr<QBAutocompleteWindowEntry>;
using QBAutocompleteWindowEntryList = QList<QBAutocompleteWindowEntryPtr>;
using QBAutocompleteEntryList = QList<QBAutocompleteEntryPtr>;

// A rank for ordering completions of one match type: custom orders first,
// then database objects and JOIN clauses (-1), keywords and functions (0),
// favourites (+1).
MORROWCORE_EXPORT qint64 sortOrderForCompletion(const QBAutocompleteEntry& entry);

// The completion engine behind the SQL editor: one object per request. It
// reads the context round the caret, gathers candidates from the connector's
// caches, the statement's aliases, the session's temporary tables, the
// favourites and the foreign keys, then filters and ranks them. A request runs
// wholly on the calling thread (never the main thread in the editor);
// cancel() may come from any thread, after which no block is called.
class MORROWCORE_EXPORT QBTextViewCompletionDelegateHelperLogic
    : public std::enable_shared_from_this<QBTextViewCompletionDelegateHelperLogic> {
public:
    // The ranked entries (none: nothing to offer), the parent word (null: none)
    // and the range of the text a chosen completion replaces.
    using CompletedBlock =
        std::function<void(const std::optional<QBAutocompleteEntryList>& entries, const QString& parentWord,
                           QBRange range)>;
    // Creation blocks of the window-entry builders: a fresh entry for one element.
    using EntryCreateBlock = std::function<QBAutocompleteEntryPtr(const QBDatabaseAutocompleteEntryPtr& entry)>;
    using StringCreateBlock = std::function<QBAutocompleteEntryPtr(const QString& name)>;
    using FavoriteCreateBlock = std::function<QBAutocompleteEntryPtr(const std::shared_ptr<QBFavoriteQuery>& favorite)>;
    using AliasCreateBlock = std::function<QBAutocompleteEntryPtr(const QBDatabaseAutocompleteAliasEntryPtr& alias)>;

    QBTextViewCompletionDelegateHelperLogic(std::shared_ptr<MorrowDBC> dbc, bool enableJoins);
    ~QBTextViewCompletionDelegateHelperLogic();
    QBTextViewCompletionDelegateHelperLogic(const QBTextViewCompletionDelegateHelperLogic&) = delete;
    QBTextViewCompletionDelegateHelperLogic& operator=(const QBTextViewCompletionDelegateHelperLogic&) = delete;

    // Whitespace, line breaks and "[](),;".
    static bool autoCompleteSeperatorCharacterSet(char16_t character);

    // --- Request and context ---
    // Runs one request and calls the block at most once, on this thread, before returning.
    void doGetCompletionsForString(const QString& string, QBRange selectionRange, bool includeContainsMatches,
                                   const CompletedBlock& completedBlock);
    void cancel();
    bool isCancelled() const;

    // Detected on first use during a request.
    const std::optional<QBDatabaseAutocompleteAliasEntryList>& lazyLoadedTableAlias();
    const std::optional<QBDatabaseAutocompleteEntryList>& lazyTempTableEntries();
    QStringList keywords() const;
    QStringList functions() const;
    // True when the keyword (lower-cased) contains "where", "set", "group by" or "order by".
    static bool isInClauseWhereWeShouldExcludeFavorites(const std::optional<QString>& keyword);
    // The word before the partial word (see the request pipeline); null when none.
    static QString previousWordInString(const QString& string, QBRange partialWordRange);

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    const QString& targetString() const { return m_targetString; }
    void setTargetString(const QString& value) { m_targetString = value; }
    QBRange selectionRange() const { return m_selectionRange; }
    void setSelectionRange(QBRange value) { m_selectionRange = value; }
    QBRange currentQueryRange() const { return m_currentQueryRange; }
    void setCurrentQueryRange(QBRange value) { m_currentQueryRange = value; }
    const std::optional<QString>& lastKeywordWeCareAbout() const { return m_lastKeywordWeCareAbout; }
    void setLastKeywordWeCareAbout(const std::optional<QString>& value) { m_lastKeywordWeCareAbout = value; }
    const QStringList& autocompleteKeywords() const { return m_autocompleteKeywords; }
    void setAutocompleteKeywords(const QStringList& value) { m_autocompleteKeywords = value; }
    bool canSuggestWildcardField() const { return m_canSuggestWildcardField; }
    void setCanSuggestWildcardField(bool value) { m_canSuggestWildcardField = value; }
    bool enableJoins() const { return m_enableJoins; }
    quint64 helperCounter() const { return m_helperCounter; }
    const std::optional<QStringList>& additionalDatabases() const { return m_additionalDatabases; }
    void setAdditionalDatabases(const std::optional<QStringList>& value) { m_additionalDatabases = value; }
    // The statement's tables when the request's list is limited to them;
    // column producers may skip the columns the table filter would drop.
    // Workers copy it (the copy's caches are their own).
    const std::shared_ptr<const QBCompletionTableScope>& columnScope() const { return m_columnScope; }

    // --- Candidates ---
    // Prefix (1), contained later (2) or letters in order (3, with their positions).
    bool findMatch(const QString& partial, const QString& entryName, Qt::CaseSensitivity options, quint64& matchType,
                   std::optional<QList<quint64>>& letterMatch) const;
    std::optional<QList<quint64>> letterMatch(const QString& partial, const QString& inString,
                                              Qt::CaseSensitivity options) const;
    QStringList fixPartialKeywords(const QStringList& keywords) const;
    void loadAdditionalDatabases(const QString& string);
    QBAutocompleteWindowEntryList keywordsForPartial(const QString& partial, qint32 completionTypes);
    QBAutocompleteWindowEntryList processGeneralCompletions(const QString& partial, qint32 completionTypes);
    QBAutocompleteWindowEntryList processFavoriteCompletions(const QString& partial);
    QBAutocompleteWindowEntryList processDatabaseCompletions(const QString& partial);
    QBAutocompleteWindowEntryList processSchemaCompletions(const QString& partial);
    QBAutocompleteWindowEntryList processTableCompletions(const QString& partial);
    QBAutocompleteWindowEntryList processColumnCompletions(const QString& partial);
    // May move the replacement range to the text after the last period and set the parent word.
    std::optional<QBAutocompleteWindowEntryList> completionsForSchemaOrTable(const QStringList& parts,
                                                                             QBRange charRange, QBRange periodRange,
                                                                             QBRange& partialRange,
                                                                             QString& parentWord);
    QBAutocompleteWindowEntryList keywordsForEntryNamed(const QString& name, const QString& partial);
    QBAutocompleteWindowEntryList windowEntriesFromEntries(const QBDatabaseAutocompleteEntryList& entries,
                                                           const EntryCreateBlock& createBlock, quint64 matchType);
    QBAutocompleteWindowEntryList windowEntriesFromStringArray(const QStringList& strings,
                                                               const StringCreateBlock& createBlock,
                                                               const QString& parentDisplay, qint32 completionType,
                                                               quint64 matchType);
    QBAutocompleteWindowEntryList windowEntriesFromFavoriteArray(const QList<std::shared_ptr<QBFavoriteQuery>>& favorites,
                                                                 const FavoriteCreateBlock& createBlock,
                                                                 quint64 matchType);
    QBAutocompleteWindowEntryList windowEntriesFromAliases(const QBDatabaseAutocompleteAliasEntryList& aliases,
                                                           const AliasCreateBlock& createBlock, quint64 matchType);
    // Name lists; ordered sets as lists of distinct names.
    QStringList allSchemasTablesAndColumnNames();
    QStringList databaseNames();
    QStringList schemaNames();
    // None when the lookup gives none.
    std::optional<QStringList> tableNames();
    QStringList columnNames();
    QStringList userFunctions();

    // --- JOIN clauses from foreign keys ---
    void handleAddJoins(const QString& partial, const std::optional<QList<MorrowQueryRangeTableResult>>& scopedTables,
                        const QString& previousWord, bool lastCharacterWasWhitespace,
                        QBAutocompleteWindowEntryList& windowEntries);
    QString createEscapedJoinString(const MorrowResultsForeignKeyModel& key, bool includeParentTable, bool includeJoin,
                                    const QStringList& parentTablePath, const QStringList& targetTablePath,
                                    const QString& partialKeyword) const;
    QStringList possiblePartialPathsForPath(const QStringList& path) const;
    // The key with paths local to the details' database; none for another database's key.
    std::shared_ptr<MorrowResultsForeignKeyModel> localForeignKeyModel(
        const std::shared_ptr<const MorrowResultsForeignKeyModel>& key, const std::shared_ptr<MorrowDBC>& dbc) const;

    // --- Filtering, ranking and duplicates ---
    // None when the request is already cancelled.
    std::optional<QBAutocompleteEntryList> entriesForWindowEntries(
        const QBAutocompleteWindowEntryList& windowEntries, const QStringList& allowSpecificKeywords,
        const std::optional<QList<MorrowQueryRangeTableResult>>& allowColumnsFromSpecificTables, bool shouldSort,
        bool includeContainsMatches);
    void handleSuggestWildcardFieldKeyword(QBAutocompleteWindowEntryList& entries);
    void processAllowedTables(const QList<MorrowQueryRangeTableResult>& allowedTables,
                              QBAutocompleteWindowEntryList& sortedEntries);
    void combineDuplicateSortedEntries(QBAutocompleteEntryList& entries);

private:
    std::optional<QList<MorrowQueryRangeTableResult>> statementTables();

    const std::shared_ptr<MorrowDBC> m_dbc;
    QString m_targetString;
    QBRange m_selectionRange{0, 0};
    QBRange m_currentQueryRange{QBNotFound, 0};
    std::optional<QString> m_lastKeywordWeCareAbout;
    QStringList m_autocompleteKeywords;
    std::optional<QBDatabaseAutocompleteAliasEntryList> m_lazyLoadedTableAlias;
    std::optional<QBDatabaseAutocompleteEntryList> m_lazyTempTableEntries;
    bool m_canSuggestWildcardField = false;
    // Written under the write lock; read without it (an atomic), as column workers poll it per column.
    std::atomic<bool> m_cancelled{false};
    const bool m_enableJoins;
    mutable std::shared_mutex m_cancelledReadWriteLock;
    quint64 m_helperCounter = 0;
    std::optional<QStringList> m_additionalDatabases;
    std::shared_ptr<const QBCompletionTableScope> m_columnScope;

    // Numbers the engines in log lines.
    static std::atomic<quint32> totalHelperCounter;
};
