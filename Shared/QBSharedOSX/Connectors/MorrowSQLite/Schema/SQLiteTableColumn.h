#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowSQLite/Schema/SQLNameForQueryObject.h>

#include <QString>

#include <memory>

class SQLiteTable;

// One column of an SQLite table or view. Texts that may be absent are null
// QStrings when absent.
class MORROWSQLITE_EXPORT SQLiteTableColumn : public SQLNameForQueryObject {
public:
    SQLiteTableColumn();
    ~SQLiteTableColumn() override;

    QString nameForQuery() const override;
    // "varchar(255), nullable": the type, its length where the type takes
    // one, and the nullability.
    QString detailsText() const;
    QString description() const;
    // Keeps the source's table as parent; whole tables are copied with
    // SQLiteTable::copyTable instead.
    std::shared_ptr<SQLiteTableColumn> copy() const;

    const QString& name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }
    const QString& dataType() const { return m_dataType; }
    void setDataType(const QString& value) { m_dataType = value; }
    bool isPrimaryKey() const { return m_isPrimaryKey; }
    void setIsPrimaryKey(bool value) { m_isPrimaryKey = value; }
    bool isIndividuallyUnique() const { return m_isIndividuallyUnique; }
    void setIsIndividuallyUnique(bool value) { m_isIndividuallyUnique = value; }
    // Not owned: the table holds its columns.
    std::shared_ptr<SQLiteTable> parentTable() const { return m_parentTable.lock(); }
    void setParentTable(const std::shared_ptr<SQLiteTable>& value) { m_parentTable = value; }
    bool isForeignKey() const { return m_isForeignKey; }
    void setIsForeignKey(bool value) { m_isForeignKey = value; }
    bool allowsNulls() const { return m_allowsNulls; }
    void setAllowsNulls(bool value) { m_allowsNulls = value; }
    // False for a key SQLite never lets be NULL whatever the column says: the
    // rowid alias (the one primary key, declared exactly INTEGER) and a
    // primary key of a table without rowid.
    bool canHoldNull() const;
    static bool isRowIdAlias(const QString& declaredType, int primaryKeyColumns);
    const QString& defaultValue() const { return m_defaultValue; }
    void setDefaultValue(const QString& value) { m_defaultValue = value; }
    bool autoIncrement() const { return m_autoIncrement; }
    void setAutoIncrement(bool value) { m_autoIncrement = value; }
    const QString& collation() const { return m_collation; }
    void setCollation(const QString& value) { m_collation = value; }
    const QString& dataTypeLength() const { return m_dataTypeLength; }
    void setDataTypeLength(const QString& value) { m_dataTypeLength = value; }
    const QString& onConflict() const { return m_onConflict; }
    void setOnConflict(const QString& value) { m_onConflict = value; }
    bool isNewColumn() const { return m_isNewColumn; }
    void setIsNewColumn(bool value) { m_isNewColumn = value; }
    // Clauses of the stored definition the fields above do not hold (its
    // CHECK constraints), as written; the CREATE text ends the column with
    // them.
    const QString& otherClauses() const { return m_otherClauses; }
    void setOtherClauses(const QString& value) { m_otherClauses = value; }

private:
    QString m_name;
    QString m_dataType;
    bool m_isPrimaryKey = false;
    bool m_isIndividuallyUnique = false;
    std::weak_ptr<SQLiteTable> m_parentTable;
    bool m_isForeignKey = false;
    bool m_allowsNulls = false;
    QString m_defaultValue;
    bool m_autoIncrement = false;
    QString m_collation;
    QString m_dataTypeLength;
    QString m_onConflict;
    bool m_isNewColumn = false;
    QString m_otherClauses;
};
