#pragma once

#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>
#include <MorrowCore/SQL/MorrowQueryRangeTableResult.h>

#include <QHash>
#include <QList>
#include <QStringList>

#include <memory>

class MorrowDBC;

// The tables a statement names, as the completion's table filter reads
// them: which schemas, tables and columns belong to them. Decisions on a
// parent object are kept, since many columns share one table; a copy has
// caches of its own, so each worker thread uses its own copy.
class QBCompletionTableScope {
public:
    QBCompletionTableScope(const QList<MorrowQueryRangeTableResult>& tables, std::shared_ptr<MorrowDBC> dbc);

    // Tables without a path, which the filter skips.
    qsizetype skippedTableCount() const { return m_skippedTableCount; }

    bool keepsSchema(const QString& text) const;
    bool keepsTable(const QString& text, const QString& parentText, const QBDatabaseAutocompleteEntryPtr& parentObject);
    bool keepsColumn(const QString& parentText, const QBDatabaseAutocompleteEntryPtr& parentObject);

private:
    bool isPathAllowed(const QBDatabaseAutocompleteEntry& object);
    bool matchesAllowedTable(const QBDatabaseAutocompleteEntry& object);

    QList<MorrowQueryRangeTableResult> m_tables;
    std::shared_ptr<MorrowDBC> m_dbc;
    QStringList m_qualifiers;
    QStringList m_tablePaths;
    qsizetype m_skippedTableCount = 0;
    QHash<const QBDatabaseAutocompleteEntry*, bool> m_pathAllowed;
    QHash<const QBDatabaseAutocompleteEntry*, bool> m_objectAllowed;
};
