/*
 * Joins the outline to the table operations handler. Registration stores a factory; each call of
 * it builds an adapter, and the adapter builds its own handler from the window, document and lists
 * it was given. Requests then pass straight through with their completions, which the handler
 * takes over. The rename request alone has its argument converted first, because the outline and
 * the handler use different variant types.
 */
#include "Operations/SQLiteTableOperationsRegistration.h"

#include "Document/SQLiteDocument.h"
#include "Operations/SQLiteTableOperationsHandler.h"
#include "Outline/SQLiteTreeTableOperations.h"

#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>

namespace {

// The outline's operations, each handed to the handler made for the lists
// of one schema hand-over. The handler goes with them, ending any progress
// sheet of work whose result no longer has anywhere to go.
class SQLiteTableOperationsForTree : public SQLiteTreeTableOperations {
public:
    SQLiteTableOperationsForTree(QWidget* window, SQLiteDocument* document, const QList<Table>& tables,
                                 const QList<Table>& views)
        : m_handler(std::make_unique<SQLiteTableOperationsHandler>(window, document, tables, views))
    {
    }

    void requestCreateNewTable(const DoneWithTable& completion) override
    {
        m_handler->requestCreateNewTableWithCompletionHandler(completion);
    }
    void requestCreateVirtualCSVTable(const Done& completion) override
    {
        m_handler->requestCreateVirtualCSVTableWithCompletionHandler(completion);
    }
    void requestRenameTableOrColumn(const MorrowSQLiteDatabaseTreeEntry::Data& item, const Done& completion) override
    {
        // Starts as std::monostate and stays so when the entry holds neither a table nor a column,
        // so the handler is still called, with an empty selection.
        SQLiteTableOperationsHandler::SelectedItem selected;
        // get_if yields null for a non-matching alternative instead of throwing, so other kinds of
        // entry fall through both tests.
        if (const auto* table = std::get_if<std::shared_ptr<SQLiteTable>>(&item))
            selected = *table;
        else if (const auto* column = std::get_if<std::shared_ptr<SQLiteTableColumn>>(&item))
            selected = *column;
        m_handler->requestRenameTableOrColumnFromSelectedItem(selected, completion);
    }
    void requestDuplicateTable(const Table& table, const Done& completion) override
    {
        m_handler->requestDuplicateTable(table, completion);
    }
    void requestDeleteTable(const Table& table) override { m_handler->requestDeleteTable(table); }
    void requestDeleteColumn(const Column& column, const DoneWithTable& completion) override
    {
        m_handler->requestDeleteColumn(column, completion);
    }
    void requestTruncateTable(const Table& table) override { m_handler->requestTruncateTable(table); }
    void requestRefreshSchema(const Done& completion) override
    {
        m_handler->requestRefreshSchemaWithCompletionHandler(completion);
    }
    void requestAlterTable(const Table& table, const Done& completion) override
    {
        m_handler->requestAlterTable(table, completion);
    }
    void requestVacuum(const Done& completion) override { m_handler->requestVacuumWithCompletionHandler(completion); }

private:
    // Made without a QObject parent, so this pointer is the sole owner and the handler is
    // destroyed with the adapter.
    std::unique_ptr<SQLiteTableOperationsHandler> m_handler;
};

} // namespace

void registerSQLiteTableOperations()
{
    // The lambda captures nothing, so it stays valid after this function returns; all it needs
    // arrives with each call.
    SQLiteTreeTableOperations::setFactory([](QWidget* window, SQLiteDocument* document,
                                             const QList<SQLiteTreeTableOperations::Table>& tables,
                                             const QList<SQLiteTreeTableOperations::Table>& views) {
        return std::make_shared<SQLiteTableOperationsForTree>(window, document, tables, views);
    });
}
