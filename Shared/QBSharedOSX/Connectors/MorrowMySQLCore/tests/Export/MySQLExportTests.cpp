#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Escaping/MySQLEscaper.h"
#include "Export/MySQLExportSchemaCreationLogic.h"
#include "Export/MySQLExportTableLogic.h"
#include "Export/MySQLExportViewLogic.h"
#include "Export/MySQLExportFunctionLogic.h"
#include "Export/MySQLExportProcedureLogic.h"

#include "MorrowTestSupport.h"
#include "MySQLTestSupport.h"
#include <MorrowCore/Grid/MorrowExportObjectSettings.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QBuffer>

#include <gtest/gtest.h>

using MySQLTest::text;

namespace {

class MySQLExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
        m_dbc = MySQLTest::serverDetails();
        empty = MySQLTest::uniqueName(QStringLiteral("export_empty"));
        one = MySQLTest::uniqueName(QStringLiteral("export_one"));
        ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (a INT)").arg(empty),
                                           QStringLiteral("CREATE TABLE %1 (a INT, b TEXT)").arg(one),
                                           QStringLiteral("INSERT INTO %1 VALUES (1, 'NULL')").arg(one)})
                        .isNull());
    }

    void TearDown() override
    {
        if (m_dbc)
            MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1, %2").arg(empty, one)});
    }

    QString exportWith(const MorrowExportObjectLogic::Factory& factory, const QStringList& path, bool flags,
                       bool* succeeded = nullptr)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QStringList postScript;
        const auto logic = factory(path, std::make_shared<MorrowExportObjectSettings>(flags, flags, flags, false), nullptr, m_dbc);
        const bool ok = logic->doExport(&buffer, QStringConverter::Utf8, postScript);
        if (succeeded)
            *succeeded = ok;
        EXPECT_TRUE(postScript.isEmpty());
        return QString::fromUtf8(buffer.data());
    }

    std::shared_ptr<MySQLDatabaseConnectionDetails> m_dbc;
    QString empty, one;
};

