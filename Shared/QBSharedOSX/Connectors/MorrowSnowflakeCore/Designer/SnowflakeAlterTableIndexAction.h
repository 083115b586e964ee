/*
 * Declares the base of the index actions, whose derived classes turn the kept index model into
 * statements.
 */
#pragma once

#include "MorrowSnowflakeCoreExport.h"
#include <MorrowSnowflakeCore/Designer/MorrowSnowflakeAlterTableAction.h>
#include <MorrowSnowflakeCore/Designer/SnowflakeIndexModel.h>

#include <QStringList>

#include <memory>

class MorrowDBC;

class MORROWSNOWFLAKECORE_EXPORT SnowflakeAlterTableIndexAction : public MorrowSnowflakeAlterTableAction {
public:
    SnowflakeAlterTableIndexAction(const QStringList& tablePath, std::shared_ptr<SnowflakeIndexModel> index,
                                   std::shared_ptr<MorrowDBC> dbc);
    const std::shared_ptr<SnowflakeIndexModel>& indexModel() const { return m_index; }
    /* Read from the model at each call; addAction uses it to leave out the removal of an unsaved
       index. */
    bool isNewEntry() const override { return m_index->isNewIndex; }
    bool hasSameRepresentedObject(const MorrowSnowflakeAlterTableAction& other) const override;

private:
    /* Shared with the caller, so edits made after the action was added still reach its queries. */
    const std::shared_ptr<SnowflakeIndexModel> m_index;
};
