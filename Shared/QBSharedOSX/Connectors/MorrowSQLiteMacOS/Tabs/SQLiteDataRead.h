#pragma once

#include "MorrowSQLiteMacOSExport.h"

#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class MorrowDBC;
class QBDatabaseResultSetHelper;

// What the Data tab of an SQLite document reads when it shows a table, once
// the tab has chosen the table and made the holder of its rows. On the tab's
// read queue, in one block of the pool, the read
//   1. reads the table's column names, when asked (an empty table still
//      names them), and reports them;
//   2. reads the rows of the statement into the holder, reporting new rows
//      as they are handed over: each hand-over until more than
//      rowsShownAtOnce rows came, then a few times a second;
//   3. stops at its next step once the holder is cancelled (the tab wants
//      other rows), freeing the connection for the next read.
// It reads nothing of the tab: it is handed what it needs at its start and
// reports through the callbacks the tab gave it, the outcome at its end, all
// on the main thread.
class MORROWSQLITEMACOS_EXPORT SQLiteDataRead {
public:
    // Each on the main thread; an empty one is not called.
    struct Reports {
        // The column query's names (none after an error) and the table it was asked for.
        std::function<void(const QStringList& names, const QString& table)> columnsRead;
        // The holder has new rows.
        std::function<void()> rowsArrived;
    };

    // What the tab hands over, taken on the main thread.
    struct Request {
        std::shared_ptr<MorrowDBC> dbc;
        // The tab's serial read queue: its reads run in the order asked.
        QBDispatch::QueuePtr queue;
        // The column query ("SELECT * FROM t LIMIT 1") and the table it reads; none when empty.
        QString columnStatement;
        QString columnTable;
        // The rows' statement; none when empty (a column read alone).
        QString statement;
        std::shared_ptr<QBDatabaseResultSetHelper> holder;
        Reports reports;
    };

    // What the read did.
    struct Outcome {
        // The rows (null for a column read alone).
        std::shared_ptr<QBDatabaseResultSetHelper> holder;
        // Why the read stopped short: the pool could not run it, or SQLite
        // stopped at a row (the holder keeps the rows read before it).
        QBError error;
    };

    static constexpr quint64 rowsShownAtOnce = 1000;
    // How often the rows of a longer read are reported.
    static constexpr qint64 reportMilliseconds = 100;

    SQLiteDataRead() = delete;

    // Queues the read. finished is called once, on the main thread: as soon
    // as the rows' statement has ended (the client closes the file
    // meanwhile), at the end of a read that never reached it, or at once for
    // rows whose holder was cancelled before the read began.
    static void start(const Request& request, std::function<void(const Outcome&)> finished);
};
