/*
 * Tests how rows travel from a connector's cursor into result sets, in hand-overs whose sizes
 * follow a MorrowFillRule. TableCursor plays the connector, with failures and row counts set per
 * result, and Fill wires a filler to a fresh holder and records each callback. The tests climb
 * from the arithmetic of the rule, through filling one set and filling all results of a statement,
 * to the loop over several statements. Throughout, they check how completion, failure and cancel
 * differ in the rows, messages and finished state they leave behind.
 */
#include "Client/DatabaseResultSet.h"
#include "Client/MorrowResultMessages.h"
#include "Client/MorrowResultSetFiller.h"
#include "Client/QBQueryDetails.h"

#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// One result as the cursor plays it. An affectedRows of -1 means the result has no update count.
struct Result {
    QStringList names;
    QVariantList types;
    QList<QVariantList> rows;
    qint64 affectedRows = -1;
    // Reading fails after this many rows (when not negative).
    qint64 failAfter = -1;
};

// A cursor over results held in memory that answers only through the
// per-cell accessor, as the simplest connector cursor would.
class TableCursor : public DatabaseResultSet {
public:
    explicit TableCursor(QList<Result> results) : m_results(std::move(results)) {}

    bool next(QBError* error = nullptr) override
    {
        const Result& result = current();
        // m_row + 1 is the number of rows already read, since m_row starts at -1. With failAfter
        // 150 the first 150 calls succeed and the next one fails. This check comes before the
        // end-of-rows check, so a result can also fail right after its last row.
        if (result.failAfter >= 0 && m_row + 1 >= result.failAfter) {
            QBSetError(error, QBError::withDescription(QStringLiteral("test"), 2, QStringLiteral("connection lost")));
            return false;
        }
        // The end of the rows returns false as a failure does, but leaves the error unset. That is
        // how a caller tells the two apart.
        if (m_row + 1 >= result.rows.size())
            return false;
        ++m_row;
        ++rowsRead;
        return true;
    }
    QStringList columnNames() override { return current().names; }
    QVariantList columnTypes() override
    {
        // Like SQLite: the types of the current row's values.
        if (typesOfCurrentRow) {
            QVariantList types;
            // QList::value gives an empty list for an index out of range, so before the first row,
            // at -1, there are no types at all.
            for (const QVariant& value : current().rows.value(m_row))
                types.append(QString::fromLatin1(value.typeName()));
            return types;
        }
        return current().types;
    }
    quint64 columnCount() override { return quint64(current().names.size()); }
    qint64 numberOfAffectedRows() override { return current().affectedRows; }
    // Both lookups fall back to defaults, so a bad row or column gives an invalid QVariant and not
    // a crash.
    QVariant objectForColumnIndex(quint64 index) override { return current().rows.value(m_row).value(qsizetype(index)); }
    // Stepping on puts the cursor before the first row of the next result. After the last result
    // it returns false and stays where it is.
    bool nextResultSet(QBError*) override
    {
        if (m_result + 1 >= m_results.size())
            return false;
        ++m_result;
        m_row = -1;
        return true;
    }

    bool typesOfCurrentRow = false;
    // Counts the rows handed out over all results and is not reset between them, so a test can see
    // whether the filler read further than it should.
    qint64 rowsRead = 0;

private:
    // Needs at least one result in the list, because at() does not accept an index out of range.
    const Result& current() const { return m_results.at(m_result); }

    QList<Result> m_results;
    qsizetype m_result = 0;
    qsizetype m_row = -1;
};

// Rows count from 1: row 1 is (1, 1.50, "odd") and row 2 is (2, 2.50, missing). A count of 0 still
// gives names and types, which serves as the expected header.
Result numbered(qint64 count)
{
    Result result;
    result.names = {QStringLiteral("id"), QStringLiteral("price"), QStringLiteral("note")};
    result.types = {QStringLiteral("int"), QStringLiteral("numeric"), QStringLiteral("text")};
    for (qint64 row = 1; row <= count; ++row) {
        const QVariant price = QVariant::fromValue(*QBDecimal::fromString(QStringLiteral("%1.50").arg(row)));
        // A missing value is stored as NULL.
        result.rows.append({row, price, row % 2 ? QVariant(QStringLiteral("odd")) : QVariant()});
    }
    return result;
}

