#pragma once

#include <QString>

#include <optional>

// One referencing column of a foreign key, as the metadata store keeps it.
struct MorrowMetadataForeignKey {
    qint64 id = 0;
    QString databaseName;
    std::optional<QString> fromSchema;
    QString fromTable;
    QString fromColumn;
    std::optional<QString> toSchema;
    QString toTable;
    QString toColumn;
};
