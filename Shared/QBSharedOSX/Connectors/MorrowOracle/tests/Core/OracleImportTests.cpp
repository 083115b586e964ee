/*
 * Tests the import from detected column types to the statements that fill a table. Settings built
 * by settingsFor go into a bulk inserter together with a recording client, whose call list then
 * shows the transaction, the emptying and the batches in order. Source rows arrive in chunks that
 * need not match the insert batches. Other tests cover the type mapping, the table list read
 * through the fake driver, single cell values and the output to a file. The last one runs a
 * refused batch on PostgreSQL to show that the old rows survive.
 */
#include "OracleTestSupport.h"

#include "Client/NewOracleClient.h"
#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Import/OracleBulkInsertHelper.h"
#include "Import/OracleDatabaseImportHelper.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowCore/Import/QBCSVDataTypeDetectorResult.h>
#include <MorrowHelpers/Import/ImportHelperSettings.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <MorrowHelpers/Import/QBImportSourceInfo.h>
#include <MorrowLogCapture.h>
#include <MorrowTestSupport.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace OracleImportTest {

// A connected client that records what it is asked and fails the chosen
// statement, as a server refusing one batch would.
class RecordingClient : public MorrowDatabaseClient {
public:
    bool connect(QBError* = nullptr) override { return true; }
    bool connect(QBError*, const std::shared_ptr<MorrowDatabaseClientDelegate>&) override { return true; }
    bool isConnected() override { return true; }
    void disconnect() override {}
    std::optional<QList<MorrowDatabaseEntry>> listDatabases(QBError* = nullptr) override { return std::nullopt; }
    // The three transaction calls are logged under short words among the SQL texts, so one list
    // shows what ran inside the transaction.
    bool beginTransaction(QBError* = nullptr) override { return log(QStringLiteral("begin")); }
    bool commitTransaction(QBError* = nullptr) override { return log(QStringLiteral("commit")); }
    bool rollbackTransaction(QBError* = nullptr) override { return log(QStringLiteral("rollback")); }
    bool executeNonQuery(const QString& sql, QBError* error = nullptr) override
    {
        // Logged before the outcome is decided, so a refused statement also appears in calls.
        log(sql);
        // Counts from 1 and covers only statements, not begin, commit or rollback. With
        // failingStatement left at 0 there is no match and everything succeeds.
        if (++statements != failingStatement)
            return true;
        QBSetError(error, QBError::withDescription(QStringLiteral("sqlclient"), -1, QStringLiteral("ORA-01722: invalid number")));
        return false;
    }
    using MorrowDatabaseClient::executeNonQuery;

    QStringList calls;
    int statements = 0;
    int failingStatement = 0;

private:
    // Returns true so that the transaction methods can log and succeed in one expression.
    bool log(const QString& call)
    {
        calls.append(call);
        return true;
    }
};

// The least a test has to say about a column; unless stated otherwise it is not a key and allows
// NULL.
struct ImportColumn {
    const char* name;
    const char* type;
    bool isKey = false;
    bool allowsNull = true;
};

// Builds settings for HR.EMP. In these tests mode 1 inserts and mode 2 merges on the key columns,
// a batch size of 0 leaves the size to the inserter, and a file makes it write the statements
// there instead of running them.
ImportHelperSettings settingsFor(const QList<ImportColumn>& columns, qint64 mode, quint64 batchSize, bool truncate,
                                 std::shared_ptr<QIODevice> file = nullptr)
{
    QList<QBImportColumnMappingPtr> mappings;
    for (const ImportColumn& column : columns) {
        // Source field and target column share one name, so each value goes to the column at its
        // own position.
        auto mapping = std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(QLatin1String(column.name)),
                                                               QLatin1String(column.name), QLatin1String(column.type),
                                                               column.allowsNull, std::nullopt);
        // The inferred type is set to the same text as the column's type, so the two cannot pull
        // the cell formatting apart.
        mapping->setInferredType(QLatin1String(column.type));
        mapping->setIsPrimaryKey(column.isKey);
        mappings.append(mapping);
    }
    auto target = std::make_shared<QBImportTableModel>();
    target->setTablePath({QStringLiteral("HR"), QStringLiteral("EMP")});
    return ImportHelperSettings(nullptr, truncate, mappings, target, mode, batchSize, std::move(file));
}

std::shared_ptr<RecordingClient> recordingClient()
{
    auto client = std::make_shared<RecordingClient>();
    // The inserter receives only a client and settings, so the Oracle details travel on the
    // client.
    client->setDbc(std::make_shared<OracleDatabaseConnectionDetails>());
    return client;
}

