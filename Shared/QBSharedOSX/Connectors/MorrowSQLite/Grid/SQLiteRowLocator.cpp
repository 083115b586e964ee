#include "Grid/SQLiteRowLocator.h"

#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableColumn.h"

#include <QStringList>

QString SQLiteRowLocator::rowIdNameForTable(const SQLiteTable& table)
{
    // A virtual table's module may refuse a write while the statement's own
    // read of it is open, as the subquery holds it (R*Tree: "database table
    // is locked"); its rows are matched by their values alone.
    if (table.isView() || table.withoutRowId() || !table.virtualModDetails().isNull())
        return {};
    static const QStringList names = {QStringLiteral("rowid"), QStringLiteral("_rowid_"), QStringLiteral("oid")};
    for (const QString& name : names) {
        bool shadowed = false;
        for (const auto& column : table.columns()) {
            if (column && column->name().compare(name, Qt::CaseInsensitive) == 0) {
                shadowed = true;
                break;
            }
        }
        if (!shadowed)
            return name;
    }
    return {};
}

QString SQLiteRowLocator::singleRowCondition(const QString& escapedTableName, const QString& rowIdName,
                                             const QString& conditions, qint64 identicalAbove)
{
    const QString offset = identicalAbove > 0 ? QStringLiteral(" OFFSET %1").arg(identicalAbove) : QString();
    return QStringLiteral("%1 = (SELECT %1 FROM %2 WHERE %3 ORDER BY %1 LIMIT 1%4)")
        .arg(rowIdName, escapedTableName, conditions, offset);
}
