/*
 * Builds one DELETE text for each row and returns them in row order, without running them. The
 * table path is escaped once and reused, while column names and values are escaped as the
 * conditions are built.
 */
#include "MorrowDeleteRowsScript.h"

#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBNull.h>

QStringList MorrowDeleteRowsScript::statements(const MorrowEscapingProtocol& escaper, const QStringList& tablePath,
                                               const QStringList& columns, const QList<QVariantList>& rows,
                                               const NullTest& isNull)
{
    const QString path = escaper.escapeObjectPath(tablePath);
    QStringList statements;
    for (const QVariantList& row : rows) {
        QStringList conditions;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const QString column = escaper.escapeObject(columns.at(i));
            // A row shorter than the columns gives an invalid value here, which the default test
            // treats as NULL.
            const QVariant value = row.value(i);
            // SQL's "= NULL" matches no row, so NULL needs its own form. A test passed in replaces
            // the default one entirely.
            const bool null = isNull ? isNull(value) : (!value.isValid() || isQBNull(value));
            conditions.append(null ? QStringLiteral("%1 IS NULL").arg(column)
                                   : QStringLiteral("%1 = %2").arg(column, escaper.escapeColumnValue(value)));
        }
        statements.append(QStringLiteral("DELETE FROM %1 WHERE %2;").arg(path, conditions.join(QStringLiteral(" AND "))));
    }
    return statements;
}
