#pragma once

#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteAliasEntry.h>
#include "MorrowCoreExport.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

class MorrowDBC;
class MorrowEscapingProtocol;

using QBDatabaseAutocompleteAliasEntryList = QList<QBDatabaseAutocompleteAliasEntryPtr>;

// True when the string exists, the location is set and the range ends inside it.
MORROWCORE_EXPORT bool QBValidRangeForString(QBRange range, const QString& string);

// Reads one statement and returns the table aliases and common table
// expressions it defines, with the columns each exposes. A word scanner
// over the SQL tokens, not a parser: a non-keyword word after a known table,
// alias, CTE or temporary table is its alias, and a small state machine reads
// WITH clauses. One object may run many scans, one at a time; cancel() may
// come from any thread and stops the scan at its next token for good.
class MORROWCORE_EXPORT QBAutocompleteAliasHelper {
public:
    QBAutocompleteAliasHelper();
    ~QBAutocompleteAliasHelper();

    // Nothing when the string is null or the range does not start inside it;
    // a range running past the end is cut there. allowDirectAlias: the word
    // ending exactly at the caret may be an alias.
    std::optional<QBDatabaseAutocompleteAliasEntryList>
    getTableAliasesFromString(const QString& string, QBRange range, qint64 currentCursorPosition,
                              const std::shared_ptr<MorrowDBC>& dbc, bool allowDirectAlias = true);
    void cancel() { m_cancelled.store(true); }
    bool cancelled() const { return m_cancelled.load(); }

    // Steps of a scan.
    void reset();
    void createSortedLookupPaths();
    void processWord(const QString& word, QBRange offsetRange);
    // True when the word is left for the table steps, false when the WITH
    // clause reader consumed it.
    bool processCTE(const QString& word, QBDatabaseAutocompleteAliasEntryList& tableAliases);

    static QString trimColumnNameIfNeeded(const QString& name);
    // One column per column child of the table entry.
    static QList<QBAutocompleteAliasColumnPtr> columnFromAutocompleteEntry(const QBDatabaseAutocompleteEntryPtr& entry);
    static QList<QBAutocompleteAliasColumnPtr> columnEntriesFromStringArray(const QStringList& names);

private:
    void forgetPossibleTable();
    bool isKeyword(const QString& word) const;
    void startCTE();
    void completeCTE(QBDatabaseAutocompleteAliasEntryList& tableAliases);
    void addCTEColumn(QString word);
    void resolveAlias(const QString& word);

    std::shared_ptr<MorrowDBC> m_dbc;
    std::shared_ptr<MorrowEscapingProtocol> m_escaper;
    // Shared with other scans through the autocomplete helper; never null.
    std::shared_ptr<const QHash<QString, QBDatabaseAutocompleteEntryPtr>> m_autocompleteTableLookup;
    QBDatabaseAutocompleteAliasEntryList m_tableAliases;
    bool m_allowDirectAlias = true;
    qint64 m_currentCursorPosition = 0;
    std::atomic<bool> m_cancelled{false};
    // The dialect's keywords and functions, case-folded for the keyword test.
    QSet<QString> m_functionsAndKeywords;

    QString m_currentPossibleTable;
    QBRange m_currentPossibleTableRange{QBNotFound, QBNotFound};

    // The WITH clause reader: 0 outside, 1 expecting a name, 2 inside the
    // bracket after it, 3 skipping a body after a column list, 4 in the
    // body's select list, 5 skipping the rest of the body.
    int m_cteState = 0;
    bool m_wasLastStatementCTE = false;
    QBDatabaseAutocompleteAliasEntryPtr m_cteEntry;
    QStringList m_cteColumns;
    quint64 m_cteSelectBracketCounter = 0;
    bool m_cteColumnNameHasMath = false;
    bool m_cteColumnNameHasAs = false;
    QString m_cteColumnFunction;
    QString m_lastWord;
};
