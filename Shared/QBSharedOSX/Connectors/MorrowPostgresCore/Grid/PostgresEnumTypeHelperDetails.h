#pragma once

#include <QList>
#include <QString>

// One label of a user-defined enumeration type: the text shown and the
// text stored.
struct PostgresEnumDetails {
    QString display;
    QString value;
    bool operator==(const PostgresEnumDetails&) const = default;
};

// One user-defined enumeration type of a database, its labels in the
// type's sort order (the order pick lists show and map back by).
struct PostgresEnumTypeHelperDetails {
    QString typeName;
    qint64 typeId = 0;
    QList<PostgresEnumDetails> enumEntries;
};
