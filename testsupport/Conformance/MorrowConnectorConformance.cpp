/*
 * Runs the same checks against whichever connector the test parameter describes, from connecting
 * through cancelling to exact decimals. The helpers in the unnamed namespace carry each test:
 * statementsOf gives texts their places, runStatements sends them through the pool and records
 * what came back in a TabRun, and withClient lends a pooled client to a block and returns the
 * pool's error. SetUp puts fresh details into m_dbc before each test, while the statements and
 * expected answers come from target(). The pool is reached through static calls, so clients left
 * idle by one run can serve the next, and several tests depend on exactly that.
 */
#include "MorrowConnectorConformance.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseEntry.h>
#include <MorrowCore/Client/MorrowQueryCancelHelper.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowCore/Grid/MorrowResultSetViewControllerHelper.h>
#include <MorrowCore/Grid/QBResultGridSort.h>
#include <MorrowCore/Grid/QBResultSetUpdateValueHelper.h>
#include <MorrowCore/QueryLoaders/MorrowBlockQueryLoader.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Extensions/VariantIsNumber.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBError.h>

#include <QUuid>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A pause in these tests only ever ends early; it runs out only when a
// connector hangs.
constexpr auto patience = std::chrono::seconds(60);

// gtest can stream a std::string but not a QString, so failure messages pass through here and come
// out as UTF-8.
std::string text(const QString& value)
{
    return value.toStdString();
}

// One run of statements as a query tab makes it: the holder, the rows each
// hand-over brought, and the callbacks' counts.
struct TabRun {
    // Held by shared pointer, so a TabRun that is returned by value or copied still points at the
    // holder the client filled.
    std::shared_ptr<QBDatabaseResultSetHelper> holder = std::make_shared<QBDatabaseResultSetHelper>();
    MorrowQueryDetailsList statements;
    // One entry for each call of the new-results callback, holding the rows added since the call
    // before. Running totals of 100, 200 and 250 at three calls leave 100, 100, 50 here.
    QList<qint64> handOvers;
    int messageCalls = 0;
    QBError error;
    // Set inside the pool's block, so it stays null when the block was never entered.
    std::shared_ptr<MorrowDatabaseClient> client;
    // Read right after the statements return and still inside the pool's block, before the pool
    // takes the client back.
    bool cancelledAtEnd = false;
    bool cancelledAtStart = false;
};

// Places the texts as if they stood in one editor with a single separator between them. Texts of 8
// and 5 characters get the locations 0 and 9, and a third one would start at 15. Tests compare
// these locations to see which statement a result set belongs to.
MorrowQueryDetailsList statementsOf(const QStringList& texts)
{
    MorrowQueryDetailsList statements;
    qint64 location = 0;
    for (const QString& statement : texts) {
        statements.append(QBQueryDetails::detailsWithQuery(statement, 0, QBRange{location, qint64(statement.size())}));
        location += statement.size() + 1;
    }
    return statements;
}

// Runs the statements through the pool on the tab's client (a pooled one
// without a tab), as the query tab's worker does. onNewResults runs after
// each hand-over, on the run's thread.
void runStatements(const std::shared_ptr<MorrowDBC>& dbc, TabRun& run, const QString& clientUUID = QString(),
                   const std::function<void(TabRun&)>& onNewResults = {})
{
    // The callback sees only the holder's running total, so a hand-over's size is the difference
    // from the total noted last: 250 after 200 counts as 50.
    quint64 handed = 0;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Set before any statement starts. Once onNewResults has been called, the client is
            // therefore known, and the cancel test needs it to choose whom to cancel.
            run.client = client;
            // Read before the first statement, so it shows whether a client handed out again under
            // the same UUID still carries an earlier cancel.
            run.cancelledAtStart = client->hasBeenCancelled();
            client->executeQueryDetails(run.statements, run.holder,
                                        {nullptr,
                                         [&] {
                                             const quint64 total = run.holder->totalResultCount();
                                             run.handOvers.append(qint64(total - handed));
                                             handed = total;
                                             if (onNewResults)
                                                 onNewResults(run);
                                         },
                                         [&] { ++run.messageCalls; }},
                                        blockError);
            run.cancelledAtEnd = client->hasBeenCancelled();
        },
        QStringLiteral("MorrowConnectorConformance:runStatements"), dbc, &run.error,
        {.isUserQuery = true, .clientUUID = clientUUID});
}

