#pragma once

#include "ScriptedResultSet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

struct ScriptedServer;

// A table the scripted server keeps, for the tests of what reads a table and
// edits its rows in the grid.
struct ScriptedTable {
    QStringList columns;
    // The server's type names, as a driver reports them ("integer", "DECIMAL(38,10)").
    QStringList types;
    QStringList primaryKey;
    // Cells as the server sends them: qint64, QString, QBDecimal, QBNull().
    QList<QVariantList> rows;
};

// The cursor of a statement on one of the server's tables, or null when the
// statement names none: "SELECT * FROM t" reads t's rows; "UPDATE t ..." and
// "DELETE FROM t ..." change one row (only recorded: the rows stay as they are).
std::shared_ptr<DatabaseResultSet> scriptedTableStatement(ScriptedServer& server, const QString& sql);

// Reads a table's rows as a server streams them, decimals as their text. The
// accessors by name and kind are the scripted cursor's.
class ScriptedTableResultSet : public ScriptedResultSet {
public:
    explicit ScriptedTableResultSet(ScriptedTable table);

    bool next(QBError* error = nullptr) override;
    QStringList columnNames() override { return m_table.columns; }
    QVariantList columnTypes() override;
    QVariant objectForColumnIndex(quint64 index) override;
    void addCurrentRowTo(QBDatabaseResultSetRowBatch& batch) override;

private:
    ScriptedTable m_table;
    // The current row, 1-based; 0 before the first.
    qsizetype m_row = 0;
};
