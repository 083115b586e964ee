/*
 * Runs the SQLite client against real database files, through the pool and directly. The tests
 * build a database in a temporary folder, run a script or a block on it, and check the result
 * sets, messages, errors and stored rows. They cover opening and missing files, row counts, how
 * values keep their type, error ranges, statement splitting, change notifications and connection
 * settings. Preferences and the CSV allow list are shared by the whole process, so a test that
 * changes them puts them back.
 */
#include "SQLiteTestSupport.h"
#include "SQLiteKeptIndexFiles.h"

#include "CSV/CSVFileAllowList.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include "Client/SQLiteClient.h"
#include "Files/SQLiteRelatedItemPresenter.h"
#include "Notifications/SQLiteChangeNotificationObject.h"
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/Highlighting/MorrowHighlightErrorHelper.h>
#include "Notifications/SQLiteChangeNotification.h"
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Platform/QBNull.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/QBCoreConstants.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSet.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetRow.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include "Wrapper/SQLiteDatabase.h"

#include "MorrowTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

#include <gtest/gtest.h>

using namespace SQLiteTest;

namespace {

// Gives a null string when the result set has no messages, so comparing with an expected message
// fails without indexing an empty list.
QString lastMessage(const QBDatabaseResultSetPtr& set)
{
    const auto messages = set->messages();
    return messages.isEmpty() ? QString() : messages.last().string();
}

// Runs the work on a client of the details through the pool.
void withClient(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc,
                const std::function<void(SQLiteClient& client, QBError* error)>& work, QBError* error = nullptr)
{
    // The pool writes to a local error, so callers may leave out the error pointer.
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // The cast is unchecked; it relies on SQLite details leading the pool to a
            // SQLiteClient.
            work(static_cast<SQLiteClient&>(*client), blockError);
        },
        QStringLiteral("SQLiteClientTests:withClient"), dbc, &runError);
    if (error)
        *error = runError;
}

// A statement of a script and the message its result set ends with.
struct CompletionCase {
    const char* statement;
    const char* message;
};

// Runs the statements as one script on the file; each result set ends with its message.
void expectCompletionMessages(const QString& path, const std::vector<CompletionCase>& cases)
{
    // Each statement brings its own semicolon, and joining with line breaks keeps them apart for
    // the splitter.
    QStringList script;
    for (const CompletionCase& c : cases)
        script.append(QString::fromUtf8(c.statement));
    QBError error;
    const auto holder = runScript(detailsFor(path), script.join(u'\n'), &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    const auto sets = holder->resultSets();
    // Result sets and cases are paired by index, so the counts must match first. A failed ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_EQ(size_t(sets.size()), cases.size());
    for (qsizetype i = 0; i < sets.size(); ++i) {
        EXPECT_EQ(lastMessage(sets[i]), QString::fromUtf8(cases[size_t(i)].message)) << cases[size_t(i)].statement;
        EXPECT_TRUE(sets[i]->finished());
    }
}

class SQLiteClientTest : public ::testing::Test {
protected:
    // Created anew for each test and removed with its contents, so tests can reuse file names.
    QTemporaryDir folder;
};

} // namespace

