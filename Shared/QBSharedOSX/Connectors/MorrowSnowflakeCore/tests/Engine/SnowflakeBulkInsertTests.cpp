/*
 * Runs the bulk insert helper against scripted server answers and compares the exact SQL it
 * produces. Rows enter as batches, are rendered into INSERT or MERGE text, and go either to the
 * server inside one transaction or to a file. Answers are looked up by statement text, so a script
 * has to be added before the insert runs and must match it to the character. The anonymous helpers
 * build the settings and rows and read back what was sent.
 */
#include "SnowflakeTestSupport.h"

#include "Client/SnowflakeClient.h"
#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "Import/SnowflakeBulkInsertHelper.h"

#include <MorrowCore/Grid/QBNullPlaceholder.h>
#include <MorrowHelpers/Import/ImportHelperSettings.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <MorrowHelpers/Import/QBImportSourceInfo.h>
#include <MorrowHelpers/Import/QBImportTableModel.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QBuffer>

#include <gtest/gtest.h>

using SnowflakeTest::ScriptedAnswers;

namespace {

// Describes one target column in brief: a bare name stands for a nullable column that is no key.
struct BulkColumn {
    QString name;
    bool allowsNull = true;
    bool isKey = false;
};

// Maps each column to a source field of the same name and aims the import at S.T. In these tests
// mode 1 gives plain INSERT statements and mode 2 requires a key column. A file makes the helper
// write its script there; without one the statements go to the server.
ImportHelperSettings bulkSettingsFor(const QList<BulkColumn>& columns, qint64 mode = 1, std::shared_ptr<QIODevice> file = nullptr)
{
    QList<QBImportColumnMappingPtr> mappings;
    for (const BulkColumn& column : columns) {
        auto mapping = std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(column.name), column.name,
                                                               QStringLiteral("TEXT"), column.allowsNull, std::nullopt);
        mapping->setIsPrimaryKey(column.isKey);
        mappings.append(mapping);
    }
    auto target = std::make_shared<QBImportTableModel>();
    target->setTablePath({QStringLiteral("S"), QStringLiteral("T")});
    return ImportHelperSettings(nullptr, false, mappings, target, mode, 0, std::move(file));
}

// Each row has one value, its own index, so a statement's text shows which rows it holds.
QList<QVariantList> bulkNumberedRows(int count)
{
    QList<QVariantList> rows;
    for (int index = 0; index < count; ++index)
        rows.append(QVariantList{index});
    return rows;
}

// The statements this test sent, the transaction's included.
QStringList bulkSentBy(const ScriptedAnswers& answers)
{
    QStringList sent = answers.statements();
    // SHOW statements are left out so that the positions and counts checked below depend on the
    // import's own statements.
    sent.removeIf([](const QString& sql) { return sql.startsWith(QLatin1String("SHOW ")); });
    return sent;
}

} // namespace

TEST(SnowflakeBulkInsert, SendsBatchesInOneTransaction)
{
    ScriptedAnswers answers;
    // Rebuilds the text the helper should send, since an answer is found only by its full
    // statement. For example, insertOf(1000, 1) gives "INSERT INTO S.T (ID) VALUES (1000);".
    const auto insertOf = [](int first, int count) -> QString {
        QStringList tuples;
        for (int index = first; index < first + count; ++index)
            tuples.append(QStringLiteral("(%1)").arg(index));
        return QStringLiteral("INSERT INTO S.T (ID) VALUES ") + tuples.join(QStringLiteral(",\r\n")) + u';';
    };
    for (const auto& [first, count] : {std::pair{0, 500}, std::pair{500, 500}, std::pair{1000, 1}})
        answers.add(insertOf(first, count), ScriptedAnswers::changed(count));
    const auto client = SnowflakeTest::connectedClient();
    ASSERT_TRUE(client);
    SnowflakeBulkInsertHelper inserter(client, bulkSettingsFor({{QStringLiteral("ID")}}));
    QBError error;
    // The 1001 rows arrive in batches of 300, 300, 300 and 101 but leave in statements of 500, 500
    // and 1: the helper regroups them and does not send one statement per incoming batch.
    ASSERT_TRUE(inserter.bulkInsert(MorrowBulkInsertProtocol::batchesOf(bulkNumberedRows(1001), 300), {}, &error))
        << error.localizedDescription().toStdString();
    const QStringList sent = bulkSentBy(answers);
    // Five statements are the start, three inserts and the commit. The assertion stops the test
    // here on any other number, because the indexed reads below rely on it.
    ASSERT_EQ(sent.size(), 5);
    EXPECT_EQ(sent.first(), QStringLiteral("START TRANSACTION"));
    // 500 tuples have 499 separators between them, so this count proves the size of the statement.
    EXPECT_EQ(sent.at(1).count(QStringLiteral("),\r\n(")), 499);
    EXPECT_EQ(sent.at(2).count(QStringLiteral("),\r\n(")), 499);
    EXPECT_EQ(sent.at(3), QStringLiteral("INSERT INTO S.T (ID) VALUES (1000);"));
    EXPECT_EQ(sent.last(), QStringLiteral("COMMIT"));
}

