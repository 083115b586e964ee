// Import types and the bulk inserter; batches recorded by the TDS test server.
#include "Client/MSSQLClient.h"
#include "Connection/MSSQLDatabaseConnectionDetails.h"
#include "Import/MSSQLBulkInsertHelper.h"
#include "Import/MSSQLDatabaseImportHelper.h"
#include "MSSQLTestSupport.h"

#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowCore/Import/QBCSVDataTypeDetectorResult.h>
#include <MorrowHelpers/Import/ImportHelperSettings.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <MorrowHelpers/Import/QBImportSourceInfo.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QBuffer>

#include <gtest/gtest.h>

#include <atomic>

namespace {

// One column of a test import. The name serves as source field and as target column, and isKey
// marks the columns a MERGE matches on.
struct MSSQLImportColumn {
    QString name;
    QString type;
    bool isKey = false;
};

// Builds the settings for an import into dbo.Orders. In these tests mode 1 gives plain INSERTs and
// mode 2 a MERGE where a key exists. A batchSize of 0 leaves the size to the inserter, and a file
// makes it write the statements there and send none of them.
ImportHelperSettings mssqlImportSettings(const QList<MSSQLImportColumn>& columns, qint64 mode, quint64 batchSize,
                                         bool truncate, std::shared_ptr<QIODevice> file = nullptr)
{
    QList<QBImportColumnMappingPtr> mappings;
    for (const MSSQLImportColumn& column : columns) {
        auto mapping = std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(column.name), column.name,
                                                               column.type, true, std::nullopt);
        mapping->setInferredType(column.type);
        mapping->setIsPrimaryKey(column.isKey);
        mappings.append(mapping);
    }
    auto target = std::make_shared<QBImportTableModel>();
    target->setTablePath({QStringLiteral("dbo"), QStringLiteral("Orders")});
    return ImportHelperSettings(nullptr, truncate, mappings, target, mode, batchSize, std::move(file));
}

// Row n is the pair (n, "n" followed by n), so a literal such as (1,N'n1') in a batch shows at
// once which row it came from and whether the order was kept.
QList<QVariantList> mssqlRows(int count)
{
    QList<QVariantList> rows;
    for (int index = 0; index < count; ++index)
        rows.append({index, QStringLiteral("n%1").arg(index)});
    return rows;
}

// Runs the bulk inserter against a local TDS test server that records each batch it gets. SetUp
// answers the INSERT and MERGE batches and logs a client in, insert() runs one import, and the
// tests then compare the recorded batches. Setting m_failingInsert before insert() makes the
// INSERT or MERGE with that number fail.
class MSSQLBulkInsert : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_server = MSSQLTest::startServer();
        ASSERT_TRUE(m_server);
        // The details take address and port from the server, so it has to be running by now.
        m_details = MSSQLTest::details(*m_server);
        m_server->setResponder([this](const QString& batch) -> std::optional<TdsReply> {
            // Transaction, DELETE and session batches get nullopt, so they neither count as
            // inserts nor receive a made-up row count.
            if (!batch.startsWith(QStringLiteral("INSERT INTO")) && !batch.startsWith(QStringLiteral("MERGE INTO")))
                return std::nullopt;
            // The counter goes up before the comparison: a value of 2 fails the second batch, and
            // the default 0 never matches because the first count is 1.
            if (++m_inserts == m_failingInsert)
                return TdsReply().error(8152, QStringLiteral("String or binary data would be truncated."));
            // The reply has to state how many rows were affected. Rows are joined by "),\r\n(", so
            // 250 rows hold 249 separators, and adding one gives the row count.
            return TdsReply().count(batch.count(QStringLiteral("),\r\n(")) + 1);
        });
        QBError error;
        m_client = MSSQLTest::connectedClient(m_details, &error);
        ASSERT_TRUE(m_client) << error.localizedDescription().toStdString();
        // Logging in has sent batches of its own. Dropping them here is what lets the tests expect
        // BEGIN TRANSACTION at index 0.
        m_server->clearRecords();
    }
    // The batches after the login's session set-up.
    QStringList batches() const { return m_server->batches(); }

    // Feeds the rows to a new inserter and returns its result. The 7 given to batchesOf matches
    // none of the insert sizes the tests expect (250, 10 and 2), so those sizes come out only if
    // the inserter regroups what it receives.
    bool insert(const ImportHelperSettings& settings, const QList<QVariantList>& rows, QBError* error)
    {
        MSSQLBulkInsertHelper inserter(m_client, settings);
        EXPECT_TRUE(inserter.emptiesTableInTransaction());
        return inserter.bulkInsert(MorrowBulkInsertProtocol::batchesOf(rows, 7), nullptr, error);
    }

    // Members are destroyed in reverse order, so the fixture lets go of its client before the
    // server it talks to.
    std::unique_ptr<TdsTestServer> m_server;
    std::shared_ptr<MSSQLDatabaseConnectionDetails> m_details;
    std::shared_ptr<MSSQLClient> m_client;
    // Atomic, so that the responder may raise it from another thread than the test's.
    std::atomic<int> m_inserts{0};
    int m_failingInsert = 0;
};

} // namespace

