#pragma once

#include <MorrowCore/Autocomplete/QBAutocompleteEntry.h>

class MorrowDBC;

// A completion that knows the connection it completes for.
class MORROWCORE_EXPORT QBAutocompleteEntryDBC : public QBAutocompleteEntry {
public:
    explicit QBAutocompleteEntryDBC(std::shared_ptr<MorrowDBC> dbc);
    ~QBAutocompleteEntryDBC() override;

    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }

private:
    std::shared_ptr<MorrowDBC> m_dbc;
};
