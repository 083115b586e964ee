#pragma once

#include <MorrowCore/Autocomplete/QBAutocompleteEntry.h>

class QBDatabaseAutocompleteEntry;

// One row of the completions popup: the entry, how the typed word matched it
// (1 prefix or nothing typed, 2 contained later, 3 letters in order) and the
// database object it was built from, if any.
class MORROWCORE_EXPORT QBAutocompleteWindowEntry {
public:
    QBAutocompleteWindowEntry(QBAutocompleteEntryPtr autocompleteEntry, quint64 matchType,
                              std::shared_ptr<QBDatabaseAutocompleteEntry> parentObject);
    ~QBAutocompleteWindowEntry();

    const QBAutocompleteEntryPtr& autocompleteEntry() const { return m_autocompleteEntry; }
    void setAutocompleteEntry(const QBAutocompleteEntryPtr& value) { m_autocompleteEntry = value; }
    quint64 matchType() const { return m_matchType; }
    void setMatchType(quint64 value) { m_matchType = value; }
    const std::shared_ptr<QBDatabaseAutocompleteEntry>& parentObject() const { return m_parentObject; }
    void setParentObject(const std::shared_ptr<QBDatabaseAutocompleteEntry>& value) { m_parentObject = value; }

private:
    QBAutocompleteEntryPtr m_autocompleteEntry;
    quint64 m_matchType = 0;
    std::shared_ptr<QBDatabaseAutocompleteEntry> m_parentObject;
};
