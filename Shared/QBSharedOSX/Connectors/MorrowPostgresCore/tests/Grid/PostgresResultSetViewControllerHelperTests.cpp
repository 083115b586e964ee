// The result grid's helper: column kinds by server type, pick lists, cell
// texts, the row statements, and the keys it reports to the grid.
#include "Grid/PostgresResultSetViewControllerHelper.h"
#include "PostgresTestSupport.h"

#include "MorrowGridKeysRecorder.h"
#include "MorrowTestSupport.h"
#include <MorrowCore/Grid/QBEnumHelper.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/QueryLoaders/MorrowQueryLoader.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

namespace {

// No entry of the kinds table below has this id as a built-in type, so a column of it becomes an
// enumeration through setInternalEnumTypes alone.
constexpr qint64 moodTypeId = 90001;

// The details hand out the helper through their general factory method. The cast gives null if the
// factory makes a helper of another class, which is what the ASSERT_TRUE on the result looks for.
std::shared_ptr<PostgresResultSetViewControllerHelper>
gridHelperFor(const std::shared_ptr<PostgresDatabaseConnectionDetails>& dbc)
{
    return std::dynamic_pointer_cast<PostgresResultSetViewControllerHelper>(dbc->createResultSetViewControllerHelper());
}

// A set, because the delegate's keys are compared without regard to order. Where the order of the
// key columns matters, the tests compare internalPrimaryKeyNames() with a list instead.
QSet<QString> gridNames(std::initializer_list<const char*> names)
{
    QSet<QString> set;
    for (const char* name : names)
        set.insert(QString::fromUtf8(name));
    return set;
}

} // namespace

TEST(PostgresResultGridHelper, ColumnKindsComeFromTheServerTypes)
{
    const auto helper = gridHelperFor(PostgresTest::details());
    ASSERT_TRUE(helper);
    // Each entry is a display text followed by the stored value. They differ in case here, so a
    // mix-up of the two shows: the pick list must give "Happy" and the cell must get "happy".
    PostgresEnumTypeHelperDetails mood{QStringLiteral("mood"), moodTypeId,
                                       {{QStringLiteral("Sad"), QStringLiteral("sad")},
                                        {QStringLiteral("Happy"), QStringLiteral("happy")}}};
    helper->setInternalEnumTypes({mood});
    // Each pair is a column's server type id and the kind expected for it. The column index is the
    // position in this list. The enumeration has to stay last, since moodColumn below is taken as
    // size() - 1.
    const QList<std::pair<qint64, qint64>> kinds = {
        {16, 9},   {18, 2},    {19, 2},    {24, 2},   {25, 2},   {1043, 2}, {20, 10}, {21, 10}, {23, 10},
        {26, 10},  {114, 7},   {1009, 7},  {142, 6},  {1082, 4}, {1114, 4}, {1700, 11}, {17, 1},  {1184, 1},
        {3802, 1}, {701, 1},   {2950, 1},  {moodTypeId, 8}};
    QVariantList types;
    for (const auto& kind : kinds)
        types.append(kind.first);
    // The set has column types and no rows: the kind has to follow from the type alone, which is
    // also why the lookups below pass an empty value.
    auto set = std::make_shared<QBDatabaseResultSet>();
    set->setColumnTypes(types);
    helper->setResultSet(set);
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(helper->dataTypeForTableColumnIndex(i, QVariant()), kinds.at(i).second) << kinds.at(i).first;
        // The same answer is expected when the column is named by its index written as text, "0",
        // "1" and so on. The second argument is the same "x" for all columns and must not affect
        // the kind.
        EXPECT_EQ(helper->dataTypeForTableColumn(QString::number(i), QStringLiteral("x")), kinds.at(i).second);
    }
    // One past the last column gives the fallback kind 1, the same as a type without a kind of its
    // own, instead of reading beyond the list.
    EXPECT_EQ(helper->dataTypeForTableColumnIndex(kinds.size(), QVariant()), 1);

    // The enumeration: titles, the picked index's value, the editor model.
    const qint64 moodColumn = kinds.size() - 1;
    EXPECT_EQ(helper->popupTitlesAtIndex(moodColumn), (QStringList{QStringLiteral("Sad"), QStringLiteral("Happy")}));
    // On the enumeration column a number is a position in the pick list, so 1 becomes "happy". A
    // text is taken as the value itself and kept, and on column 0, which has no pick list, the
    // number 1 stays 1.
    EXPECT_EQ(helper->processSetObject(1, moodColumn), QVariant(QStringLiteral("happy")));
    EXPECT_EQ(helper->processSetObject(QStringLiteral("sad"), moodColumn), QVariant(QStringLiteral("sad")));
    EXPECT_EQ(helper->processSetObject(1, 0), QVariant(1));
    EXPECT_TRUE(helper->popupTitlesAtIndex(0).isEmpty());
    const auto editor = helper->enumDetailsForColumn(QString::number(moodColumn));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->enumTitle(), QStringLiteral("mood"));
    ASSERT_EQ(editor->entries().size(), 2);
    EXPECT_EQ(editor->entries().at(1).displayName(), QStringLiteral("Happy"));
    EXPECT_EQ(editor->entries().at(1).value(), QStringLiteral("happy"));
    // A column that is no enumeration still gets a model, one without entries, so the result can
    // be dereferenced here.
    EXPECT_TRUE(helper->enumDetailsForColumn(QStringLiteral("0"))->entries().isEmpty());
    // The kind is looked up in the current list at each call. With the list emptied, the same
    // column drops from 8 to 1 though the result set was not set again.
    helper->setInternalEnumTypes({});
    EXPECT_EQ(helper->dataTypeForTableColumnIndex(moodColumn, QVariant()), 1);
}