TEST_F(SQLiteClientTest, MissingFileIsRefusedAndNeverCreated)
{
    const QString path = folder.filePath(QStringLiteral("missing.db"));
    const auto client = SQLiteClient::make(detailsFor(path));
    QBError error;
    // Asked directly first, then through the pool below, because both ways of opening must refuse
    // the file.
    EXPECT_FALSE(client->connect(&error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("File does not exist."));
    EXPECT_EQ(error.code(), 0);

    QBError runError;
    runScript(detailsFor(path), QStringLiteral("SELECT 1"), &runError);
    EXPECT_EQ(runError.localizedDescription(), QStringLiteral("File does not exist."));
    // SQLite creates a missing file on open unless told otherwise, so the error text alone would
    // not show that nothing was written.
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(SQLiteClientTest, VanishedFileIsNotRecreatedEmpty)
{
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE t(a)")});
    const auto dbc = detailsFor(path);
    const auto client = SQLiteClient::make(dbc);
    // The client is already connected when the file goes away, so the check has to happen again
    // before each block and not just on connecting.
    ASSERT_TRUE(client->connect());
    QFile::remove(path);
    bool ran = false;
    QBError error;
    client->performQueryBlock([&](const std::shared_ptr<MorrowDatabaseClient>&, QBError*) { ran = true; }, &error);
    // The block must not run at all: its statements would act on a database the user can no longer
    // find on disk.
    EXPECT_FALSE(ran);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("File does not exist."));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(SQLiteClientTest, CreateIfMissingMakesTheDatabase)
{
    const QString path = folder.filePath(QStringLiteral("new.db"));
    const auto dbc = detailsFor(path);
    // Creating a file has to be requested on the details; without this flag the same script ends
    // with "File does not exist."
    dbc->setCreateIfMissing(true);
    QBError error;
    runScript(dbc, QStringLiteral("CREATE TABLE t(a)"), &error);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(SQLiteClientTest, MemoryDatabaseTouchesNoDisk)
{
    const QDir before = QDir::current();
    // A name wrongly taken for a relative path would leave a file called ":memory:" in the current
    // folder, so the listing is compared before and after, hidden entries included.
    const QStringList entries = before.entryList(QDir::AllEntries | QDir::Hidden);
    const auto dbc = SQLiteDatabaseConnectionDetails::make(QUrl::fromLocalFile(QStringLiteral(":memory:")), QUrl());
    const auto client = SQLiteClient::make(dbc);
    QBError error;
    EXPECT_TRUE(client->connect(&error));
    const auto holder = runScript(dbc, QStringLiteral("CREATE TABLE t(a); INSERT INTO t VALUES (1); SELECT a FROM t"),
                                  &error);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // The script has three statements and each yields a result set, so the rows of the SELECT are
    // at index 2.
    ASSERT_EQ(holder->resultSets().size(), 3);
    EXPECT_EQ(holder->resultSets().at(2)->numberOfRows(), 1u);
    EXPECT_EQ(before.entryList(QDir::AllEntries | QDir::Hidden), entries);
    EXPECT_TRUE(SQLiteRelatedItemPresenter::presentersForURL(QUrl::fromLocalFile(QStringLiteral(":memory:"))).isEmpty());
}

TEST_F(SQLiteClientTest, SuccessMessagesCountRowsAndChanges)
{
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE t(a)"),
                                               QStringLiteral("INSERT INTO t VALUES (1), (2), (3), (4)")});
    // A SELECT without rows reports no changed rows, as SQLite counts none.
    expectCompletionMessages(path, {
        {"SELECT 1;", "Statement completed successfully. (1 result)."},
        {"SELECT a FROM t WHERE a > 10;", "Statement completed successfully. (0 rows affected)."},
        {"UPDATE t SET a = a WHERE a = 1;", "Statement completed successfully. (1 row affected)."},
        {"UPDATE t SET a = a WHERE a > 1;", "Statement completed successfully. (3 rows affected)."},
        {"SELECT a FROM t;", "Statement completed successfully. (4 results)."},
    });
    QBError error;
    const auto holder = runScript(detailsFor(path), QStringLiteral("SELECT 1"), &error);
    ASSERT_EQ(holder->resultSets().size(), 1);
    // An integer result arrives as a 64-bit integer, even for a small value.
    EXPECT_EQ(holder->resultSets().first()->dataRowForIndex(0)->objectAtIndex(0), QVariant(qint64(1)));
}

// The rows a statement wrote itself, as SQLite's shell counts them: not the
// rows a full-text or R*Tree table keeps in tables of its own, and through a
// view the rows its INSTEAD OF trigger ran for (which SQLite counts as none).
TEST_F(SQLiteClientTest, RowsAffectedAreTheStatementsOwnRows)
{
    const QString path = folder.filePath(QStringLiteral("app.sqlite"));
    // Taken as a copy, since its schema is replaced below and the shared list must stay as it is.
    SQLiteKeptIndexFiles::Kind kind = SQLiteKeptIndexFiles::kinds().first();
    const std::string schema = std::string(kind.schema)
                               + "CREATE VIRTUAL TABLE places USING rtree(id, minx, maxx);"
                                 "INSERT INTO places VALUES (1, 0, 1), (2, 5, 6);"
                                 "CREATE TABLE contacts (id INTEGER PRIMARY KEY, first TEXT, last TEXT);"
                                 "INSERT INTO contacts VALUES (1, 'Ada', 'Lovelace'), (2, 'Alan', 'Turing');"
                                 "CREATE VIEW people AS SELECT id, first || ' ' || last AS name, first FROM contacts;"
                                 "CREATE TRIGGER people_u INSTEAD OF UPDATE ON people BEGIN "
                                 "UPDATE contacts SET first = new.first WHERE id = old.id; END;";
    // The pointer is valid only while the local string lives and is unchanged, so the string is
    // declared in the test body and not built inline.
    kind.schema = schema.c_str();
    ASSERT_EQ(SQLiteKeptIndexFiles::make(path, kind), QString());
    // Both rows of the view match the update without a WHERE, so its trigger runs twice and the
    // message says 2. No row has an id above 100, so there the trigger does not run and the count
    // is 0.
    expectCompletionMessages(path, {
        {"UPDATE places SET minx = 0.5 WHERE id = 1;", "Statement completed successfully. (1 row affected)."},
        {"INSERT INTO items VALUES (2, 'kiwi', 5);", "Statement completed successfully. (1 row affected)."},
        {"UPDATE people SET first = 'Augusta' WHERE id = 1;", "Statement completed successfully. (1 row affected)."},
        {"UPDATE people SET first = first;", "Statement completed successfully. (2 rows affected)."},
        {"UPDATE people SET first = first WHERE id > 100;", "Statement completed successfully. (0 rows affected)."},
        {"CREATE TABLE later (a);", "Statement completed successfully. (0 rows affected)."},
    });
    // The count alone would not prove that the trigger wrote, so the table behind the view is read
    // too.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT first FROM contacts WHERE id = 1")), QStringList{QStringLiteral("Augusta")});
    // Shows that the row added by the script can also be found with the query supplied by the
    // kind.
    EXPECT_EQ(rows(path, QString::fromUtf8(kind.findsKiwi)), QStringList{QStringLiteral("2")});
}

TEST_F(SQLiteClientTest, RowsArriveInBatchesOfOneThenHundreds)
{
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE t(a)"),
                                               QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                                                              "FROM n WHERE x < 250) INSERT INTO t SELECT x FROM n")});
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    QList<quint64> batches;
    // Rows reported by earlier calls. Subtracting it from the running total gives the size of each
    // batch.
    quint64 seen = 0;
    withClient(detailsFor(path), [&](SQLiteClient& client, QBError* error) {
        // The range covers the 15 characters of the statement.
        const auto statement = QBQueryDetails::detailsWithQuery(QStringLiteral("SELECT a FROM t"), 0, QBRange{0, 15});
        client.executeQueryDetails({statement}, holder,
                                   {nullptr,
                                    [&] {
                                        batches.append(holder->totalResultCount() - seen);
                                        seen = holder->totalResultCount();
                                    },
                                    nullptr},
                                   error);
    });
    // The first row comes alone, so something can be shown at once; the rest follows in hundreds:
    // 1 + 100 + 100 + 49 = 250.
    EXPECT_EQ(batches, (QList<quint64>{1, 100, 100, 49}));
    ASSERT_EQ(holder->resultSets().size(), 1);
    EXPECT_EQ(holder->resultSets().first()->numberOfRows(), 250u);
    EXPECT_EQ(holder->resultSets().first()->columnTypes(), (QVariantList{1}));
}

