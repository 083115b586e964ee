#pragma once

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>

// The completion helper of connection details that belong to no server:
// generated schemas, tables and columns, so completion can be tried and
// measured without a database.
class MORROWCORE_EXPORT MorrowDummyAutocompleteHelper : public QBAutocompleteHelper {
public:
    MorrowDummyAutocompleteHelper(quint64 tableCount, quint64 columnCount);

    // Two schemas, "vSalesPerson" and "bob", then "table0"... each with the
    // columns "column0"...; default schema "Morrow".
    void doLoadAutocompleteDetails(const std::shared_ptr<MorrowDBC>& dbc, LoadFinishedBlock onFinished) override;

    // The last generated cache.
    QBAutocompleteEntryCachePtr cache() const;

private:
    const quint64 m_tableCount;
    const quint64 m_columnCount;
    mutable std::mutex m_mutex;
    QBAutocompleteEntryCachePtr m_cache;
};
