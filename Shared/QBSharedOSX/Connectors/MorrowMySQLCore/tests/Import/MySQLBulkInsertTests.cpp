/*
 * Runs imports through MySQLBulkInsertHelper and reads the outcome back over a separate
 * connection. One test checks the SQL literals without a server; the others create tables on a
 * live one, import rows and compare the stored data, the recorded statements or the error texts.
 * Plain inserts into InnoDB are expected to travel as LOAD DATA and insert or replace as INSERTs,
 * and both paths must store the same values. Within a test the steps build on each other: a later
 * count or comparison relies on the rows an earlier import left, so their order matters.
 */
#include "Client/MySQLClient.h"
#include "Client/MySQLLocalDataLoad.h"
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Escaping/MySQLEscaper.h"
#include "Import/MySQLBulkInsertHelper.h"
#include "Import/MySQLDatabaseImportHelper.h"
#include "MySQLTestSupport.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Import/ImportHelperSettings.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <MorrowHelpers/Import/QBImportSourceInfo.h>
#include <QBCore/CSV/CSVReader.h>
#include <QBCore/CSV/QBCSVParser.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using MySQLTest::text;

namespace {

// Notes down what goes through executeStatement() and then lets the real helper run it, so a test
// can inspect the SQL of an import that really took place.
class MySQLRecordingInserter : public MySQLBulkInsertHelper {
public:
    using MySQLBulkInsertHelper::MySQLBulkInsertHelper;
    bool executeStatement(const QString& sql, QBError* error = nullptr) override
    {
        // Added before the call, so a statement the server refuses is in the list too.
        statements.append(sql);
        return MySQLBulkInsertHelper::executeStatement(sql, error);
    }
    QStringList statements;
};

// One target column as the tests describe it. isKey keeps a column out of the ON DUPLICATE KEY
// UPDATE list, and allowsNull decides whether an empty number or a null placeholder may become
// NULL.
struct MySQLImportColumn {
    QString name;
    QString type;
    bool isKey = false;
    bool allowsNull = true;
};

// Builds the settings of one import. Mode 1 is a plain insert and mode 2 an insert or replace;
// batchSize is the number of rows per INSERT, with 0 leaving the choice to the helper. truncate
// empties the table first, and a file takes the statements in place of the server.
ImportHelperSettings mySQLImportSettings(const QString& table, const QList<MySQLImportColumn>& columns, qint64 mode = 1,
                                         quint64 batchSize = 0, bool truncate = false,
                                         std::shared_ptr<QIODevice> file = nullptr)
{
    QList<QBImportColumnMappingPtr> mappings;
    for (const MySQLImportColumn& column : columns) {
        // The rows carry no column names, so their values have to stand in the order of these
        // mappings.
        auto mapping = std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(column.name), column.name,
                                                               column.type, column.allowsNull, std::nullopt);
        mapping->setInferredType(column.type);
        mapping->setIsPrimaryKey(column.isKey);
        mappings.append(mapping);
    }
    auto target = std::make_shared<QBImportTableModel>();
    target->setTablePath({table});
    return ImportHelperSettings(nullptr, truncate, mappings, target, mode, batchSize, std::move(file));
}

// Runs one import on a pooled connection and returns bulkInsert()'s result. That stays false when
// the pool cannot run the block, and the reason then comes through error.
bool mySQLImport(const std::shared_ptr<MorrowDBC>& dbc, const ImportHelperSettings& settings,
                 const QList<QVariantList>& rows, QBError* error, QStringList* statements = nullptr)
{
    bool inserted = false;
    QBError poolError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            MySQLRecordingInserter inserter(client, settings);
            EXPECT_TRUE(inserter.emptiesTableInTransaction());
            // Small source batches, so rows cross the inserter's own batches.
            inserted = inserter.bulkInsert(MorrowBulkInsertProtocol::batchesOf(rows, 7), nullptr, blockError);
            // The list is replaced, not extended, so one reused across imports holds the SQL of
            // the last. It keeps its old content if the block never ran.
            if (statements)
                *statements = inserter.statements;
        },
        QStringLiteral("MySQLBulkInsertTests:insert"), dbc, &poolError);
    QBSetError(error, poolError);
    return inserted;
}

