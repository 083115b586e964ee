#pragma once

#include "MorrowCoreExport.h"

#include <QString>
#include <QVariant>

#include <memory>

class QBEditRowColumn;
using QBEditRowColumnPtr = std::shared_ptr<QBEditRowColumn>;

// One column of a row being edited: the value read from the database, the
// value it should get and whether it takes part in the statement. An absent
// value is an invalid QVariant; SQL NULL is QBNull(); DEFAULT is the
// QBDefaultValue marker.
class MORROWCORE_EXPORT QBEditRowColumn {
public:
    QString columnName() const { return m_columnName; }
    void setColumnName(const QString& value) { m_columnName = value; }
    // The WHERE material; absent for a new row.
    QVariant initialColumnValue() const { return m_initialColumnValue; }
    void setInitialColumnValue(const QVariant& value) { m_initialColumnValue = value; }
    QVariant columnDefaultValue() const { return m_columnDefaultValue; }
    void setColumnDefaultValue(const QVariant& value) { m_columnDefaultValue = value; }
    // The SET or VALUES material.
    QVariant columnCurrentValue() const { return m_columnCurrentValue; }
    void setColumnCurrentValue(const QVariant& value) { m_columnCurrentValue = value; }
    bool isPrimaryKey() const { return m_isPrimaryKey; }
    void setIsPrimaryKey(bool value) { m_isPrimaryKey = value; }
    bool isIdentity() const { return m_isIdentity; }
    void setIsIdentity(bool value) { m_isIdentity = value; }
    // The server computes the column from others: an INSERT never names it,
    // whatever value a copied row holds there.
    bool isGenerated() const { return m_isGenerated; }
    void setIsGenerated(bool value) { m_isGenerated = value; }
    // The declared type as the connector reports it; may be a null text.
    QString columnType() const { return m_columnType; }
    void setColumnType(const QString& value) { m_columnType = value; }
    bool isNullable() const { return m_isNullable; }
    void setIsNullable(bool value) { m_isNullable = value; }
    bool canEdit() const { return m_canEdit; }
    void setCanEdit(bool value) { m_canEdit = value; }
    bool hasBeenModified() const { return m_hasBeenModified; }
    void setHasBeenModified(bool value) { m_hasBeenModified = value; }

    // A new column with every property equal.
    QBEditRowColumnPtr copy() const { return std::make_shared<QBEditRowColumn>(*this); }
    // "QBEditRowColumn: name - PK, type, nullable".
    QString description() const;

private:
    QString m_columnName;
    QVariant m_initialColumnValue;
    QVariant m_columnDefaultValue;
    QVariant m_columnCurrentValue;
    bool m_isPrimaryKey = false;
    bool m_isIdentity = false;
    bool m_isGenerated = false;
    QString m_columnType;
    bool m_isNullable = false;
    bool m_canEdit = false;
    bool m_hasBeenModified = false;
};
