/*
 * Declares a pane whose setters only record the document and the table, so a caller must follow
 * setTable() with reloadData() to refresh the display.
 */
#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QWidget>

#include <memory>
#include <MorrowSQLiteMacOS/Tabs/SQLiteDocumentTabPane.h>

class SQLiteDocument;
class SQLiteTable;

// The built-in Schema pane: the selected table's columns, read only.
class MORROWSQLITEMACOS_EXPORT SQLiteSchemaSummaryPane : public SQLiteDocumentTabPane {
public:
    SQLiteSchemaSummaryPane();
    ~SQLiteSchemaSummaryPane() override;
    QWidget* view() override;
    void setDocument(SQLiteDocument* document) override { m_document = document; }
    std::shared_ptr<SQLiteTable> table() const override { return m_table; }
    void setTable(const std::shared_ptr<SQLiteTable>& table) override { m_table = table; }
    void reloadData() override;

private:
    class View;
    // Belongs to the pane only until a parent widget adopts it.
    View* m_view;
    SQLiteDocument* m_document = nullptr;
    std::shared_ptr<SQLiteTable> m_table;
};