// Returns the first column of the first row as text, the word NULL for a null, and the error's
// text when connecting, the query or the read fails, so that a failed comparison shows the cause.
// It opens a connection of its own at each call and so sees what an import committed, not what the
// import's session still holds open.
QString mySQLScalar(const std::shared_ptr<MySQLDatabaseConnectionDetails>& dbc, const QString& sql)
{
    QBError error;
    const auto client = MySQLTest::connectedClient(dbc, &error);
    const auto rows = client ? client->executeQuery(sql, &error) : nullptr;
    return rows && rows->next(&error) ? rows->stringForColumnIndex(0).value_or(QStringLiteral("NULL"))
                                      : error.localizedDescription();
}

} // namespace

// The column's type is reduced to two answers, numeric or not and binary or not. Together with
// allowsNull they choose between a bare number, a quoted text, hex bytes and NULL.
TEST(MySQLBulkInsert, ValuesBecomeLiterals)
{
    const auto escaper = MySQLDatabaseConnectionDetails::sharedEscaper();
    // One placeholder, two outcomes: NULL where the column allows it, otherwise the text it was
    // made with, its quote doubled.
    const QVariant placeholder = QVariant::fromValue(QBNullPlaceholder::placeholderWithString(QStringLiteral("it's")));
    struct Case {
        const char* type;
        QVariant value;
        const char* literal;
        bool allowsNull = true;
    };
    // A numeric column takes a bare literal when the whole text reads as a plain number: ' 12.5 '
    // loses its blanks and '1,234.50' its comma, while '1,2,3' and '5$5' have misplaced signs and
    // stay quoted for the server to judge. Hex, inf and nan are quoted as well, and so is the text
    // with a semicolon, which would otherwise run on as SQL. An empty number is NULL, and a blank
    // one is 0 where the column allows no NULL.
    const QList<Case> cases = {
        {"int", QStringLiteral(" 12.5 "), "12.5"},
        {"decimal(10,2)", QStringLiteral("-7.5e3"), "-7.5e3"},
        {"int", QStringLiteral("12 apples"), "'12 apples'"},
        {"int", QStringLiteral("0x1A"), "'0x1A'"},
        {"double", QStringLiteral("inf"), "'inf'"},
        {"float", QStringLiteral("nan(abc)"), "'nan(abc)'"},
        {"int", QStringLiteral("1;DROP TABLE x"), "'1;DROP TABLE x'"},
        // Grouping and a currency sign, as the type detection reads numbers;
        // a text column keeps them as written.
        {"decimal(10,2)", QStringLiteral("1,234.50"), "1234.50"},
        {"int", QStringLiteral("$5"), "5"},
        {"decimal(10,2)", QStringLiteral("1,2,3"), "'1,2,3'"},
        {"decimal(10,2)", QStringLiteral("5$5"), "'5$5'"},
        {"varchar(10)", QStringLiteral("1,234"), "'1,234'"},
        {"int", QString(), "NULL"},
        {"int", QStringLiteral("  "), "0", false},
        {"bigint", 42, "42"},
        {"point", QStringLiteral("3"), "3"},
        {"varchar(10)", QStringLiteral(" a "), "' a '"},
        {"text", QStringLiteral("trailing spaces  "), "'trailing spaces  '"},
        // Read the same with and without NO_BACKSLASH_ESCAPES.
        {"text", QStringLiteral("it's \\"), "_utf8mb4 X'69742773205c'"},
        {"text", QStringLiteral("NULL"), "'NULL'"},
        {"text", 42, "'42'"},
        {"text", QBNull(), "NULL"},
        {"text", placeholder, "NULL"},
        {"text", placeholder, "'it''s'", false},
        // Bytes as the exports write them, in a column of bytes only.
        {"varbinary(8)", QStringLiteral("0x00FF41"), "X'00ff41'"},
        {"LONGBLOB", QStringLiteral("0x"), "X''"},
        {"blob", QStringLiteral("0x0G"), "'0x0G'"},
        {"blob", QStringLiteral("0x123"), "'0x123'"},
        {"varchar(8)", QStringLiteral("0x00FF41"), "'0x00FF41'"},
    };
    for (const Case& entry : cases) {
        const QString type = QString::fromUtf8(entry.type);
        EXPECT_EQ(text(MySQLBulkInsertHelper::columnValueForInsert(entry.value, MySQLBulkInsertHelper::isNumericType(type),
                                                                   entry.allowsNull, *escaper,
                                                                   MySQLBulkInsertHelper::isBinaryType(type))),
                  entry.literal)
            << entry.type << " " << text(entry.value.toString());
    }
}