// Asserts nothing itself: a failed run comes back with its error set, and the caller decides
// whether that was expected.
TabRun runStatements(const std::shared_ptr<MorrowDBC>& dbc, const QStringList& texts)
{
    TabRun run;
    run.statements = statementsOf(texts);
    runStatements(dbc, run);
    return run;
}

// Runs the work on a pooled client of the details; answers the pool's error.
QBError withClient(const std::shared_ptr<MorrowDBC>& dbc,
                   const std::function<void(const std::shared_ptr<MorrowDatabaseClient>& client, QBError* error)>& work)
{
    // A fatal assertion inside the work leaves only that lambda and not the test. Callers
    // therefore check this error and the values they captured once the call is over.
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(work, QStringLiteral("MorrowConnectorConformance:withClient"), dbc,
                                               &error);
    return error;
}

QString lastMessage(const QBDatabaseResultSetPtr& set)
{
    const auto messages = set->messages();
    return messages.isEmpty() ? QString() : messages.last().string();
}

bool anyMessageHolds(const QBDatabaseResultSetPtr& set, const QString& part)
{
    const auto messages = set->messages();
    return std::any_of(messages.cbegin(), messages.cend(),
                       [&](const QBStyledText& message) { return message.string().contains(part); });
}

} // namespace

// Converts only where the target says that every value arrives as text, so "250" becomes 250. Text
// that is no number becomes 0, which can't pass for a count because counts start at 1. For other
// targets a text goes through unchanged, and the comparison sees what the connector really gave.
QVariant MorrowConnectorConformance::countOf(const QVariant& value) const
{
    if (target().valuesAreText && value.typeId() == QMetaType::QString)
        return value.toString().toLongLong();
    return value;
}

// A fatal failure in SetUp keeps gtest from running the test body, so the tests may use m_dbc
// without checking it for null.
void MorrowConnectorConformance::SetUp()
{
    m_dbc = target().makeDetails();
    ASSERT_TRUE(m_dbc) << "the target made no details";
}

TEST_P(MorrowConnectorConformance, ClientConnectsAndDisconnects)
{
    const auto client = m_dbc->createNewClient();
    ASSERT_TRUE(client);
    QBError error;
    EXPECT_TRUE(client->connect(&error)) << text(error.localizedDescription());
    EXPECT_TRUE(error.isNull());
    EXPECT_TRUE(client->isConnected());
    EXPECT_FALSE(client->hasBeenCancelled());
    // The pool may disconnect a client its owner disconnected already.
    client->disconnect();
    client->disconnect();

    const auto another = m_dbc->createNewClient();
    // The first client is still held here, so a different pointer means a second client and not a
    // reused address.
    EXPECT_NE(another, client);
    EXPECT_TRUE(another->connect(&error)) << text(error.localizedDescription());
    another->disconnect();
}

TEST_P(MorrowConnectorConformance, ListsItsDatabasesThroughThePool)
{
    QStringList names;
    const QBError error = withClient(m_dbc, [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
        const std::optional<QList<MorrowDatabaseEntry>> databases = client->listDatabases(blockError);
        // When the call answers nothing, value_or supplies an empty list and the loop does
        // nothing. The failure then shows in the pool's error below.
        for (const MorrowDatabaseEntry& entry : databases.value_or(QList<MorrowDatabaseEntry>()))
            names.append(entry.databaseName);
    });
    EXPECT_TRUE(error.isNull()) << text(error.localizedDescription());
    if (!target().databaseName.isEmpty()) {
        EXPECT_TRUE(names.contains(target().databaseName)) << text(names.join(QStringLiteral(", ")));
    }
}