TEST_F(SQLiteClientTest, ValuesKeepTheirStorageClass)
{
    const QByteArray uuidBytes = QByteArray::fromHex("123e4567e89b42d3a456426614174000");
    // The columns have no declared type, so SQLite applies no conversion and each value keeps the
    // storage class of its literal.
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE v(i, f, t, u, b, n, e, g)"),
                                               QStringLiteral("INSERT INTO v VALUES (9007199254740993, 0.1, 'plain', "
                                                              "'naïve ✓', X'00ff10', NULL, '', X'%1')")
                                                   .arg(QString::fromLatin1(uuidBytes.toHex()))});
    QBError error;
    const auto holder = runScript(detailsFor(path), QStringLiteral("SELECT * FROM v"), &error);
    ASSERT_TRUE(error.isNull());
    const auto row = holder->resultSets().first()->dataRowForIndex(0);
    // This number is 2^53 + 1, which a double cannot hold, so a detour through floating point
    // would change it.
    EXPECT_EQ(row->objectAtIndex(0), QVariant(qint64(9007199254740993LL)));
    EXPECT_EQ(row->objectAtIndex(1), QVariant(0.1));
    EXPECT_EQ(row->objectAtIndex(2), QVariant(QStringLiteral("plain")));
    EXPECT_EQ(row->objectAtIndex(3), QVariant(QStringLiteral("naïve ✓")));
    EXPECT_EQ(row->objectAtIndex(4), QVariant(QByteArray::fromHex("00ff10")));
    // SQL NULL has a marker value of its own, which sets it apart from the empty string in the
    // next column.
    EXPECT_TRUE(isQBNull(row->objectAtIndex(5)));
    EXPECT_EQ(row->objectAtIndex(6), QVariant(QString(QLatin1String(""))));
    // BLOBs stay bytes, even when they look like a UUID.
    EXPECT_EQ(row->objectAtIndex(7), QVariant(uuidBytes));
    // The numbers are SQLite's type codes: 1 integer, 2 float, 3 text, 4 BLOB, 5 NULL. They
    // describe the eight columns in order.
    EXPECT_EQ(holder->resultSets().first()->columnTypes(), (QVariantList{1, 2, 3, 3, 4, 5, 3, 4}));
}

