/*
 * Holds a tree node whose identifier, details, icon and children can change after construction,
 * while its name and level titles are fixed. Children are shared pointers, so a group keeps its
 * subtree alive and an item may also be held elsewhere. Edits send no notification, so whoever
 * changes a tree on display must have the view refreshed. Groups should be created through
 * std::make_shared, since a search that matches the group returns a shared pointer to it.
 */
#pragma once

#include "MorrowHelpersExport.h"
#include <MorrowHelpers/Controls/DatabasePicker/SQLDatabaseItem.h>

#include <QStringList>

// An item with children; its level titles name the picker's columns below
// it when it stands first in the tree.
class MORROWHELPERS_EXPORT SQLDatabaseGroup : public SQLDatabaseItem, public std::enable_shared_from_this<SQLDatabaseGroup> {
public:
    SQLDatabaseGroup() = delete;
    SQLDatabaseGroup(const QString& name, const QString& identifier, const std::optional<QString>& details,
                     const QIcon& icon, const QList<SQLDatabaseItemPtr>& children, const QStringList& levelTitles);
    // The identifier is the name.
    SQLDatabaseGroup(const QString& name, const std::optional<QString>& details, const QIcon& icon,
                     const QList<SQLDatabaseItemPtr>& children, const QStringList& levelTitles);
    // Starts without children; they can be added later with addChild or setChildren.
    SQLDatabaseGroup(const QString& name, const QString& identifier, const std::optional<QString>& details,
                     const QIcon& icon, const QStringList& levelTitles);
    SQLDatabaseGroup(const QString& name, const QString& identifier, const std::optional<QString>& details, const QIcon& icon);
    SQLDatabaseGroup(const QString& name, const std::optional<QString>& details, const QIcon& icon);

    QString itemName() const override { return m_itemName; }
    QString itemIdentifier() const override { return m_itemIdentifier; }
    void setItemIdentifier(const QString& value) { m_itemIdentifier = value; }
    std::optional<QString> itemDetails() const override { return m_itemDetails; }
    // The picker's rows treat no details and an empty text alike.
    void setItemDetails(const std::optional<QString>& value) { m_itemDetails = value; }
    QIcon icon() const override { return m_icon; }
    void setIcon(const QIcon& value) { m_icon = value; }
    // Returns a copy of the list, so changing the result leaves the group as it is; the items in
    // it are the same objects.
    QList<SQLDatabaseItemPtr> children() const override { return m_children; }
    void setChildren(const QList<SQLDatabaseItemPtr>& value) { m_children = value; }
    // Not part of the base class, so a caller needs the group type to read it.
    QStringList levelTitles() const { return m_levelTitles; }

    void addChild(const SQLDatabaseItemPtr& child);
    void addChildren(const QList<SQLDatabaseItemPtr>& children);
    // Every entry that is that very object.
    void removeChild(const SQLDatabaseItemPtr& child);
    void removeAllChildren() { m_children.clear(); }

    SQLDatabaseItemPtr itemWithIdentifier(const QString& identifier) override;

private:
    QString m_itemName;
    QString m_itemIdentifier;
    std::optional<QString> m_itemDetails;
    QIcon m_icon;
    QList<SQLDatabaseItemPtr> m_children;
    QStringList m_levelTitles;
};