const QList<ImportColumn> idAndName{{"ID", "NUMBER", true}, {"NAME", "VARCHAR2(50)"}};

// Rows run from (0, n0) to (count - 1, n followed by that number), so a text such as n2 tells
// which row a statement or a log line holds.
QList<QVariantList> numberedRows(int count)
{
    QList<QVariantList> rows;
    for (int index = 0; index < count; ++index)
        rows.append({index, QStringLiteral("n%1").arg(index)});
    return rows;
}

} // namespace OracleImportTest

using namespace OracleImportTest;

TEST(OracleImportHelper, DetectedTypesMapToColumnTypes)
{
    // A result with only a length set counts as text; the number variant below sets the numeric
    // type and whether there are decimals.
    const auto text = [](quint64 length) {
        QBCSVDataTypeDetectorResult result;
        result.setMaxLength(length);
        return result;
    };
    const auto number = [](bool decimal) {
        QBCSVDataTypeDetectorResult result;
        result.setDataType(QBCSVDataTypeDetectorResult::Numeric);
        result.setIsDecimal(decimal);
        return result;
    };
    // Mapping types and creating a model work without connection details, so none are given.
    OracleDatabaseImportHelper helper(nullptr);
    // Text lengths grow in steps: 3 becomes 4 and 1000 becomes 1024. 1500 is held at the limit of
    // 2000, and 2001 no longer fits and turns into a clob. A length of 0 still gives nvarchar2(1),
    // as a column cannot have length zero.
    EXPECT_EQ(helper.mapDataTypes({number(false), number(true), text(3), text(5000), text(0), text(1000), text(1500), text(2001)}),
              (QStringList{QStringLiteral("integer"), QStringLiteral("decimal"), QStringLiteral("nvarchar2(4)"),
                           QStringLiteral("clob"), QStringLiteral("nvarchar2(1)"), QStringLiteral("nvarchar2(1024)"),
                           QStringLiteral("nvarchar2(2000)"), QStringLiteral("clob")}));
    // The new model carries the path alone; columns are not invented for it.
    const auto model = helper.createImportTableModelWithPath({QStringLiteral("HR"), QStringLiteral("NEW")});
    EXPECT_EQ(model->tablePath(), (QStringList{QStringLiteral("HR"), QStringLiteral("NEW")}));
    EXPECT_TRUE(model->columns().isEmpty());
}

TEST(OracleImportHelper, TablesFromTheCatalogue)
{
    OracleTest::FakeDriver fake;
    QJsonArray columns;
    for (const char* name : {"OWNER", "TABLE_NAME", "COLUMN_NAME", "DATA_TYPE_DISPLAY", "IS_NULLABLE", "IS_PRIMARY_KEY"})
        columns.append(QJsonObject{{QStringLiteral("name"), QLatin1String(name)}, {QStringLiteral("type"), QStringLiteral("VARCHAR2")}});
    // One row per column, four rows for three tables. EMP exists under two owners, so grouping by
    // the table name alone would merge HR.EMP with SCOTT.EMP.
    const QJsonArray rows{QJsonArray{"HR", "EMP", "ID", "NUMBER(10)", "0", "1"}, QJsonArray{"HR", "EMP", "NAME", "VARCHAR2(50)", "1", "0"},
                          QJsonArray{"HR", "DEPT", "ID", "NUMBER", "0", "1"}, QJsonArray{"SCOTT", "EMP", "ID", "NUMBER", "0", "1"}};
    fake.script({{QStringLiteral("rules"), QJsonArray{QJsonObject{{QStringLiteral("match"), QStringLiteral("AS DATA_TYPE_DISPLAY")},
                                                                  {QStringLiteral("columns"), columns},
                                                                  {QStringLiteral("rows"), rows}}}}});
    OracleDatabaseImportHelper helper(fake.details());
    const auto tables = helper.tablesForImportMapper(QVariant());
    ASSERT_EQ(tables.size(), 3);
    EXPECT_EQ(tables.at(0)->tablePath(), (QStringList{QStringLiteral("HR"), QStringLiteral("EMP")}));
    ASSERT_EQ(tables.at(0)->columns().size(), 2);
    EXPECT_TRUE(tables.at(0)->columns().at(0)->isPrimaryKey());
    // The flags arrive as the texts "0" and "1" and must end up as booleans: ID with "0" does not
    // allow NULL, NAME with "1" does.
    EXPECT_FALSE(tables.at(0)->columns().at(0)->allowsNulls());
    EXPECT_TRUE(tables.at(0)->columns().at(1)->allowsNulls());
    EXPECT_EQ(tables.at(2)->tablePath(), (QStringList{QStringLiteral("SCOTT"), QStringLiteral("EMP")}));
    // The catalogue is asked once for all tables, with a list of owners left out, and not once per
    // table.
    EXPECT_EQ(fake.statements().filter(QStringLiteral("WHERE c.OWNER NOT IN ('ANONYMOUS'")).size(), 1);
}