// The checks share one table and go in order: its row count starts at 1, grows to 1002 with the
// load, survives a failed import and drops to 1 once an emptying import succeeds.
TEST(MySQLBulkInsert, BatchesUpsertsAndOneTransaction)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto dbc = MySQLTest::serverDetails();
    const QString table = MySQLTest::uniqueName(QStringLiteral("items"));
    // Row 1 is there beforehand, so an import that replaces or empties can be told apart from one
    // that adds.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, a TEXT, b DECIMAL(10,2)) ENGINE=InnoDB").arg(table),
                                       QStringLiteral("INSERT INTO %1 VALUES (1, 'old', 1)").arg(table)})
                    .isNull());
    const QList<MySQLImportColumn> columns = {{QStringLiteral("id"), QStringLiteral("int"), true, false},
                                              {QStringLiteral("a"), QStringLiteral("text")},
                                              {QStringLiteral("b"), QStringLiteral("decimal")}};
    const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(table);

    // Plain inserts into InnoDB go as LOAD DATA: no INSERT is run.
    QList<QVariantList> rows;
    // 2 to 1002 is 1001 rows, one more than two full statements of 500, which leaves a third
    // statement with a single row to compare in full.
    for (int i = 2; i <= 1002; ++i)
        rows.append({QString::number(i), QStringLiteral("r"), QStringLiteral("2")});
    QStringList statements;
    QBError error;
    ASSERT_TRUE(mySQLImport(dbc, mySQLImportSettings(table, columns), rows, &error, &statements))
        << text(error.localizedDescription());
    EXPECT_FALSE(statements.join(u'|').contains(QStringLiteral("INSERT"))) << text(statements.join(u'|'));
    // The 1001 imported rows and the one that was there.
    EXPECT_EQ(mySQLScalar(dbc, count), QStringLiteral("1002"));

    // Insert or replace writes INSERTs; batch size 0 means 500 rows a statement.
    for (QVariantList& row : rows)
        row[1] = QStringLiteral("u");
    ASSERT_TRUE(mySQLImport(dbc, mySQLImportSettings(table, columns, 2), rows, &error, &statements))
        << text(error.localizedDescription());
    ASSERT_EQ(statements.size(), 3);
    // A row's tuple starts on a line of its own, so counting line breaks followed by a bracket
    // counts rows.
    EXPECT_EQ(statements.at(0).count(QStringLiteral("\n(")), 500);
    EXPECT_EQ(statements.at(1).count(QStringLiteral("\n(")), 500);
    // The key column id stays out of the update list; a and b take the new values when the id
    // exists already.
    EXPECT_EQ(statements.at(2),
              QStringLiteral("INSERT INTO %1 (id,a,b) VALUES\n(1002,'u',2)\nON DUPLICATE KEY UPDATE a=VALUES(a), b=VALUES(b);").arg(table));
    // Row 1 was not among the imported rows and still holds 'old', hence 1001 and not 1002.
    EXPECT_EQ(mySQLScalar(dbc, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE a = 'u'").arg(table)), QStringLiteral("1001"));

    // Meets the existing row 1, so the update clause takes effect: a becomes 'new', and b, a
    // DECIMAL(10,2), reads 3.00.
    ASSERT_TRUE(mySQLImport(dbc, mySQLImportSettings(table, columns, 2), {{QStringLiteral("1"), QStringLiteral("new"), QStringLiteral("3")}},
                            &error, &statements));
    EXPECT_TRUE(statements.value(0).endsWith(QStringLiteral("\nON DUPLICATE KEY UPDATE a=VALUES(a), b=VALUES(b);")));
    EXPECT_EQ(mySQLScalar(dbc, QStringLiteral("SELECT CONCAT(a, b) FROM %1 WHERE id = 1").arg(table)), QStringLiteral("new3.00"));
    // A CSV file's texts arrive with every character, blanks at either end
    // included: read by the CSV reader, sent, read back from the server.
    QBuffer csv;
    // The first text ends in two blanks, the second begins with a tab and two blanks.
    csv.setData("id,a,b\n5000,trailing spaces  ,1\n5001,\t  leading,2\n");
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    QList<QStringList> read;
    CSVReader reader;
    // The parser hands its lines to the reader, its delegate, and the reader passes them to this
    // block, so both must be in place before parse().
    reader.setSuccessBlock([&](const QList<QStringList>& lines) { read = lines; });
    QBCSVParser parser(&csv, u',');
    parser.setDelegate(&reader);
    parser.parse();
    // Two data lines and the header, which mid(1) drops below. Reading the list straight after
    // parse() relies on the block having run by then.
    ASSERT_EQ(read.size(), 3);
    QList<QVariantList> csvRows;
    for (const QStringList& line : read.mid(1))
        csvRows.append({line.value(0), line.value(1), line.value(2)});
    ASSERT_TRUE(mySQLImport(dbc, mySQLImportSettings(table, columns), csvRows, &error)) << text(error.localizedDescription());
    // The square brackets make blanks at the ends visible in the result, and ORDER BY fixes the
    // order of the two rows.
    EXPECT_EQ(mySQLScalar(dbc, QStringLiteral("SELECT GROUP_CONCAT(CONCAT('[', a, ']') ORDER BY id SEPARATOR '|') FROM %1 "
                                              "WHERE id IN (5000, 5001)")
                                   .arg(table)),
              QStringLiteral("[trailing spaces  ]|[\t  leading]"));
    // Back to 1002 rows, the number expected after the rolled back import further down.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("DELETE FROM %1 WHERE id IN (5000, 5001)").arg(table)}).isNull());
    // With all three columns as keys nothing is left to update, so the clause has to go: an empty
    // list after ON DUPLICATE KEY UPDATE would be a syntax error.
    QList<MySQLImportColumn> allKeys = columns;
    for (auto& column : allKeys)
        column.isKey = true;
    // The result is not looked at, since id 1 exists already and just the SQL text matters here.
    mySQLImport(dbc, mySQLImportSettings(table, allKeys, 2), {{QStringLiteral("1"), QStringLiteral("new"), QStringLiteral("3")}},
                &error, &statements);
    EXPECT_FALSE(statements.value(0).contains(QStringLiteral("ON DUPLICATE")));

    // Emptying belongs to the import's transaction: a failing second batch keeps the old rows.
    EXPECT_FALSE(mySQLImport(dbc, mySQLImportSettings(table, columns, 1, 1, true),
                             {{QStringLiteral("7000"), QStringLiteral("ok"), QStringLiteral("1")},
                              {QStringLiteral("7000"), QStringLiteral("duplicate"), QStringLiteral("1")}},
                             &error, &statements));
    // DELETE and not TRUNCATE, because MySQL commits implicitly on TRUNCATE TABLE and the old rows
    // could then not be brought back.
    EXPECT_EQ(statements.value(0), QStringLiteral("DELETE FROM %1;").arg(table));
    EXPECT_NE(error.localizedDescription().indexOf(QStringLiteral("Duplicate")), -1) << text(error.localizedDescription());
    // The rollback takes back both the DELETE and whatever was written for id 7000, so the 1002
    // rows are there again.
    EXPECT_EQ(mySQLScalar(dbc, count), QStringLiteral("1002"));
    // The same import with a single row has no duplicate and succeeds, so here the old rows are
    // gone for good.
    ASSERT_TRUE(mySQLImport(dbc, mySQLImportSettings(table, columns, 1, 0, true),
                            {{QStringLiteral("7000"), QStringLiteral("ok"), QStringLiteral("1")}}, &error));
    EXPECT_EQ(mySQLScalar(dbc, count), QStringLiteral("1"));

    // The statement file gets the INSERTs alone; the server nothing.
    auto file = std::make_shared<QBuffer>();
    // The test keeps its own reference to the buffer, so the data can be read after the settings
    // are gone.
    file->open(QIODevice::WriteOnly);
    ASSERT_TRUE(mySQLImport(dbc, mySQLImportSettings(table, columns, 1, 1, false, file),
                            {{QStringLiteral("8"), QStringLiteral("f"), QStringLiteral("1")},
                             {QStringLiteral("9"), QStringLiteral("g"), QStringLiteral("")}},
                            &error));
    // Batch size 1 gives one statement per row, with a line break after the semicolon. The empty
    // text for the nullable decimal column b becomes NULL.
    EXPECT_EQ(QString::fromUtf8(file->data()), QStringLiteral("INSERT INTO %1 (id,a,b) VALUES\n(8,'f',1);\n"
                                                              "INSERT INTO %1 (id,a,b) VALUES\n(9,'g',NULL);\n").arg(table));
    // Still the one row 7000, so rows 8 and 9 went to the file and not to the table.
    EXPECT_EQ(mySQLScalar(dbc, count), QStringLiteral("1"));
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1").arg(table)});
}

// MyISAM and Aria commit every row at once: an emptied table is filled as a
// copy swapped in at the end, so a failure keeps the old rows, and a failure
// that cannot be undone says what the table now holds. The sheet is told
// before, from the catalogue.
TEST(MySQLBulkInsert, ATableWithoutTransactionsKeepsItsRowsOrSaysWhatItNowHolds)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto dbc = MySQLTest::serverDetails();
    const QList<MySQLImportColumn> columns = {{QStringLiteral("id"), QStringLiteral("int"), true, false},
                                              {QStringLiteral("a"), QStringLiteral("varchar")}};
    const auto row = [](const char* id, const char* a) { return QVariantList{QString::fromUtf8(id), QString::fromUtf8(a)}; };
    MySQLDatabaseImportHelper importHelper(dbc);
    const QString transactional = MySQLTest::uniqueName(QStringLiteral("inno"));
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, a VARCHAR(20)) ENGINE=InnoDB").arg(transactional)})
                    .isNull());
    // InnoDB can roll back, so there is nothing to warn of.
    EXPECT_EQ(importHelper.rollbackWarningForTable({transactional}), std::nullopt);
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1").arg(transactional)});

    // Aria is an engine of MariaDB, so the loop needs a MariaDB server.
    for (const QString& engine : {QStringLiteral("MyISAM"), QStringLiteral("Aria")}) {
        SCOPED_TRACE(text(engine));
        const QString table = MySQLTest::uniqueName(QStringLiteral("plain"));
        ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, a VARCHAR(20)) ENGINE=%2").arg(table, engine),
                                           QStringLiteral("INSERT INTO %1 VALUES (1, 'old'), (2, 'old')").arg(table)})
                        .isNull());
        // GROUP_CONCAT joins id and a without a separator and the rows with commas, so the
        // starting table reads 1old,2old.
        const QString contents = QStringLiteral("SELECT GROUP_CONCAT(id, a ORDER BY id) FROM %1").arg(table);
        // Counts tables named like the target with _import behind it, the name pattern of the
        // copy. The backslash makes LIKE take that underscore literally instead of as any one
        // character.
        const QString leftovers = QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                                 "AND TABLE_NAME LIKE '%1\\_import%'").arg(table);
        EXPECT_EQ(importHelper.rollbackWarningForTable({table}),
                  QStringLiteral("“%1” uses the %2 engine, which cannot roll back: if the import fails or is cancelled, "
                                 "the rows it inserted stay in the table.").arg(table, engine));

        QBError error;
        // Batch size 1 sends the rows apart: (10, new) is stored at once, then the second 10
        // breaks the primary key. Without a rollback the first one stays, which makes 2 rows kept
        // and 1 added.
        EXPECT_FALSE(mySQLImport(dbc, mySQLImportSettings(table, columns, 1, 1), {row("10", "new"), row("10", "dup")}, &error));
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("Duplicate"))) << text(error.localizedDescription());
        // Compared at the end of the text, because the cause, the duplicate key, is reported ahead
        // of this summary.
        EXPECT_TRUE(error.localizedDescription().endsWith(
            QStringLiteral("“%1” (%2 cannot roll back) now holds 3 rows: 2 rows kept from before the import and 1 row added by it.")
                .arg(table, engine)))
            << text(error.localizedDescription());
        EXPECT_EQ(mySQLScalar(dbc, contents), QStringLiteral("1old,2old,10new"));

        // With truncate the rows go into the copy. The duplicate 20 fails there, before the swap,
        // and the target keeps the three rows of the step above.
        EXPECT_FALSE(mySQLImport(dbc, mySQLImportSettings(table, columns, 1, 1, true), {row("20", "a"), row("20", "b")}, &error));
        EXPECT_TRUE(error.localizedDescription().endsWith(
            QStringLiteral("“%1” (%2 cannot roll back) was left as it was, with its 3 rows.").arg(table, engine)))
            << text(error.localizedDescription());
        EXPECT_EQ(mySQLScalar(dbc, contents), QStringLiteral("1old,2old,10new"));
        // The copy has to be gone after a failure as well as after a success; one left behind
        // would stay as a table in the user's database.
        EXPECT_EQ(mySQLScalar(dbc, leftovers), QStringLiteral("0"));

        // Distinct ids let the copy fill up and take the target's place, so the old rows vanish.
        ASSERT_TRUE(mySQLImport(dbc, mySQLImportSettings(table, columns, 1, 1, true), {row("30", "x"), row("31", "y")}, &error))
            << text(error.localizedDescription());
        EXPECT_EQ(mySQLScalar(dbc, contents), QStringLiteral("30x,31y"));
        EXPECT_EQ(mySQLScalar(dbc, leftovers), QStringLiteral("0"));
        // The table swapped in must have the engine of the one it replaces, not the server's
        // default.
        EXPECT_EQ(mySQLScalar(dbc, QStringLiteral("SELECT ENGINE FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() "
                                                  "AND TABLE_NAME = '%1'").arg(table)),
                  engine);
        MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1").arg(table)});
    }
}