TEST(MSSQLImportTypes, DetectedTypesMapToColumnTypes)
{
    const auto numeric = [](quint64 maximum, bool decimal) {
        QBCSVDataTypeDetectorResult result;
        result.setDataType(QBCSVDataTypeDetectorResult::Numeric);
        result.setMaxNumericValue(maximum);
        result.setIsDecimal(decimal);
        return result;
    };
    // Sets no data type, so these results keep the detector's default, which the helper has to
    // treat as text.
    const auto text = [](quint64 length) {
        QBCSVDataTypeDetectorResult result;
        result.setMaxLength(length);
        return result;
    };
    MSSQLDatabaseImportHelper helper(nullptr);
    // 2147483647 is the largest 32-bit integer, and one more needs bigint. The decimal flag gives
    // decimal(38,10) even for a maximum of 5. Text lengths go up to a power of two: 300 becomes
    // 512, while 256 stays. Length 0 becomes 1, since nvarchar(0) isn't a valid type, and 4000
    // would round to 4096, above the 4000 that nvarchar(n) allows, so it becomes max.
    EXPECT_EQ(helper.mapDataTypes({numeric(2147483647, false), numeric(2147483648ULL, false), numeric(5, true), text(0),
                                   text(1), text(300), text(256), text(4000), text(5000)}),
              (QStringList{QStringLiteral("integer"), QStringLiteral("bigint"), QStringLiteral("decimal(38,10)"),
                           QStringLiteral("nvarchar(1)"), QStringLiteral("nvarchar(1)"), QStringLiteral("nvarchar(512)"),
                           QStringLiteral("nvarchar(256)"), QStringLiteral("nvarchar(max)"), QStringLiteral("nvarchar(max)")}));
}