TEST(SnowflakeBulkInsert, AFailingBatchRollsBackAndNamesItsStatement)
{
    ScriptedAnswers answers;
    answers.add(QStringLiteral("INSERT INTO S.T (ID) VALUES (1);"), ScriptedAnswers::failure(QStringLiteral("Numeric value 'x' is not recognized")));
    const auto client = SnowflakeTest::connectedClient();
    ASSERT_TRUE(client);
    SnowflakeBulkInsertHelper inserter(client, bulkSettingsFor({{QStringLiteral("ID")}}));
    QBError error;
    EXPECT_FALSE(inserter.bulkInsert(MorrowBulkInsertProtocol::batchesOf({{1}}, 10), {}, &error));
    EXPECT_TRUE(error.localizedDescription().startsWith(QStringLiteral("Failed to perform insert with error: ")))
        << error.localizedDescription().toStdString();
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("is not recognized")));
    // The failed statement travels in the error's userInfo, apart from the message, so a caller
    // can show the SQL without parsing text.
    EXPECT_EQ(error.userInfo().value(SQLBulkInsertBase::insertStringKey).toString(), QStringLiteral("INSERT INTO S.T (ID) VALUES (1);"));
    EXPECT_EQ(bulkSentBy(answers).last(), QStringLiteral("ROLLBACK"));
}

TEST(SnowflakeBulkInsert, WritesTheScriptToTheFileAndSendsNothing)
{
    ScriptedAnswers answers;
    const auto client = SnowflakeTest::connectedClient();
    ASSERT_TRUE(client);
    // Connecting may itself have sent statements, so the check at the end compares with this count
    // and not with zero.
    const qsizetype before = bulkSentBy(answers).size();
    auto file = std::make_shared<QBuffer>();
    ASSERT_TRUE(file->open(QIODevice::WriteOnly));
    SnowflakeBulkInsertHelper inserter(client, bulkSettingsFor({{QStringLiteral("NAME")}, {QStringLiteral("CODE"), false}}, 1, file));
    // A placeholder's meaning depends on its column. In CODE, which allows no null, "it's" is
    // written as quoted text with the quote doubled; in NAME, which does, "(NULL)" becomes a bare
    // NULL. An explicit QBNull is written as NULL even in CODE.
    const QVariant strict = QVariant::fromValue(QBNullPlaceholder::placeholderWithString(QStringLiteral("it's")));
    const QVariant loose = QVariant::fromValue(QBNullPlaceholder::placeholderWithString(QStringLiteral("(NULL)")));
    QBError error;
    ASSERT_TRUE(inserter.bulkInsert(MorrowBulkInsertProtocol::batchesOf({{QStringLiteral("O'Brien"), strict}, {loose, QBNull()}}, 10),
                                    {}, &error))
        << error.localizedDescription().toStdString();
    // The script includes its own START TRANSACTION and COMMIT, each on its own line, so the file
    // applies as one unit when it is run.
    EXPECT_EQ(QString::fromUtf8(file->data()),
              QStringLiteral("START TRANSACTION\nINSERT INTO S.T (NAME,CODE) VALUES ('O''Brien','it''s'),\r\n(NULL,NULL);\nCOMMIT\n"));
    EXPECT_EQ(bulkSentBy(answers).size(), before);
}

TEST(SnowflakeBulkInsert, InsertOrReplaceMergesOnTheKey)
{
    const QString target = QStringLiteral("S.T");
    // The key list holds positions in the column list. With {0}, ID goes into the ON condition and
    // is left out of UPDATE SET, while the INSERT branch still names every column.
    EXPECT_EQ(SnowflakeBulkInsertHelper::mergeStatement(target, {"ID", "NAME"}, {0}, {"(1,'a')", "(2,'b')"}),
              QStringLiteral("MERGE INTO S.T AS tgt\nUSING (VALUES\n(1,'a'),\n(2,'b')\n) AS src (ID, NAME)\n"
                             "ON tgt.ID = src.ID\nWHEN MATCHED THEN UPDATE SET tgt.NAME = src.NAME\n"
                             "WHEN NOT MATCHED THEN INSERT (ID, NAME) VALUES (src.ID, src.NAME);"));
    // Every column a key: nothing to update.
    EXPECT_EQ(SnowflakeBulkInsertHelper::mergeStatement(target, {"A", "B"}, {0, 1}, {"(1,2)"}),
              QStringLiteral("MERGE INTO S.T AS tgt\nUSING (VALUES\n(1,2)\n) AS src (A, B)\nON tgt.A = src.A AND tgt.B = src.B\n"
                             "WHEN NOT MATCHED THEN INSERT (A, B) VALUES (src.A, src.B);"));

    // Without a key column the run is refused before anything is sent.
    ScriptedAnswers answers;
    const auto client = SnowflakeTest::connectedClient();
    ASSERT_TRUE(client);
    const qsizetype before = bulkSentBy(answers).size();
    // Mode 2 with a column not marked as key leaves the merge without an ON condition. The refusal
    // carries the helper's own error domain, which tells it from a server error, and the statement
    // count shows that not even a transaction was opened.
    SnowflakeBulkInsertHelper inserter(client, bulkSettingsFor({{QStringLiteral("ID")}}, 2));
    QBError error;
    EXPECT_FALSE(inserter.bulkInsert(MorrowBulkInsertProtocol::batchesOf({{1}}, 10), {}, &error));
    EXPECT_EQ(error.domain(), SnowflakeBulkInsertHelper::ownErrorDomain);
    EXPECT_EQ(bulkSentBy(answers).size(), before);
}
