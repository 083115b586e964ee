#include "Grid/SQLiteRowLocator.h"

#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableColumn.h"

#include <QStringList>

QString SQLiteRowLocator::rowIdNameForTable(const SQLiteTable& table)
{
    if (table.isView() || table.withoutRowId())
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
                                             const QString& conditions)
{
    return QStringLiteral("%1 = (SELECT %1 FROM %2 WHERE %3 LIMIT 1)").arg(rowIdName, escapedTableName, conditions);
}
