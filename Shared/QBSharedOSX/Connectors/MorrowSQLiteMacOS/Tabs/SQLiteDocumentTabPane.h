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