TEST_P(MorrowConnectorConformance, RowsReachTheGridInTheHandOversOfItsRule)
{
    // An empty result, a single row, and enough rows that a rule may split them over several
    // hand-overs.
    for (const int rows : {0, 1, 250}) {
        SCOPED_TRACE(rows);
        const TabRun run = runStatements(m_dbc, {target().rowsStatement(rows)});
        ASSERT_TRUE(run.error.isNull()) << text(run.error.localizedDescription());
        // The whole list is compared, so the number of hand-overs and their order must fit the
        // rule as well as their sizes.
        EXPECT_EQ(run.handOvers, target().fillRule.handOverSizes(rows));
        EXPECT_EQ(run.holder->totalResultCount(), quint64(rows));
        EXPECT_TRUE(run.statements.first()->hasQueryExecutedSuccessfully());
        const auto sets = run.holder->resultSets();
        ASSERT_EQ(sets.size(), 1);
        const auto& set = sets.first();
        EXPECT_EQ(set->numberOfRows(), quint64(rows));
        EXPECT_FALSE(set->columnNames().isEmpty());
        // Types: one per column, or none yet where they come from the first row.
        const QVariantList types = set->columnTypes();
        if (!(rows == 0 && target().fillRule.columnTypesFromFirstRow)) {
            EXPECT_EQ(types.size(), set->columnNames().size());
        }
        EXPECT_TRUE(set->finished());
        EXPECT_TRUE(lastMessage(set).startsWith(QStringLiteral("Statement completed successfully.")))
            << text(lastMessage(set));
        EXPECT_GE(run.messageCalls, 1);
        EXPECT_EQ(set->executedQuery(), target().rowsStatement(rows));
        EXPECT_EQ(set->queryTextRange().location, 0);
        const auto all = set->rows();
        // Row indexes count from 0 and the first column from 1, so the row at index 249 must hold
        // 250. The cell is compared as a number, which leaves the connector free to choose its
        // integer type.
        for (qsizetype index = 0; index < all.size(); ++index) {
            EXPECT_EQ(all.at(index)->resultSetRowIndex(), quint64(index));
            EXPECT_EQ(QBVariant::compareNumbers(countOf(all.at(index)->objectAtIndex(0)), qint64(index + 1)), 0)
                << text(all.at(index)->objectAtIndex(0).toString());
        }
    }
}

TEST_P(MorrowConnectorConformance, ValuesKeepTheirKinds)
{
    const TabRun run = runStatements(m_dbc, {target().valuesStatement});
    ASSERT_TRUE(run.error.isNull()) << text(run.error.localizedDescription());
    const auto sets = run.holder->resultSets();
    ASSERT_FALSE(sets.isEmpty());
    // A statement may bring more than one result set, and each must point back to the place of the
    // statement that made it.
    for (const auto& set : sets)
        EXPECT_EQ(set->queryTextRange().location, run.statements.at(0)->queryRange().location);
    const auto rows = sets.first()->rows();
    ASSERT_EQ(rows.size(), 1);
    const QVariantList cells = rows.first()->asArray();
    ASSERT_EQ(cells.size(), target().values.size());
    for (qsizetype index = 0; index < cells.size(); ++index) {
        const QVariant& expected = target().values.at(index);
        // The type is checked on its own because QVariant compares numbers across types: an int 1
        // equals a double 1.0, so equality alone would miss a changed kind.
        EXPECT_EQ(cells.at(index).metaType(), expected.metaType()) << "column " << index;
        EXPECT_EQ(cells.at(index), expected) << "column " << index << ": " << text(cells.at(index).toString());
    }
}

TEST_P(MorrowConnectorConformance, CursorReadsRowsByIndexAndName)
{
    int read = 0;
    QBError readError;
    const QBError error = withClient(m_dbc, [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
        const auto cursor = client->executeQuery(target().rowsStatement(3), blockError);
        // Returns from the lambda only. The check on read after the block then fails too, because
        // read is still 0.
        ASSERT_TRUE(cursor);
        const QStringList names = cursor->columnNames();
        ASSERT_FALSE(names.isEmpty());
        EXPECT_EQ(cursor->columnCount(), quint64(names.size()));
        while (cursor->next(&readError)) {
            // Counted before the checks, so read is the value expected in this row: 1 in the
            // first, 3 in the last.
            ++read;
            const QString number = QString::number(read);
            EXPECT_EQ(QBVariant::compareNumbers(countOf(cursor->objectForColumnIndex(0)), qint64(read)), 0);
            EXPECT_EQ(QBVariant::compareNumbers(cursor->numberForColumnIndex(0), qint64(read)), 0);
            EXPECT_EQ(QBVariant::compareNumbers(cursor->numberForColumn(names.first()), qint64(read)), 0);
            EXPECT_EQ(cursor->stringForColumnIndex(0), number);
            EXPECT_EQ(cursor->stringForColumn(names.first()), number);
            EXPECT_EQ(cursor->columnTypes().size(), names.size());
        }
        // Past the last row a further call must answer false again, also when it is given no place
        // for an error.
        EXPECT_FALSE(cursor->next());
    });
    EXPECT_TRUE(error.isNull()) << text(error.localizedDescription());
    EXPECT_TRUE(readError.isNull()) << text(readError.localizedDescription());
    EXPECT_EQ(read, 3);
}

