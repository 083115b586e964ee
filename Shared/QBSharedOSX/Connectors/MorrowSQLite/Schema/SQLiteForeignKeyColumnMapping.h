#pragma once

#include "MorrowSQLiteExport.h"

#include <QString>

#include <memory>

// One column pair of a foreign key: the local column and the column it refers
// to (empty when the key refers to the target's primary key unnamed).
class MORROWSQLITE_EXPORT SQLiteForeignKeyColumnMapping {
public:
    SQLiteForeignKeyColumnMapping();
    SQLiteForeignKeyColumnMapping(const QString& localColumn, const QString& targetColumn);

    std::shared_ptr<SQLiteForeignKeyColumnMapping> copy() const;
    // Local names exactly equal; targets both empty (absent counts as empty) or equal.
    bool isEqualToMapping(const SQLiteForeignKeyColumnMapping& other) const;
    bool operator==(const SQLiteForeignKeyColumnMapping& other) const { return isEqualToMapping(other); }
    size_t hash() const;
    QString description() const;

    const QString& localColumn() const { return m_localColumn; }
    void setLocalColumn(const QString& value) { m_localColumn = value; }
    const QString& targetColumn() const { return m_targetColumn; }
    void setTargetColumn(const QString& value) { m_targetColumn = value; }

private:
    QString m_localColumn;
    QString m_targetColumn;
};

MORROWSQLITE_EXPORT size_t qHash(const SQLiteForeignKeyColumnMapping& mapping, size_t seed = 0);
