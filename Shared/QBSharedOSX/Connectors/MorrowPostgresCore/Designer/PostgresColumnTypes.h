#pragma once

#include "MorrowPostgresCoreExport.h"

#include <MorrowCore/Schema/MorrowColumnTypeTable.h>

#include <QString>
#include <QStringList>

// What the program knows of each PostgreSQL column type, in one table the
// designer's type list, the column model and the ALTER statements read.
class MORROWPOSTGRESCORE_EXPORT PostgresColumnTypes {
public:
    enum Fact : unsigned {
        // Takes a length: character varying(20) (and the short spellings
        // char and varchar, known without being offered).
        TakesSize = 1u << 0,
    };
    // The designer's Type list, in its order.
    static const QStringList& names() { return table().names(); }
    // Whether the type of that name (any case, without its length) has the fact.
    static bool has(const QString& name, Fact fact) { return table().has(name, fact); }

private:
    static const MorrowColumnTypeTable& table();
};
