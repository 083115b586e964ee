#pragma once

#include "MorrowSQLiteExport.h"
#include <MorrowSQLite/Schema/SQLNameForQueryObject.h>

#include <QString>

#include <memory>

// One key column of an index: a column name with its collation and sort
// direction (empty or null when absent).
class MORROWSQLITE_EXPORT SQLTableIndexColumn : public SQLNameForQueryObject {
public:
    SQLTableIndexColumn();
    ~SQLTableIndexColumn() override;

    QString nameForQuery() const override;
    std::shared_ptr<SQLTableIndexColumn> copy() const;

    const QString& name() const { return m_name; }
    void setName(const QString& value) { m_name = value; }
    const QString& collate() const { return m_collate; }
    void setCollate(const QString& value) { m_collate = value; }
    const QString& sortMode() const { return m_sortMode; }
    void setSortMode(const QString& value) { m_sortMode = value; }

private:
    QString m_name;
    QString m_collate;
    QString m_sortMode;
};
