#include "SQLiteDataRead.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBMainThreadReporter.h>

#include <atomic>
#include <chrono>

void SQLiteDataRead::start(const Request& request, std::function<void(const Outcome&)> finished)
{
    const Request read = request;
    const auto holder = read.holder;
    const bool rows = !read.statement.isEmpty() && holder;
    const bool columns = !read.columnStatement.isEmpty();
    const auto reporter = std::make_shared<QBMainThreadReporter>(std::chrono::milliseconds(reportMilliseconds));
    const auto rowsArrived = [holder, reporter, report = read.reports.rowsArrived] {
        if (!report)
            return;
        reporter->report(holder->totalResultCount() > rowsShownAtOnce, report);
    };
    const auto outcome = std::make_shared<Outcome>();
    outcome->holder = rows ? holder : nullptr;
    const auto ended = std::make_shared<std::atomic<bool>>(false);
    const auto end = [outcome, ended, finished] {
        if (ended->exchange(true))
            return;
        fc_executeOnMainThread([outcome, finished] {
            if (finished)
                finished(*outcome);
        });
    };
    read.queue->async([read, holder, rows, columns, rowsArrived, outcome, ended, end] {
        // A later load or another table replaced this one before it began.
        if (!columns && (!rows || holder->cancelledPtr()->load()))
            return end();
        QBError error;
        std::shared_ptr<QBDatabaseResultSetHelper> target = holder;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                if (columns) {
                    // Column names without stepping to a row. An error leaves none.
                    QStringList names;
                    QBError columnError;
                    if (const auto result = client->executeQuery(read.columnStatement, &columnError))
                        names = result->columnNames();
                    if (read.reports.columnsRead)
                        fc_executeOnMainThread([report = read.reports.columnsRead, names, table = read.columnTable] {
                            report(names, table);
                        });
                }
                if (!rows || holder->cancelledPtr()->load())
                    return;
                MorrowQueryDetailsList details{std::make_shared<QBQueryDetails>(read.statement, 0, QBRange{0, read.statement.size()})};
                const auto handedOver = [&] {
                    // Replaced while it reads: the statement stops at its next
                    // step, and the connection is free for the next read.
                    if (holder->cancelledPtr()->load())
                        client->cancelCurrentQuery();
                    rowsArrived();
                };
                // The end is told when the statement ends, an error of its
                // rows with it (a damaged page, a function SQLite refuses).
                const auto statementEnded = [&] {
                    if (blockError && *blockError)
                        outcome->error = *blockError;
                    end();
                };
                client->executeQueryDetails(details, target, {statementEnded, handedOver, {}}, blockError);
            },
            rows ? QStringLiteral("MorrowPopoverResultsViewController") : QStringLiteral("SQLiteDataViewController:reloadColumns"),
            read.dbc, &error);
        // The end is told on this thread alone: before it, the outcome is this thread's.
        if (!ended->load())
            outcome->error = error;
        end();
    });
}
