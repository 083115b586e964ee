/*
 * Holds the base answers that a connector may override.
 */
#include "MorrowDBC.h"

MorrowDBC::~MorrowDBC() = default;

QStringList MorrowDBC::defaultSchemas() const
{
    return {};
}

bool MorrowDBC::tempTablesHaveHashPrefix() const
{
    return false;
}
