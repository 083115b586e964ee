/*
 * Builds a popup row by moving both shared pointers into it, so the row shares ownership of its
 * entry and parent object until they are replaced.
 */
#include "QBAutocompleteWindowEntry.h"

#include "Autocomplete/QBDatabaseAutocompleteEntry.h"

QBAutocompleteWindowEntry::QBAutocompleteWindowEntry(QBAutocompleteEntryPtr autocompleteEntry, quint64 matchType,
                                                     std::shared_ptr<QBDatabaseAutocompleteEntry> parentObject)
    : m_autocompleteEntry(std::move(autocompleteEntry))
    , m_matchType(matchType)
    , m_parentObject(std::move(parentObject))
{
}

QBAutocompleteWindowEntry::~QBAutocompleteWindowEntry() = default;
