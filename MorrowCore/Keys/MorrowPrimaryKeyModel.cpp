/*
 * Stores a table's primary-key columns once, at construction; they never change afterwards.
 */
#include "MorrowPrimaryKeyModel.h"

MorrowPrimaryKeyModel::MorrowPrimaryKeyModel(const QStringList& primaryKeys)
    : m_primaryKeys(primaryKeys)
{
}
