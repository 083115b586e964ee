#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QWidget>

#include <memory>
#include <MorrowSQLiteMacOS/Tabs/SQLiteDocumentTabPane.h>

class SQLiteDocument;
class SQLiteTable;

// The built-in DDL pane: the selected table's stored CREATE text, read only.
class MORROWSQLITEMACOS_EXPORT SQLiteDDLTextPane : public SQLiteDocumentTabPane {
public:
    SQLiteDDLTextPane();
    ~SQLiteDDLTextPane() override;
    QWidget* view() override;
    void setDocument(SQLiteDocument* document) override { m_document = document; }
    std::shared_ptr<SQLiteTable> table() const override { return m_table; }
    void setTable(const std::shared_ptr<SQLiteTable>& table) override { m_table = table; }
    void reloadData() override;
    // Times reloadData ran (the tab view reloads the DDL twice on a switch).
    int reloadCount() const { return m_reloadCount; }

private:
    class View;
    View* m_view;
    SQLiteDocument* m_document = nullptr;
    std::shared_ptr<SQLiteTable> m_table;
    int m_reloadCount = 0;
};
