#include "Autocomplete/MSSQLAutocompleteHelperLoader.h"

QString MSSQLAutocompleteHelperLoader::processTableName(const QString& tableName)
{
    const qsizetype padding = tableName.indexOf(QStringLiteral("____"));
    if (padding < 0 || tableName.compare(QStringLiteral("#dm_hadr_database_replica_states"), Qt::CaseInsensitive) == 0)
        return {};
    const QString name = tableName.left(padding);
    // A global temporary table (##name) is listed by its own name.
    if (name.startsWith(QStringLiteral("##")))
        return {};
    return name;
}
