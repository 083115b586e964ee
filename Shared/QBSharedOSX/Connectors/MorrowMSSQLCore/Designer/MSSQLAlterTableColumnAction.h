#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowMSSQLCore/Designer/MSSQLAlterTableAction.h>
#include <MorrowMSSQLCore/Designer/MSSQLColumnModel.h>

#include <QStringList>

#include <memory>

class MorrowDBC;

class MORROWMSSQLCORE_EXPORT MSSQLAlterTableColumnAction : public MSSQLAlterTableAction {
public:
    MSSQLAlterTableColumnAction(QStringList tablePath, std::shared_ptr<MSSQLColumnModel> column,
                                std::shared_ptr<MorrowDBC> dbc)
        : MSSQLAlterTableAction(std::move(dbc)), m_tablePath(std::move(tablePath)), m_column(std::move(column))
    {
    }
    const std::shared_ptr<MSSQLColumnModel>& columnModel() const { return m_column; }
    std::shared_ptr<void> representedObject() const override { return m_column; }
    const QStringList& tablePath() const override { return m_tablePath; }
    bool isNewEntry() const override { return m_column->isNewColumn; }

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MSSQLColumnModel> m_column;
};
