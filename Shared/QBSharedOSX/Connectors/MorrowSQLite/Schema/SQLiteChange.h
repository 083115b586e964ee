#pragma once

#include "MorrowSQLiteExport.h"

#include <QString>
#include <QStringList>

#include <memory>

class SQLObject;
class SQLiteDatabaseConnectionDetails;

// One proposed change to an object that names a renamed table: a view, a
// trigger, or a copy of a table carrying its updated foreign keys. The user
// may untick it or edit its updated SQL before it is applied.
class MORROWSQLITE_EXPORT SQLiteChange {
public:
    SQLiteChange();
    ~SQLiteChange();

    // The statements that apply the change. A table target is rebuilt from
    // the updated text when that is a single CREATE TABLE statement (so the
    // clauses the model does not hold survive), else from its model, which
    // then keeps the temporary name it is given here: a record is applied
    // once. Run them, after the rename's own statements, with
    // SQLiteTableManager::executeStructureChange: a dropped table must not
    // cascade into its children.
    QStringList queriesForChange(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc) const;

    bool shouldApply() const { return m_shouldApply; }
    void setShouldApply(bool value) { m_shouldApply = value; }
    const QString& previousTableName() const { return m_previousTableName; }
    void setPreviousTableName(const QString& value) { m_previousTableName = value; }
    const QString& targetTableName() const { return m_targetTableName; }
    void setTargetTableName(const QString& value) { m_targetTableName = value; }
    // An SQLiteTable or an SQLiteTableTrigger.
    const std::shared_ptr<SQLObject>& target() const { return m_target; }
    void setTarget(const std::shared_ptr<SQLObject>& value) { m_target = value; }
    const QString& changeDescription() const { return m_changeDescription; }
    void setChangeDescription(const QString& value) { m_changeDescription = value; }
    const QString& origionalSQL() const { return m_origionalSQL; }
    void setOrigionalSQL(const QString& value) { m_origionalSQL = value; }
    const QString& updatedSQL() const { return m_updatedSQL; }
    void setUpdatedSQL(const QString& value) { m_updatedSQL = value; }

private:
    bool m_shouldApply = true;
    QString m_previousTableName;
    QString m_targetTableName;
    std::shared_ptr<SQLObject> m_target;
    QString m_changeDescription;
    QString m_origionalSQL;
    QString m_updatedSQL;
};
