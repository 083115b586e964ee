// Run under ThreadSanitizer as well (scripts/test --tsan).
#include "ResultSet/QBDatabaseResultSet.h"
#include "ResultSet/QBDatabaseResultSetHelper.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Each row carries its batch number and its own position, so the reader can verify a row from its
// index alone: row 250 must hold 2 and 250. A count that is no multiple of 100 means addRows() let
// part of a batch be seen.
TEST(QBDatabaseResultSetConcurrency, ReadersSeeWholeBatchesWhileAWriterAddsRows)
{
    constexpr quint64 totalRows = 100000;
    constexpr quint64 batchSize = 100;
    QBDatabaseResultSetHelper holder;
    const QBDatabaseResultSetPtr set = holder.createAndAddResultSet();
    set->setColumnNames({"batch", "row"});

    std::thread writer([&] {
        for (quint64 batch = 0; batch < totalRows / batchSize; ++batch) {
            QList<QBDatabaseResultSetRowPtr> rows;
            rows.reserve(batchSize);
            for (quint64 i = 0; i < batchSize; ++i) {
                auto row = QBDatabaseResultSetRow::arrayWithCapacity(2);
                row->addObject(batch);
                row->addObject(batch * batchSize + i);
                rows.append(row);
            }
            set->addRows(rows);
            // Raised after the rows are in, so the total may lag behind the row count but never
            // exceeds totalRows.
            holder.incrementTotalResultCountBy(batchSize);
        }
        // Must come after the last addRows(), because the reader takes the flag as a promise that
        // no more rows follow.
        set->setFinished(true);
    });

    quint64 reads = 0;
    bool finished = false;
    bool consistent = true;
    while (!finished && consistent) {
        // Read before the count, and the order matters. The other way round, the writer could add
        // its last batch and finish between the two reads, and a short count would be paired with
        // a finished set.
        finished = set->finished();
        const quint64 count = set->numberOfRows();
        consistent = count % batchSize == 0;
        EXPECT_EQ(count % batchSize, 0u) << "a partial batch is visible";
        if (finished) {
            EXPECT_EQ(count, totalRows) << "finished before the last batch";
        }
        if (count > 0) {
            // Looks at the newest row, the one most likely to be half published. With a count of
            // 300 it is row 299, which must hold 299 and batch 299 / 100 = 2.
            const QBDatabaseResultSetRowPtr last = set->dataRowForIndex(count - 1);
            consistent = consistent && last && last->resultSetRowIndex() == count - 1
                && last->objectAtIndex(1).toULongLong() == count - 1
                && last->objectAtIndex(0).toULongLong() == (count - 1) / batchSize;
            EXPECT_TRUE(consistent) << "row " << count - 1;
        }
        EXPECT_LE(holder.totalResultCount(), totalRows);
        ++reads;
    }
    writer.join();

    EXPECT_EQ(set->numberOfRows(), totalRows);
    EXPECT_EQ(holder.totalResultCount(), totalRows);
    const auto rows = set->rows();
    // A stride of 9973 samples eleven rows, from 0 to 99730, instead of checking all of them.
    for (quint64 i = 0; i < totalRows; i += 9973)
        EXPECT_EQ(rows[qsizetype(i)]->resultSetRowIndex(), i);
    EXPECT_GT(reads, 0u);
}

TEST(QBDatabaseResultSetConcurrency, GridEditsOnOneThreadWhileTheConnectorFillsOnAnother)
{
    QBDatabaseResultSet set;
    set.setColumnNames({"a", "b"});
    // Added before the writer starts, so the edits below have a row to work on from the first
    // pass.
    set.addRows({QBDatabaseResultSetRow::rowWithArray({1, 2})});
    std::thread writer([&] {
        for (int i = 0; i < 2000; ++i) {
            set.addRows({QBDatabaseResultSetRow::rowWithArray({i, i})});
            set.addMessage(QBStyledText(QStringLiteral("notice")));
        }
    });
    // A bounded number of edits overlapping the writer.
    for (int i = 0; i < 300; ++i) {
        set.updateColumn(0, 0, QStringLiteral("null"));
        set.columnIndexMoved(0, 1);
        set.setPrimaryKeyColumnNames({"a"});
        (void)set.primaryKeyColumnIndexes();
        (void)set.messages();
        (void)set.canLoadPrimaryKeys();
    }
    writer.join();
    // The first row plus the writer's 2000. No append may be lost to an overlapping edit.
    EXPECT_EQ(set.numberOfRows(), 2001u);
    EXPECT_EQ(set.messages().size(), 2000);
}