namespace {

// Matches the two tables of the test below. No column is marked as key, since the tables have
// none, and v alone refuses NULL, so an empty or placeholder value there has to be stored as text.
const QList<MySQLImportColumn> mySQLAwkwardColumns = {{QStringLiteral("id"), QStringLiteral("int")},
                                                      {QStringLiteral("t"), QStringLiteral("text")},
                                                      {QStringLiteral("d"), QStringLiteral("decimal(12,2)")},
                                                      {QStringLiteral("i"), QStringLiteral("int(11)")},
                                                      {QStringLiteral("v"), QStringLiteral("varchar(20)"), false, false},
                                                      {QStringLiteral("at"), QStringLiteral("datetime")}};

// Gives a whole table as one string, so that two tables can be compared with a single check. HEX
// shows the bytes of t and v, where line breaks or control characters could mislead. IFNULL is
// needed because CONCAT_WS leaves nulls out, and rows with nulls in different columns could then
// look alike. GROUP_CONCAT cuts its result at the server's group_concat_max_len, so this suits
// tables of a few rows.
QString mySQLAwkwardRows(const std::shared_ptr<MySQLDatabaseConnectionDetails>& dbc, const QString& table)
{
    return mySQLScalar(dbc, QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', id, IFNULL(HEX(t), 'NULL'), IFNULL(d, 'NULL'), "
                                           "IFNULL(i, 'NULL'), HEX(v), IFNULL(at, 'NULL')) ORDER BY id SEPARATOR '\\n') FROM %1")
                                .arg(table));
}

} // namespace

