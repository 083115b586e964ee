/*
 * Gives picker items a shallow comparison and a text match for identifiers.
 */
#include "Controls/DatabasePicker/SQLDatabaseItem.h"

SQLDatabaseItem::~SQLDatabaseItem() = default;

bool SQLDatabaseItem::isEqual(const SQLDatabaseItem& other) const
{
    return itemName() == other.itemName() && children().size() == other.children().size();
}

bool SQLDatabaseItem::identifiersMatch(const QString& a, const QString& b)
{
    // Normalising makes "é" as one character equal "e" plus a combining accent; identical texts
    // skip that work.
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}
