#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QWidget>

#include <functional>
#include <memory>

class SQLiteDocument;
class SQLiteTable;

// A view of the document's tab view that another part of the library
// supplies (the Schema and DDL tabs): the tab view makes it through a
// factory registered at start-up and talks to it only through this.
class MORROWSQLITEMACOS_EXPORT SQLiteDocumentTabPane {
public:
    using Factory = std::function<std::unique_ptr<SQLiteDocumentTabPane>()>;

    virtual ~SQLiteDocumentTabPane();
    // The pane's widget; the tab view takes it into its stack.
    virtual QWidget* view() = 0;
    virtual void setDocument(SQLiteDocument* document) = 0;
    virtual std::shared_ptr<SQLiteTable> table() const = 0;
    virtual void setTable(const std::shared_ptr<SQLiteTable>& table) = 0;
    virtual void reloadData() = 0;
    virtual void restoredFromVersions() {}

    // Registered by the parts that build the Schema and DDL tabs.
    static void setSchemaTabFactory(Factory factory);
    static void setDDLTabFactory(Factory factory);
    // The registered pane, else the built-in one.
    static std::unique_ptr<SQLiteDocumentTabPane> makeSchemaTab();
    static std::unique_ptr<SQLiteDocumentTabPane> makeDDLTab();
};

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
    View* m_view;
    SQLiteDocument* m_document = nullptr;
    std::shared_ptr<SQLiteTable> m_table;
};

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
