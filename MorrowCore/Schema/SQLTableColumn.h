#pragma once

#include "MorrowCoreExport.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

// A column in a table designer, with the type names the designers offer.
class MORROWCORE_EXPORT SQLTableColumn {
public:
    SQLTableColumn() = default;
    virtual ~SQLTableColumn();

    const QString& columnName() const { return m_columnName; }
    void setColumnName(const QString& value) { m_columnName = value; }
    const QVariant& columnDefault() const { return m_columnDefault; }
    void setColumnDefault(const QVariant& value) { m_columnDefault = value; }
    const QString& columnType() const { return m_columnType; }
    void setColumnType(const QString& value) { m_columnType = value; }
    // A number, or no value.
    const QVariant& columnSize() const { return m_columnSize; }
    void setColumnSize(const QVariant& value) { m_columnSize = value; }
    const QString& extra() const { return m_extra; }
    // Also sets isAutoIncrement: "auto_increment" in any letter case.
    void setExtra(const QString& value);
    bool isPrimaryKey() const { return m_isPrimaryKey; }
    void setIsPrimaryKey(bool value) { m_isPrimaryKey = value; }
    bool isNullable() const { return m_isNullable; }
    void setIsNullable(bool value) { m_isNullable = value; }
    bool isAutoIncrement() const { return m_isAutoIncrement; }
    void setIsAutoIncrement(bool value) { m_isAutoIncrement = value; }

    // A new instance of the receiver's class with every field; the copied
    // flags win over what setExtra recomputes. Subclasses override
    // makeInstance, call this and copy their own fields.
    virtual std::shared_ptr<SQLTableColumn> copyWithZone() const;

protected:
    SQLTableColumn(const SQLTableColumn&) = default;
    SQLTableColumn& operator=(const SQLTableColumn&) = default;
    virtual std::shared_ptr<SQLTableColumn> makeInstance() const;

private:
    QString m_columnName;
    QVariant m_columnDefault;
    QString m_columnType;
    QVariant m_columnSize;
    QString m_extra;
    bool m_isPrimaryKey = false;
    bool m_isNullable = false;
    bool m_isAutoIncrement = false;
};
