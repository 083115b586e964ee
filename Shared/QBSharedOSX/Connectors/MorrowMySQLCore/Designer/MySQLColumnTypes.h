#pragma once

#include "MorrowMySQLCoreExport.h"

#include <MorrowCore/Schema/MorrowColumnTypeTable.h>

#include <QString>
#include <QStringList>

// What the program knows of each MySQL column type, in one table that the
// designer's type list, the column model, the ALTER statements and the index
// sheet all read: a type's facts are written here once.
class MORROWMYSQLCORE_EXPORT MySQLColumnTypes {
public:
    enum Fact : unsigned {
        // Takes UNSIGNED and ZEROFILL.
        Numeric = 1u << 0,
        // May be AUTO_INCREMENT.
        AutoIncrement = 1u << 1,
        // Holds text: the empty string is a default the designer offers.
        Text = 1u << 2,
        // Takes CHARACTER SET and COLLATE in a column's definition.
        CharacterSet = 1u << 3,
        // Written without a size.
        WithoutSize = 1u << 4,
        // Its size is the type's own and cannot be changed.
        FixedSize = 1u << 5,
        // An index may take a prefix of it.
        IndexPrefix = 1u << 6,
        // Keeps the size it had when chosen in the designer.
        KeepsSize = 1u << 7,
    };
    // The types the designer offers, in its list's order.
    static const QStringList& names() { return table().names(); }
    // Whether the type of that name (any case; no size or attributes) has
    // the fact; an unknown name has none.
    static bool has(const QString& name, Fact fact) { return table().has(name, fact); }
    static bool isKnown(const QString& name) { return table().isKnown(name); }

private:
    static const MorrowColumnTypeTable& table();
};