TEST_F(SQLiteClientTest, TextOfAUtf16DatabaseReadsAsText)
{
    const QString path = makeDatabase(folder, {QStringLiteral("PRAGMA encoding = 'UTF-16le'"),
                                               QStringLiteral("CREATE TABLE v(t, u, i)"),
                                               QStringLiteral("INSERT INTO v VALUES ('plain', 'naïve ✓', 7)")});
    QBError error;
    const auto holder = runScript(detailsFor(path), QStringLiteral("SELECT * FROM v"), &error);
    ASSERT_TRUE(error.isNull());
    const auto row = holder->resultSets().first()->dataRowForIndex(0);
    EXPECT_EQ(row->objectAtIndex(0), QVariant(QStringLiteral("plain")));
    // The non-ASCII characters show that the text was converted; reading its UTF-16 bytes as UTF-8
    // would garble it.
    EXPECT_EQ(row->objectAtIndex(1), QVariant(QStringLiteral("naïve ✓")));
    EXPECT_EQ(row->objectAtIndex(2), QVariant(qint64(7)));
}

TEST_F(SQLiteClientTest, LongAndEmptyValuesKeepTheirTypes)
{
    // CAST from a BLOB to TEXT keeps the bytes as they are, which is how the last column gets text
    // that is not valid UTF-8.
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE v(t, u, b, e, x)"),
                                               QStringLiteral("INSERT INTO v VALUES ('a text longer than eight bytes', "
                                                              "'naïve text, also long ✓', X'000102030405060708090a', "
                                                              "X'', CAST(X'68e9' AS TEXT))")});
    QBError error;
    const auto holder = runScript(detailsFor(path), QStringLiteral("SELECT * FROM v"), &error);
    ASSERT_TRUE(error.isNull());
    const auto row = holder->resultSets().first()->dataRowForIndex(0);
    EXPECT_EQ(row->objectAtIndex(0), QVariant(QStringLiteral("a text longer than eight bytes")));
    EXPECT_EQ(row->objectAtIndex(1), QVariant(QStringLiteral("naïve text, also long ✓")));
    EXPECT_EQ(row->objectAtIndex(2), QVariant(QByteArray::fromHex("000102030405060708090a")));
    // An empty BLOB reads as SQLite gives it: no bytes at all.
    EXPECT_EQ(row->objectAtIndex(3).typeId(), QMetaType::QByteArray);
    EXPECT_TRUE(row->objectAtIndex(3).toByteArray().isNull());
    // Text that is not UTF-8 stays its bytes: no guess at another encoding.
    EXPECT_EQ(row->objectAtIndex(4), QVariant(QByteArrayLiteral("h\xe9")));
}

