/*
 * Checks the result set as the owner of a list of rows together with its column names, column
 * types, primary key columns, messages and query timing. Rows enter through addRows or setRows,
 * which number them by their place in the set, and removing rows numbers the rest again. Callers
 * get shared pointers and list snapshots, so what they hold must survive later changes to the set
 * and even its destruction. Moving a column has to keep names, types, cells and key indexes in
 * step.
 */
#include "ResultSet/QBDatabaseResultSet.h"
#include "ResultSet/QBDatabaseResultSetRowBatch.h"
#include "ResultSet/QBNoSQLDatabaseResultSet.h"

#include <QBCore/Platform/QBNull.h>
#include <QBCore/Platform/QBSystemLog.h>

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QThread>

namespace {

QVariant textValue(const char* value)
{
    return QString::fromLatin1(value);
}

// Rows whose first cell names them, so tests can tell them apart after edits.
QList<QBDatabaseResultSetRowPtr> namedRows(const QStringList& names)
{
    QList<QBDatabaseResultSetRowPtr> rows;
    for (const QString& name : names)
        rows.append(QBDatabaseResultSetRow::rowWithArray({name}));
    return rows;
}

QStringList firstCells(const QBDatabaseResultSet& set)
{
    QStringList names;
    for (const QBDatabaseResultSetRowPtr& row : set.rows())
        names.append(row->firstObject().toString());
    return names;
}

// Reads the number stored in each row rather than its place in the list, so a row that kept an old
// number is noticed.
QList<quint64> rowNumbers(const QBDatabaseResultSet& set)
{
    QList<quint64> numbers;
    for (const QBDatabaseResultSetRowPtr& row : set.rows())
        numbers.append(row->resultSetRowIndex());
    return numbers;
}

} // namespace

// The base class and the NoSQL class draw ids from one counter. The ids are consecutive only as
// long as no other set is created between these three.
TEST(QBDatabaseResultSet, IdsCountUpAcrossClassesAndIdentifiersDiffer)
{
    QBDatabaseResultSet first;
    QBNoSQLDatabaseResultSet second;
    QBDatabaseResultSet third;
    EXPECT_EQ(second.resultSetId(), first.resultSetId() + 1);
    EXPECT_EQ(third.resultSetId(), second.resultSetId() + 1);
    EXPECT_NE(first.identifier(), third.identifier());
    EXPECT_EQ(first.identifier(), first.identifier());
    // Upper-case hex digits in the usual 8-4-4-4-12 groups, with no braces around them.
    const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    EXPECT_TRUE(uuid.match(first.identifier()).hasMatch()) << first.identifier().toStdString();
}

TEST(QBDatabaseResultSet, NewSetDefaults)
{
    QBDatabaseResultSet set;
    EXPECT_EQ(set.calculatedLineNumber(), quint64(QBNotFound));
    EXPECT_EQ(set.queryTextRange(), (QBRange{QBNotFound, 0}));
    // No value means that keys were never set, which differs from the empty set stored when the
    // given names match no column.
    EXPECT_FALSE(set.primaryKeyColumnIndexes().has_value());
    EXPECT_FALSE(set.executedQuery().has_value());
    EXPECT_FALSE(set.numberOfRowsAffected().has_value());
    EXPECT_EQ(set.numberOfRows(), 0u);
    EXPECT_FALSE(set.finished());
    EXPECT_EQ(set.elapsedSeconds(), 0);
    EXPECT_EQ(set.userSpecifiedQueryModifiers(), nullptr);
}