// Later hand-overs are fixed at 100 rows, so the tests vary only the first size and where the
// types come from.
MorrowFillRule rule(qint64 first, bool typesFromFirstRow = false)
{
    return MorrowFillRule{first, 100, typesFromFirstRow};
}

// A filler over a fresh holder that records each hand-over's row count.
struct Fill {
    explicit Fill(MorrowFillRule fillRule, std::function<bool()> isCancelled = {})
        : filler(holder, fillRule,
                 {[this] { ++statementCalls; },
                  [this] {
                      // The holder's total runs over all its sets, so the size of one hand-over is
                      // the growth since the last. Totals of 1 and then 101 are recorded as 1 and
                      // 100.
                      const quint64 total = holder->totalResultCount();
                      handOvers.append(qint64(total - handed));
                      handed = total;
                  },
                  [this] { ++messageCalls; }},
                 std::move(isCancelled))
    {
    }

    std::shared_ptr<QBDatabaseResultSetHelper> holder = std::make_shared<QBDatabaseResultSetHelper>();
    QList<qint64> handOvers;
    quint64 handed = 0;
    int statementCalls = 0;
    int messageCalls = 0;
    // Declared last because members are initialised in this order, and the filler is built from
    // holder.
    MorrowResultSetFiller filler;
};

QString lastMessage(const QBDatabaseResultSet& set)
{
    const auto messages = set.messages();
    return messages.isEmpty() ? QString() : messages.last().string();
}

} // namespace