TEST_F(MySQLExport, TablesWriteTheirParts)
{
    const QString database = m_dbc->database();
    const auto table = MySQLExportTableLogic::factory();
    const QString emptyScript = exportWith(table, {database, empty}, true);
    const QString escapedEmpty = m_dbc->escaper()->escapeObjectPath({database, empty});
    EXPECT_TRUE(emptyScript.startsWith(QStringLiteral("-- BEGIN TABLE %1.%2\r\nDROP TABLE IF EXISTS %3;\r\nCREATE TABLE")
                                           .arg(database, empty, escapedEmpty)))
        << text(emptyScript);
    EXPECT_TRUE(emptyScript.endsWith(QStringLiteral("-- Table %1 contains no data. No inserts have been generated.\r\n"
                                                    "-- Inserting 0 rows into %1\r\n\r\n\r\n-- END TABLE %2.%3\r\n\r\n")
                                          .arg(escapedEmpty, database, empty)))
        << text(emptyScript);

    const QString oneScript = exportWith(table, {one}, true);
    EXPECT_TRUE(oneScript.contains(QStringLiteral("-- Inserting 1 row into %1\r\n").arg(one))) << text(oneScript);
    EXPECT_TRUE(oneScript.contains(QStringLiteral("(1, 'NULL')"))) << text(oneScript);

    EXPECT_EQ(exportWith(table, {one}, false), QStringLiteral("-- BEGIN TABLE %1\r\n-- END TABLE %1\r\n\r\n").arg(one));

    // A table that cannot be read says so, never "contains no data".
    bool ok = true;
    const QString missing = exportWith(table, {QStringLiteral("no_such_table")}, true, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(missing.contains(QStringLiteral("Error exporting table: no_such_table.")));
    EXPECT_TRUE(missing.contains(QStringLiteral("-- Table no_such_table could not be read. No inserts have been generated. Error:")))
        << text(missing);
    EXPECT_FALSE(missing.contains(QStringLiteral("contains no data")));
}

TEST_F(MySQLExport, MissingRoutinesWriteOnlyTheirComment)
{
    struct Case {
        MorrowExportObjectLogic::Factory factory;
        QString expectedStart;
    } cases[] = {
        {MySQLExportViewLogic::factory(),
         QStringLiteral("/*\r\n * Failed to generate script for view: gone.\r\n * No error received.\r\n */\r\n")},
        {MySQLExportFunctionLogic::factory(), QStringLiteral("/*\r\n * Error exporting function: gone.\r\n * Error is: ")},
        {MySQLExportProcedureLogic::factory(), QStringLiteral("/*\r\n * Error exporting procedure: gone.\r\n * Error is: ")},
    };
    for (const Case& c : cases) {
        bool ok = true;
        const QString script = exportWith(c.factory, {QStringLiteral("gone")}, true, &ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(script.startsWith(c.expectedStart)) << text(script);
        EXPECT_FALSE(script.contains(QStringLiteral("DROP")));
    }
}

} // namespace

// Texts written for a server without backslash escapes keep their
// backslashes when the script loads into a server in the default mode.
TEST_F(MySQLExport, TextsWrittenWithoutBackslashEscapesLoadBackAsTheyWere)
{
    const QString table = MySQLTest::uniqueName(QStringLiteral("export_backslash"));
    const QString path = QStringLiteral("C:\\dir\\it's\\");
    const MySQLExportSchemaCreationLogic plain(true);
    const auto escaper = MySQLDatabaseConnectionDetails::sharedEscaper(true);
    const QString script = plain.scriptPrologue()
        + QStringLiteral("CREATE TABLE %1 (t TEXT);\r\nINSERT INTO %1 VALUES (%2);\r\n")
              .arg(table, escaper->escapeStringLiteral(path))
        + plain.scriptEpilogue() + QStringLiteral("SELECT @@SESSION.sql_mode LIKE '%NO_BACKSLASH_ESCAPES%';\r\n");
    QString failure;
    const QString restored = MySQLTest::mariadb({qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE")}, script.toUtf8(), &failure);
    EXPECT_EQ(restored.trimmed().toStdString(), "0") << failure.toStdString();
    const QString stored = MySQLTest::mariadb({qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE"), QStringLiteral("-r"),
                                               QStringLiteral("-e"), QStringLiteral("SELECT t FROM %1").arg(table)},
                                              QByteArray(), &failure);
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1").arg(table)});
    EXPECT_EQ(stored.chopped(stored.endsWith(u'\n') ? 1 : 0).toStdString(), path.toStdString()) << failure.toStdString();
    // A script from a server in the default mode sets no mode.
    EXPECT_FALSE(MySQLExportSchemaCreationLogic().scriptPrologue().contains(QStringLiteral("SQL_MODE")));
}

// A table of more rows than one batch, with quotes, backslashes, line
// breaks (CR LF too, which the client would read as a line end), NULLs and
// decimals, emptied and loaded back from its script through the mariadb
// client, holds the same rows, in both INSERT forms.
TEST_F(MySQLExport, RowsLoadBackThroughTheClientInBothInsertForms)
{
    const QString table = MySQLTest::uniqueName(QStringLiteral("export_rows"));
    ASSERT_TRUE(MySQLTest::runAsAdmin(
                    {QStringLiteral("CREATE TABLE %1 (id INT, t TEXT, d DECIMAL(12,2)) AS SELECT seq AS id,"
                                    " CASE seq % 4 WHEN 0 THEN NULL WHEN 1 THEN CONCAT('it''s \\\\ a \"quote\" ', seq)"
                                    " WHEN 2 THEN CONCAT('line\\nbreak\\r\\n', seq) ELSE CONCAT('plain ', seq) END AS t,"
                                    " seq / 8 AS d FROM seq_0_to_2500")
                         .arg(table)})
                    .isNull());
    const QString database = qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE");
    const QString digest = QStringLiteral("SELECT COUNT(*), SUM(CRC32(CONCAT_WS('|', id, IFNULL(t, '<null>'), d))) FROM %1").arg(table);
    QString failure;
    const QString expected = MySQLTest::mariadb({database, QStringLiteral("-e"), digest}, QByteArray(), &failure);
    ASSERT_TRUE(expected.contains(QStringLiteral("2501"))) << text(expected) << failure.toStdString();
    for (const bool bulk : {false, true}) {
        SCOPED_TRACE(bulk ? "batches" : "one a row");
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QStringList postScript;
        const auto logic = MySQLExportTableLogic::factory()(
            {table}, std::make_shared<MorrowExportObjectSettings>(false, false, true, bulk), nullptr, m_dbc);
        ASSERT_TRUE(logic->doExport(&buffer, QStringConverter::Utf8, postScript));
        const QString script = QString::fromUtf8(buffer.data());
        if (bulk) {
            EXPECT_TRUE(script.contains(QStringLiteral(";\r\n\r\n-- Insert batch #3\r\nINSERT INTO %1").arg(table)))
                << text(script.right(2000));
        }
        ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("TRUNCATE TABLE %1").arg(table)}).isNull());
        MySQLTest::mariadb({database}, buffer.data(), &failure);
        EXPECT_EQ(MySQLTest::mariadb({database, QStringLiteral("-e"), digest}, QByteArray(), &failure), expected)
            << failure.toStdString();
    }
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1").arg(table)});
}
