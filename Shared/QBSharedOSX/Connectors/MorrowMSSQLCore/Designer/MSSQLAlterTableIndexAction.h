/*
 * Ties one pending index change to its table for the designer's action list. The index pointer
 * must not be null, because isNewEntry reads through it.
 */
#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableAction.h>
#include <MorrowMSSQLCore/Designer/MSSQLIndexModel.h>

#include <QStringList>

#include <memory>

class MorrowDBC;

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableIndexAction : public MSSQLAlterTableAction {
public:
    MSSQLAlterTableIndexAction(QStringList tablePath, std::shared_ptr<MSSQLIndexModel> index,
                               std::shared_ptr<MorrowDBC> dbc)
        : MSSQLAlterTableAction(std::move(dbc)), m_tablePath(std::move(tablePath)), m_index(std::move(index))
    {
    }
    const std::shared_ptr<MSSQLIndexModel>& indexModel() const { return m_index; }
    /* Hands out the model's own pointer, so MSSQLAlterTableLogic::addAction can tell by address
       that two actions concern the same index. */
    std::shared_ptr<void> representedObject() const override { return m_index; }
    const QStringList& tablePath() const override { return m_tablePath; }
    bool isNewEntry() const override { return m_index->isNewIndex; }

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MSSQLIndexModel> m_index;
};
