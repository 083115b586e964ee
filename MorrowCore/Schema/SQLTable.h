#pragma once

#include "MorrowCoreExport.h"

#include <QList>
#include <QStringList>

#include <memory>

class SQLTableColumn;

// The table a designer tab works on: its path (outermost first) and the
// designer's columns once loaded. Connectors may subclass it.
class MORROWCORE_EXPORT SQLTable {
public:
    SQLTable() = default;
    explicit SQLTable(const QStringList& tablePath);
    virtual ~SQLTable();

    const QStringList& tablePath() const { return m_tablePath; }
    void setTablePath(const QStringList& value) { m_tablePath = value; }
    // Held, not copied: the designer edits the columns in place.
    const QList<std::shared_ptr<SQLTableColumn>>& columns() const { return m_columns; }
    void setColumns(const QList<std::shared_ptr<SQLTableColumn>>& value) { m_columns = value; }
    bool loaded() const { return m_loaded; }
    void setLoaded(bool value) { m_loaded = value; }

private:
    QStringList m_tablePath;
    QList<std::shared_ptr<SQLTableColumn>> m_columns;
    bool m_loaded = false;
};
