#pragma once

#include "MorrowCoreExport.h"

#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <memory>

class MorrowForeignKeyColumnMapModel;

// A foreign key: the referencing (parent) table, the referenced (target)
// table and the column pairs in key order. The base of the connectors' key models.
class MORROWCORE_EXPORT MorrowForeignKeyModel {
public:
    using ColumnMapping = QList<std::shared_ptr<MorrowForeignKeyColumnMapModel>>;

    MorrowForeignKeyModel() = default;
    virtual ~MorrowForeignKeyModel();

    const QStringList& parentTablePath() const { return m_parentTablePath; }
    void setParentTablePath(const QStringList& value) { m_parentTablePath = value; }
    const QStringList& targetTablePath() const { return m_targetTablePath; }
    void setTargetTablePath(const QStringList& value) { m_targetTablePath = value; }
    const ColumnMapping& columnMapping() const { return m_columnMapping; }
    void setColumnMapping(const ColumnMapping& value) { m_columnMapping = value; }

    // A new instance of the receiver's class with the three lists; the column
    // maps are shared. Subclasses override makeInstance, call this and copy
    // their own fields.
    virtual std::shared_ptr<MorrowForeignKeyModel> copyWithZone() const;
    // "targetTable" and "parentTablePath" joined with "," ("<nil>" when
    // empty), "columns" one "local -> target" text per pair.
    QVariantMap dictionaryRepresentation() const;

protected:
    MorrowForeignKeyModel(const MorrowForeignKeyModel&) = default;
    MorrowForeignKeyModel& operator=(const MorrowForeignKeyModel&) = default;
    virtual std::shared_ptr<MorrowForeignKeyModel> makeInstance() const;

private:
    QStringList m_parentTablePath;
    QStringList m_targetTablePath;
    ColumnMapping m_columnMapping;
};
