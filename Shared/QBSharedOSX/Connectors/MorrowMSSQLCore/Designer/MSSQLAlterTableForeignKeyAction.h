#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableAction.h>
#include <MorrowMSSQLCore/Designer/MSSQLForeignKeyModel.h>

#include <QStringList>

#include <memory>

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableForeignKeyAction : public MSSQLAlterTableAction {
public:
    MSSQLAlterTableForeignKeyAction(QStringList tablePath, std::shared_ptr<MSSQLForeignKeyModel> key)
        : m_tablePath(std::move(tablePath)), m_key(std::move(key))
    {
    }
    const std::shared_ptr<MSSQLForeignKeyModel>& foreignKeyModel() const { return m_key; }
    std::shared_ptr<void> representedObject() const override { return m_key; }
    const QStringList& tablePath() const override { return m_tablePath; }
    bool isNewEntry() const override { return m_key->isNewKey; }

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MSSQLForeignKeyModel> m_key;
};
