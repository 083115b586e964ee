/*
 * Base of the designer changes that concern one column: it holds the column model and answers
 * identity and newness from it, leaving the statements to derived classes.
 */
#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowSnowflakeCore/Designer/MorrowSnowflakeAlterTableAction.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeColumnModel.h>

#include <QStringList>

#include <memory>

class MorrowDBC;

class MORROWSNOWFLAKECORE_EXPORT MorrowSnowflakeAlterTableColumnAction : public MorrowSnowflakeAlterTableAction {
public:
    MorrowSnowflakeAlterTableColumnAction(const QStringList& tablePath, std::shared_ptr<SnowflakeColumnModel> column,
                                          std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<SnowflakeColumnModel>& columnModel() const { return m_column; }
    bool isNewEntry() const override { return m_column->isNewColumn; }
    bool hasSameRepresentedObject(const MorrowSnowflakeAlterTableAction& other) const override;

private:
    /* Must not be null, as isNewEntry() reads it unchecked. The pointer is fixed, but the model
       can still be edited. */
    const std::shared_ptr<SnowflakeColumnModel> m_column;
};
