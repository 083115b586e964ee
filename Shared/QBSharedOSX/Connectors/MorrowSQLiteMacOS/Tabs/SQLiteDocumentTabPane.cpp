/*
 * Holds one replaceable factory for each of the two tabs and makes a pane from it on request. When
 * no factory is set, or it returns null, the built-in pane is made instead, so the caller gets a
 * pane either way.
 */
#include "SQLiteDocumentTabPane.h"
#include <MorrowSQLiteMacOS/Tabs/SQLiteSchemaSummaryPane.h>
#include <MorrowSQLiteMacOS/Tabs/SQLiteDDLTextPane.h>

namespace {

SQLiteDocumentTabPane::Factory& schemaFactory()
{
    // Made on first use, so registration during static initialisation of another source file works
    // too.
    static SQLiteDocumentTabPane::Factory factory;
    return factory;
}

SQLiteDocumentTabPane::Factory& ddlFactory()
{
    static SQLiteDocumentTabPane::Factory factory;
    return factory;
}

} // namespace

SQLiteDocumentTabPane::~SQLiteDocumentTabPane() = default;

void SQLiteDocumentTabPane::setSchemaTabFactory(Factory factory)
{
    schemaFactory() = std::move(factory);
}

void SQLiteDocumentTabPane::setDDLTabFactory(Factory factory)
{
    ddlFactory() = std::move(factory);
}

std::unique_ptr<SQLiteDocumentTabPane> SQLiteDocumentTabPane::makeSchemaTab()
{
    if (schemaFactory())
        if (auto pane = schemaFactory()())
            return pane;
    return std::make_unique<SQLiteSchemaSummaryPane>();
}

std::unique_ptr<SQLiteDocumentTabPane> SQLiteDocumentTabPane::makeDDLTab()
{
    if (ddlFactory())
        if (auto pane = ddlFactory()())
            return pane;
    return std::make_unique<SQLiteDDLTextPane>();
}
