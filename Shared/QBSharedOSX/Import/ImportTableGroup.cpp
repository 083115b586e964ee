/*
 * Sorts a flat list of tables into groups for the picker, skipping null entries.
 */
#include "ImportTableGroup.h"

#include <algorithm>

QList<ImportTableGroup> ImportTableGroup::groupsFromTables(const QList<QBImportTableModelPtr>& tables)
{
    QList<ImportTableGroup> groups;
    for (const auto& table : tables) {
        if (!table)
            continue;
        // A path such as {"main", "users"} is grouped by its schema, while {"users"} or an empty
        // path goes under "Tables".
        const QString key = table->tablePath().size() < 2 ? QStringLiteral("Tables") : table->schema();
        auto found = std::find_if(groups.begin(), groups.end(), [&key](const ImportTableGroup& group) { return group.id == key; });
        if (found == groups.end()) {
            groups.append({key, key, {}});
            found = groups.end() - 1;
        }
        found->tables.append(table);
    }
    return groups;
}
