/*
 * Builds leaf items for the database picker and answers identifier lookups on them; the shorter
 * constructors delegate to the four-argument one, filling in no details or an empty icon for what
 * was not given.
 */
#include "Controls/DatabasePicker/SQLDatabaseLeaf.h"

SQLDatabaseLeaf::SQLDatabaseLeaf(const QString& name, const QString& itemIdentifier, const std::optional<QString>& details,
                                 const QIcon& icon)
    : m_itemName(name)
    , m_itemIdentifier(itemIdentifier)
    , m_itemDetails(details)
    , m_icon(icon)
{
}

SQLDatabaseLeaf::SQLDatabaseLeaf(const QString& name, const QString& itemIdentifier, const std::optional<QString>& details)
    : SQLDatabaseLeaf(name, itemIdentifier, details, QIcon())
{
}

SQLDatabaseLeaf::SQLDatabaseLeaf(const QString& name, const QString& itemIdentifier, const QIcon& icon)
    : SQLDatabaseLeaf(name, itemIdentifier, std::nullopt, icon)
{
}

SQLDatabaseLeaf::SQLDatabaseLeaf(const QString& name, const QString& itemIdentifier)
    : SQLDatabaseLeaf(name, itemIdentifier, std::nullopt, QIcon())
{
}

// With no identifier given, the name serves as both: a leaf named "main" is also found under
// "main".
SQLDatabaseLeaf::SQLDatabaseLeaf(const QString& name, const QIcon& icon)
    : SQLDatabaseLeaf(name, name, std::nullopt, icon)
{
}

SQLDatabaseLeaf::SQLDatabaseLeaf(const QString& name)
    : SQLDatabaseLeaf(name, name, std::nullopt, QIcon())
{
}

// With no subtree to search, the answer is the leaf itself or null. shared_from_this() needs a
// shared_ptr to own the leaf already; otherwise it throws std::bad_weak_ptr.
SQLDatabaseItemPtr SQLDatabaseLeaf::itemWithIdentifier(const QString& identifier)
{
    return identifiersMatch(m_itemIdentifier, identifier) ? shared_from_this() : nullptr;
}