TEST_P(MorrowConnectorConformance, AFailingStatementStopsTheRunAndTellsWhy)
{
    const TabRun run = runStatements(m_dbc, {target().failingStatement, target().rowsStatement(1)});
    EXPECT_TRUE(run.error.localizedDescription().contains(target().errorText))
        << text(run.error.localizedDescription());
    EXPECT_FALSE(run.statements.at(0)->hasQueryExecutedSuccessfully());
    // Every connector stops there: the next statement is neither run nor shown.
    EXPECT_FALSE(run.statements.at(1)->hasQueryExecutedSuccessfully());
    // The second statement would have added one row, so a total of 0 shows that neither statement
    // delivered anything.
    EXPECT_EQ(run.holder->totalResultCount(), 0u);
    const auto sets = run.holder->resultSets();
    ASSERT_FALSE(sets.isEmpty());
    for (const auto& set : sets)
        EXPECT_EQ(set->queryTextRange().location, run.statements.at(0)->queryRange().location);
    EXPECT_TRUE(anyMessageHolds(sets.first(), target().errorText)) << text(lastMessage(sets.first()));

    // The cursor road reports it too, and the connection stays usable.
    bool gotCursor = true;
    QBError cursorError = withClient(m_dbc, [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
        const auto cursor = client->executeQuery(target().failingStatement, blockError);
        gotCursor = cursor != nullptr;
        // A connector may refuse the statement at once or only when the first row is fetched, and
        // either counts. The row is fetched only while no error is set, so a later error can't
        // replace the first one.
        if (cursor && (!blockError || blockError->isNull()))
            cursor->next(blockError);
    });
    EXPECT_TRUE(cursorError.localizedDescription().contains(target().errorText))
        << text(cursorError.localizedDescription()) << (gotCursor ? " (a cursor came back)" : "");
    const TabRun after = runStatements(m_dbc, {target().rowsStatement(2)});
    EXPECT_TRUE(after.error.isNull()) << text(after.error.localizedDescription());
    EXPECT_EQ(after.holder->totalResultCount(), 2u);
}

TEST_P(MorrowConnectorConformance, ACancelEndsTheRunningStatement)
{
    // Shared with the run's thread, which outlives this test if the connector hangs.
    struct State {
        std::mutex mutex;
        std::condition_variable changed;
        TabRun run;
        bool rowsArrived = false;
        bool runEnded = false;
        bool cancelAnswered = false;
    };
    const auto state = std::make_shared<State>();
    state->run.statements = statementsOf({target().endlessStatement, target().rowsStatement(1)});
    const QString clientUUID = QUuid::createUuid().toString();
    // Copied out of the fixture so that the thread holds the details themselves and not the test
    // object, which is gone if a detached thread runs on.
    const auto dbc = m_dbc;
    std::thread worker([state, dbc, clientUUID] {
        runStatements(dbc, state->run, clientUUID, [state](TabRun&) {
            std::lock_guard lock(state->mutex);
            state->rowsArrived = true;
            state->changed.notify_all();
        });
        std::lock_guard lock(state->mutex);
        state->runEnded = true;
        state->changed.notify_all();
    });
    std::unique_lock lock(state->mutex);
    // The end of the run also ends the wait, so a statement that fails at once is noticed right
    // away and not after the full patience. Either flag is set under the mutex after run.client
    // was written, so the client can be read once a flag is seen.
    const bool arrived = state->changed.wait_for(lock, patience, [&] { return state->rowsArrived || state->runEnded; });
    const auto client = state->run.client;
    lock.unlock();
    if (!arrived || !client) {
        // Destroying a thread that is still joinable would end the whole program. A hanging run is
        // therefore detached, and the shared state keeps alive what it still writes to.
        worker.detach();
        FAIL() << "no rows arrived from the endless statement";
    }

    MorrowQueryCancelHelper::beginCancellingClient(client, [state](const QBError&) {
        std::lock_guard lock(state->mutex);
        state->cancelAnswered = true;
        state->changed.notify_all();
    });
    lock.lock();
    // The run's end and the canceller's answer come in no fixed order, so both must have arrived
    // before the results are looked at.
    const bool ended =
        state->changed.wait_for(lock, patience, [&] { return state->runEnded && state->cancelAnswered; });
    lock.unlock();
    if (!ended) {
        worker.detach();
        FAIL() << "the cancelled statement did not end";
    }
    worker.join();

    // Read without the lock, because after the join no other thread writes to the run.
    const TabRun& run = state->run;
    EXPECT_TRUE(run.cancelledAtEnd);
    EXPECT_FALSE(run.statements.at(1)->hasQueryExecutedSuccessfully()) << "the statement after the cancel ran";
    const auto sets = run.holder->resultSets();
    ASSERT_FALSE(sets.isEmpty());
    // How many rows came before the cancel differs from run to run, so only the agreement between
    // the set and the holder is checked.
    EXPECT_EQ(sets.first()->numberOfRows(), run.holder->totalResultCount());

    // Taken back by the pool, the tab's client is no longer cancelled and runs again.
    TabRun again;
    again.statements = statementsOf({target().rowsStatement(2)});
    // Asks the pool with the same UUID, so this run shows the state in which the cancelled tab
    // finds its client the next time.
    runStatements(m_dbc, again, clientUUID);
    EXPECT_TRUE(again.error.isNull()) << text(again.error.localizedDescription());
    EXPECT_FALSE(again.cancelledAtStart);
    EXPECT_EQ(again.holder->totalResultCount(), 2u);
    MorrowDatabaseConnectionPool::releaseConnectionByUUID(clientUUID);
}