// TEXT is read as text whatever its bytes look like, by the fill of a query
// tab and by a single cursor alike.
TEST_F(SQLiteClientTest, TextValuesAreNeverReadAsUuidsOrGuessedEncodings)
{
    // Pairs an SQL literal with the value expected for it: a string when the bytes are valid
    // UTF-8, otherwise the unchanged bytes.
    struct Case {
        const char* name;
        QString literal;
        QVariant expected;
    };
    const QList<Case> cases = {
        // Sixteen UTF-8 bytes whose version and variant bits happen to fit a UUID.
        {"16-byte UTF-8 text", QStringLiteral("'Hotel Méridien.'"), QStringLiteral("Hotel Méridien.")},
        {"UUID text", QStringLiteral("'123E4567-E89B-42D3-A456-426614174000'"),
         QStringLiteral("123E4567-E89B-42D3-A456-426614174000")},
        {"16 UUID bytes stored as TEXT", QStringLiteral("CAST(X'123e4567e89b42d3a456426614174000' AS TEXT)"),
         QByteArray::fromHex("123e4567e89b42d3a456426614174000")},
        // The ASCII check reads eight bytes at a time: a first non-ASCII byte
        // in the second eight and in the bytes after the last whole eight.
        {"UTF-8 after eight bytes", QStringLiteral("'Grand Hotel Méridien'"), QStringLiteral("Grand Hotel Méridien")},
        {"UTF-8 in the tail", QStringLiteral("'Hotel Mar é'"), QStringLiteral("Hotel Mar é")},
        {"Latin-1 bytes", QStringLiteral("CAST(X'4dc3a9726964e9' AS TEXT)"), QByteArrayLiteral("M\xc3\xa9rid\xe9")},
        {"Latin-1 byte after eight", QStringLiteral("CAST(X'486f74656c204d61e9' AS TEXT)"), QByteArrayLiteral("Hotel Ma\xe9")},
        {"encoded surrogate", QStringLiteral("CAST(X'eda080' AS TEXT)"), QByteArrayLiteral("\xed\xa0\x80")},
        {"overlong slash", QStringLiteral("CAST(X'c0af' AS TEXT)"), QByteArrayLiteral("\xc0\xaf")},
    };
    QStringList literals;
    for (const Case& test : cases)
        literals.append(test.literal);
    // All literals go into one row, so column i belongs to case i in both readings below.
    const QString select = QStringLiteral("SELECT ") + literals.join(QStringLiteral(", "));
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE v(x)")});

    QBError error;
    const auto holder = runScript(detailsFor(path), select, &error);
    ASSERT_TRUE(error.isNull());
    const auto filled = holder->resultSets().first()->dataRowForIndex(0);
    withClient(detailsFor(path), [&](SQLiteClient& client, QBError* blockError) {
        const auto cursor = client.executeQuery(select, blockError);
        // Without a row there is nothing to compare. A failed ASSERT leaves only this lambda.
        ASSERT_TRUE(cursor && cursor->next());
        for (qsizetype i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(cases[i].name);
            // The filled result set and the live cursor are compared with the same expectation, so
            // a difference between the two ways of reading shows up by case name.
            EXPECT_EQ(filled->objectAtIndex(i), cases[i].expected);
            EXPECT_EQ(cursor->objectForColumnIndex(quint64(i)), cases[i].expected);
        }
    });
}

TEST(SQLiteClientValues, UuidAndTextRecognition)
{
    const QByteArray v4 = QByteArray::fromHex("123e4567e89b42d3a456426614174000");
    // The upper half of byte 6 holds the version, here 42 for version 4, and byte 8 is A4, whose
    // top bits 10 mark the standard variant. Both must fit before bytes count as a UUID.
    EXPECT_EQ(SQLiteClient::uuidStringFromData(v4), QStringLiteral("123E4567-E89B-42D3-A456-426614174000"));
    QByteArray v6 = v4;
    // Changes only the version, from 4 to 6, so the refusal depends on that half byte alone.
    v6[6] = char(0x62);
    EXPECT_TRUE(SQLiteClient::uuidStringFromData(v6).isEmpty());
    QByteArray v0 = v4;
    v0[6] = char(0x02);
    EXPECT_TRUE(SQLiteClient::uuidStringFromData(v0).isEmpty());
    // Plain text can match by chance: byte 6 is G, hex 47, which reads as version 4. Byte 8 is I,
    // hex 49, whose top bits are 01, so the variant check turns it down.
    EXPECT_TRUE(SQLiteClient::uuidStringFromData(QByteArrayLiteral("ABCDEFGHIJKLMNOP")).isEmpty());

    EXPECT_EQ(SQLiteClient::UTF8StringIfValid(QByteArrayLiteral("h\xc3\xa9")), QStringLiteral("hé"));
    // E9 would begin a three-byte UTF-8 sequence, but the data ends there, so no string is
    // returned.
    EXPECT_FALSE(SQLiteClient::UTF8StringIfValid(QByteArrayLiteral("h\xe9")).has_value());
    EXPECT_FALSE(SQLiteClient::UTF8StringIfValid(QByteArray()).has_value());
}

