/*
 * Checks what the result grid learns from its SQLite helper: a table's primary and foreign keys, a
 * type code for a cell, and DELETE statements for given rows. Key loads answer through a delegate
 * that records them, at once when the answer is cached and otherwise later through the event loop,
 * so some checks wait and others count straight away. Foreign keys go through a shared cache,
 * asked by connection and table path. Type codes come from a result set that the helper does not
 * keep alive.
 */
#include "Grid/SQLiteResultSetViewControllerHelper.h"
#include "Wrapper/SQLiteDatabase.h"

#include "SQLiteTestSupport.h"

#include <MorrowCore/Grid/MorrowResultSetViewControllerHelperDelegate.h>
#include <MorrowCore/Keys/MorrowForeignKeyCache.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include "MorrowGridKeysRecorder.h"
#include "MorrowTestSupport.h"
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>

#include <gtest/gtest.h>

#include <mutex>

namespace {

class SQLiteResultSetViewControllerHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // child refers to t by one column and to pair by two, which covers both shapes of foreign
        // key. pair lists its key as b, a, out of alphabetical order.
        path = SQLiteTest::makeDatabase(
            folder, {QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT)"),
                     QStringLiteral("CREATE TABLE pair (b TEXT, a TEXT, PRIMARY KEY (b, a))"),
                     QStringLiteral("CREATE TABLE child (id INTEGER, t_id INTEGER REFERENCES t(id), "
                                    "pb TEXT, pa TEXT, FOREIGN KEY (pb, pa) REFERENCES pair (b, a))"),
                     QStringLiteral("CREATE TABLE k (a INTEGER, b TEXT)"),
                     QStringLiteral("INSERT INTO k VALUES (1, 'x'), (1, 'x'), (2, NULL)")});
        details = SQLiteTest::detailsFor(path);
        helper = std::dynamic_pointer_cast<SQLiteResultSetViewControllerHelper>(
            details->createResultSetViewControllerHelper());
        ASSERT_TRUE(helper);
        helper->setDelegate(delegate);
    }

    QTemporaryDir folder;
    QString path;
    std::shared_ptr<SQLiteDatabaseConnectionDetails> details;
    std::shared_ptr<SQLiteResultSetViewControllerHelper> helper;
    // Held by the fixture, so its counts can still be read after a test has released the helper.
    std::shared_ptr<MorrowGridKeysRecorder> delegate = std::make_shared<MorrowGridKeysRecorder>();
};

} // namespace

TEST_F(SQLiteResultSetViewControllerHelperTest, PrimaryKeysComeFromTheTableCacheOfTheUnquotedName)
{
    EXPECT_NE(helper->dbc(), std::static_pointer_cast<MorrowDBC>(details));
    EXPECT_TRUE(helper->supportsDefaultValues());
    helper->beginLoadingPrimaryKeys({QStringLiteral("main"), QStringLiteral("t")});
    // Called on the main thread, the report comes at once.
    EXPECT_EQ(delegate->keyReports, 1);
    // The schema main is dropped, and the path is reported as the bare table name.
    EXPECT_EQ(delegate->keyPath, QStringList{QStringLiteral("t")});
    EXPECT_EQ(delegate->keys, QSet<QString>{QStringLiteral("id")});
    EXPECT_EQ(helper->internalPrimaryKeyNames(), QStringList{QStringLiteral("id")});

    // Reported as the statement writes it: the grid unescapes the path once.
    helper->beginLoadingPrimaryKeys({QStringLiteral("\"PAIR\"")});
    EXPECT_EQ(delegate->keyPath, QStringList{QStringLiteral("\"PAIR\"")});
    // The table declares both its columns and its key as b, a, so the result a, b shows that the
    // names are sorted. The quoted PAIR finds pair without regard to case.
    EXPECT_EQ(helper->internalPrimaryKeyNames(), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));

    // A table the cache does not know is looked for in the file first.
    helper->beginLoadingPrimaryKeys({QStringLiteral("nowhere")});
    // The lookup in the file ends later, so the third report has to be waited for. An unknown
    // table gets a report with no keys, not silence.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return delegate->keyReports == 3; }));
    EXPECT_TRUE(delegate->keys.isEmpty());

    // A table made after the cache was read (by a query tab's statement) has its keys too.
    {
        // The table is made through a separate connection, closed before the load that has to find
        // it.
        SQLiteDatabase db(path);
        ASSERT_TRUE(db.open(SQLiteDatabase::OpenReadWrite));
        ASSERT_TRUE(db.executeUpdate(QStringLiteral("CREATE TABLE later (code TEXT PRIMARY KEY, note TEXT)")));
        db.close();
    }
    helper->beginLoadingPrimaryKeys({QStringLiteral("later")});
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return delegate->keyReports == 4; }));
    EXPECT_EQ(delegate->keys, QSet<QString>{QStringLiteral("code")});
}

