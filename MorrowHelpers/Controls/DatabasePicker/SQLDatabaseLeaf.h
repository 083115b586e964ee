/*
 * Holds one end entry of the database picker as plain values: a name set at construction, and an
 * identifier, details and icon that setters can replace later.
 */
#pragma once

#include "MorrowHelpersExport.h"
#include <MorrowHelpers/Controls/DatabasePicker/SQLDatabaseItem.h>

// An item without children.
class MORROWHELPERS_EXPORT SQLDatabaseLeaf : public SQLDatabaseItem, public std::enable_shared_from_this<SQLDatabaseLeaf> {
public:
    SQLDatabaseLeaf() = delete;
    SQLDatabaseLeaf(const QString& name, const QString& itemIdentifier, const std::optional<QString>& details, const QIcon& icon);
    SQLDatabaseLeaf(const QString& name, const QString& itemIdentifier, const std::optional<QString>& details);
    SQLDatabaseLeaf(const QString& name, const QString& itemIdentifier, const QIcon& icon);
    SQLDatabaseLeaf(const QString& name, const QString& itemIdentifier);
    // The identifier is the name.
    SQLDatabaseLeaf(const QString& name, const QIcon& icon);
    // Explicit, so that a bare QString is not silently converted into a leaf.
    explicit SQLDatabaseLeaf(const QString& name);

    QString itemName() const override { return m_itemName; }
    QString itemIdentifier() const override { return m_itemIdentifier; }
    // Changes what itemWithIdentifier() matches from now on. The name stays as it was, even where
    // the constructor took the identifier from it.
    void setItemIdentifier(const QString& value) { m_itemIdentifier = value; }
    std::optional<QString> itemDetails() const override { return m_itemDetails; }
    void setItemDetails(const std::optional<QString>& value) { m_itemDetails = value; }
    QIcon icon() const override { return m_icon; }
    void setIcon(const QIcon& value) { m_icon = value; }
    QList<SQLDatabaseItemPtr> children() const override { return {}; }

    SQLDatabaseItemPtr itemWithIdentifier(const QString& identifier) override;

private:
    QString m_itemName;
    QString m_itemIdentifier;
    // No value means that no details were given, which is distinct from an empty text.
    std::optional<QString> m_itemDetails;
    QIcon m_icon;
};
