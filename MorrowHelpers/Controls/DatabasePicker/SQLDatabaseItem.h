#pragma once

#include "MorrowHelpersExport.h"

#include <QIcon>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class SQLDatabaseItem;
using SQLDatabaseItemPtr = std::shared_ptr<SQLDatabaseItem>;

// An item of the database picker's tree. The picker compares items by
// identity and never changes the tree. Main thread only.
class MORROWHELPERS_EXPORT SQLDatabaseItem {
public:
    virtual ~SQLDatabaseItem();

    virtual QString itemName() const = 0;
    virtual QString itemIdentifier() const = 0;
    // Empty for a leaf.
    virtual QList<SQLDatabaseItemPtr> children() const = 0;
    virtual std::optional<QString> itemDetails() const = 0;
    // A null icon when there is none.
    virtual QIcon icon() const = 0;
    // The item with the identifier in the subtree rooted here, depth first in
    // pre-order; null when none. Canonically equivalent texts are equal.
    virtual SQLDatabaseItemPtr itemWithIdentifier(const QString& identifier) = 0;

    // Equal names and the same number of children.
    bool isEqual(const SQLDatabaseItem& other) const;

protected:
    static bool identifiersMatch(const QString& a, const QString& b);
};
