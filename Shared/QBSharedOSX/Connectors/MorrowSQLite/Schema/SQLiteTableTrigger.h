#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowSQLite/Schema/SQLObject.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class DatabaseResultSet;
class QBError;

// One trigger of an SQLite table: its name (unquoted) and its CREATE TRIGGER
// statement, stored without a closing semicolon.
class MORROWSQLITE_EXPORT SQLiteTableTrigger : public SQLObject {
public:
    SQLiteTableTrigger();
    ~SQLiteTableTrigger() override;

    // One trigger per row of a cursor with the columns "name" and "sql"; the
    // cursor's error, if it stops on one, goes to *error.
    static QList<std::shared_ptr<SQLiteTableTrigger>> triggersFromResultSet(DatabaseResultSet& resultSet,
                                                                            QBError* error = nullptr);
    // The trigger's name in a CREATE TRIGGER statement, unquoted; TEMP and
    // IF NOT EXISTS are passed over. Nothing when the text has no such head.
    static std::optional<QString> triggerNameFromSQL(const QString& sql);

    // The statement followed by one semicolon.
    QString creationQuery() const;
    QString generateDrop() const override;
    QString displayName() const override;
    std::shared_ptr<SQLiteTableTrigger> copyTrigger() const;
    std::shared_ptr<SQLiteTableTrigger> copy() const;

    // The creation query with every reference to the old table name replaced
    // by the new one (given already escaped). The trigger's own head up to
    // its ON clause is never touched, nor string literals or longer names.
    QString changesForTableRename(const QString& oldTableName, const QString& newTableName) const;
    QString changesForTableRename(const QString& oldTableName, const QString& newTableName,
                                  const QString& targetSQL) const;

    bool isNewTrigger() const { return m_isNewTrigger; }
    void setIsNewTrigger(bool value) { m_isNewTrigger = value; }
    const QString& name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }
    const QString& sql() const { return m_sql; }
    void setSql(const QString& value) { m_sql = value; }

private:
    bool m_isNewTrigger = false;
    QString m_name;
    QString m_sql;
};
