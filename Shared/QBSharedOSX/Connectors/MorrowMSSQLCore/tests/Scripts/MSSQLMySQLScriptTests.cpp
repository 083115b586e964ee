// SQL Server tables as MySQL scripts: read from the TDS test server's
// fixture, loaded into the MariaDB test server with its command-line client.
#include "Scripts/MSSQLScriptFixture.h"
#include "Scripts/MSSQLScriptTablesAsMySQL.h"

#include "MorrowTestSupport.h"
#include <QBCore/Platform/QBError.h>

#include <QProcess>

namespace {

// Runs SQL on the MariaDB test server; its output rows, tab-separated.
QString mssqlMariaDB(const QString& sql, bool* ok)
{
    // The address has the form host:port; section() picks the part before the colon for -h and the
    // one after it for -P.
    const QString address = MorrowTest::serverAddress("MORROW_TEST_MYSQL");
    QProcess process;
    // The options -N and -B leave out column names and separate values by tabs, which the expected
    // rows depend on. The character set has to be utf8mb4 because the script is sent as UTF-8 and
    // contains "Grüße".
    process.start(QStringLiteral("mariadb"),
                  {QStringLiteral("--protocol=TCP"), QStringLiteral("-h"), address.section(u':', 0, 0), QStringLiteral("-P"),
                   address.section(u':', 1), QStringLiteral("-u"), qEnvironmentVariable("MORROW_TEST_MYSQL_USER"),
                   QStringLiteral("-p") + qEnvironmentVariable("MORROW_TEST_MYSQL_PASSWORD"), QStringLiteral("-N"),
                   QStringLiteral("-B"), QStringLiteral("--default-character-set=utf8mb4"),
                   qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE")});
    process.write(sql.toUtf8());
    // The client reads SQL from standard input until it ends, so without closing the channel it
    // would go on waiting.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    *ok = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    // Error output is added after the rows, so a failed run shows the client's message in the test
    // log.
    return QString::fromUtf8(process.readAllStandardOutput()) + QString::fromUtf8(process.readAllStandardError());
}

} // namespace

TEST(MSSQLMySQLScript, TypesMapToMySQL)
{
    // Lengths are in bytes, with -1 for max: varchar 30 stays varchar(30), nvarchar 100 becomes
    // nvarchar(50) at two bytes a character, and -1 gives longtext or longblob. Types that MySQL
    // can't take as they are get a conversion in the SELECT. Times are cut to six decimals, the
    // most datetime(6) holds, and datetimeoffset is first moved to UTC because datetime has no
    // offset.
    const struct {
        const char* type;
        int length;
        const char* mysqlType;
        const char* select;
    } cases[] = {
        {"nvarchar", -1, "longtext", "[c]"},
        {"varchar", -1, "longtext", "[c]"},
        {"varbinary", -1, "longblob", "[c]"},
        {"varchar", 30, "varchar(30)", "[c]"},
        {"nvarchar", 100, "nvarchar(50)", "[c]"},
        {"uniqueidentifier", 16, "binary(16)", "CAST([c] AS BINARY(16)) AS [c]"},
        {"datetime2", 8, "datetime(6)", "CONVERT(varchar(27), CAST([c] AS datetime2(6)), 126) AS [c]"},
        {"datetimeoffset", 10, "datetime(6)",
         "CONVERT(varchar(27), CAST(SWITCHOFFSET([c], '+00:00') AS datetime2(6)), 126) AS [c]"},
        {"money", 8, "decimal(19,4)", "[c]"},
        {"smallmoney", 4, "decimal(10,4)", "[c]"},
        {"xml", -1, "longtext", "CAST([c] AS nvarchar(max)) AS [c]"},
        {"tinyint", 1, "tinyint unsigned", "[c]"},
        {"float", 8, "double", "[c]"},
    };
    for (const auto& check : cases) {
        // The last two numbers are 0 throughout, so the 19,4 of money and the 10,4 of smallmoney
        // can only come from the type name.
        const auto mapping =
            MSSQLScriptTablesAsMySQL::mapColumn(QStringLiteral("c"), QString::fromUtf8(check.type), check.length, 0, 0);
        EXPECT_EQ(mapping.mysqlType.toStdString(), check.mysqlType) << check.type;
        EXPECT_EQ(mapping.selectExpression.toStdString(), check.select) << check.type;
    }
    // A closing bracket inside a bracketed name is doubled, in the alias too, or the name would
    // end early. MySQL names do the same with the backtick.
    EXPECT_EQ(MSSQLScriptTablesAsMySQL::mapColumn(QStringLiteral("a]b"), QStringLiteral("hierarchyid"), 892, 0, 0)
                  .selectExpression,
              QStringLiteral("CAST([a]]b] AS VARBINARY(892)) AS [a]]b]"));
    EXPECT_EQ(MSSQLScriptTablesAsMySQL::mysqlName(QStringLiteral("a`b")), QStringLiteral("`a``b`"));
}

TEST_F(MSSQLScriptServer, MySQLScriptOfATable)
{
    QBError error;
    const QString script = MSSQLScriptTablesAsMySQL::scriptForTable({QStringLiteral("dbo"), QStringLiteral("mssql_mix")}, true,
                                                                    true, true, m_details, &error);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // Strings need care on two counts: a backslash is doubled because MySQL treats it as an escape
    // character, and a quote is doubled to stay inside the literal. The C++ source doubles each
    // backslash once more. Binary values are written as x'...' and missing ones as NULL.
    EXPECT_EQ(script.toStdString(),
              "DROP TABLE IF EXISTS `mssql_mix`;\r\n\r\n"
              "CREATE TABLE `mssql_mix` (\r\n"
              "\t`Id` int NOT NULL,\r\n\t`Name` longtext NULL,\r\n\t`Code` longtext NULL,\r\n"
              "\t`Guid` binary(16) NULL,\r\n\t`Stamp` datetime(6) NULL,\r\n\t`Price` decimal(19,4) NULL,\r\n"
              "\t`Note` nvarchar(20) NULL,\r\n\t`Offs` datetime(6) NULL,\r\n\tPRIMARY KEY (`Id`)\r\n);\r\n"
              "\r\n-- Insert 2 entries into `mssql_mix`\r\n"
              "INSERT INTO `mssql_mix` VALUES (1,'Grüße','c',x'000102030405060708090a0b0c0d0e0f',"
              "'2024-01-02T03:04:05.123456',12.5,'back\\\\slash ''q''','2024-01-02T01:04:05.000000');\r\n"
              "INSERT INTO `mssql_mix` VALUES (2,NULL,NULL,NULL,NULL,NULL,NULL,NULL);");
    // Looks at the query the TDS server received, since the script alone doesn't show that the
    // conversion was done there.
    EXPECT_TRUE(sent(QStringLiteral("CONVERT(varchar(27), CAST([Stamp] AS datetime2(6)), 126) AS [Stamp]")));

    // The checks so far compare text only; from here on the script is loaded into MariaDB to show
    // that it runs and that the values survive.
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    bool ok = false;
    QString output = mssqlMariaDB(script, &ok);
    ASSERT_TRUE(ok) << output.toStdString();
    output = mssqlMariaDB(QStringLiteral("SELECT Id, Name, HEX(Guid), Stamp, Price, Note, Offs FROM mssql_mix ORDER BY Id;"),
                          &ok);
    ASSERT_TRUE(ok) << output.toStdString();
    // The price comes back as 12.5000 because the column is decimal(19,4). Batch output escapes a
    // backslash, so the single one stored is printed as two.
    EXPECT_EQ(output.section(u'\n', 0, 0).toStdString(),
              "1\tGrüße\t000102030405060708090A0B0C0D0E0F\t2024-01-02 03:04:05.123456\t12.5000\tback\\\\slash 'q'\t"
              "2024-01-02 01:04:05.000000");
}

TEST_F(MSSQLScriptServer, MySQLScriptOfTheDatabase)
{
    QBError error;
    const auto script = MSSQLScriptTablesAsMySQL::scriptForAllTables(m_details, &error);
    ASSERT_TRUE(script) << error.localizedDescription().toStdString();
    // indexOf gives -1 for a missing text, so the comparison fails if mssql_second isn't in the
    // script; otherwise it checks that mssql_first is created before it.
    EXPECT_LT(script->indexOf(QStringLiteral("CREATE TABLE `mssql_first`")), script->indexOf(QStringLiteral("CREATE TABLE `mssql_second`")));
    EXPECT_TRUE(script->endsWith(QStringLiteral("INSERT INTO `mssql_second` VALUES (7,'x');"))) << script->toStdString();

    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    bool ok = false;
    QString output = mssqlMariaDB(*script, &ok);
    ASSERT_TRUE(ok) << output.toStdString();
    // Reads both tables and drops them in the same run, so they aren't left behind for the next
    // one. The output is one line per value: a count of 1, then the note x.
    output = mssqlMariaDB(QStringLiteral("SELECT COUNT(*) FROM mssql_first; SELECT Note FROM mssql_second; DROP TABLE mssql_first, mssql_second;"), &ok);
    EXPECT_EQ(output.toStdString(), "1\nx\n");
}
