#include "Designer/MSSQLAlterTableAlterIndexAction.h"

#include "Designer/MSSQLDesignerTexts.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

#include <QStringList>

#include <memory>

QStringList MSSQLAlterTableAlterIndexAction::queriesForAction(bool, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto& loaded = *indexModel();
    const auto edited = loaded.modifiedIndex();
    if (!edited)
        return {};
    if (!edited->isNewIndex && loaded == *edited)
        return {};
    const auto own = this->dbc() ? this->dbc() : dbc;
    // A rename keeps the index only when nothing else about it changed.
    if (!loaded.isNewIndex && loaded.indexName != edited->indexName && loaded.isUnique == edited->isUnique &&
        loaded.isNonClustered == edited->isNonClustered && loaded.hasSameColumns(*edited)) {
        const auto escaper = dbc->escaper();
        const QString object = escaper->escapeObjectPath(tablePath()) + u'.' + escaper->escapeObject(loaded.indexName);
        return {QStringLiteral("EXEC sp_rename %1, %2, N'INDEX';")
                    .arg(MSSQLDesignerTexts::literal(object), MSSQLDesignerTexts::literal(edited->indexName))};
    }
    if (loaded.isNewIndex)
        return {edited->creationQueryForTable(tablePath(), QString(), own)};
    return {edited->creationQueryForTable(tablePath(), loaded.indexName, own)};
}