TEST(MorrowFillRuleTest, HandOverSizesFollowEachConnectorsRule)
{
    // The sizes add up to the rows read, as in 1 + 100 + 100 + 49 = 250. A first size of 0 gives
    // an empty hand-over before the full ones, but only if there are rows. Exactly 100 rows leave
    // no empty hand-over at the end.
    const struct {
        qint64 first;
        qint64 rows;
        QList<qint64> sizes;
    } cases[] = {
        {1, 250, {1, 100, 100, 49}}, {99, 250, {99, 100, 51}}, {0, 250, {0, 100, 100, 50}},
        {1, 1, {1}},                 {99, 99, {99}},           {0, 100, {0, 100}},
        {0, 0, {}},                  {1, 0, {}},               {99, 100, {99, 1}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rule(c.first).handOverSizes(c.rows), c.sizes) << c.first << " " << c.rows;
}

TEST(MorrowFillRuleTest, TheNextHandOverIsTheFirstCountThatEndsOne)
{
    for (const qint64 first : {0, 1, 7, 99, 100, 250}) {
        for (const qint64 size : {1, 3, 100}) {
            MorrowFillRule rule;
            rule.firstHandOver = first;
            rule.handOverSize = size;
            for (qint64 read = 0; read <= 400; ++read) {
                // Finds the answer the slow way, by trying each count after read until one ends a
                // hand-over, and compares it with the direct calculation. With first 1 and size
                // 100, one row read gives 101.
                qint64 expected = read + 1;
                while (!rule.endsHandOver(expected))
                    ++expected;
                EXPECT_EQ(rule.nextHandOverAfter(read), expected) << first << " " << size << " " << read;
            }
        }
    }
}

TEST(MorrowResultSetFillerTest, RowsArriveInHandOversAndAreCounted)
{
    for (const qint64 first : {1, 99, 0}) {
        SCOPED_TRACE(first);
        Fill fill(rule(first));
        TableCursor cursor({numbered(250)});
        const auto set = fill.holder->createAndAddResultSet();
        QBError error;
        EXPECT_EQ(fill.filler.fillRows(cursor, *set, &error), MorrowResultSetFiller::Outcome::Completed);
        EXPECT_TRUE(error.isNull());
        EXPECT_EQ(fill.handOvers, rule(first).handOverSizes(250));
        EXPECT_EQ(fill.holder->totalResultCount(), 250u);
        EXPECT_EQ(set->numberOfRows(), 250u);
        EXPECT_EQ(set->columnNames(), numbered(0).names);
        EXPECT_EQ(set->columnTypes(), numbered(0).types);
        // The cursor's -1 must turn into an absent value here, not into a count of -1.
        EXPECT_EQ(set->numberOfRowsAffected(), std::nullopt);
        // Index 41 is row 42. The number is even, so the cursor gave no note, and the stored row
        // holds QBNull in its place.
        const auto row = set->dataRowForIndex(41);
        EXPECT_EQ(row->asArray(), (QVariantList{qint64(42), QVariant::fromValue(*QBDecimal::fromString(u"42.5")), QBNull()}));
        // 42.5 and 42.50 compare equal as decimals, so the text is checked as well to show that
        // the trailing zero survives.
        EXPECT_EQ(row->objectAtIndex(1).toString(), QStringLiteral("42.50"));
        EXPECT_EQ(row->resultSetRowIndex(), 41u);
    }
}

TEST(MorrowResultSetFillerTest, ColumnTypesCanComeFromTheFirstRow)
{
    Fill fill(rule(1, true));
    TableCursor empty({numbered(0)});
    // With types taken from the row and no row to read, the set is left without types.
    empty.typesOfCurrentRow = true;
    const auto none = fill.holder->createAndAddResultSet();
    fill.filler.fillRows(empty, *none);
    EXPECT_TRUE(none->columnTypes().isEmpty());

    TableCursor cursor({numbered(3)});
    cursor.typesOfCurrentRow = true;
    const auto set = fill.holder->createAndAddResultSet();
    fill.filler.fillRows(cursor, *set);
    // Row 1 has a note; its type is kept though row 2 has none.
    EXPECT_EQ(set->columnTypes(), (QVariantList{QStringLiteral("qlonglong"), QStringLiteral("QBDecimal"),
                                                QStringLiteral("QString")}));
}

TEST(MorrowResultSetFillerTest, ACancelStopsReadingAfterTheNextHandOver)
{
    for (const qint64 first : {1, 99, 0}) {
        SCOPED_TRACE(first);
        const auto holder = std::make_shared<QBDatabaseResultSetHelper>();
        bool cancelled = false;
        int handOvers = 0;
        // The cancel arrives while the first hand-over is with the grid.
        const MorrowResultSetFiller filler(holder, rule(first), {nullptr, [&] {
                                                                     ++handOvers;
                                                                     cancelled = true;
                                                                 },
                                                                 nullptr},
                                           [&] { return cancelled; });
        TableCursor cursor({numbered(1000)});
        const auto set = holder->createAndAddResultSet();
        EXPECT_EQ(filler.fillRows(cursor, *set), MorrowResultSetFiller::Outcome::Cancelled);
        EXPECT_EQ(handOvers, 1);
        // The rows already handed over stay in the set: 1, 99 or none, out of the 1000 on offer.
        EXPECT_EQ(set->numberOfRows(), quint64(first));
        // An empty first hand-over comes once the first row is read, which is then never added.
        EXPECT_EQ(cursor.rowsRead, std::max<qint64>(first, 1));
        // Finishing with Cancelled neither marks the set as finished nor asks for the completion
        // message, so "done" does not appear.
        filler.finish(*set, MorrowResultSetFiller::Outcome::Cancelled, [] { return QStringLiteral("done"); });
        EXPECT_FALSE(set->finished());
        EXPECT_TRUE(set->messages().isEmpty());
        // The time it ran counts in the run's total, and stays what it was.
        const double seconds = set->elapsedSeconds();
        EXPECT_GT(seconds, 0.0);
        // If the set's timer were still running, these 5 milliseconds would show up in the total
        // below.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_DOUBLE_EQ(holder->totalElapsedSeconds(), seconds + holder->connectingTimerElapsedSeconds());
    }
}

TEST(MorrowResultSetFillerTest, AReadErrorKeepsTheRowsReadSoFar)
{
    Fill fill(rule(1));
    Result failing = numbered(500);
    failing.failAfter = 150;
    TableCursor cursor({failing});
    const auto set = fill.holder->createAndAddResultSet();
    QBError error;
    EXPECT_EQ(fill.filler.fillRows(cursor, *set, &error), MorrowResultSetFiller::Outcome::Failed);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("connection lost"));
    EXPECT_EQ(set->numberOfRows(), 150u);
    EXPECT_EQ(fill.holder->totalResultCount(), 150u);
    // The hand-overs add up to 1 + 100 + 49 = 150. The last one is short because the failure came
    // before it was full, yet its rows still reach the holder's listener.
    EXPECT_EQ(fill.handOvers, (QList<qint64>{1, 100, 49}));

    fill.filler.addMessage(*set, QStringLiteral("connection lost."));
    // After a failure the set is closed but "done" is not added, so the message added just before
    // stays the last one and the callback count stays at 1.
    fill.filler.finish(*set, MorrowResultSetFiller::Outcome::Failed, [] { return QStringLiteral("done"); });
    EXPECT_TRUE(set->finished());
    EXPECT_EQ(lastMessage(*set), QStringLiteral("connection lost."));
    EXPECT_EQ(fill.messageCalls, 1);
}

