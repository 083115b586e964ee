#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// What the tree loaders read: plain records, filled once.

// One column of a table or view.
struct SQLPostgresTableColumn {
    QStringList tablePath;
    QString columnName;
    // The sequence the default draws from (nextval or curval); none otherwise.
    std::optional<QString> sequenceName;
    QString dataType;
    QVariant defaultValue;
    bool isPK = false;
    bool isNullable = false;
    // The identity clause of an identity column; none otherwise.
    std::optional<QString> columnIdentity;
};

// One table [schema, table] and its object id.
struct SQLPostgresTable {
    QStringList tablePath;
    QString OID;
    QString schema() const { return tablePath.value(0); }
    QString tableName() const { return tablePath.isEmpty() ? QString() : tablePath.last(); }
};

// One view (type 2) or materialized view (type 3).
struct SQLPostgresView {
    static constexpr quint64 viewType = 2;
    static constexpr quint64 materializedViewType = 3;
    QStringList path;
    quint64 type = viewType;
    QString schema() const { return path.value(0); }
    QString name() const { return path.isEmpty() ? QString() : path.last(); }
};

// A column as the whole-database export and the foreign-key editor list it.
struct PostgresColumn {
    QString columnName;
    QString dataType;
    bool isNullable = false;
    bool isPrimaryKey = false;
    // What its values are, domains read as their base type: "integer",
    // "real", "boolean", "bytes", "numeric" (of a declared precision of at
    // most 15 digits), "wide numeric" (more, or none declared),
    // "timestamptz" or "text"; empty when not known.
    QString valueKind;
};

// A table with its columns.
struct PostgresSchemaAndTable {
    QString schemaName;
    QString tableName;
    QList<PostgresColumn> columns;
    // A partitioned table, whose rows are its partitions'.
    bool partitioned = false;
    QString description() const { return schemaName + u'.' + tableName; }
};
