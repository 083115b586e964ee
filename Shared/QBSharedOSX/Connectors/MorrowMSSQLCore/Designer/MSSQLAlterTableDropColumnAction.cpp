#include "Designer/MSSQLAlterTableDropColumnAction.h"

#include "Designer/MSSQLDesignerTexts.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

#include <QStringList>

#include <memory>

QStringList MSSQLAlterTableDropColumnAction::queriesForAction(bool, const std::shared_ptr<MorrowDBC>& dbc) const
{
    const auto& column = *columnModel();
    if (column.isNewColumn)
        return {};
    const auto escaper = dbc->escaper();
    const QString table = escaper->escapeObjectPath(tablePath());
    QStringList queries;
    // Any default constraint, even one of NULL, keeps the column from going.
    if (!column.columnConstraintName.isEmpty())
        queries.append(QStringLiteral("-- Need to drop the default constraint for column %1.\r\n")
                           .arg(SQLEscaper::commentText(column.columnName())) +
                       MSSQLDesignerTexts::queryForDropConstraint(column.columnConstraintName, tablePath(), dbc));
    queries.append(
        QStringLiteral("ALTER TABLE %1 DROP COLUMN %2;").arg(table, escaper->escapeObject(column.columnName())));
    return queries;
}
