#pragma once

#include "MorrowSQLiteExport.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the catalogue says about one column, before the column model is built.
struct MORROWSQLITE_EXPORT SQLiteTableColumnProcessModel {
    QString name;
    // The default's text, or QBNull() when the column has none.
    QVariant defaultValue;
    // The declared type as written, or QBNull() when there is none.
    QVariant type;
    bool pk = false;
    // The column's position in the primary key (1 for the first), 0 outside it.
    int pkOrder = 0;
    bool notNull = false;
};

// What the catalogue says about one index.
struct MORROWSQLITE_EXPORT SQLiteTableIndexProcessModel {
    QString indexName;
    // The stored CREATE INDEX text; null when there is none.
    QString indexSQL;
    bool unique = false;
    // PRAGMA index_list's: "c" (CREATE INDEX), "u" (a UNIQUE constraint) or "pk".
    QString origin = QStringLiteral("c");
    bool partial = false;
    // The indexed column names in index order; expression parts are left out.
    QStringList columnNames;
};

// What the catalogue says about one table or view.
struct MORROWSQLITE_EXPORT SQLTableProcessModel {
    QString tableName;
    // "table" or "view".
    QString tableType;
    QString sql;
    QList<SQLiteTableColumnProcessModel> columnModels;
    QList<SQLiteTableIndexProcessModel> indexModels;
};
