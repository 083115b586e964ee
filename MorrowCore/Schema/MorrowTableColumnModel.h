#pragma once

#include "MorrowCoreExport.h"

#include <QString>
#include <QVariant>

#include <memory>

// A column as a connector's column loading hands it out; the base of the
// connectors' own column models.
class MORROWCORE_EXPORT MorrowTableColumnModel {
public:
    MorrowTableColumnModel() = default;
    virtual ~MorrowTableColumnModel();

    const QString& columnName() const { return m_columnName; }
    void setColumnName(const QString& value) { m_columnName = value; }
    // A text, QBNull() or no value.
    const QVariant& columnDefault() const { return m_columnDefault; }
    void setColumnDefault(const QVariant& value) { m_columnDefault = value; }
    bool isPrimaryKey() const { return m_isPrimaryKey; }
    void setIsPrimaryKey(bool value) { m_isPrimaryKey = value; }
    bool isNullable() const { return m_isNullable; }
    void setIsNullable(bool value) { m_isNullable = value; }
    // The server computes the column from others: a copy of the table's
    // rows leaves it to the copy's own definition.
    virtual bool isGenerated() const { return false; }

    // A new instance of the receiver's class carrying these four fields.
    // Subclasses override makeInstance, call this and copy their own fields.
    virtual std::shared_ptr<MorrowTableColumnModel> copyWithZone() const;

protected:
    MorrowTableColumnModel(const MorrowTableColumnModel&) = default;
    MorrowTableColumnModel& operator=(const MorrowTableColumnModel&) = default;
    virtual std::shared_ptr<MorrowTableColumnModel> makeInstance() const;

private:
    QString m_columnName;
    QVariant m_columnDefault;
    bool m_isPrimaryKey = false;
    bool m_isNullable = false;
};
