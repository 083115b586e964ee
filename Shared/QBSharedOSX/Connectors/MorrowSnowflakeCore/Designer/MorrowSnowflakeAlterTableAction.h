#pragma once

#include "MorrowSnowflakeCoreExport.h"

#include <QStringList>

#include <memory>

class MorrowDBC;

// One change made in the Snowflake table designer, about one loaded model
// (its modified model holds the edit) or one new model. Statements are read
// from the models when asked, so later edits of the same row need no new
// action. Every statement is Snowflake's own SQL.
class MORROWSNOWFLAKECORE_EXPORT MorrowSnowflakeAlterTableAction {
public:
    MorrowSnowflakeAlterTableAction(const QStringList& tablePath, std::shared_ptr<MorrowDBC> dbc);
    virtual ~MorrowSnowflakeAlterTableAction();

    virtual QStringList queriesForAction(bool tableContainsData) const = 0;
    virtual bool isDeleteAction() const { return false; }
    virtual bool isNewEntry() const = 0;
    // Columns by identity, indexes and keys by content.
    virtual bool hasSameRepresentedObject(const MorrowSnowflakeAlterTableAction& other) const = 0;
    const QStringList& tablePath() const { return m_tablePath; }
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }

private:
    const QStringList m_tablePath;
    const std::shared_ptr<MorrowDBC> m_dbc;
};
