#pragma once

#include "MorrowMySQLCoreExport.h"

#include <MorrowCore/Schema/MorrowColumnTypeTable.h>

#include <QString>
#include <QStringList>

// What the program knows of each MySQL column type, in one table that the
// designer's type list, the column model, the ALTER statements, the index
// sheet, the import's bulk load and the export's row split all read: a
// type's facts are written here once.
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
        // A whole number: an export may split a table's rows on a key of it.
        Integer = 1u << 8,
        // LOAD DATA converts a value's text as an INSERT converts the
        // literal the import writes for it.
        LoadsAsInserted = 1u << 9,
    };
    // The types the designer offers, in its list's order.
    static const QStringList& names() { return table().names(); }
    // Whether the type of that name (any case; no size or attributes) has
    // the fact; an unknown name has none. The server's other spellings of a
    // type (INTEGER, NUMERIC, DEC, REAL) and YEAR are known, with the facts
    // of an import's and an export's questions only: the catalogue reports
    // the listed name, and the designer's facts are those of its list.
    static bool has(QStringView name, Fact fact) { return table().has(name, fact); }
    // The same of a type as the catalogue writes it: its leading word
    // ("int(10) unsigned" is INT).
    static bool typeHas(QStringView type, Fact fact);
    static bool isKnown(const QString& name) { return table().isKnown(name); }

private:
    static const MorrowColumnTypeTable& table();
};