TEST(QBDatabaseResultSetConcurrency, HolderListAndTotalsWhileAClientCreatesSets)
{
    QBDatabaseResultSetHelper holder;
    holder.startInitializeConnectingTimer();
    holder.startQueryTimer();
    std::atomic<bool> done{false};
    std::thread client([&] {
        for (int i = 0; i < 500; ++i) {
            // Held until the set has its columns and is finished, so a reader holding the monitor
            // never finds a half-built set in the list. The holder's methods are called with it
            // held, so they must not block on it in the same thread.
            std::lock_guard monitor(holder.monitor());
            const QBDatabaseResultSetPtr set = holder.createAndAddResultSet();
            set->setColumnNames({"c"});
            set->setFinished(true);
            holder.incrementTotalResultCountBy(1);
        }
        done = true;
    });
    const auto cancelled = holder.cancelledPtr();
    while (!done) {
        (void)holder.hasResults();
        (void)holder.totalResultCount();
        (void)holder.totalElapsedSeconds();
        (void)holder.description();
        (void)holder.connectingTimerElapsedSeconds();
        (void)cancelled->load();
        // Guards the walk over the list, which the client is extending. The calls above run
        // without it on purpose and have to be thread-safe by themselves; the lock ends with each
        // pass, so the client can get in.
        std::lock_guard monitor(holder.monitor());
        for (const QBDatabaseResultSetPtr& set : holder.resultSets())
            (void)set->columnNames();
    }
    client.join();
    EXPECT_EQ(holder.resultSets().size(), 500);
    EXPECT_EQ(holder.totalResultCount(), 500u);
}

TEST(QBDatabaseResultSetConcurrency, CancelFlagIsSeenByAPollingClientAndOutlivesTheHolder)
{
    auto holder = std::make_unique<QBDatabaseResultSetHelper>();
    const std::shared_ptr<const std::atomic<bool>> cancelled = holder->cancelledPtr();
    std::atomic<bool> polling{false};
    // The flag pointer is captured by value, giving the client its own share of the flag. A
    // reference to the holder would dangle after the reset below.
    std::thread client([&, cancelled] {
        polling = true;
        while (!cancelled->load())
            std::this_thread::yield();
    });
    // Waits for the client to start, so that the cancel overlaps a running thread.
    while (!polling)
        std::this_thread::yield();
    holder->cancel();
    // Destroys the holder while the client may still be reading the flag. Cancelling has to come
    // first, or the loop would never end and join() would hang.
    holder.reset();
    client.join();
    EXPECT_TRUE(cancelled->load());
}

// What a grid's model does: on each tick it reads the row count once and
// then only cells below it, while the connector appends and the user edits.
TEST(QBDatabaseResultSetConcurrency, ModelReadsCellsBelowItsPublishedCountWhileRowsArrive)
{
    constexpr quint64 totalRows = 50000;
    QBDatabaseResultSet set;
    set.setColumnNames({"id", "text"});
    std::thread writer([&] {
        for (quint64 start = 0; start < totalRows; start += 250) {
            QList<QBDatabaseResultSetRowPtr> rows;
            for (quint64 id = start; id < start + 250; ++id)
                rows.append(QBDatabaseResultSetRow::rowWithArray({id, QStringLiteral("row %1").arg(id)}));
            set.addRows(std::move(rows));
        }
        set.setFinished(true);
    });
    // Rewrites one cell over and over and may start before the first batch is in, so an edit
    // without a row to hit must do no harm.
    std::thread editor([&] {
        for (int edit = 0; edit < 2000; ++edit)
            set.updateColumn(1, 0, QStringLiteral("edited %1").arg(edit));
    });
    quint64 published = 0;
    bool consistent = true;
    for (bool finished = false; !finished && consistent;) {
        // Taken before the count, so the pass that sees true also sees the full count and the loop
        // ends with published at 50000.
        finished = set.finished();
        const quint64 count = set.numberOfRows();
        consistent = count >= published;
        published = count;
        // Checks the newest 100 rows at most: a count of 250 gives rows 150 to 249. The comparison
        // comes before the subtraction because the numbers are unsigned and a small count would
        // wrap round.
        for (quint64 row = published > 100 ? published - 100 : 0; row < published; ++row)
            consistent = consistent && set.cellAt(row, 0).toULongLong() == row && set.cellAt(row, 1).isValid();
    }
    writer.join();
    editor.join();
    EXPECT_TRUE(consistent);
    EXPECT_EQ(published, totalRows);
}
