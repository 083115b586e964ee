#pragma once

#include "MorrowMSSQLCoreExport.h"

#include <QStringList>

#include <memory>

class MorrowDBC;

// One change made in the SQL Server table designer, about one model: the
// loaded model, whose edited copy holds the edit (a new index, key or
// trigger is its own edited copy). Statements are read from the models when
// asked, so later edits of the same model need no new action.
class MORROWMSSQLCORE_EXPORT MSSQLAlterTableAction {
public:
    explicit MSSQLAlterTableAction(std::shared_ptr<MorrowDBC> dbc = nullptr) : m_dbc(std::move(dbc)) {}
    virtual ~MSSQLAlterTableAction();

    // Each text is one step and may hold several statements on lines of
    // their own. tableHasRows: whether the table holds rows.
    virtual QStringList queriesForAction(bool tableHasRows, const std::shared_ptr<MorrowDBC>& dbc) const;
    virtual bool isDeleteAction() const { return false; }
    virtual std::shared_ptr<void> representedObject() const;
    virtual const QStringList& tablePath() const;
    virtual bool isNewEntry() const;
    const std::shared_ptr<MorrowDBC>& dbc() const { return m_dbc; }
    void setDbc(const std::shared_ptr<MorrowDBC>& value) { m_dbc = value; }

private:
    std::shared_ptr<MorrowDBC> m_dbc;
};