TEST_P(MorrowConnectorConformance, AnIdleClientIsReused)
{
    std::shared_ptr<MorrowDatabaseClient> first;
    std::shared_ptr<MorrowDatabaseClient> second;
    QBError error = withClient(m_dbc, [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
        first = client;
        if (const auto cursor = client->executeQuery(target().rowsStatement(1), blockError)) {
            // Reads to the end so that no rows are still waiting on the connection when the pool
            // gets the client back.
            while (cursor->next(blockError)) {
            }
        }
    });
    ASSERT_TRUE(error.isNull()) << text(error.localizedDescription());
    error = withClient(m_dbc, [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError*) { second = client; });
    EXPECT_TRUE(error.isNull()) << text(error.localizedDescription());
    // Because first still holds its client, equal pointers can only mean that the same client was
    // handed out twice.
    EXPECT_EQ(first, second);
    EXPECT_TRUE(second && second->isConnected());
}

TEST_P(MorrowConnectorConformance, ALostConnectionIsToldAndReplaced)
{
    if (target().losingStatement.isEmpty())
        GTEST_SKIP() << "the connector's connection cannot be lost";
    std::shared_ptr<MorrowDatabaseClient> lost;
    const QBError error = withClient(m_dbc, [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
        lost = client;
        client->executeNonQuery(target().losingStatement, blockError);
    });
    EXPECT_TRUE(MorrowDatabaseClient::shouldReconnectFromError(error)) << text(error.localizedDescription());
    const TabRun after = runStatements(m_dbc, {target().rowsStatement(1)});
    EXPECT_TRUE(after.error.isNull()) << text(after.error.localizedDescription());
    // lost keeps the old client alive, so the new one can't happen to sit at the same address.
    EXPECT_NE(after.client, lost);
    EXPECT_EQ(after.holder->totalResultCount(), 1u);
}