TEST_F(SQLiteClientTest, ErrorRangesPointAtTheNamedWord)
{
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE t(a)")});
    // A case without a range expects the error to point nowhere, which differs from pointing at an
    // empty range.
    struct Case {
        QString script;
        QString message;
        std::optional<QBRange> range;
    };
    // Ranges count from the start of the whole script: "SELECT 1;\n" takes 10 characters and the
    // name starts 7 into the second statement, which gives 17. A name that occurs twice gets no
    // range, since the message does not tell which one is meant, and "incomplete input" names no
    // word to look for.
    const QList<Case> cases = {
        {QStringLiteral("SELECT nosuch FROM t"), QStringLiteral("no such column: nosuch"), QBRange{7, 6}},
        {QStringLiteral("SELECT 1;\nSELECT nosuch FROM t"), QStringLiteral("no such column: nosuch"), QBRange{17, 6}},
        {QStringLiteral("SELECT a FROM nosuch"), QStringLiteral("no such table: nosuch"), QBRange{14, 6}},
        {QStringLiteral("SELECT nosuch, nosuch FROM t"), QStringLiteral("no such column: nosuch"), std::nullopt},
        {QStringLiteral("SELECT a FROM t WHERE"), QStringLiteral("incomplete input"), std::nullopt},
        {QStringLiteral("SELEC a FROM t"), QStringLiteral("near \"SELEC\": syntax error"), QBRange{0, 5}},
    };
    for (const Case& c : cases) {
        QBError error;
        runScript(detailsFor(path), c.script, &error);
        SCOPED_TRACE(c.script.toStdString());
        EXPECT_EQ(error.localizedDescription(), c.message);
        // Row statements fail with the client's own errors, updates with the wrapper's.
        EXPECT_EQ(error.domain(), c.script.startsWith(QStringLiteral("SELECT ")) ? QBApplicationIdentifier
                                                                                  : SQLiteDatabase::errorDomain);
        const auto ranges = MorrowQueryErrorRanges(error).value_or(QList<QBRange>());
        if (c.range) {
            ASSERT_EQ(ranges.size(), 1);
            EXPECT_EQ(ranges.first().location, c.range->location);
            EXPECT_EQ(ranges.first().length, c.range->length);
        } else {
            EXPECT_TRUE(ranges.isEmpty());
        }
    }
}

TEST_F(SQLiteClientTest, FailingStatementStopsTheListAndOneNotificationFollows)
{
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE t(a)")});
    const auto dbc = detailsFor(path);
    // Counted in the observer and read after the wait, to tell one notification for the whole list
    // from one for each statement.
    int notifications = 0;
    QBNotificationObservation observation(
        QBNotificationCenter::defaultCenter(),
        QBNotificationCenter::defaultCenter().addObserver(SQLiteChangeNotification::notificationName(),
                                                          [&](const QBNotification& note) {
                                                              const auto object = note.object.value<SQLiteChangeNotificationObjectPointer>();
                                                              // The notification center is shared, so changes
                                                              // reported for other connections must not count.
                                                              if (object && object->connectionId() == dbc->connectionId())
                                                                  ++notifications;
                                                          }));
    auto splitter = dbc->createQuerySplitter(true);
    splitter->setQueryToSplit(
        QStringLiteral("INSERT INTO t VALUES (1); INSERT INTO nosuch VALUES (2); INSERT INTO t VALUES (3);"));
    const auto statements = splitter->splitQueries();
    ASSERT_EQ(statements.size(), 3);
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    QBError error;
    withClient(dbc, [&](SQLiteClient& client, QBError* blockError) {
        client.executeQueryDetails(statements, holder, {}, blockError);
    }, &error);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("no such table: nosuch"));
    EXPECT_TRUE(statements[0]->hasQueryExecutedSuccessfully());
    EXPECT_FALSE(statements[1]->hasQueryExecutedSuccessfully());
    // The third statement is valid by itself; it is unexecuted only because the list stopped at
    // the second.
    EXPECT_FALSE(statements[2]->hasQueryExecutedSuccessfully());
    // The failed statement has a result set as well, the one that was never started has none.
    EXPECT_EQ(holder->resultSets().size(), 2);

    const auto check = runScript(dbc, QStringLiteral("SELECT a FROM t"));
    ASSERT_EQ(check->resultSets().first()->numberOfRows(), 1u);
    // The first insert stays in the file: a failure later in the list does not roll back what ran
    // before.
    EXPECT_EQ(check->resultSets().first()->dataRowForIndex(0)->objectAtIndex(0), QVariant(qint64(1)));

    // The notification arrives through the event loop, so the test waits for it. The extra half
    // second after that gives a wrong second one time to arrive before the count is compared.
    EXPECT_TRUE(MorrowTest::waitUntil([&] { return notifications > 0; }, std::chrono::seconds(20)));
    MorrowTest::pumpEvents(std::chrono::milliseconds(500));
    EXPECT_EQ(notifications, 1);
}