TEST(MSSQLBulkInsertValues, ValuesBecomeLiterals)
{
    const auto escaper = MSSQLDatabaseConnectionDetails().escaper();
    // The placeholder's text has an apostrophe, so the case that falls back to the text also shows
    // the quote being doubled.
    const QVariant placeholder = QVariant::fromValue(QBNullPlaceholder::placeholderWithString(QStringLiteral("it's")));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QLocale german(QLocale::German, QLocale::Germany);
    // Each row gives a column type, a value and the literal expected for it. In numeric columns
    // spaces, the currency sign and group separators go, and the locale decides what a comma
    // means: "1,5" is 1.5 in German, "1,234.5" is 1234.5 in English. Text that isn't a plain
    // number is quoted, even 0x1A, nan and inf, which C's strtod would accept. Text columns keep
    // their spaces, and the word NULL stays a string there.
    const struct {
        const char* type;
        QVariant value;
        const char* literal;
        QLocale locale;
        // Decides what an empty value turns into: NULL where the column allows it, otherwise a
        // string, such as N'' for a blank in an int column or the placeholder's own text.
        bool allowsNull = true;
    } cases[] = {
        {"decimal(10,2)", QStringLiteral(" $12.50 "), "12.50", english},
        {"money", QStringLiteral("1,234.5"), "1234.5", english},
        {"float", QStringLiteral("1,5"), "1.5", german},
        {"int", QStringLiteral("0x1A"), "N'0x1A'", english},
        {"float", QStringLiteral("nan"), "N'nan'", english},
        {"real", QStringLiteral("inf"), "N'inf'", english},
        {"int", QStringLiteral("12abc"), "N'12abc'", english},
        {"tinyint", QString(), "NULL", english},
        {"int", QStringLiteral(" "), "N''", english, false},
        {"bigint", 42, "42", english},
        {"nvarchar(20)", QStringLiteral("  hello  "), "N'  hello  '", english},
        {"nvarchar(20)", QStringLiteral("NULL"), "N'NULL'", english},
        {"nvarchar(20)", QBNull(), "NULL", english},
        {"nvarchar(20)", placeholder, "NULL", english},
        {"nvarchar(20)", placeholder, "N'it''s'", english, false},
    };
    for (const auto& check : cases)
        EXPECT_EQ(MSSQLBulkInsertHelper::columnValueForInsert(check.value, MSSQLBulkInsertHelper::isNumericType(
                                                                               QString::fromUtf8(check.type)),
                                                              check.allowsNull, *escaper, check.locale)
                      .toStdString(),
                  check.literal)
            << check.type << " " << check.value.toString().toStdString();
}

// With batch size 0 the inserter uses its own limit of 250 rows, so 600 rows need three INSERTs.
// The transaction's start and end bring the total to five batches.
TEST_F(MSSQLBulkInsert, BatchesInOneTransaction)
{
    QBError error;
    ASSERT_TRUE(insert(mssqlImportSettings({{QStringLiteral("Id"), QStringLiteral("int")},
                                            {QStringLiteral("Name"), QStringLiteral("nvarchar(20)")}},
                                           1, 0, false),
                       mssqlRows(600), &error))
        << error.localizedDescription().toStdString();
    const QStringList sent = batches();
    // An ASSERT, because the at() calls below need all five entries.
    ASSERT_EQ(sent.size(), 5) << sent.join(u'\n').toStdString();
    EXPECT_EQ(sent.at(0), QStringLiteral("BEGIN TRANSACTION;"));
    EXPECT_TRUE(sent.at(1).startsWith(QStringLiteral("INSERT INTO dbo.Orders (Id,Name) VALUES\n(0,N'n0'),\r\n(1,N'n1')")));
    const QList<qsizetype> sizes{sent.at(1).count(QStringLiteral("),\r\n(")) + 1, sent.at(2).count(QStringLiteral("),\r\n(")) + 1,
                                 sent.at(3).count(QStringLiteral("),\r\n(")) + 1};
    EXPECT_EQ(sizes, (QList<qsizetype>{250, 250, 100}));
    EXPECT_EQ(sent.at(4), QStringLiteral("COMMIT;"));
    // With ANSI_WARNINGS off SQL Server cuts strings that are too long without an error, so a
    // plain import must not touch that setting.
    for (const QString& batch : sent)
        EXPECT_FALSE(batch.contains(QStringLiteral("ANSI_WARNINGS")));
}