TEST(QBDatabaseResultSet, CanLoadPrimaryKeysNeedsAQueryOfUnder10000CharactersAndColumns)
{
    // Each emoji is one character of two UTF-16 units.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    struct Case {
        std::optional<QString> query;
        QStringList columns;
        bool expected;
    };
    const Case cases[] = {
        {QString(9999, QLatin1Char('x')), {QStringLiteral("a")}, true},
        {QString(10000, QLatin1Char('x')), {QStringLiteral("a")}, false},
        {QString(9999, QLatin1Char('x')), {}, false},
        {emoji.repeated(9999), {QStringLiteral("a")}, true},
        {emoji.repeated(10000), {QStringLiteral("a")}, false},
        {QString(), {QStringLiteral("a")}, false},
        {std::nullopt, {QStringLiteral("a")}, false},
    };
    for (const Case& c : cases) {
        QBDatabaseResultSet set;
        set.setExecutedQuery(c.query);
        set.setColumnNames(c.columns);
        // A missing query and an empty one both give false; the message prints -1 units for the
        // missing one.
        EXPECT_EQ(set.canLoadPrimaryKeys(), c.expected)
            << (c.query ? c.query->size() : -1) << " units, " << c.columns.size() << " columns";
    }
}

TEST(QBDatabaseResultSet, BatchesAreNumberedInOrder)
{
    QBDatabaseResultSet set;
    auto stale = namedRows({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    // A number left from elsewhere must be overwritten: this row becomes 0 when added.
    stale[0]->setResultSetRowIndex(77);
    set.addRows(stale);
    // Numbering goes on from the three rows already present, so these become 3 and 4.
    set.addRows(namedRows({QStringLiteral("d"), QStringLiteral("e")}));
    set.addRows({});
    EXPECT_EQ(set.numberOfRows(), 5u);
    EXPECT_EQ(rowNumbers(set), (QList<quint64>{0, 1, 2, 3, 4}));
    EXPECT_EQ(firstCells(set), (QStringList{"a", "b", "c", "d", "e"}));

    // Replacing the rows starts the numbering at 0 again.
    set.setRows(namedRows({QStringLiteral("x"), QStringLiteral("y")}));
    EXPECT_EQ(set.numberOfRows(), 2u);
    EXPECT_EQ(rowNumbers(set), (QList<quint64>{0, 1}));
}

TEST(QBDatabaseResultSet, RemovingRowsRenumbersTheSurvivors)
{
    QBDatabaseResultSet set;
    set.addRows(namedRows({"r0", "r1", "r2", "r3", "r4"}));
    const QBDatabaseResultSetRowPtr removed = set.dataRowForIndex(1);

    // The indexes refer to the list before the removal: r1 and r3 go. If 1 were removed first and
    // 3 applied to the shortened list, r4 would go instead. The 99 is outside and is ignored.
    set.removeRows({1, 3, 99});
    EXPECT_EQ(set.numberOfRows(), 3u);
    EXPECT_EQ(firstCells(set), (QStringList{"r0", "r2", "r4"}));
    EXPECT_EQ(rowNumbers(set), (QList<quint64>{0, 1, 2}));
    // A row handed out stays usable after it left the set.
    EXPECT_EQ(removed->firstObject(), textValue("r1"));

    set.removeRows({});
    // Three rows are left, so 3 is one past the last and removes nothing.
    set.removeRows({3});
    EXPECT_EQ(set.numberOfRows(), 3u);
    set.removeRows({0});
    EXPECT_EQ(firstCells(set), (QStringList{"r2", "r4"}));
    EXPECT_EQ(rowNumbers(set), (QList<quint64>{0, 1}));
}

TEST(QBDatabaseResultSet, RowsIsASnapshot)
{
    QBDatabaseResultSet set;
    set.addRows(namedRows({"a"}));
    const auto snapshot = set.rows();
    set.addRows(namedRows({"b"}));
    // The set now holds only "b", while the snapshot must still show "a" alone.
    set.removeRows({0});
    ASSERT_EQ(snapshot.size(), 1);
    EXPECT_EQ(snapshot[0]->firstObject(), textValue("a"));
}

TEST(QBDatabaseResultSet, ALongListOfRowsGrowsWhileSnapshotsKeepTheirRows)
{
    // Past the size from which the list of rows is kept in huge pages.
    constexpr int rowCount = 200000;
    QBDatabaseResultSet set;
    QBDatabaseResultSetRowBatch batch;
    QList<QBDatabaseResultSetRowPtr> snapshot;
    for (int row = 0; row < rowCount; ++row) {
        batch.addInteger(row);
        batch.finishRow();
        // Hands over 1000 rows at a time, so the list in the set grows in 200 steps.
        if (row % 1000 == 999) {
            set.addRows(batch.takeRows());
            // Row 99999 ends a batch, so the snapshot holds exactly the first 100000 rows while
            // the set goes on growing.
            if (row == 99999)
                snapshot = set.rows();
        }
    }
    ASSERT_EQ(set.numberOfRows(), quint64(rowCount));
    ASSERT_EQ(snapshot.size(), 100000);
    for (int row : {0, 1, 99999, 100000, 131072, rowCount - 1}) {
        EXPECT_EQ(set.dataRowForIndex(quint64(row))->resultSetRowIndex(), quint64(row));
        EXPECT_EQ(set.dataRowForIndex(quint64(row))->firstObject(), QVariant(qint64(row)));
    }
    EXPECT_EQ(snapshot.last()->firstObject(), QVariant(qint64(99999)));
    // Compares pointers: the snapshot shares its rows with the set instead of cloning them.
    EXPECT_EQ(snapshot.last(), set.dataRowForIndex(99999));

    // Rows after the first move down by one and those after 150000 by two: value 149999 ends at
    // position 149998, and 150001 at 149999.
    set.removeRows({0, 150000});
    EXPECT_EQ(set.numberOfRows(), quint64(rowCount - 2));
    EXPECT_EQ(set.dataRowForIndex(149998)->firstObject(), QVariant(qint64(149999)));
    EXPECT_EQ(set.dataRowForIndex(149999)->firstObject(), QVariant(qint64(150001)));
    EXPECT_EQ(set.dataRowForIndex(149999)->resultSetRowIndex(), 149999u);
    EXPECT_EQ(snapshot.first()->firstObject(), QVariant(qint64(0)));
}

// A large set dropped on the main thread (a grid moving to another table)
// frees its rows on a worker; a row someone still holds stays whole.
TEST(QBDatabaseResultSet, ALargeSetDroppedOnTheMainThreadFreesItsRowsOnAWorker)
{
    // A weak pointer watches the row without keeping it alive; expired() turns true once its last
    // owner lets go.
    std::weak_ptr<QBDatabaseResultSetRow> last;
    QBDatabaseResultSetRowPtr kept;
    {
        QBDatabaseResultSet set;
        QBDatabaseResultSetRowBatch batch;
        for (int row = 0; row < 150000; ++row) {
            batch.addInteger(row);
            batch.finishRow();
        }
        set.addRows(batch.takeRows());
        last = set.dataRowForIndex(149999);
        kept = set.dataRowForIndex(0);
    }
    // The rows may be released after the destructor has returned, so this polls for up to 1000
    // times 5 ms, about five seconds.
    for (int wait = 0; wait < 1000 && !last.expired(); ++wait)
        QThread::msleep(5);
    EXPECT_TRUE(last.expired());
    // Every other row may be gone by now, yet this one must still read its own cell.
    EXPECT_EQ(kept->firstObject(), QVariant(qint64(0)));
}

// Only a missing value is NULL: the text "null" is data.
TEST(QBDatabaseResultSet, UpdateColumnStoresNullForMissingValuesOnly)
{
    QBDatabaseResultSet set;
    set.addRows({QBDatabaseResultSetRow::rowWithArray({1, 2})});
    struct Case {
        QVariant value;
        bool storesNull;
    };
    const Case cases[] = {
        {QVariant(), true}, {QBNull(), true},   {textValue("null"), false}, {textValue("NULL"), false},
        {textValue("NULLS"), false}, {textValue(""), false}, {QVariant(0), false},
    };
    for (const Case& c : cases) {
        // The column comes first and the row second, the reverse of cellAt.
        set.updateColumn(1, 0, c.value);
        const QVariant stored = set.dataRowForIndex(0)->objectAtIndex(1);
        EXPECT_EQ(isQBNull(stored), c.storesNull) << c.value.toString().toStdString();
        if (!c.storesNull) {
            EXPECT_EQ(stored, c.value);
        }
    }
    // The column equal to the cell count appends; past the rows nothing changes.
    set.updateColumn(2, 0, 3);
    set.updateColumn(0, 1, 9);
    // Column 7 would leave a gap in a row of three cells, so it is neither a replacement nor an
    // append.
    set.updateColumn(7, 0, 9);
    // The 0 in the middle is what the last case of the loop stored.
    EXPECT_EQ(set.dataRowForIndex(0)->asArray(), (QVariantList{1, 0, 3}));
}

TEST(QBDatabaseResultSet, MovingAColumnMovesNamesCellsAndTypes)
{
    QBDatabaseResultSet set;
    set.setColumnNames({"A", "B", "C"});
    set.setColumnTypes({1, 2, 3});
    set.addRows({QBDatabaseResultSetRow::rowWithArray({textValue("a"), textValue("b"), textValue("c")}),
                 QBDatabaseResultSetRow::rowWithArray({textValue("a2"), textValue("b2"), textValue("c2")}),
                 QBDatabaseResultSetRow::rowWithArray({textValue("short")})});
    // The name matches column "A" regardless of case and gives index 0, which the moves below have
    // to carry along.
    set.setPrimaryKeyColumnNames({"a"});

    // A moves from first to last, so B and C each step one to the left in names, types and cells.
    set.columnIndexMoved(0, 2);
    EXPECT_EQ(set.columnNames(), (QStringList{"B", "C", "A"}));
    EXPECT_EQ(set.columnTypes(), (QVariantList{2, 3, 1}));
    EXPECT_EQ(set.dataRowForIndex(0)->asArray(), (QVariantList{textValue("b"), textValue("c"), textValue("a")}));
    EXPECT_EQ(set.dataRowForIndex(1)->asArray(), (QVariantList{textValue("b2"), textValue("c2"), textValue("a2")}));
    // A row with fewer cells than the move needs stays as it is.
    EXPECT_EQ(set.dataRowForIndex(2)->asArray(), (QVariantList{textValue("short")}));
    // The key index follows its column from 0 to 2.
    EXPECT_EQ(set.primaryKeyColumnIndexes(), (std::set<quint64>{2}));

    set.columnIndexMoved(2, 0);
    EXPECT_EQ(set.columnNames(), (QStringList{"A", "B", "C"}));
    EXPECT_EQ(set.dataRowForIndex(0)->asArray(), (QVariantList{textValue("a"), textValue("b"), textValue("c")}));
    EXPECT_EQ(set.primaryKeyColumnIndexes(), (std::set<quint64>{0}));

    // Out of range or same position: nothing moves.
    set.columnIndexMoved(0, 3);
    set.columnIndexMoved(1, 1);
    EXPECT_EQ(set.columnNames(), (QStringList{"A", "B", "C"}));

    // Types shorter than the names stay as they are.
    set.setColumnTypes({1});
    set.columnIndexMoved(0, 1);
    EXPECT_EQ(set.columnNames(), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(set.columnTypes(), (QVariantList{1}));
}

TEST(QBDatabaseResultSet, PrimaryKeysMatchTheFirstColumnIgnoringCase)
{
    QBDatabaseResultSet set;
    set.setColumnNames({"name", "id", "Id"});
    // "ID" fits both "id" at 1 and "Id" at 2, and the first one wins. A name without a column adds
    // no index and does not make the call return false.
    EXPECT_TRUE(set.setPrimaryKeyColumnNames({"ID", "missing"}));
    EXPECT_EQ(set.primaryKeyColumnIndexes(), (std::set<quint64>{1}));
    EXPECT_TRUE(set.setPrimaryKeyColumnNames({"missing"}));
    EXPECT_EQ(set.primaryKeyColumnIndexes(), std::set<quint64>{});
}

TEST(QBDatabaseResultSet, MessagesInsertAtTheClampedPosition)
{
    QBDatabaseResultSet set;
    set.addMessage(QBStyledText(QStringLiteral("one")));
    set.addMessages({QBStyledText(QStringLiteral("two"))});
    // Two messages exist at this point, so position 99 is cut back to 2, the end.
    set.insertMessage(QBStyledText(QStringLiteral("end")), 99);
    set.insertMessage(QBStyledText(QStringLiteral("front")), 0);
    QStringList texts;
    for (const QBStyledText& message : set.messages())
        texts.append(message.string());
    EXPECT_EQ(texts, (QStringList{"front", "one", "two", "end"}));
}

TEST(QBDatabaseResultSet, FinishingFixesTheElapsedTime)
{
    QBDatabaseResultSet set;
    // Puts the start 2'000'000'000 ticks into the past, which the check below expects to count as
    // at least two seconds, so the test need not sleep.
    set.queryTimer() = MachTimer(MachTimer::currentTicks() - 2'000'000'000ull);
    set.setFinished(true);
    const double first = set.elapsedSeconds();
    EXPECT_GE(first, 2.0);
    // Finishing again measures anew from the same start, so the time grows.
    set.setFinished(true);
    const double second = set.elapsedSeconds();
    EXPECT_GT(second, first);
    // Taking the flag back leaves the last measured time in place.
    set.setFinished(false);
    EXPECT_FALSE(set.finished());
    EXPECT_EQ(set.elapsedSeconds(), second);
}

TEST(QBDatabaseResultSet, RowPastTheEndIsLoggedAndGivesNothing)
{
    QStringList lines;
    // The sink is shared by the whole process and refers to the local list, so it has to be taken
    // out again before the test ends.
    QBSystemLog::setSink([&](const QString& line) { lines.append(line); });
    QBDatabaseResultSet set;
    set.addRows(namedRows({"a", "b"}));
    EXPECT_NE(set.dataRowForIndex(1), nullptr);
    // Index 2 equals the row count and is the first one outside; the log line names the index and
    // then the count.
    EXPECT_EQ(set.dataRowForIndex(2), nullptr);
    QBSystemLog::setSink({});
    EXPECT_EQ(lines, QStringList{QStringLiteral("RowIndex [2] (_finished) is outside of bounds [2].")});
}

TEST(QBDatabaseResultSet, CellsAreReadInPlaceAndOutsideCellsAreQuietlyEmpty)
{
    QStringList lines;
    QBSystemLog::setSink([&](const QString& line) { lines.append(line); });
    QBDatabaseResultSet set;
    set.setColumnNames({"id", "name"});
    set.addRows({QBDatabaseResultSetRow::rowWithArray({1, textValue("Anna")}),
                 QBDatabaseResultSetRow::rowWithArray({2, QBNull()})});
    EXPECT_EQ(set.columnCount(), 2u);
    EXPECT_EQ(set.cellAt(0, 1), textValue("Anna"));
    EXPECT_EQ(set.cellAt(1, 0), QVariant(2));
    EXPECT_TRUE(isQBNull(set.cellAt(1, 1)));
    // cellAt has to show the new value at once, not one read earlier.
    set.updateColumn(1, 0, textValue("Berit"));
    EXPECT_EQ(set.cellAt(0, 1), textValue("Berit"));
    // Past the rows or the row's cells, or beyond any index: nothing, and no log line.
    EXPECT_FALSE(set.cellAt(2, 0).isValid());
    EXPECT_FALSE(set.cellAt(0, 2).isValid());
    // The largest quint64 would turn into -1 if converted to a signed index, and it must be
    // refused all the same.
    EXPECT_FALSE(set.cellAt(0, ~quint64(0)).isValid());
    EXPECT_FALSE(set.cellAt(~quint64(0), 0).isValid());
    QBSystemLog::setSink({});
    // Unlike dataRowForIndex, cellAt writes nothing to the log for positions outside the set.
    EXPECT_TRUE(lines.isEmpty());
}