// "BEGIN;" starts a transaction as sqlite3 reads it: each statement after
// it runs on its own, and only a trigger's body is one statement.
TEST_F(SQLiteClientTest, BeginStartsATransactionAndATriggersBodyStaysWhole)
{
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE t(a)"), QStringLiteral("CREATE TABLE log(a)")});
    QBError error;
    const auto holder = runScript(detailsFor(path), QStringLiteral("BEGIN;\n"
                                                                   "INSERT INTO t VALUES (1);\n"
                                                                   "INSERT INTO t VALUES (2);\n"
                                                                   "ROLLBACK;\n"
                                                                   "BEGIN IMMEDIATE TRANSACTION;\n"
                                                                   "INSERT INTO t VALUES (3);\n"
                                                                   "COMMIT;\n"
                                                                   "CREATE TRIGGER g AFTER INSERT ON t BEGIN\n"
                                                                   "  INSERT INTO log SELECT CASE WHEN new.a > 3 THEN new.a END;\n"
                                                                   "  INSERT INTO log VALUES (0);\nEND;\n"
                                                                   "INSERT INTO t VALUES (4);"),
                                  &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // Two transactions give 4 + 3 statements, and the trigger and the final insert make 9. Cutting
    // the trigger at its inner semicolons, or at the END of its CASE, would change the count.
    EXPECT_EQ(holder->resultSets().size(), 9);
    // Rows 1 and 2 went with the ROLLBACK, row 3 was committed, and row 4 was added after the
    // trigger.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT a FROM t ORDER BY a")), (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
    // Only the insert of 4 fires the trigger, as 3 was stored before it existed. The CASE yields 4
    // because 4 > 3, and the second statement of the body adds 0.
    EXPECT_EQ(rows(path, QStringLiteral("SELECT a FROM log ORDER BY a")), (QStringList{QStringLiteral("0"), QStringLiteral("4")}));
}

TEST_F(SQLiteClientTest, CommentOnlyStatementRunsNothing)
{
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE t(a)")});
    const auto dbc = detailsFor(path);
    auto holder = std::make_shared<QBDatabaseResultSetHelper>();
    withClient(dbc, [&](SQLiteClient& client, QBError* error) {
        // The statements are passed ready-made, without the splitter. The comment takes 15
        // characters and a line break, so the second statement begins at 16.
        client.executeQueryDetails({QBQueryDetails::detailsWithQuery(QStringLiteral("-- nothing here"), 0, QBRange{0, 15}),
                                    QBQueryDetails::detailsWithQuery(QStringLiteral("SELECT 2"), 1, QBRange{16, 8})},
                                   holder, {}, error);
    });
    const auto sets = holder->resultSets();
    // The comment still takes up a result set, which keeps result sets and statements in step, but
    // it gets no message and is not marked as finished.
    ASSERT_EQ(sets.size(), 2);
    EXPECT_TRUE(sets[0]->messages().isEmpty());
    EXPECT_FALSE(sets[0]->finished());
    EXPECT_EQ(lastMessage(sets[1]), QStringLiteral("Statement completed successfully. (1 result)."));
}

TEST_F(SQLiteClientTest, LastInsertedRowAndSingleCursor)
{
    // The space in the name means it must be quoted in SQL, while getLastInsertedRowForTable takes
    // it without quotes.
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE \"my table\"(a, b)")});
    withClient(detailsFor(path), [&](SQLiteClient& client, QBError* error) {
        // The table is empty at this point, so there is no row to return.
        EXPECT_FALSE(client.getLastInsertedRowForTable({QStringLiteral("my table")}, error).has_value());
        // Parameter names are given without the colon used in the SQL. The value x'y is bound and
        // not pasted in, so its quote needs no escaping.
        EXPECT_TRUE(client.executeNonQuery(QStringLiteral("INSERT INTO \"my table\" VALUES (:a, :b)"),
                                           {{QStringLiteral("a"), 7}, {QStringLiteral("b"), QStringLiteral("x'y")}},
                                           error));
        const auto row = client.getLastInsertedRowForTable({QStringLiteral("my table")}, error);
        ASSERT_TRUE(row.has_value());
        EXPECT_EQ(row->value(QStringLiteral("a")), QVariant(qint64(7)));
        EXPECT_EQ(row->value(QStringLiteral("b")), QVariant(QStringLiteral("x'y")));

        const auto cursor = client.executeQuery(QStringLiteral("UPDATE \"my table\" SET a = 8"), error);
        ASSERT_TRUE(cursor);
        // An UPDATE returns a cursor without rows; its effect shows in the number of affected
        // rows.
        EXPECT_FALSE(cursor->next());
        EXPECT_EQ(cursor->numberOfAffectedRows(), 1);
        QBError queryError;
        // A statement that cannot be prepared gives no cursor, and the reason is in the error.
        EXPECT_FALSE(client.executeQuery(QStringLiteral("SELECT nosuch FROM \"my table\""), &queryError));
        EXPECT_FALSE(queryError.isNull());
    });
}