TEST(MorrowResultSetFillerTest, EveryResultOfAStatementGetsASetOfItsOwn)
{
    Fill fill(rule(99));
    // Stands for an update: no columns and no rows, only a count of 3.
    Result updated;
    updated.affectedRows = 3;
    Result withNotice = numbered(1);
    TableCursor cursor({numbered(2), withNotice, updated});
    const auto statement = QBQueryDetails::detailsWithQuery(QStringLiteral("CALL report()"), 4, QBRange{10, 13});
    // A set that already has a message (a server notice) keeps it alone.
    const auto first = fill.filler.createResultSet(*statement);
    fill.filler.addMessage(*first, QStringLiteral("NOTICE: starting"));
    std::shared_ptr<QBDatabaseResultSet> last;
    const auto outcome = fill.filler.fillStatement(
        cursor, *statement,
        [](const QBDatabaseResultSet& set, MorrowDatabaseResultSet& rows) {
            return QStringLiteral("rows %1, affected %2").arg(set.numberOfRows()).arg(rows.numberOfAffectedRows());
        },
        nullptr, first, &last);
    // The end is reported once per statement, not once per result: there are three sets, but the
    // count checked at the end is 1.
    fill.filler.statementCompleted();
    EXPECT_EQ(outcome, MorrowResultSetFiller::Outcome::Completed);
    const auto sets = fill.holder->resultSets();
    ASSERT_EQ(sets.size(), 3);
    EXPECT_EQ(last, sets.last());
    EXPECT_EQ(lastMessage(*sets[0]), QStringLiteral("NOTICE: starting"));
    EXPECT_EQ(lastMessage(*sets[1]), QStringLiteral("rows 1, affected -1"));
    EXPECT_EQ(lastMessage(*sets[2]), QStringLiteral("rows 0, affected 3"));
    EXPECT_EQ(sets[2]->numberOfRowsAffected(), 3);
    EXPECT_TRUE(sets[2]->columnNames().isEmpty());
    for (const auto& set : sets) {
        EXPECT_TRUE(set->finished());
        EXPECT_EQ(set->executedQuery(), QStringLiteral("CALL report()"));
        EXPECT_EQ(set->calculatedLineNumber(), 4u);
        EXPECT_EQ(set->queryTextRange().location, 10);
    }
    // 2 rows from the first result, 1 from the second and none from the update.
    EXPECT_EQ(fill.holder->totalResultCount(), 3u);
    EXPECT_EQ(fill.statementCalls, 1);
}

// The connection line's time ends where the first statement begins, also
// for a connector that makes its set only once the server answered.
TEST(MorrowResultSetFillerTest, ConnectingEndsWhenTheFirstStatementBegins)
{
    Fill fill(rule(0));
    fill.holder->startInitializeConnectingTimer();
    const auto statement = QBQueryDetails::detailsWithQuery(QStringLiteral("ok"), 0, QBRange{0, 2});
    bool stoppedBeforeItsSet = false;
    fill.filler.runStatements({statement}, {}, [&](QBQueryDetails& running, QBError*) -> MorrowResultSetFiller::StatementResult {
        // Read before the set is created. Taken afterwards, it could not show whether the loop or
        // the new set had stopped the timer.
        stoppedBeforeItsSet = fill.holder->connectionTimer() && fill.holder->connectionTimer()->stopped();
        const auto set = fill.filler.createResultSet(running);
        fill.filler.finish(*set, MorrowResultSetFiller::Outcome::Completed, [] { return QStringLiteral("done"); });
        return {MorrowResultSetFiller::Outcome::Completed, set};
    });
    EXPECT_TRUE(stoppedBeforeItsSet);
}

