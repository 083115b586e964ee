#pragma once

#include "MorrowMSSQLCoreExport.h"

#include <MorrowCore/Schema/MorrowColumnTypeTable.h>

#include <QString>
#include <QStringList>

// What the program knows of SQL Server's column types, in one place: the
// designer's Type list and what the catalogue's lengths mean for each type.
class MORROWMSSQLCORE_EXPORT MSSQLColumnTypes {
public:
    enum Fact : unsigned {
        // Written without a length whatever the catalogue's max_length.
        WithoutLength = 1u << 0,
        // Two bytes a character: the catalogue's length is twice the declared one.
        WideCharacters = 1u << 1,
    };

    // Sorted ignoring case, as the designer's Type list shows them.
    static const QStringList& names() { return table().names(); }
    // Whether the type of that name (any case, without its length) has the fact.
    static bool has(const QString& name, Fact fact) { return table().has(name, fact); }

private:
    static const MorrowColumnTypeTable& table();
};
