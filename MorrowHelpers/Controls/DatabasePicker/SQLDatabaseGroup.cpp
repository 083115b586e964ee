/*
 * Builds and edits a named tree node and searches the tree below it by identifier. The shorter
 * constructors all end in the full one, filling in the name as identifier or empty lists for what
 * they lack. Edits touch only the direct children, while the search recurses through each child's
 * own itemWithIdentifier. The search needs non-null children and no cycles, which the editing
 * methods do not check.
 */
#include "Controls/DatabasePicker/SQLDatabaseGroup.h"

SQLDatabaseGroup::SQLDatabaseGroup(const QString& name, const QString& identifier, const std::optional<QString>& details,
                                   const QIcon& icon, const QList<SQLDatabaseItemPtr>& children, const QStringList& levelTitles)
    : m_itemName(name)
    , m_itemIdentifier(identifier)
    , m_itemDetails(details)
    , m_icon(icon)
    , m_children(children)
    , m_levelTitles(levelTitles)
{
}

SQLDatabaseGroup::SQLDatabaseGroup(const QString& name, const std::optional<QString>& details, const QIcon& icon,
                                   const QList<SQLDatabaseItemPtr>& children, const QStringList& levelTitles)
    : SQLDatabaseGroup(name, name, details, icon, children, levelTitles)
{
}

SQLDatabaseGroup::SQLDatabaseGroup(const QString& name, const QString& identifier, const std::optional<QString>& details,
                                   const QIcon& icon, const QStringList& levelTitles)
    : SQLDatabaseGroup(name, identifier, details, icon, {}, levelTitles)
{
}

SQLDatabaseGroup::SQLDatabaseGroup(const QString& name, const QString& identifier, const std::optional<QString>& details,
                                   const QIcon& icon)
    : SQLDatabaseGroup(name, identifier, details, icon, {}, {})
{
}

SQLDatabaseGroup::SQLDatabaseGroup(const QString& name, const std::optional<QString>& details, const QIcon& icon)
    : SQLDatabaseGroup(name, name, details, icon, {}, {})
{
}

void SQLDatabaseGroup::addChild(const SQLDatabaseItemPtr& child)
{
    m_children.append(child);
}

void SQLDatabaseGroup::addChildren(const QList<SQLDatabaseItemPtr>& children)
{
    m_children.append(children);
}

// Pointers are compared, so an equal-looking item stays. An item deeper in the tree is not found,
// and an absent one changes nothing.
void SQLDatabaseGroup::removeChild(const SQLDatabaseItemPtr& child)
{
    m_children.removeAll(child);
}

SQLDatabaseItemPtr SQLDatabaseGroup::itemWithIdentifier(const QString& identifier)
{
    // The group itself is tested before its children, so with duplicates the outermost match on
    // the way down wins. If child A contains "x" and its later sibling is also "x", the one inside
    // A is returned.
    if (identifiersMatch(m_itemIdentifier, identifier))
        return shared_from_this();
    for (const SQLDatabaseItemPtr& child : std::as_const(m_children))
        if (SQLDatabaseItemPtr found = child->itemWithIdentifier(identifier))
            return found;
    return nullptr;
}
