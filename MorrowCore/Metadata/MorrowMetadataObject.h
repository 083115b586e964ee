#pragma once

#include <QString>

#include <optional>

// One row of the metadata store's objects. Rows have no equality of their
// own; readers tell them apart by id. Type codes: 2 schema (or database),
// 4 table, 8 column, 32 function, 256 stored procedure, 512 view, 1024 user type.
struct MorrowMetadataObject {
    static constexpr qint32 functionType = 32;

    qint64 id = 0;
    QString databaseName;
    std::optional<qint64> parentId;
    qint32 objectType = 0;
    QString name;
    std::optional<QString> schemaName;
    std::optional<QString> tableName;
    std::optional<QString> details;
    bool isSystem = false;
    qint32 sortOrder = 0;
    bool isPrimaryKey = false;
    bool isNullable = true;
    std::optional<QString> columnType;
};