TEST_F(SQLiteResultSetViewControllerHelperTest, ForeignKeysAreReportedOnTheMainThreadAndCached)
{
    helper->beginLoadingForeignKeys({QStringLiteral("child")});
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return delegate->foreignKeyReportCount() == 1; }));
    EXPECT_TRUE(delegate->foreignKeysOnMainThread);
    ASSERT_EQ(delegate->foreignKeys.size(), 2);
    QStringList described;
    for (const auto& key : delegate->foreignKeys) {
        QStringList pairs;
        for (const auto& mapping : key->columnMapping())
            pairs.append(mapping->localColumn() + QStringLiteral("->") + mapping->targetColumn());
        // parentTablePath is the table that holds the key and targetTablePath the one it refers
        // to, as in child>t t_id->id.
        described.append(key->parentTablePath().join(u'.') + u'>' + key->targetTablePath().join(u'.') + u' ' +
                         pairs.join(u','));
    }
    // The order of the keys is not part of the check, but the order of the column pairs inside a
    // key is.
    described.sort();
    EXPECT_EQ(described, (QStringList{QStringLiteral("child>pair pb->b,pa->a"), QStringLiteral("child>t t_id->id")}));

    // The second load answers from the shared cache, on the calling thread.
    const auto cached = MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(helper->dbc(), {QStringLiteral("child")});
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->size(), 2);
    helper->doLoadForeignKeys({QStringLiteral("child")});
    // No wait is needed here: the report has arrived by the time the call returns.
    EXPECT_EQ(delegate->foreignKeyReportCount(), 2);
    EXPECT_EQ(delegate->foreignKeys.size(), 2);
}

TEST_F(SQLiteResultSetViewControllerHelperTest, TableWithoutForeignKeysCachesAnEmptyListAndReportsNothing)
{
    helper->doLoadForeignKeys({QStringLiteral("T")});
    const auto cached = MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(helper->dbc(), {QStringLiteral("T")});
    ASSERT_TRUE(cached);
    // An empty list records that the table was looked at and has no foreign keys. The unknown
    // table below gets no entry at all, so the two can be told apart.
    EXPECT_TRUE(cached->isEmpty());
    // Gives a queued report time to arrive before the count is read.
    MorrowTest::pumpEvents(std::chrono::milliseconds(50));
    EXPECT_EQ(delegate->foreignKeyReportCount(), 0);

    // An unknown table is neither cached nor reported.
    helper->doLoadForeignKeys({QStringLiteral("nowhere")});
    EXPECT_FALSE(MorrowForeignKeyCache::sharedInstance().foreignKeysForDBC(helper->dbc(), {QStringLiteral("nowhere")}));
}

TEST_F(SQLiteResultSetViewControllerHelperTest, ReleasedHelperReportsNoForeignKeys)
{
    helper->beginLoadingForeignKeys({QStringLiteral("child")});
    // The load may still be running here. Its result must not reach the delegate, which outlives
    // the helper.
    helper.reset();
    MorrowTest::pumpEvents(std::chrono::milliseconds(200));
    EXPECT_EQ(delegate->foreignKeyReportCount(), 0);
}