TEST_P(MorrowConnectorConformance, NamesAndValuesGoThroughTheEscaper)
{
    if (target().textColumnType.isEmpty() || !target().tablePath)
        GTEST_SKIP() << "the connector makes no tables";
    const auto escaper = m_dbc->escaper();
    // The name holds a space, double quotes, a semicolon and a comment mark, so a statement that
    // used it unescaped would break.
    const QStringList path = target().tablePath(QStringLiteral("conformance \"odd\" table; --"));
    const QString table = escaper->escapeObjectPath(path);
    const QString column = escaper->escapeObject(QStringLiteral("the \"value\" 'column'"));
    const QString value = QStringLiteral("it's \"quoted\" -- not a comment;\n DROP TABLE x; \\ é");
    QVariant readBack;
    QBError error = withClient(m_dbc, [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
        // The form of arg that takes several texts fills all places in one pass, so a percent sign
        // inside an escaped name is not taken for a further placeholder.
        client->executeNonQuery(QStringLiteral("CREATE TABLE %1 (%2 %3)").arg(table, column, target().textColumnType),
                                blockError);
        // Stops at the first failure, so the reported error belongs to the statement that caused
        // it and not to one that followed.
        if (blockError && !blockError->isNull())
            return;
        client->executeNonQuery(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, column, escaper->escapeColumnValue(value)),
            blockError);
        if (blockError && !blockError->isNull())
            return;
        const auto cursor = client->executeQuery(QStringLiteral("SELECT %1 FROM %2").arg(column, table), blockError);
        if (cursor && cursor->next(blockError))
            readBack = cursor->objectForColumnIndex(0);
    });
    ASSERT_TRUE(error.isNull()) << text(error.localizedDescription());
    EXPECT_EQ(readBack, QVariant(value));

    // A table's export counts and reads it with the details' export statements.
    const std::optional<QString> count = m_dbc->queryLoaderForExportRowCount(path)->loadQuery(&error);
    const std::optional<QString> rows = m_dbc->queryLoaderForExportRows(path)->loadQuery(&error);
    ASSERT_TRUE(count && rows) << text(error.localizedDescription());
    // Compared letter for letter with the table text used in the CREATE above, so the loader has
    // to escape the path in the same way.
    EXPECT_EQ(*count, QStringLiteral("SELECT COUNT(*) FROM ") + table);
    EXPECT_EQ(*rows, QStringLiteral("SELECT * FROM ") + table);
    quint64 counted = 0;
    error = withClient(m_dbc, [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
        const auto cursor = client->executeQuery(*count, blockError);
        if (cursor && cursor->next(blockError))
            counted = cursor->numberForColumnIndex(0).toULongLong();
    });
    EXPECT_TRUE(error.isNull()) << text(error.localizedDescription()) << " " << text(*count);
    EXPECT_EQ(counted, 1u) << text(*count);
    const TabRun exported = runStatements(m_dbc, {*rows});
    EXPECT_TRUE(exported.error.isNull()) << text(exported.error.localizedDescription()) << " " << text(*rows);
    EXPECT_EQ(exported.holder->totalResultCount(), 1u) << text(*rows);

    // The details' script loaders name the same table.
    auto* scripts = dynamic_cast<MorrowDBCProtocol*>(m_dbc.get());
    if (!scripts)
        return;
    // Dereferences the script without asking, so a caller must first have asserted that it is
    // there.
    const auto onServer = [this](const std::optional<QString>& script) {
        return target().scriptOnServer ? target().scriptOnServer(*script) : *script;
    };
    std::optional<QString> select = scripts->queryLoaderForSelectFrom(path, true, 10)->loadQuery(&error);
    ASSERT_TRUE(select) << text(error.localizedDescription());
    select = onServer(select);
    const TabRun selected = runStatements(m_dbc, {*select});
    EXPECT_TRUE(selected.error.isNull()) << text(selected.error.localizedDescription()) << " " << text(*select);
    EXPECT_EQ(selected.holder->totalResultCount(), 1u) << text(*select);
    const std::optional<QString> drop = scripts->queryLoaderForDropTable(path)->loadQuery(&error);
    ASSERT_TRUE(drop) << text(error.localizedDescription());
    const TabRun dropped = runStatements(m_dbc, {onServer(drop)});
    EXPECT_TRUE(dropped.error.isNull()) << text(dropped.error.localizedDescription()) << " " << text(*drop);
    // The same SELECT succeeded before the drop, so its failure now shows that the drop script hit
    // that very table.
    const TabRun gone = runStatements(m_dbc, {*select});
    EXPECT_FALSE(gone.error.isNull()) << "the table is still there after " << text(*drop);
}