// Rows LOAD DATA takes hold what the INSERTs of the same rows store: quotes,
// line breaks, tabs, backslashes, its own markers, empty texts beside NULLs,
// non-ASCII, grouped numbers and a fraction an integer rounds; a part with a
// value the server only warns of goes as the INSERTs, which refuse it at the
// row they name; nothing of a refused or cancelled import stays, and the
// session is left idle.
TEST(MySQLBulkInsert, LoadedRowsHoldWhatTheInsertsStoreAndFailAsTheyDo)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto dbc = MySQLTest::serverDetails();
    const QString loaded = MySQLTest::uniqueName(QStringLiteral("loaded"));
    const QString inserted = MySQLTest::uniqueName(QStringLiteral("inserted"));
    // Without a key, the insert or replace used for the second table never meets an existing row
    // and stores just what it is given.
    const QString create = QStringLiteral("CREATE TABLE %1 (id INT, t TEXT, d DECIMAL(12,2), i INT, v VARCHAR(20) NOT NULL, "
                                          "at DATETIME) ENGINE=InnoDB");
    ASSERT_TRUE(MySQLTest::runAsAdmin({create.arg(loaded), create.arg(inserted)}).isNull());
    // The column v allows no NULL, so in row 4 this placeholder must be stored as the four letters
    // of its text.
    const QVariant nullText = QVariant::fromValue(QBNullPlaceholder::placeholderWithString(QStringLiteral("NULL")));
    // Row 2 has LOAD DATA's own null marker, \N, as a plain value of v, and row 3 has escapes that
    // are ordinary text. What a null QString becomes depends on its column: in row 3 it is NULL
    // for the numbers d and i but an empty text for v, and in row 4 an empty text for t, where
    // QBNull in row 5 gives NULL.
    const QList<QVariantList> rows = {
        {QStringLiteral("1"), QStringLiteral("it's \"q\""), QStringLiteral("1,234.50"), QStringLiteral(" 12.5 "), QStringLiteral("a"),
         QStringLiteral("2024-02-29 13:45:01")},
        {QStringLiteral("2"), QStringLiteral("two\nlines\r\nand\ttab"), QStringLiteral("$5"), QStringLiteral("-3"),
         QStringLiteral("\\N"), QBNull()},
        {QStringLiteral("3"), QStringLiteral("back\\slash \\N \\t \\0"), QString(), QString(), QString(), QBNull()},
        {QStringLiteral("4"), QString(), QStringLiteral("0"), QStringLiteral("7"), nullText, QStringLiteral("2024-01-02")},
        {QStringLiteral("5"), QBNull(), QStringLiteral("-7.5e1"), QStringLiteral("8"), QString::fromUtf8("ß"), QBNull()},
        {QStringLiteral("6"), QString::fromUtf8("ü café 日本 😀 \x01"), QStringLiteral("2"), QStringLiteral("9"), QStringLiteral("z"),
         QBNull()},
    };
    QBError error;
    QStringList statements;
    ASSERT_TRUE(mySQLImport(dbc, mySQLImportSettings(loaded, mySQLAwkwardColumns), rows, &error, &statements))
        << text(error.localizedDescription());
    EXPECT_FALSE(statements.join(u'|').contains(QStringLiteral("INSERT"))) << text(statements.join(u'|'));
    // The INSERT path: insert or replace on a table without a key.
    ASSERT_TRUE(mySQLImport(dbc, mySQLImportSettings(inserted, mySQLAwkwardColumns, 2), rows, &error, &statements))
        << text(error.localizedDescription());
    // Makes sure the other path was taken; otherwise the comparison would set one load against
    // another.
    ASSERT_TRUE(statements.value(0).startsWith(QStringLiteral("INSERT"))) << text(statements.value(0));
    // Kept as the reference for the two failing imports further down, which must leave the table
    // exactly like this.
    const QString stored = mySQLAwkwardRows(dbc, loaded);
    EXPECT_EQ(stored, mySQLAwkwardRows(dbc, inserted));
    EXPECT_EQ(mySQLScalar(dbc, QStringLiteral("SELECT COUNT(*) FROM %1").arg(loaded)), QStringLiteral("6"));
    EXPECT_EQ(mySQLScalar(dbc, QStringLiteral("SELECT t FROM %1 WHERE id = 2").arg(loaded)), QStringLiteral("two\nlines\r\nand\ttab"));
    EXPECT_EQ(mySQLScalar(dbc, QStringLiteral("SELECT CONCAT(t, '|', v) FROM %1 WHERE id = 3").arg(loaded)),
              QStringLiteral("back\\slash \\N \\t \\0|"));
    // Reads as: t is not null, t equals the empty text, d is 0 with two places, i is 7.
    EXPECT_EQ(mySQLScalar(dbc, QStringLiteral("SELECT CONCAT_WS('|', t IS NULL, t = '', d, i) FROM %1 WHERE id = 4").arg(loaded)),
              QStringLiteral("0|1|0.00|7"));
    // 1,234.50 loses its comma and 12.5 its blanks; the INT column then rounds 12.5 to 13.
    EXPECT_EQ(mySQLScalar(dbc, QStringLiteral("SELECT CONCAT_WS('|', d, i, v) FROM %1 WHERE id = 1").arg(loaded)),
              QStringLiteral("1234.50|13|a"));

    // A value the column refuses at row 2500: the INSERTs' error, no row kept.
    QList<QVariantList> many;
    for (int id = 1; id <= 3000; ++id)
        many.append({QString::number(id), QStringLiteral("r"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("v"), QBNull()});
    // Index 2499 is the row with id 2500, and index 3 is the integer column i.
    many[2499][3] = QStringLiteral("x7");
    // The import into this table runs without truncate, so it is emptied by hand.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("DELETE FROM %1").arg(inserted)}).isNull());
    QBError loadError;
    EXPECT_FALSE(mySQLImport(dbc, mySQLImportSettings(loaded, mySQLAwkwardColumns, 1, 0, true), many, &loadError));
    QBError insertError;
    EXPECT_FALSE(mySQLImport(dbc, mySQLImportSettings(inserted, mySQLAwkwardColumns, 2), many, &insertError));
    // The whole message must match, not just its cause. The two tables have different names, so
    // one is put in place of the other first.
    EXPECT_EQ(text(loadError.localizedDescription()), text(insertError.localizedDescription().replace(inserted, loaded)));
    EXPECT_TRUE(loadError.localizedDescription().contains(QStringLiteral("Incorrect integer value: 'x7'")))
        << text(loadError.localizedDescription());
    // truncate deletes the six rows within the transaction, so finding them here shows that the
    // delete was undone too.
    EXPECT_EQ(mySQLAwkwardRows(dbc, loaded), stored);

    // A cancel after some parts were loaded.
    many[2499][3] = QStringLiteral("1");
    for (int id = 3001; id <= 45000; ++id)
        many.append({QString::number(id), QStringLiteral("r"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("v"), QBNull()});
    // 45,000 rows in batches of 1000 make 45 batches, so the stop at the 42nd call comes before
    // the source runs out.
    auto source = MorrowBulkInsertProtocol::batchesOf(many, 1000);
    int given = 0;
    const QBError cancelled = QBError::withDescription(QStringLiteral("test"), 0, QStringLiteral("The import was cancelled."));
    // Passes 41 batches through, 41,000 rows, and on the 42nd call sets an error and returns
    // nothing. The inserter must not take that missing batch for the normal end of the rows and
    // commit.
    const MorrowBulkInsertProtocol::BatchSource cancelling = [&](QBError* sourceError) -> std::optional<MorrowBulkInsertProtocol::Batch> {
        if (++given == 42) {
            QBSetError(sourceError, cancelled);
            return std::nullopt;
        }
        return source(sourceError);
    };
    // Starts as true, so the check below also fails if the block never ran.
    bool done = true;
    QString sessions;
    QBError poolError;
    // Does not use mySQLImport(), because the session has to be examined while the block still
    // holds its client.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            MySQLBulkInsertHelper inserter(client, mySQLImportSettings(loaded, mySQLAwkwardColumns, 1, 0, true));
            done = inserter.bulkInsert(cancelling, nullptr, blockError);
            // The pool hands out the base class; the cast holds because dbc describes a MySQL
            // connection.
            const qint64 thread = static_cast<MySQLClient*>(client.get())->threadId();
            // The server marks the session idle only after its answer to the
            // last statement has left: a look at once may still find it busy.
            MorrowTest::waitUntil([&] {
                // Asks over a second connection. Sleep means that the import's session runs no
                // statement, and 0 that it has no open InnoDB transaction, which would keep its
                // locks while the connection sits in the pool. Reading INNODB_TRX takes the
                // PROCESS privilege, so the test user needs it.
                sessions = mySQLScalar(dbc, QStringLiteral("SELECT CONCAT(p.COMMAND, '|', (SELECT COUNT(*) FROM information_schema.INNODB_TRX "
                                                           "WHERE trx_mysql_thread_id = %1)) FROM information_schema.PROCESSLIST p WHERE p.ID = %1")
                                                .arg(thread));
                return sessions == QStringLiteral("Sleep|0");
            }, std::chrono::seconds(30));
        },
        QStringLiteral("MySQLBulkInsertTests:cancel"), dbc, &poolError);
    EXPECT_FALSE(done);
    // The source's own error comes through word for word, not covered by another from the
    // clean-up.
    EXPECT_EQ(text(poolError.localizedDescription()), text(cancelled.localizedDescription()));
    // The result of waitUntil() is not used; after a timeout sessions holds the last answer, and
    // the mismatch shows up here.
    EXPECT_EQ(sessions, QStringLiteral("Sleep|0"));
    EXPECT_EQ(mySQLAwkwardRows(dbc, loaded), stored);
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1").arg(loaded), QStringLiteral("DROP TABLE %1").arg(inserted)});
}

