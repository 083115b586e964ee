/*
 * Supplies the protocol's defaults: an entry answers no metadata hit unless overridden.
 */
#include "QBDatabaseTreeSearchProtocol.h"

QBDatabaseTreeSearchProtocol::~QBDatabaseTreeSearchProtocol() = default;

std::shared_ptr<QBDatabaseTreeEntry> QBDatabaseTreeSearchProtocol::treeEntryForMetadataObject(const MorrowMetadataObject&)
{
    return nullptr;
}
