#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Import/QBImportTableColumnModel.h>

#include <QList>
#include <QStringList>

#include <memory>

// The table an import writes into: its qualified name, outermost part first,
// and its columns in table order.
class MORROWHELPERS_EXPORT QBImportTableModel {
public:
    QBImportTableModel() = default;

    const QStringList& tablePath() const { return m_tablePath; }
    void setTablePath(const QStringList& tablePath) { m_tablePath = tablePath; }
    const QList<QBImportTableColumnModelPtr>& columns() const { return m_columns; }
    void setColumns(const QList<QBImportTableColumnModelPtr>& columns) { m_columns = columns; }
    // True when the import is to create this table.
    bool isCreationTable() const { return m_isCreationTable; }
    void setIsCreationTable(bool isCreationTable) { m_isCreationTable = isCreationTable; }

    // The first element of the path (the table itself for a one-element path).
    QString schema() const;
    // The last element of the path.
    QString name() const;
    // The path joined with "." as it stands, unquoted.
    QString display() const;
    void addColumn(const QBImportTableColumnModelPtr& column);

private:
    QStringList m_tablePath;
    QList<QBImportTableColumnModelPtr> m_columns;
    bool m_isCreationTable = false;
};
using QBImportTableModelPtr = std::shared_ptr<QBImportTableModel>;