TEST(OracleBulkInsert, CellValues)
{
    const auto escaper = OracleDatabaseConnectionDetails().escaper();
    // A placeholder stands for NULL but remembers the text it was read from, here one with a quote
    // that needs doubling.
    const QVariant placeholder = QVariant::fromValue(QBNullPlaceholder::placeholderWithString(QStringLiteral("it's")));
    // Commas are dropped only where they group thousands: 1,234.50 becomes 1234.50, while 1,5 and
    // 12,34.5 stay quoted texts. Whatever cannot be read as the column's type is also passed on as
    // a literal, so "soon" in a DATE column is left for the server to judge.
    const struct {
        QVariant value;
        // The type is recognised in either case and with or without a length, as number(10) and
        // timestamp show.
        const char* type;
        // Decides what a placeholder becomes: NULL where the column allows it, otherwise its own
        // text. An empty text in a NUMBER column is NULL either way, and in a VARCHAR2 column it
        // stays ''.
        bool allowsNull;
        // A time with an offset keeps it: +02:00 goes through TO_TIMESTAMP_TZ with the fraction
        // filled up to nine digits, so the moment is not shifted. Without an offset, DATE uses
        // TO_DATE and TIMESTAMP uses TO_TIMESTAMP.
        const char* sql;
    } cases[] = {
        {QStringLiteral(""), "NUMBER", false, "NULL"},
        {QStringLiteral(""), "NUMBER", true, "NULL"},
        {QStringLiteral(""), "VARCHAR2(10)", false, "''"},
        {QStringLiteral("1,234.50"), "NUMBER", false, "1234.50"},
        {QStringLiteral("-1,234,567"), "number(10)", false, "-1234567"},
        {QStringLiteral("1,5"), "NUMBER", false, "'1,5'"},
        {QStringLiteral("12,34.5"), "NUMBER", false, "'12,34.5'"},
        {QStringLiteral("n/a"), "NUMBER", false, "'n/a'"},
        {QStringLiteral("nan"), "FLOAT", false, "'nan'"},
        {QStringLiteral("3"), "INTERVAL DAY TO SECOND", false, "3"},
        {QStringLiteral("2024-03-01 10:20:30 +02:00"), "TIMESTAMP(6)", false,
         "TO_TIMESTAMP_TZ('2024-03-01 10:20:30.000000000 +02:00','YYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM')"},
        {QStringLiteral("2024-03-01 10:20:30 -05:00"), "timestamp", false,
         "TO_TIMESTAMP_TZ('2024-03-01 10:20:30.000000000 -05:00','YYYY-MM-DD HH24:MI:SS.FF9 TZH:TZM')"},
        {QStringLiteral("2024-03-01"), "TIMESTAMP", false, "TO_TIMESTAMP('2024-03-01','YYYY-MM-DD')"},
        {QStringLiteral("2024-03-01 10:20:30"), "date", false, "TO_DATE('2024-03-01 10:20:30','YYYY-MM-DD HH24:MI:SS')"},
        {QStringLiteral("soon"), "DATE", false, "'soon'"},
        {QStringLiteral("O'Brien"), "VARCHAR2(50)", false, "'O''Brien'"},
        {7, "NUMBER", false, "7"},
        {QBNull(), "NUMBER", false, "NULL"},
        {placeholder, "VARCHAR2(5)", true, "NULL"},
        {placeholder, "VARCHAR2(5)", false, "'it''s'"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(OracleBulkInsertHelper::columnValueForInsert(c.value, QLatin1String(c.type), c.allowsNull, *escaper).toStdString(),
                  c.sql)
            << c.value.toString().toStdString() << " " << c.type;
}

TEST(OracleBulkInsert, InsertAllAndMergeTexts)
{
    const QList<QVariantList> row{{7, QStringLiteral("O'Brien")}};
    struct Case {
        const char* name;
        QList<ImportColumn> columns;
        qint64 mode;
        QList<QVariantList> rows;
        const char* statement;
    };
    // INSERT ALL needs a query at its end, hence the SELECT from DUAL. MERGE collects the rows as
    // a UNION ALL source, joins on the keys and updates only the other columns; with keys alone
    // there is nothing to set, so the WHEN MATCHED branch is left out.
    const QList<Case> cases = {
        {"insert", idAndName, 1, row, "INSERT ALL\nINTO HR.EMP (ID,NAME) VALUES (7,'O''Brien')\nSELECT 1 FROM DUAL"},
        {"merge", idAndName, 2, {{7, QStringLiteral("O'Brien")}, {8, QStringLiteral("Ann")}},
         "MERGE INTO HR.EMP t\nUSING (\nSELECT 7 AS ID,'O''Brien' AS NAME FROM DUAL\nUNION ALL\n"
         "SELECT 8 AS ID,'Ann' AS NAME FROM DUAL\n) src\nON (t.ID = src.ID)\nWHEN MATCHED THEN UPDATE SET t.NAME = src.NAME\n"
         "WHEN NOT MATCHED THEN INSERT (ID, NAME) VALUES (src.ID, src.NAME)"},
        {"merge of keys only", {{"ID", "NUMBER", true}}, 2, {{7}},
         "MERGE INTO HR.EMP t\nUSING (\nSELECT 7 AS ID FROM DUAL\n) src\nON (t.ID = src.ID)\n"
         "WHEN NOT MATCHED THEN INSERT (ID) VALUES (src.ID)"},
    };
    for (const Case& c : cases) {
        const auto client = recordingClient();
        OracleBulkInsertHelper inserter(client, settingsFor(c.columns, c.mode, 0, false));
        QBError error;
        // The source chunk of 7 is larger than any case's rows, so each case yields a single
        // statement.
        ASSERT_TRUE(inserter.bulkInsert(MorrowBulkInsertProtocol::batchesOf(c.rows, 7), nullptr, &error)) << c.name;
        // The whole list is compared, so an extra statement or a missing commit would show. The
        // text ends without a semicolon here, unlike the one written to a file.
        EXPECT_EQ(client->calls, (QStringList{QStringLiteral("begin"), QLatin1String(c.statement), QStringLiteral("commit")}))
            << c.name;
    }
}

TEST(OracleBulkInsert, BatchesOfFiveHundredInOneTransaction)
{
    const auto client = recordingClient();
    // Size 0 selects the inserter's own batch size, and the last argument asks for the table to be
    // emptied first.
    OracleBulkInsertHelper inserter(client, settingsFor(idAndName, 1, 0, true));
    EXPECT_TRUE(inserter.emptiesTableInTransaction());
    EXPECT_EQ(inserter.batchInsertSize(), 500u);
    QBError error;
    // The source delivers chunks of 64, which do not divide 500, so the inserter has to regroup
    // them: 1200 rows become 500, 500 and 200.
    ASSERT_TRUE(inserter.bulkInsert(MorrowBulkInsertProtocol::batchesOf(numberedRows(1200), 64), nullptr, &error));
    // Begin, the emptying, three batches and commit.
    ASSERT_EQ(client->calls.size(), 6);
    EXPECT_EQ(client->calls.at(0), QStringLiteral("begin"));
    // The table is emptied with DELETE, which a rollback can undo; TRUNCATE in Oracle commits by
    // itself and would end the transaction's protection.
    EXPECT_EQ(client->calls.at(1), QStringLiteral("DELETE FROM HR.EMP;"));
    const QList<int> sizes{500, 500, 200};
    // Every row has its own INTO line, so counting those lines counts the rows in the batch.
    for (int batch = 0; batch < 3; ++batch)
        EXPECT_EQ(client->calls.at(2 + batch).count(QStringLiteral("\nINTO HR.EMP ")), sizes.at(batch)) << batch;
    EXPECT_EQ(client->calls.at(5), QStringLiteral("commit"));
}

TEST(OracleBulkInsert, FailingBatchRollsBackTheEmptyingAndEarlierBatches)
{
    const auto client = recordingClient();
    client->failingStatement = 3; // the DELETE, the first batch, then this one
    // Batches of 2 split the five rows into n0 and n1, n2 and n3, and n4.
    OracleBulkInsertHelper inserter(client, settingsFor(idAndName, 1, 2, true));
    // Must exist before the insert runs, or the line written on failure would be missed.
    MorrowTest::LogCapture log;
    QBError error;
    EXPECT_FALSE(inserter.bulkInsert(MorrowBulkInsertProtocol::batchesOf(numberedRows(5), 5), nullptr, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("ORA-01722"))) << error.localizedDescription().toStdString();
    EXPECT_EQ(client->calls.last(), QStringLiteral("rollback"));
    EXPECT_FALSE(client->calls.contains(QStringLiteral("commit")));
    // Begin, DELETE, the first batch, the refused one and rollback. The batch with n4 is not sent
    // after the failure.
    EXPECT_EQ(client->calls.size(), 5);
    const QStringList lines = log.messages().filter(QStringLiteral("OracleBulkInsertHelper"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("a batch of 2 rows failed")));
    // The log gives the size of the failed batch but not its cells: n2 was in that batch and must
    // not turn up, as imported data does not belong in a log.
    EXPECT_FALSE(lines.first().contains(QStringLiteral("n2")));
}

TEST(OracleBulkInsert, GenerateOnlyFileHoldsEachStatement)
{
    const auto client = recordingClient();
    auto file = std::make_shared<QBuffer>();
    // The file is opened here by the caller; the inserter is handed a device that can already be
    // written.
    file->open(QIODevice::WriteOnly);
    // A batch size of 1 gives each row a statement of its own.
    OracleBulkInsertHelper inserter(client, settingsFor(idAndName, 1, 1, false, file));
    QBError error;
    ASSERT_TRUE(inserter.bulkInsert(MorrowBulkInsertProtocol::batchesOf(numberedRows(2), 2), nullptr, &error));
    // In the file every statement ends with a semicolon and a line break, which keeps them apart
    // when the file is run as a script.
    EXPECT_EQ(QString::fromUtf8(file->data()),
              QStringLiteral("INSERT ALL\nINTO HR.EMP (ID,NAME) VALUES (0,'n0')\nSELECT 1 FROM DUAL;\n"
                             "INSERT ALL\nINTO HR.EMP (ID,NAME) VALUES (1,'n1')\nSELECT 1 FROM DUAL;\n"));
    // Not even a transaction is begun when the output goes to a file.
    EXPECT_TRUE(client->calls.isEmpty());
}

// On a real server through the same bridge: the emptying runs inside the
// import's transaction, so a batch the server refuses leaves the old rows.
TEST(OracleBulkInsert, RefusedBatchKeepsTheOldRowsOnPostgreSQL)
{
    const OracleTest::PostgresDriver driver;
    ORACLE_NEEDS_POSTGRES(driver);
    auto client = std::make_shared<NewOracleClient>(driver.details());
    QBError error;
    ASSERT_TRUE(client->connect(&error)) << error.localizedDescription().toStdString();
    ASSERT_TRUE(client->executeNonQuery(QStringLiteral("DROP TABLE IF EXISTS emp_import"), &error));
    ASSERT_TRUE(client->executeNonQuery(QStringLiteral("CREATE TABLE emp_import (id integer, name text)"), &error));
    // The row that has to outlive the failed import.
    ASSERT_TRUE(client->executeNonQuery(QStringLiteral("INSERT INTO emp_import VALUES (1, 'kept')"), &error));
    ImportHelperSettings settings = settingsFor(idAndName, 1, 1, true);
    // Replaces HR.EMP before the inserter is built. The upper-case name is written bare, and
    // PostgreSQL folds it to the emp_import created above.
    settings.targetTable()->setTablePath({QStringLiteral("EMP_IMPORT")});
    OracleBulkInsertHelper inserter(client, settings);
    // PostgreSQL has no INSERT ALL: the first batch fails after the DELETE.
    EXPECT_FALSE(inserter.bulkInsert(MorrowBulkInsertProtocol::batchesOf(numberedRows(2), 2), nullptr, &error));
    EXPECT_FALSE(error.isNull());
    // Read on the same client after the failure, so it shows the state after the rollback. A
    // DELETE outside the transaction would leave no row here.
    const auto rows = client->executeQuery(QStringLiteral("SELECT name FROM emp_import"), &error);
    ASSERT_TRUE(rows);
    QStringList names;
    while (rows->next(&error))
        names.append(rows->stringForColumnIndex(0).value_or(QString()));
    EXPECT_EQ(names, QStringList{QStringLiteral("kept")});
    client->executeNonQuery(QStringLiteral("DROP TABLE emp_import"));
}
