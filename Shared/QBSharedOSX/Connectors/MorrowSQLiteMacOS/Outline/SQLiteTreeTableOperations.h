/*
 * Separates the tree panel from the code that carries out table operations, by an abstract
 * interface and a static slot for its factory. A factory is stored with setFactory, fetched with
 * factory and called with a window, a document and the table lists; requests then go to the object
 * it returns. Several requests report through a callback, so the return of the call itself says
 * nothing about success.
 */
#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLiteMacOS/Outline/MorrowSQLiteDatabaseTreeEntry.h>
#include <QBSharedOSX/Tree/QBOutlineView.h>
#include <QBSharedOSX/Windows/QBViewController.h>

#include <functional>
#include <memory>

class SQLiteDocument;
class SQLiteTable;
class SQLiteTableColumn;

// What the panel asks of the table operations (drop, rename, create, ...):
// the library part that runs them registers a factory at start-up; the panel
// makes a new one at every schema hand-over.
class MORROWSQLITEMACOS_EXPORT SQLiteTreeTableOperations {
public:
    using Table = std::shared_ptr<SQLiteTable>;
    using Column = std::shared_ptr<SQLiteTableColumn>;
    using Done = std::function<void(bool success)>;
    using DoneWithTable = std::function<void(bool success, const Table& table)>;
    using Factory = std::function<std::shared_ptr<SQLiteTreeTableOperations>(QWidget* window, SQLiteDocument* document,
                                                                             const QList<Table>& tables, const QList<Table>& views)>;

    virtual ~SQLiteTreeTableOperations();
    virtual void requestCreateNewTable(const DoneWithTable& completion) = 0;
    virtual void requestCreateVirtualCSVTable(const Done& completion) = 0;
    // Takes the entry's data instead of a table, so that one request serves tables and columns
    // alike.
    virtual void requestRenameTableOrColumn(const MorrowSQLiteDatabaseTreeEntry::Data& item, const Done& completion) = 0;
    virtual void requestDuplicateTable(const Table& table, const Done& completion) = 0;
    virtual void requestDeleteTable(const Table& table) = 0;
    virtual void requestDeleteColumn(const Column& column, const DoneWithTable& completion) = 0;
    virtual void requestTruncateTable(const Table& table) = 0;
    virtual void requestRefreshSchema(const Done& completion) = 0;
    virtual void requestAlterTable(const Table& table, const Done& completion) = 0;
    virtual void requestVacuum(const Done& completion) = 0;

    static void setFactory(Factory factory);
    // Test the result before calling it: an empty std::function throws std::bad_function_call.
    static const Factory& factory();
};
