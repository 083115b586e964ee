#pragma once

#include "MorrowSQLiteExport.h"

#include <QString>
#include <QStringList>

// One table or view of a whole-database script: its statements in order,
// and whether its rows follow.
class MORROWSQLITE_EXPORT SQLiteExportModel {
public:
    const QString& tableName() const { return m_tableName; }
    void setTableName(const QString& value) { m_tableName = value; }
    const QStringList& exportStatements() const { return m_exportStatements; }
    void setExportStatements(const QStringList& value) { m_exportStatements = value; }
    bool addContents() const { return m_addContents; }
    void setAddContents(bool value) { m_addContents = value; }

private:
    QString m_tableName;
    QStringList m_exportStatements;
    bool m_addContents = false;
};
