#pragma once

#include "MorrowCoreExport.h"

#include <QString>
#include <QVariantMap>

#include <memory>

// One column pair of a foreign key: the referencing column and the one it points at.
class MORROWCORE_EXPORT MorrowForeignKeyColumnMapModel {
public:
    MorrowForeignKeyColumnMapModel() = default;
    MorrowForeignKeyColumnMapModel(const QString& localColumn, const QString& targetColumn);

    const QString& localColumn() const { return m_localColumn; }
    void setLocalColumn(const QString& value) { m_localColumn = value; }
    const QString& targetColumn() const { return m_targetColumn; }
    void setTargetColumn(const QString& value) { m_targetColumn = value; }

    // Both columns equal, case-sensitively; a missing column counts as empty.
    bool operator==(const MorrowForeignKeyColumnMapModel& other) const;
    std::shared_ptr<MorrowForeignKeyColumnMapModel> copyWithZone() const;
    // {"localColumn": …, "targetColumn": …}.
    QVariantMap dictionaryRepresentation() const;

private:
    QString m_localColumn;
    QString m_targetColumn;
};
