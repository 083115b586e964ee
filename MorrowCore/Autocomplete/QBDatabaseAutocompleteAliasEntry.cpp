/*
 * Turns raw numbers into alias kinds and kinds into words, and describes and copies entries that
 * tie a table name to its alias.
 */
#include "QBDatabaseAutocompleteAliasEntry.h"

std::optional<QBAutocompleteType> QBAutocompleteTypeFromRawValue(qint64 rawValue)
{
    // The range is checked before the cast, so -1 or 3 gives no value instead of an invalid kind.
    if (rawValue < 0 || rawValue > 2)
        return std::nullopt;
    return static_cast<QBAutocompleteType>(rawValue);
}

QString QBAutocompleteTypeDescription(QBAutocompleteType type)
{
    switch (type) {
    case QBAutocompleteType::alias:
        return QStringLiteral("alias");
    case QBAutocompleteType::cte:
        return QStringLiteral("CTE");
    case QBAutocompleteType::subquery:
        return QStringLiteral("subquery");
    }
    // Reached only by a value that matches none of the cases.
    return {};
}

QBDatabaseAutocompleteAliasEntry::QBDatabaseAutocompleteAliasEntry() = default;

QBDatabaseAutocompleteAliasEntry::QBDatabaseAutocompleteAliasEntry(const QString& parentTableName,
                                                                   const QString& aliasTableName)
    : m_parentTableName(parentTableName)
    , m_aliasTableName(aliasTableName)
{
}

QBDatabaseAutocompleteAliasEntry::~QBDatabaseAutocompleteAliasEntry() = default;

QString QBDatabaseAutocompleteAliasEntry::description() const
{
    // Table orders with alias o reads "orders AS o (alias)".
    return m_parentTableName + QStringLiteral(" AS ") + m_aliasTableName + QStringLiteral(" (")
        + QBAutocompleteTypeDescription(m_autocompleteType) + QStringLiteral(")");
}

QBDatabaseAutocompleteEntryPtr QBDatabaseAutocompleteAliasEntry::copyWithZone() const
{
    // The constructor takes only the two names, so the kind, columns and query range are assigned
    // afterwards.
    auto copy = std::make_shared<QBDatabaseAutocompleteAliasEntry>(m_parentTableName, m_aliasTableName);
    copy->m_autocompleteType = m_autocompleteType;
    copy->m_columns = m_columns;
    copy->m_queryRange = m_queryRange;
    return copy;
}
