#pragma once

#include <MorrowCore/Autocomplete/QBDatabaseAutocompleteEntry.h>

#include <optional>

// The kinds of alias entries; raw values outside 0 to 2 name none.
enum class QBAutocompleteType : qint64 {
    alias = 0,
    cte = 1,
    subquery = 2,
};

MORROWCORE_EXPORT std::optional<QBAutocompleteType> QBAutocompleteTypeFromRawValue(qint64 rawValue);
// "alias", "CTE" or "subquery".
MORROWCORE_EXPORT QString QBAutocompleteTypeDescription(QBAutocompleteType type);

// One column known for an alias.
class MORROWCORE_EXPORT QBAutocompleteAliasColumn {
public:
    QString columnName = QLatin1String("");
    QString dataTypeDisplay = QLatin1String("");
};
using QBAutocompleteAliasColumnPtr = std::shared_ptr<QBAutocompleteAliasColumn>;

// A table alias or common table expression found in the statement being edited.
class MORROWCORE_EXPORT QBDatabaseAutocompleteAliasEntry : public QBDatabaseAutocompleteEntry {
public:
    QBDatabaseAutocompleteAliasEntry();
    QBDatabaseAutocompleteAliasEntry(const QString& parentTableName, const QString& aliasTableName);
    ~QBDatabaseAutocompleteAliasEntry() override;

    QBAutocompleteType autocompleteType() const { return m_autocompleteType; }
    void setAutocompleteType(QBAutocompleteType value) { m_autocompleteType = value; }
    const QString& parentTableName() const { return m_parentTableName; }
    void setParentTableName(const QString& value) { m_parentTableName = value; }
    const QString& aliasTableName() const { return m_aliasTableName; }
    void setAliasTableName(const QString& value) { m_aliasTableName = value; }
    const QList<QBAutocompleteAliasColumnPtr>& columns() const { return m_columns; }
    void setColumns(const QList<QBAutocompleteAliasColumnPtr>& value) { m_columns = value; }
    const QBRange& queryRange() const { return m_queryRange; }
    void setQueryRange(const QBRange& value) { m_queryRange = value; }

    // "<parent> AS <alias> (<kind>)".
    QString description() const override;
    // The alias fields only; the base fields keep their initial values.
    QBDatabaseAutocompleteEntryPtr copyWithZone() const override;

private:
    QBAutocompleteType m_autocompleteType = QBAutocompleteType::alias;
    QString m_parentTableName = QLatin1String("");
    QString m_aliasTableName = QLatin1String("");
    QList<QBAutocompleteAliasColumnPtr> m_columns;
    QBRange m_queryRange{0, 0};
};
using QBDatabaseAutocompleteAliasEntryPtr = std::shared_ptr<QBDatabaseAutocompleteAliasEntry>;