TEST(PostgresResultGridHelper, CellTexts)
{
    const auto helper = gridHelperFor(PostgresTest::details());
    auto set = std::make_shared<QBDatabaseResultSet>();
    // Three columns, 0 to 2. Column 3, used further down, lies outside them and must give no text
    // even for a real value.
    set->setColumnTypes({qint64(16), qint64(17), qint64(25)});
    helper->setResultSet(set);
    const auto cell = [&](const QVariant& value, qint64 column, bool forInsert, bool truncate) {
        return helper->stringValueForObject(value, column, forInsert, truncate);
    };
    EXPECT_EQ(cell(QStringLiteral("True"), 0, false, true), QStringLiteral("true"));
    EXPECT_EQ(cell(QStringLiteral("False"), 0, false, true), QStringLiteral("false"));
    EXPECT_EQ(cell(true, 0, false, true), QStringLiteral("true"));
    // Lower-casing belongs to display. With forInsert set, the text is handed on as it came.
    EXPECT_EQ(cell(QStringLiteral("True"), 0, true, true), QStringLiteral("True"));
    // Nulls give no text at all instead of an empty one, so a caller can tell a null cell from a
    // cell holding an empty text.
    EXPECT_EQ(cell(QBNull(), 0, false, true), std::nullopt);
    EXPECT_EQ(cell(QVariant(), 2, false, true), std::nullopt);
    EXPECT_EQ(cell(QStringLiteral("it's"), 2, false, true), QStringLiteral("it's"));
    EXPECT_EQ(cell(QStringLiteral("x"), 3, false, true), std::nullopt);

    // One byte more than the display limit of 1024. A byte takes two hex digits, so the cut text
    // is "0x" plus 2048 digits and then the dots. Exactly 1024 bytes fit and get no dots, and with
    // truncate off all 1025 are written.
    const QByteArray bytes(1025, '\xab');
    const QString full = QStringLiteral("0x") + QString::fromLatin1(bytes.toHex().toUpper());
    EXPECT_EQ(cell(bytes, 1, false, true), full.left(2 + 2048) + QStringLiteral("..."));
    EXPECT_EQ(cell(bytes, 1, false, false), full);
    EXPECT_EQ(cell(bytes.left(1024), 1, false, true), full.left(2 + 2048));
    // A row's cell renders as the value alone does.
    const auto row = QBDatabaseResultSetRow::rowWithArray({QStringLiteral("True")});
    EXPECT_EQ(helper->stringValueForRowArray(row, 0, true), QStringLiteral("true"));
}

