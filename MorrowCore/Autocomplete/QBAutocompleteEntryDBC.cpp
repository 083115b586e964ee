/*
 * Stores the shared connection, which keeps it alive with the completion.
 */
#include "QBAutocompleteEntryDBC.h"

#include "Client/MorrowDBC.h"

QBAutocompleteEntryDBC::QBAutocompleteEntryDBC(std::shared_ptr<MorrowDBC> dbc)
    : m_dbc(std::move(dbc))
{
}

QBAutocompleteEntryDBC::~QBAutocompleteEntryDBC() = default;
