#pragma once

#include "MorrowSnowflakeCoreExport.h"

#include <QStringList>
#include <QVariant>

#include <memory>
#include <optional>

class MorrowDBC;

// The value objects the Snowflake table designer edits. A loaded entry keeps
// the model as loaded; its first edit stores a copy as the modified model
// and edits that. A new entry is flagged new and edited in place: its
// modified model stays empty (a pointer to itself would never be freed).

class MORROWSNOWFLAKECORE_EXPORT SnowflakeColumnModel {
public:
    QString columnName;
    // A text, the null marker or nothing.
    QVariant columnDefault;
    bool isPrimaryKey = false;
    bool isNullable = true;
    bool isAutoIncrement = false;
    bool isNewColumn = false;
    // Type as shown and edited (lower case when loaded).
    QString columnType;
    QVariant columnSize;
    QVariant precision;
    QVariant scale;
    QVariant maxLength;
    // The type exactly as the server reported it, lower case.
    QString rawColumnType;
    std::shared_ptr<SnowflakeColumnModel> modifiedColumn;

    // A copy with a copy of the edited model.
    std::shared_ptr<SnowflakeColumnModel> copy() const;
    // Marks the type as changed when it differs, then keeps it.
    void updateColumnType(const QString& type);
    bool hasColumnTypeBeenModified() const { return m_typeModified; }
    // The edited type once changed, else the server's, else the shown one.
    QString displayForColumnType() const;
    // "ALTER TABLE path ADD COLUMN name type[ AUTOINCREMENT][ DEFAULT x][ NOT NULL]".
    QString queryForAddColumn(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc) const;
    // A default as SQL: NULL for none on a nullable column; a call or a
    // quoted text as it is; any other text quoted with its quotes doubled.
    static std::optional<QString> stringForDefault(const QVariant& value, bool isNullable);

private:
    bool m_typeModified = false;
};