TEST(PostgresResultGridHelper, RowStatements)
{
    const auto helper = gridHelperFor(PostgresTest::details());
    // Names are quoted where they need it: "Sales" and "Orders" have capitals, while orders stays
    // bare. The assignment and the condition are put in as passed, so the caller must have escaped
    // them. A path of one part gives a table without a schema.
    EXPECT_EQ(helper->updateQueryForTablePath({QStringLiteral("Sales"), QStringLiteral("Orders")}, QStringLiteral("a = 1"),
                                              QStringLiteral("id = 2")),
              QStringLiteral("UPDATE\r\n\t\"Sales\".\"Orders\"\r\nSET\r\n\ta = 1\r\nWHERE\r\n\tid = 2;"));
    EXPECT_EQ(helper->updateQueryForTablePath({QStringLiteral("orders")}, QStringLiteral("a = 1"), QStringLiteral("id = 2")),
              QStringLiteral("UPDATE\r\n\torders\r\nSET\r\n\ta = 1\r\nWHERE\r\n\tid = 2;"));
    // Values belong to the columns by position, and each row becomes its own DELETE. The null in
    // the second row has to turn into IS NULL, because note = NULL is never true in SQL and would
    // delete nothing.
    const auto loader = helper->createQueryLoaderForDeleteFromTablePath(
        {QStringLiteral("public"), QStringLiteral("orders")}, {QStringLiteral("id"), QStringLiteral("note")},
        {{qint64(1), QStringLiteral("it's")}, {qint64(2), QBNull()}});
    ASSERT_TRUE(loader);
    QBError error;
    EXPECT_EQ(loader->loadQuery(&error),
              QStringLiteral("DELETE FROM public.orders WHERE id = 1 AND note = 'it''s';\r\n"
                             "DELETE FROM public.orders WHERE id = 2 AND note IS NULL;"));
}

namespace {

// The scratch database is shared by the whole suite, while gtest builds a new fixture object for
// each test. Helper and delegate are therefore fresh and the report counts start at 0, but a table
// made in one test stays for the next.
class PostgresGridKeys : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Without a server address the database pointer stays null. SetUp has to run
        // MORROW_REQUIRE_SERVER before it asserts on that pointer.
        if (MorrowTest::serverAddress("MORROW_TEST_PG").isEmpty())
            return;
        database = std::make_unique<PostgresTest::ScratchDatabase>(QStringLiteral("morrow_gridkeys"));
        // The key is declared as (b, a), not in alphabetical order, so a helper that sorted the
        // names would be noticed. The foreign key names its columns in the matching order, pb to b
        // and pa to a.
        const QString error = database->exec(QStringLiteral(
            "CREATE TABLE pair (b text, a text, note text, PRIMARY KEY (b, a));"
            "CREATE TABLE keyless (x int); CREATE TABLE lonely (x int);"
            "CREATE TABLE child (id int PRIMARY KEY, pb text, pa text, "
            "CONSTRAINT child_pair FOREIGN KEY (pb, pa) REFERENCES pair (b, a));"));
        ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    }
    // Released here, because a static member would otherwise keep the database until the program's
    // own teardown.
    static void TearDownTestSuite() { database.reset(); }
    void SetUp() override
    {
        MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
        ASSERT_TRUE(database);
        helper = gridHelperFor(database->details());
        ASSERT_TRUE(helper);
        helper->setDelegate(delegate);
    }
    // The number of reports is the total since the delegate was made, not the increase: a second
    // load in the same test has to pass a higher number. After the total is reached, events run
    // for another 100 ms so that a surplus report would be counted.
    void loadKeys(const QStringList& path, int reports)
    {
        helper->beginLoadingPrimaryKeys(path);
        ASSERT_TRUE(MorrowTest::waitUntil([&] { return delegate->keyReportCount() == reports; }));
        MorrowTest::pumpEvents(std::chrono::milliseconds(100));
        EXPECT_EQ(delegate->keyReportCount(), reports);
    }

    static inline std::unique_ptr<PostgresTest::ScratchDatabase> database;
    std::shared_ptr<PostgresResultSetViewControllerHelper> helper;
    std::shared_ptr<MorrowGridKeysRecorder> delegate = std::make_shared<MorrowGridKeysRecorder>();
};

} // namespace

