/*
 * Gives the import tests a real SQLite file and a way to run an import into it without a user.
 * Statements and queries go straight through the sqlite3 C API on a connection opened and closed
 * for the call, so a check does not depend on the connector under test. The create-table window
 * turns its default columns into a CREATE TABLE run the same way, and the import wait accepts that
 * window from the model's callback. The window has to be registered for the SQLite details before
 * an import can be offered it.
 */
#include "Import/SQLiteImportTestSupport.h"

#include <QBSharedOSX/Import/ImportColumnMappingViewModel.h>

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>
#include <MorrowCore/Client/MorrowClassExtensions.h>
#include <QBCore/Platform/QBNull.h>

#include "MorrowTestSupport.h"

#include <QUrl>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace ImportTest {

void executeInFile(const QString& path, const QString& statement)
{
    sqlite3* db = nullptr;
    // A fatal failure leaves this helper but not the test that called it, which goes on to its own
    // checks.
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* message = nullptr;
    // sqlite3_exec runs the statements of the string in turn and stops at the first error. The
    // message stays null on success, and sqlite3_free takes null.
    const int result = sqlite3_exec(db, statement.toUtf8().constData(), nullptr, nullptr, &message);
    EXPECT_EQ(result, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

QList<QVariantList> queryFile(const QString& path, const QString& statement)
{
    QList<QVariantList> rows;
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_stmt* prepared = nullptr;
    // A statement that does not compile leaves prepared null: the loop is skipped,
    // sqlite3_finalize does nothing with null, and the caller gets an empty list beside the
    // recorded failure.
    EXPECT_EQ(sqlite3_prepare_v2(db, statement.toUtf8().constData(), -1, &prepared, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    while (prepared && sqlite3_step(prepared) == SQLITE_ROW) {
        QVariantList row;
        for (int column = 0; column < sqlite3_column_count(prepared); ++column) {
            // The storage class of the value decides, not the declared type of the column, so one
            // column can give different variant types in different rows. What is neither NULL nor
            // a number is read as text up to its first zero byte.
            switch (sqlite3_column_type(prepared, column)) {
            case SQLITE_NULL:
                row.append(QBNull());
                break;
            case SQLITE_INTEGER:
                row.append(qint64(sqlite3_column_int64(prepared, column)));
                break;
            case SQLITE_FLOAT:
                row.append(sqlite3_column_double(prepared, column));
                break;
            default:
                row.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(prepared, column))));
            }
        }
        rows.append(row);
    }
    sqlite3_finalize(prepared);
    sqlite3_close(db);
    return rows;
}

std::shared_ptr<MorrowDBC> sqliteDatabase(const QString& path, const QStringList& statements)
{
    // The initialiser of a static local runs once, so the connector is registered once however
    // many databases a test process makes.
    static const bool registered = [] {
        registerMorrowSQLiteCore();
        return true;
    }();
    Q_UNUSED(registered);
    for (const QString& statement : statements)
        executeInFile(path, statement);
    // sqlite3_open puts off creating the file until a statement needs it, so an empty list still
    // gets one that writes.
    if (statements.isEmpty())
        executeInFile(path, QStringLiteral("PRAGMA user_version = 0"));
    return SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(path), QUrl::fromLocalFile(path));
}

bool SQLiteCreateTableWindow::createTable()
{
    const auto details = std::dynamic_pointer_cast<SQLiteDatabaseConnectionDetails>(dbc());
    if (!details)
        return false;
    QStringList keys;
    for (const auto& column : defaultColumns()) {
        const auto* definition = dynamic_cast<const ImportColumnDefinition*>(column.get());
        if (!definition)
            return false;
        definitions.append(definition->definition());
        // The keys are gathered into one table constraint, as a key over several columns cannot be
        // declared on the columns themselves: a and b give PRIMARY KEY ("a", "b").
        if (definition->isPrimaryKey())
            keys.append(QStringLiteral("\"%1\"").arg(definition->columnName()));
    }
    if (!keys.isEmpty())
        definitions.append(QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", "))));
    const QString path = details->databaseURL().toLocalFile();
    executeInFile(path, QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(tableName, definitions.join(QStringLiteral(", "))));
    return true;
}

void registerSQLiteCreateTableWindow()
{
    MorrowClassExtensions::registerOperation<SQLiteDatabaseConnectionDetails>(
        QBSharedDBCOperations::createTableWindowController,
        [](MorrowDBC& dbc, const MorrowCreateTableWindowController::ColumnList& columns) -> MorrowCreateTableWindowController* {
            auto* window = new SQLiteCreateTableWindow;
            window->setDefaultColumns(columns);
            // shared_from_this needs a connection already held by a shared_ptr, as the one from
            // sqliteDatabase is.
            window->setDbc(dbc.shared_from_this());
            return window;
        });
}

bool importAndWait(ImportColumnMappingViewModel& model, int* response)
{
    // -1 stands for no answer yet, which sets an import that ended apart from one that only
    // reported an error.
    int result = -1;
    model.setOnComplete([&result](int code) { result = code; });
    model.setPresentCreateTableSheet([](MorrowCreateTableWindowController* window,
                                        ImportColumnMappingViewModel::CreateTableCompletion completion) {
        auto* sqliteWindow = dynamic_cast<SQLiteCreateTableWindow*>(window);
        completion(sqliteWindow && sqliteWindow->createTable() ? 1 : 0);
    });
    model.performImport();
    const bool ended = MorrowTest::waitUntil([&] { return !model.isImporting() && (result >= 0 || model.errorMessage()); },
                                             std::chrono::seconds(60));
    // The callback holds result by reference, so it is taken off the model before this frame goes,
    // also when the wait ran out.
    model.setOnComplete(nullptr);
    if (response)
        *response = result;
    return ended;
}

} // namespace ImportTest