TEST(MorrowResultSetFillerTest, TheRunLoopStopsAtTheFirstFailureOrCancel)
{
    using Outcome = MorrowResultSetFiller::Outcome;
    // Per statement: what the connector's function answers. "open" fails
    // before a cursor (no set); "read" fails in its rows; "cancel" ends it.
    struct Case {
        const char* name;
        QStringList statements;
        int cancelBefore;
        QList<bool> succeeded;
        int sets;
        int statementCalls;
        QString error;
    };
    // In the second case "open" returns no set, yet two are expected: the loop makes one to carry
    // the error. Its callback count is 2, because a failed statement is reported too, and the
    // third statement never starts.
    const QList<Case> cases = {
        {"all run", {QStringLiteral("ok"), QStringLiteral("ok")}, -1, {true, true}, 2, 2, QString()},
        {"cursor never opened", {QStringLiteral("ok"), QStringLiteral("open"), QStringLiteral("ok")}, -1,
         {true, false, false}, 2, 2, QStringLiteral("no such table")},
        {"rows failed", {QStringLiteral("read"), QStringLiteral("ok")}, -1, {false, false}, 1, 1,
         QStringLiteral("connection lost")},
        {"cancelled in its rows", {QStringLiteral("cancel"), QStringLiteral("ok")}, -1, {false, false}, 1, 1, QString()},
        {"cancelled before the second", {QStringLiteral("ok"), QStringLiteral("ok")}, 1, {true, false}, 1, 1, QString()},
    };
    for (const Case& c : cases) {
        Fill fill(rule(0));
        QList<std::shared_ptr<QBQueryDetails>> statements;
        for (const QString& text : c.statements)
            statements.append(QBQueryDetails::detailsWithQuery(text, 0, QBRange{0, text.size()}));
        int started = 0;
        QBError error;
        fill.filler.runStatements(
            statements, [&] { return started == c.cancelBefore; },
            [&](QBQueryDetails& statement, QBError* failure) -> MorrowResultSetFiller::StatementResult {
                ++started;
                const QString kind = statement.targetQuery();
                if (kind == QStringLiteral("open")) {
                    QBSetError(failure, QBError::withDescription(QStringLiteral("test"), 1, QStringLiteral("no such table")));
                    return {Outcome::Failed, nullptr};
                }
                const auto set = fill.filler.createResultSet(statement);
                if (kind == QStringLiteral("read")) {
                    QBSetError(failure, QBError::withDescription(QStringLiteral("test"), 2, QStringLiteral("connection lost")));
                    // The set is handed back unfinished and without a message. Adding the error
                    // and closing the set is left to the loop.
                    return {Outcome::Failed, set};
                }
                if (kind == QStringLiteral("cancel"))
                    return {Outcome::Cancelled, set};
                // A completed set is finished by the connector's function itself, before it
                // returns.
                fill.filler.finish(*set, Outcome::Completed, [] { return QStringLiteral("done"); });
                return {Outcome::Completed, set};
            },
            &error);
        QList<bool> succeeded;
        for (const auto& statement : statements)
            succeeded.append(statement->hasQueryExecutedSuccessfully());
        EXPECT_EQ(succeeded, c.succeeded) << c.name;
        const auto sets = fill.holder->resultSets();
        ASSERT_EQ(sets.size(), c.sets) << c.name;
        EXPECT_EQ(fill.statementCalls, c.statementCalls) << c.name;
        EXPECT_EQ(error.isNull() ? QString() : error.localizedDescription(), c.error) << c.name;
        if (!c.error.isEmpty()) {
            // The error closes the failed statement's set, in the error colour.
            const auto& failed = sets.last();
            EXPECT_EQ(lastMessage(*failed), c.error) << c.name;
            EXPECT_EQ(failed->messages().last().attributesAtIndex(0).foreground(), MorrowResultMessages::errorAttributes().foreground())
                << c.name;
            EXPECT_TRUE(failed->finished()) << c.name;
        } else if (QString::fromLatin1(c.name).startsWith(QStringLiteral("cancelled in"))) {
            EXPECT_FALSE(sets.last()->finished()) << c.name;
        }
    }
}