// Mode 2 depends on the keys. With a key beside other columns, the MERGE matches on the key and
// updates the rest. If all columns are keys nothing is left to update, and WHEN MATCHED has to go.
// Without a key there is no condition to match on, so a plain INSERT is sent.
TEST_F(MSSQLBulkInsert, InsertOrReplaceMerges)
{
    QBError error;
    ASSERT_TRUE(insert(mssqlImportSettings({{QStringLiteral("Id"), QStringLiteral("int"), true},
                                            {QStringLiteral("Name"), QStringLiteral("nvarchar(20)")}},
                                           2, 0, false),
                       mssqlRows(2), &error));
    // Index 1, because BEGIN TRANSACTION comes first. The recorded batches are cleared before each
    // further import so that the index keeps its meaning.
    EXPECT_EQ(batches().value(1), QStringLiteral("MERGE INTO dbo.Orders AS tgt\nUSING (VALUES\n(0,N'n0'),\r\n(1,N'n1')\n) AS "
                                                 "src (Id, Name)\nON tgt.Id = src.Id\nWHEN MATCHED THEN UPDATE SET tgt.Name "
                                                 "= src.Name\nWHEN NOT MATCHED THEN INSERT (Id, Name) VALUES (src.Id, src.Name);"));
    m_server->clearRecords();
    ASSERT_TRUE(insert(mssqlImportSettings({{QStringLiteral("Id"), QStringLiteral("int"), true},
                                            {QStringLiteral("Name"), QStringLiteral("nvarchar(20)"), true}},
                                           2, 0, false),
                       mssqlRows(1), &error));
    EXPECT_FALSE(batches().value(1).contains(QStringLiteral("WHEN MATCHED")));
    EXPECT_TRUE(batches().value(1).startsWith(QStringLiteral("MERGE INTO")));
    m_server->clearRecords();
    ASSERT_TRUE(insert(mssqlImportSettings({{QStringLiteral("Id"), QStringLiteral("int")}}, 2, 0, false), {{1}}, &error));
    EXPECT_EQ(batches().value(1), QStringLiteral("INSERT INTO dbo.Orders (Id) VALUES\n(1);"));
}

// 25 rows in batches of 10 would take three INSERTs, but the second one fails. That leaves BEGIN,
// DELETE, two INSERTs and ROLLBACK, with the last five rows never sent. The DELETE comes after
// BEGIN, so the rollback also brings back the rows it removed.
TEST_F(MSSQLBulkInsert, AFailingBatchRollsBackTheEmptying)
{
    m_failingInsert = 2;
    QBError error;
    EXPECT_FALSE(insert(mssqlImportSettings({{QStringLiteral("Id"), QStringLiteral("int")},
                                             {QStringLiteral("Name"), QStringLiteral("nvarchar(20)")}},
                                            1, 10, true),
                        mssqlRows(25), &error));
    // The server's own message has to reach the caller; a general failure text wouldn't tell the
    // user which kind of data was refused.
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("truncated"))) << error.localizedDescription().toStdString();
    const QStringList sent = batches();
    ASSERT_EQ(sent.size(), 5) << sent.join(u'\n').toStdString();
    EXPECT_EQ(sent.at(0), QStringLiteral("BEGIN TRANSACTION;"));
    EXPECT_EQ(sent.at(1), QStringLiteral("DELETE FROM dbo.Orders;"));
    EXPECT_EQ(sent.at(4), QStringLiteral("ROLLBACK;"));
}

TEST_F(MSSQLBulkInsert, GenerateOnlyWritesTheBatches)
{
    auto file = std::make_shared<QBuffer>();
    // The buffer is opened here because a QIODevice takes no writes while closed.
    file->open(QIODevice::WriteOnly);
    QBError error;
    ASSERT_TRUE(insert(mssqlImportSettings({{QStringLiteral("Id"), QStringLiteral("int")}}, 1, 2, false, file),
                       {{1}, {2}, {3}}, &error))
        << error.localizedDescription().toStdString();
    // Batch size 2 splits three rows into 2 and 1. Each statement ends with a semicolon and a line
    // feed, so the file is a script that can be run as it is.
    EXPECT_EQ(QString::fromUtf8(file->data()),
              QStringLiteral("INSERT INTO dbo.Orders (Id) VALUES\n(1),\r\n(2);\nINSERT INTO dbo.Orders (Id) VALUES\n(3);\n"));
    // Checks INSERTs alone, so other batches may still reach the server while a file is being
    // written.
    for (const QString& batch : batches())
        EXPECT_FALSE(batch.startsWith(QStringLiteral("INSERT")));
}