// A load's callbacks serve its own bytes for its own name only: a statement
// naming a file of this machine gets nothing of it.
TEST(MySQLBulkInsert, ALocalLoadServesOnlyItsOwnRows)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto dbc = MySQLTest::serverDetails();
    const QString table = MySQLTest::uniqueName(QStringLiteral("local"));
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (a TEXT) ENGINE=InnoDB").arg(table)}).isNull());
    QTemporaryDir folder;
    const QString elsewhere = folder.filePath(QStringLiteral("secret.txt"));
    QFile secret(elsewhere);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret\n");
    // Closing flushes the text to disk, so a refusal cannot be put down to an empty file.
    secret.close();
    QBError error;
    const auto client = MySQLTest::connectedClient(dbc, &error);
    ASSERT_TRUE(client) << text(error.localizedDescription());
    MySQLLocalDataLoad load;
    unsigned int warnings = 0;
    // Names a file that exists and can be read, while the bytes offered are the load's own. The
    // run must fail and send neither.
    EXPECT_FALSE(load.run(*client, QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE %2 (a)").arg(elsewhere, table),
                          QByteArray("own\n"), &warnings, &error));
    EXPECT_TRUE(load.run(*client, QStringLiteral("LOAD DATA LOCAL INFILE '%1' INTO TABLE %2 (a)").arg(load.fileName(), table),
                         QByteArray("own\\tand\\\\\n"), &warnings, &error))
        << text(error.localizedDescription());
    EXPECT_EQ(warnings, 0u);
    // The whole table is read, so neither the file's text nor the bytes of the refused run got in.
    EXPECT_EQ(mySQLScalar(dbc, QStringLiteral("SELECT GROUP_CONCAT(a) FROM %1").arg(table)), QStringLiteral("own\tand\\"));
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1").arg(table)});
}