TEST_F(SQLiteResultSetViewControllerHelperTest, DataTypesFollowTheStorageClassThenTheValue)
{
    auto set = std::make_shared<QBDatabaseResultSet>();
    // Codes 1 to 5 are SQLite's storage classes integer, float, text, blob and NULL.
    set->setColumnTypes({1, 2, 3, 4, 5, 0});
    helper->setResultSet(set);
    struct Case {
        qint64 column;
        QVariant value;
        qint64 expected;
    };
    // The first four columns go by their storage class, so text in column 0 still gives 10. For
    // columns 4 and 5 the value decides: 1.5 gives 11, 3 and true give 10, a string gives 2. Null
    // values, and indexes outside the six columns, give 1.
    const QList<Case> cases = {
        {0, QStringLiteral("text in an integer column"), 10},
        {1, 1, 11},
        {2, 1, 2},
        {3, QStringLiteral("x"), 1},
        {4, QVariant(), 1},
        {4, QBNull(), 1},
        {4, QStringLiteral("x"), 2},
        {4, 1.5, 11},
        {4, qint64(3), 10},
        {4, true, 10},
        {5, QDateTime::currentDateTimeUtc(), 3},
        {5, QByteArray("b"), 1},
        {6, QStringLiteral("beyond the types"), 1},
        {-1, QStringLiteral("x"), 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(helper->dataTypeForTableColumnIndex(c.column, c.value), c.expected) << "column " << c.column;
    // The column name is the index as text, so "2" means the third column.
    EXPECT_EQ(helper->dataTypeForTableColumn(QStringLiteral("2"), QVariant()), 2);
    set.reset();
    // Column 0 gave 10 above and falls back to 1 once the test has dropped the result set.
    EXPECT_EQ(helper->dataTypeForTableColumnIndex(0, 1), 1);
}

TEST_F(SQLiteResultSetViewControllerHelperTest, DeleteLoaderUsesTheLastComponentAsTable)
{
    const auto loader = helper->createQueryLoaderForDeleteFromTablePath(
        {QStringLiteral("main"), QStringLiteral("t")}, {QStringLiteral("id"), QStringLiteral("name")},
        {QVariantList{1, QStringLiteral("O'Brien")}, QVariantList{2, QBNull()}});
    ASSERT_TRUE(loader);
    QBError error;
    const std::optional<QString> text = loader->loadQuery(&error);
    ASSERT_TRUE(text);
    // A row's values pair up with the column names by position. A QBNull becomes IS NULL, and CRLF
    // stands between the statements but not after the last.
    EXPECT_EQ(*text, QStringLiteral("DELETE FROM t WHERE id = 1 AND name = 'O''Brien';\r\n"
                                    "DELETE FROM t WHERE id = 2 AND name IS NULL;"));
}

TEST_F(SQLiteResultSetViewControllerHelperTest, KeylessDeleteRemovesOneOfTwoIdenticalRows)
{
    const auto loader = helper->createQueryLoaderForDeleteFromTablePath(
        {QStringLiteral("k")}, {QStringLiteral("a"), QStringLiteral("b")}, {QVariantList{1, QStringLiteral("x")}});
    ASSERT_TRUE(loader);
    const std::optional<QString> text = loader->loadQuery();
    ASSERT_TRUE(text);
    // k has no key, so a plain condition on a and b would delete both (1, 'x') rows. The inner
    // SELECT picks the one with the lowest rowid.
    EXPECT_EQ(*text, QStringLiteral("DELETE FROM k WHERE rowid = (SELECT rowid FROM k WHERE a = 1 AND b = 'x' ORDER BY rowid LIMIT 1);"));
    QBError error;
    SQLiteTest::runScript(details, *text, &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    const auto rest = SQLiteTest::runScript(details, QStringLiteral("SELECT count(*) FROM k WHERE a = 1"), &error);
    ASSERT_FALSE(rest->resultSets().isEmpty());
    ASSERT_EQ(rest->resultSets().first()->rows().size(), 1);
    // One of the two rows with a = 1 is left.
    EXPECT_EQ(rest->resultSets().first()->rows().first()->objectAtIndex(0).toLongLong(), 1);
}
