#pragma once

#include "MorrowPostgresCoreExport.h"

#include <QList>
#include <QString>
#include <QStringList>

// What the program knows of each PostgreSQL column type, in one table the
// designer's type list, the column model and the ALTER statements read.
class MORROWPOSTGRESCORE_EXPORT PostgresColumnTypes {
public:
    enum Fact : unsigned {
        // Offered in the designer's Type list (a short spelling such as
        // varchar is known without being offered).
        Listed = 1u << 0,
        // Takes a length: character varying(20).
        TakesSize = 1u << 1,
    };
    struct Type {
        QString name;
        unsigned facts = 0;
    };

    static const QList<Type>& all();
    // The designer's Type list, in its order.
    static const QStringList& names();
    // Whether the type of that name (any case, without its length) has the fact.
    static bool has(const QString& name, Fact fact);
};