TEST_F(SQLiteClientTest, ReadWriteDatabasesOfferCsvTables)
{
    const QString csvPath = folder.filePath(QStringLiteral("people.csv"));
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
    csv.write("id;name\n1;x\n");
    // Closing writes out the buffered text, so the script below finds the complete file.
    csv.close();
    // Only this one file is granted, since the client's CSV module obeys the shared allow list.
    CSVFileAllowList::sharedInstance().allowFile(csvPath);

    const QString path = makeDatabase(folder, {});
    QBError error;
    const auto holder = runScript(detailsFor(path),
                                  QStringLiteral("CREATE VIRTUAL TABLE people USING CSVFILE('%1', 'UTF-8', ';');\n"
                                                 "SELECT name FROM people;")
                                      .arg(csvPath),
                                  &error);
    // Revoked before the assertions, because a failed ASSERT leaves the test and would keep the
    // grant in the shared list.
    CSVFileAllowList::sharedInstance().revokeFile(csvPath);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    const auto sets = holder->resultSets();
    ASSERT_EQ(sets.size(), 2);
    EXPECT_EQ(sets[1]->dataRowForIndex(0)->objectAtIndex(0), QVariant(QStringLiteral("x")));
}

TEST_F(SQLiteClientTest, SqlLoadExtensionStaysOff)
{
    const QString path = makeDatabase(folder, {});
    QBError error;
    // The quote in the file name is doubled for SQL. The refusal comes before any file is looked
    // up: the message speaks of authorization, not of a missing library.
    runScript(detailsFor(path), QStringLiteral("SELECT load_extension('/nonexistent/ext''s.so')"), &error);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("not authorized"));
}

TEST_F(SQLiteClientTest, ExtensionLoadFailureIsLoggedAndTheBlockRuns)
{
    const QString path = makeDatabase(folder, {});
    const auto dbc = detailsFor(path);
    // Names a library that does not exist, with an apostrophe in its path. A failure to load it
    // must not reach the caller as an error of the query.
    dbc->loadExtention(QUrl::fromLocalFile(folder.filePath(QStringLiteral("it's missing.so"))));
    QBError error;
    const auto holder = runScript(dbc, QStringLiteral("SELECT 1"), &error);
    EXPECT_TRUE(error.isNull());
    EXPECT_EQ(holder->resultSets().size(), 1);
}

TEST_F(SQLiteClientTest, ForeignKeySettingFollowsTheLastBlock)
{
    auto& preferences = MorrowApplicationPreferences::sharedInstance();
    // The preference applies to the whole process, so its value is kept and restored at the end.
    const bool saved = preferences.enforceForeignKeys();
    preferences.setEnforceForeignKeys(true);
    const QString path = makeDatabase(folder, {});
    const auto dbc = detailsFor(path);
    // Each reading is a block of its own on the same details, so it shows the state that a new
    // block starts with.
    const auto readSetting = [&] {
        const auto holder = runScript(dbc, QStringLiteral("PRAGMA foreign_keys"));
        return holder->resultSets().first()->dataRowForIndex(0)->objectAtIndex(0);
    };
    EXPECT_EQ(readSetting(), QVariant(qint64(1)));
    runScript(dbc, QStringLiteral("PRAGMA foreign_keys = OFF"));
    // The preference is still on, so the 0 shows that the choice made in the earlier block
    // outlives it and is not overwritten by the preference.
    EXPECT_EQ(readSetting(), QVariant(qint64(0)));
    preferences.setEnforceForeignKeys(saved);
}

TEST_F(SQLiteClientTest, NestedBlockOnTheSameConnectionDoesNotDeadlock)
{
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE t(a)")});
    const auto dbc = detailsFor(path);
    bool innerRan = false;
    // Enters the same connection again in two ways while the outer block holds it: through the
    // pool with the same details, and directly on the client. If either one waited for the outer
    // block, the test would hang instead of failing.
    withClient(dbc, [&](SQLiteClient& outer, QBError*) {
        runScript(dbc, QStringLiteral("SELECT 1"));
        outer.performQueryBlock([&](const std::shared_ptr<MorrowDatabaseClient>&, QBError*) { innerRan = true; });
    });
    EXPECT_TRUE(innerRan);
}