TEST_F(PostgresGridKeys, PrimaryKeysAreReportedOnTheMainThreadAndCached)
{
    loadKeys({QStringLiteral("pair")}, 1);
    // The path went in as one part and comes back with its schema in front.
    EXPECT_EQ(delegate->keyPath, (QStringList{QStringLiteral("public"), QStringLiteral("pair")}));
    EXPECT_EQ(delegate->keys, gridNames({"b", "a"}));
    EXPECT_TRUE(delegate->keysOnMainThread);
    EXPECT_EQ(helper->internalPrimaryKeyNames(), (QStringList{QStringLiteral("b"), QStringLiteral("a")}));

    // The cache answers the two-part path, reported as passed.
    auto again = gridHelperFor(database->details());
    again->setDelegate(delegate);
    // A deliberately wrong list. It is still there after the report, which shows that the answer
    // came from the cache and that no load filled in this helper's own names.
    again->setInternalPrimaryKeyNames({QStringLiteral("stale")});
    again->beginLoadingPrimaryKeys({QStringLiteral("public"), QStringLiteral("pair")});
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return delegate->keyReportCount() == 2; }));
    EXPECT_EQ(delegate->keys, gridNames({"b", "a"}));
    EXPECT_EQ(again->internalPrimaryKeyNames(), QStringList{QStringLiteral("stale")});

    loadKeys({QStringLiteral("public"), QStringLiteral("keyless")}, 3);
    EXPECT_TRUE(delegate->keys.isEmpty());
    EXPECT_EQ(delegate->keyPath, (QStringList{QStringLiteral("public"), QStringLiteral("keyless")}));

    // A very long statement asks nothing: the table is reported keyless.
    auto longStatement = gridHelperFor(database->details());
    longStatement->setDelegate(delegate);
    // The child table does have a primary key, id. The empty set reported below can therefore only
    // come from the length of the statement, 5001 characters.
    longStatement->setExecutedQuery(QString(5001, u' '));
    longStatement->beginLoadingPrimaryKeys({QStringLiteral("public"), QStringLiteral("child")});
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return delegate->keyReportCount() == 4; }));
    EXPECT_TRUE(delegate->keys.isEmpty());

    // An empty path names no table, and the load answers false instead of asking the server.
    EXPECT_FALSE(helper->loadPrimaryKeys({}));
}

TEST_F(PostgresGridKeys, AFailedKeyQueryIsNotCached)
{
    const QStringList path{QStringLiteral("public"), QStringLiteral("late")};
    // The table does not exist yet, so the direct load fails. The background load of the same path
    // must then stay silent: the 300 ms give a wrong report time to arrive.
    EXPECT_FALSE(helper->loadPrimaryKeys(path));
    helper->beginLoadingPrimaryKeys(path);
    MorrowTest::pumpEvents(std::chrono::milliseconds(300));
    EXPECT_EQ(delegate->keyReportCount(), 0);

    ASSERT_EQ(database->exec(QStringLiteral("CREATE TABLE late (id int PRIMARY KEY)")), QString());
    // Same helper and same path as the failed load. Had the failure been stored as "no keys", this
    // load would report an empty set.
    loadKeys(path, 1);
    EXPECT_EQ(delegate->keys, gridNames({"id"}));
}

TEST_F(PostgresGridKeys, ForeignKeys)
{
    helper->doLoadForeignKeys({QStringLiteral("public"), QStringLiteral("child")});
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return delegate->foreignKeyReportCount() == 1; }));
    ASSERT_EQ(delegate->foreignKeys.size(), 1);
    const auto key = delegate->foreignKeys.first();
    EXPECT_EQ(key->parentTablePath(), (QStringList{QStringLiteral("public"), QStringLiteral("child")}));
    EXPECT_EQ(key->targetTablePath(), (QStringList{QStringLiteral("public"), QStringLiteral("pair")}));
    ASSERT_EQ(key->columnMapping().size(), 2);
    // The pairs keep the order of the constraint, and each local column stands beside the one it
    // refers to: (pb, b), then (pa, a).
    EXPECT_EQ(key->columnMapping().at(0)->localColumn(), QStringLiteral("pb"));
    EXPECT_EQ(key->columnMapping().at(0)->targetColumn(), QStringLiteral("b"));
    EXPECT_EQ(key->columnMapping().at(1)->localColumn(), QStringLiteral("pa"));

    // No keys: nothing heard, then the cached empty list is.
    const QStringList lonely{QStringLiteral("public"), QStringLiteral("lonely")};
    helper->doLoadForeignKeys(lonely);
    // This wait has two uses: it would catch a report that should not come, and it gives the first
    // load time to fill the cache the second call reads.
    MorrowTest::pumpEvents(std::chrono::milliseconds(100));
    EXPECT_EQ(delegate->foreignKeyReportCount(), 1);
    helper->doLoadForeignKeys(lonely);
    ASSERT_TRUE(MorrowTest::waitUntil([&] { return delegate->foreignKeyReportCount() == 2; }));
    EXPECT_TRUE(delegate->foreignKeys.isEmpty());
}