TEST_P(MorrowConnectorConformance, CatalogueQueriesAreThere)
{
    if (target().systemQueryTitles.isEmpty())
        GTEST_SKIP() << "the connector has no catalogue queries";
    const auto queries = m_dbc->queryLoader();
    ASSERT_TRUE(queries);
    for (const QString& title : target().systemQueryTitles) {
        EXPECT_TRUE(queries->hasQueryByTitle(title)) << text(title);
        const std::optional<QString> query = queries->queryByTitle(title);
        ASSERT_TRUE(query) << text(title);
        EXPECT_FALSE(query->isEmpty()) << text(title);
        EXPECT_EQ(*query, query->trimmed()) << text(title);
    }
    EXPECT_FALSE(queries->hasQueryByTitle(QStringLiteral("No_Such_Title")));
    // An unknown title must give no value at all, which a caller can tell from a query whose text
    // is empty.
    EXPECT_EQ(queries->queryByTitle(QStringLiteral("No_Such_Title")), std::nullopt);
}

TEST_P(MorrowConnectorConformance, DecimalsStayExactThroughTheGridsDoors)
{
    if (target().decimalStatement.isEmpty())
        GTEST_SKIP() << "the connector has no exact decimal type";
    const TabRun run = runStatements(m_dbc, {target().decimalStatement});
    ASSERT_TRUE(run.error.isNull()) << text(run.error.localizedDescription());
    ASSERT_EQ(run.holder->resultSets().size(), 1);
    const auto set = run.holder->resultSets().first();
    const QStringList& amounts = target().decimalAmounts;
    ASSERT_EQ(set->numberOfRows(), quint64(amounts.size()));

    const auto helper = m_dbc->createResultSetViewControllerHelper();
    ASSERT_TRUE(helper);
    helper->setResultSet(set);
    for (qsizetype row = 0; row < amounts.size(); ++row) {
        SCOPED_TRACE(text(amounts.at(row)));
        // Column 0 is the integer key and column 1 the amount, as the decimal statement orders
        // them.
        const QVariant amount = set->cellAt(quint64(row), 1);
        EXPECT_EQ(QBVariant::numberKind(amount), QBVariant::NumberKind::Decimal);
        EXPECT_EQ(QBVariant::numberText(amount), amounts.at(row));
        EXPECT_EQ(helper->dataTypeForTableColumnIndex(1, amount), qint64(MorrowGridDataTypeDecimal));
        EXPECT_EQ(helper->stringValueForObject(amount, 1, false, true), amounts.at(row));
        // Copy as INSERT takes the literal as it is: unquoted, every digit.
        EXPECT_EQ(helper->stringValueForObject(amount, 1, true, false), amounts.at(row));
    }

    // Builds the expected order apart from the grid's sort: row numbers ordered by exact decimal
    // value. Amounts of 3, 1 and 2 give 1, 2, 0. The sort is stable, so rows with equal amounts
    // must keep their order in the grid as well. Each amount has to parse as a decimal, because
    // the result is dereferenced unasked.
    std::vector<quint64> byValue(size_t(amounts.size()));
    for (size_t index = 0; index < byValue.size(); ++index)
        byValue[index] = index;
    std::stable_sort(byValue.begin(), byValue.end(), [&](quint64 a, quint64 b) {
        return *QBDecimal::fromString(amounts.at(qsizetype(a))) < *QBDecimal::fromString(amounts.at(qsizetype(b)));
    });
    EXPECT_EQ(QBResultGridSortIndex(*set, 1, true, set->numberOfRows()), byValue);

    // An edit of the last decimal place of the first row: the UPDATE the
    // grid would run holds the new value exactly, unquoted.
    QString edited = amounts.first();
    // Moves the last digit by one and keeps it a digit: 5 becomes 6, while 9 becomes 8 because the
    // character after '9' is no digit.
    edited.back() = edited.back() == u'9' ? QChar(u'8') : QChar(edited.back().unicode() + 1);
    const QVariant typed = helper->processSetObject(edited, 1);
    auto changes = std::make_shared<QBResultSetUpdateValueHelper>(set, m_dbc->copyWithZone(), target().decimalTablePath);
    changes->setCellValue(typed, set->cellAt(0, 1), 1, 0);
    QBError error;
    const std::optional<QString> update = changes->createQueryLoader()->loadQuery(&error);
    ASSERT_TRUE(update) << text(error.localizedDescription());
    EXPECT_TRUE(update->contains(QStringLiteral(" = ") + edited)) << text(*update);
    // A quote in front of the digits would mean that the amount went into the UPDATE as text.
    EXPECT_FALSE(update->contains(QLatin1Char('\'') + edited)) << text(*update);
}
