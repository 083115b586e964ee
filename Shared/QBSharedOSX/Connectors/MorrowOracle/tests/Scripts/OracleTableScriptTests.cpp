/*
 * Checks the SQL text that the Oracle script loaders produce for tables and views: selects,
 * deletes, drops and complete CREATE statements. Most tests script the fake driver with rules that
 * pair a piece of a query with an answer, load the text, and then look at the statements the
 * driver received. Setting a script again changes the answers for the loads that follow, so the
 * order of script and load matters. The last test runs the generated text on a PostgreSQL table,
 * where the remaining rows show its effect.
 */
#include "OracleTestSupport.h"

#include "Client/NewOracleClient.h"
#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Scripts/OracleScriptCreateViewQueryLoader.h"
#include "Scripts/OracleScriptDeleteDataFromTableQueryLoader.h"
#include "Scripts/OracleScriptDropAndCreateViewQueryLoader.h"
#include "Scripts/OracleScriptDropColumnInTableQueryLoader.h"
#include "Scripts/OracleScriptDropViewQueryLoader.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowTestSupport.h>
#include <QBCore/Platform/QBNull.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace OracleTableScriptTest {

// Each column is declared as VARCHAR2, whatever its name; the tests depend on the names and not on
// the types.
QJsonObject textColumn(const char* name)
{
    return {{QStringLiteral("name"), QLatin1String(name)}, {QStringLiteral("type"), QStringLiteral("VARCHAR2")}};
}

// A rule answering rows of one text column.
QJsonObject sourceRule(const char* match, const QStringList& pieces)
{
    // Each piece becomes a row of its own, so a source given in two pieces also checks that the
    // loader joins rows. An empty list still describes the column but returns no row.
    QJsonArray rows;
    for (const QString& piece : pieces)
        rows.append(QJsonArray{piece});
    return {{QStringLiteral("match"), QLatin1String(match)},
            {QStringLiteral("columns"), QJsonArray{textColumn("TEXT")}},
            {QStringLiteral("rows"), rows}};
}

// As std::string the expected text is printed readably when a comparison fails.
std::string printable(const QString& text)
{
    return text.toStdString();
}

// Details whose named queries come from a file of the test's own.
class QueriesFromFile : public OracleDatabaseConnectionDetails {
public:
    explicit QueriesFromFile(QString path)
        : m_path(std::move(path))
    {
    }
    std::shared_ptr<QBSystemDatabaseQueryHelper> queryLoader() override
    {
        // shared_from_this() needs an owning shared_ptr, so an object of this class has to be made
        // with make_shared; on the stack this call would throw.
        return std::make_shared<QBSystemDatabaseQueryHelper>(shared_from_this(), m_path);
    }

private:
    QString m_path;
};

} // namespace OracleTableScriptTest

using namespace OracleTableScriptTest;

// The texts that need no server are made while the driver refuses every
// connection.
TEST(OracleTableScripts, TextsWithoutTheServer)
{
    OracleTest::FakeDriver fake;
    fake.script({{QStringLiteral("connectError"),
                  QJsonObject{{QStringLiteral("state"), QStringLiteral("08001")},
                              {QStringLiteral("message"), QStringLiteral("ORA-12541: TNS:no listener")}}}});
    // The details are made while the fake driver's profile is current, and the fake outlives them
    // because it is declared first.
    const auto details = fake.details();
    const QStringList employees{QStringLiteral("HR"), QStringLiteral("EMPLOYEES")};
    struct Case {
        const char* name;
        std::shared_ptr<QBQueryLoader> loader;
        QString text;
    };
    // HR and EMPLOYEES stay bare, while a name with a blank or small letters is quoted. A limit of
    // 0 means no limit, so the WHERE clause goes as well. In the delete, the quote in O'Brien is
    // doubled, and QBNull, an empty QString and an invalid QVariant all become IS NULL: Oracle
    // stores an empty string as NULL, so a comparison with '' would match no row. The statements
    // are joined by CR LF with none after the last, and no rows give an empty text.
    const QList<Case> cases = {
        {"drop table", details->queryLoaderForDropTable(employees),
         QStringLiteral("DROP TABLE HR.EMPLOYEES CASCADE CONSTRAINTS")},
        {"drop view", std::make_shared<OracleScriptDropViewQueryLoader>(employees, details),
         QStringLiteral("DROP VIEW HR.EMPLOYEES;")},
        {"drop quoted view",
         std::make_shared<OracleScriptDropViewQueryLoader>(QStringList{QStringLiteral("HR"), QStringLiteral("My View")},
                                                           details),
         QStringLiteral("DROP VIEW HR.\"My View\";")},
        {"select with a limit", details->queryLoaderForSelectFrom(employees, false, 200),
         QStringLiteral("SELECT * FROM HR.EMPLOYEES WHERE rownum <= 200;")},
        {"select without a limit", details->queryLoaderForSelectFrom(employees, false, 0),
         QStringLiteral("SELECT * FROM HR.EMPLOYEES;")},
        {"delete",
         std::make_shared<OracleScriptDeleteDataFromTableQueryLoader>(
             employees, QStringList{QStringLiteral("ID"), QStringLiteral("First Name"), QStringLiteral("NOTE")},
             QList<QVariantList>{{1, QStringLiteral("O'Brien"), QBNull()}, {2, QString(), QVariant()}}, details),
         QStringLiteral("DELETE FROM HR.EMPLOYEES WHERE ID = 1 AND \"First Name\" = 'O''Brien' AND NOTE IS NULL;\r\n"
                        "DELETE FROM HR.EMPLOYEES WHERE ID = 2 AND \"First Name\" IS NULL AND NOTE IS NULL;")},
        {"delete of no rows",
         std::make_shared<OracleScriptDeleteDataFromTableQueryLoader>(employees, QStringList{QStringLiteral("ID")},
                                                                      QList<QVariantList>{}, details),
         QString()},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QBError error;
        EXPECT_EQ(OracleTest::loadedText(test.loader, &error), printable(test.text));
        EXPECT_TRUE(error.isNull());
    }
    // A correct text alone would not show that the server was left alone, so the driver's own
    // records must be empty too.
    EXPECT_TRUE(fake.statements().isEmpty());
    EXPECT_TRUE(fake.connections().isEmpty());
}

TEST(OracleTableScripts, ColumnNamesComeFromAnEmptyRead)
{
    OracleTest::FakeDriver fake;
    // The answer has columns but no rows, so the names can come only from the description of the
    // result.
    fake.script({{QStringLiteral("rules"),
                  QJsonArray{QJsonObject{{QStringLiteral("match"), QStringLiteral("WHERE 1=2")},
                                         {QStringLiteral("columns"), QJsonArray{textColumn("ID"), textColumn("First Name")}},
                                         {QStringLiteral("rows"), QJsonArray{}}}}}});
    const auto details = fake.details();
    QBError error;
    // The third argument asks for column names in place of the star. ID is written bare and "First
    // Name" quoted, just like table names.
    EXPECT_EQ(OracleTest::loadedText(details->queryLoaderForSelectFrom({QStringLiteral("HR"), QStringLiteral("EMPLOYEES")}, true, 10), &error),
              "SELECT ID, \"First Name\" FROM HR.EMPLOYEES WHERE rownum <= 10;");
    EXPECT_TRUE(error.isNull());
    // The condition 1=2 is never true, so the server describes the columns without returning a
    // row.
    EXPECT_TRUE(fake.statements().contains(QStringLiteral("SELECT * FROM HR.EMPLOYEES WHERE 1=2")));

    // Now the same probe fails. The loader must give no text rather than fall back to a star, and
    // must pass on the driver's message.
    fake.script({{QStringLiteral("rules"),
                  QJsonArray{QJsonObject{{QStringLiteral("match"), QStringLiteral("WHERE 1=2")},
                                         {QStringLiteral("error"),
                                          QJsonObject{{QStringLiteral("state"), QStringLiteral("42S02")},
                                                      {QStringLiteral("message"),
                                                       QStringLiteral("ORA-00942: table or view does not exist")}}}}}}});
    EXPECT_EQ(OracleTest::loadedText(details->queryLoaderForSelectFrom({QStringLiteral("HR"), QStringLiteral("GONE")}, true, 0), &error),
              "(none)");
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("ORA-00942")));
}

TEST(OracleTableScripts, ViewSourcesBecomeCompleteStatements)
{
    OracleTest::FakeDriver fake;
    const auto details = fake.details();
    const QStringList view{QStringLiteral("HR"), QStringLiteral("V")};
    struct Case {
        const char* name;
        QStringList pieces;
        QString create;
    };
    // A bare query gets a CREATE OR REPLACE line with both names quoted. CREATED_VIEW holds the
    // words of the statement but is a column, so that source still needs the line. A source that
    // already starts with CREATE VIEW keeps its own head, here put together from two rows. All
    // three come out laid out with line feeds and tabs.
    const QList<Case> cases = {
        {"query only", {QStringLiteral("SELECT ID FROM EMP")},
         QStringLiteral("CREATE OR REPLACE VIEW \"HR\".\"V\" AS\nSELECT\n\tID\nFROM\n\tEMP")},
        {"a column named like the statement", {QStringLiteral("SELECT CREATED_VIEW FROM EMP")},
         QStringLiteral("CREATE OR REPLACE VIEW \"HR\".\"V\" AS\nSELECT\n\tCREATED_VIEW\nFROM\n\tEMP")},
        {"whole statement", {QStringLiteral("CREATE VIEW V AS "), QStringLiteral("SELECT ID FROM EMP")},
         QStringLiteral("CREATE VIEW V AS\nSELECT\n\tID\nFROM\n\tEMP")},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Replaces the previous row's rule, so each pass reads its own source.
        fake.script({{QStringLiteral("rules"), QJsonArray{sourceRule("all_views", test.pieces)}}});
        QBError error;
        EXPECT_EQ(OracleTest::loadedText(std::make_shared<OracleScriptCreateViewQueryLoader>(view, details), &error), printable(test.create));
        const std::string both = OracleTest::loadedText(std::make_shared<OracleScriptDropAndCreateViewQueryLoader>(view, details), &error);
        // The single CREATE has no final semicolon, but the joined script adds one. DROP writes
        // HR.V and CREATE may write "HR"."V"; Oracle folds bare names to upper case, so both mean
        // the same view.
        EXPECT_EQ(both, printable(QStringLiteral("DROP VIEW HR.V;\r\n\r\n") + test.create + u';'));
        EXPECT_TRUE(error.isNull());
        // The script is cut up again the way a query tab does it, and must give exactly these two
        // statements. The blank line between them lands at the start of the second piece and is
        // trimmed off.
        EXPECT_EQ(OracleTest::sentStatements(details, QString::fromStdString(both)),
                  (QStringList{QStringLiteral("DROP VIEW HR.V;"), test.create + u';'}));
    }
    const QStringList sent = fake.statements();
    // In the dictionary query the owner and the view name are string values in single quotes, not
    // identifiers.
    EXPECT_TRUE(sent.contains(QStringLiteral("SELECT TEXT\n  FROM all_views\n WHERE OWNER = 'HR'\n   AND VIEW_NAME = 'V'")))
        << sent.join(u'\n').toStdString();
}

TEST(OracleTableScripts, TableSourcesAndTheirDrops)
{
    OracleTest::FakeDriver fake;
    const auto details = fake.details();
    // The quote in the name tests two kinds of escaping: as an identifier it is "O'B" with the
    // quote left alone, as a string value it is 'O''B' with the quote doubled.
    const QStringList table{QStringLiteral("HR"), QStringLiteral("O'B")};
    fake.script({{QStringLiteral("rules"),
                  QJsonArray{sourceRule("GET_DDL('TABLE'", {QStringLiteral("\n  CREATE TABLE \"HR\".\"O'B\" "),
                                                            QStringLiteral("(\"ID\" NUMBER)\n")})}}});
    QBError error;
    // The white space around the source is gone, and so is the blank that ended its first row,
    // before the parenthesis.
    const QString create = QStringLiteral("CREATE TABLE \"HR\".\"O'B\"(\"ID\" NUMBER)");
    EXPECT_EQ(OracleTest::loadedText(details->queryLoaderForCreateTable(table), &error), printable(create));
    const std::string both = OracleTest::loadedText(details->queryLoaderForDropAndCreateTable(table), &error);
    EXPECT_EQ(both, printable(QStringLiteral("DROP TABLE HR.\"O'B\" CASCADE CONSTRAINTS;\r\n\r\n") + create + u';'));
    EXPECT_TRUE(error.isNull());
    // If the lone quote in "O'B" opened a string, it would hide the semicolon after the DROP, and
    // one statement would come out instead of two.
    EXPECT_EQ(OracleTest::sentStatements(details, QString::fromStdString(both)).size(), 2);
    EXPECT_TRUE(fake.statements().contains(
        QStringLiteral("SELECT DBMS_METADATA.GET_DDL('TABLE', 'O''B', 'HR') AS SOURCE FROM dual")));

    // Nothing is dropped that cannot be made again.
    fake.script({{QStringLiteral("rules"), QJsonArray{sourceRule("GET_DDL('TABLE'", {})}}});
    // No rows means no source. The result is an empty text without the DROP, and it does not count
    // as an error.
    EXPECT_EQ(OracleTest::loadedText(details->queryLoaderForDropAndCreateTable(table), &error), "");
    EXPECT_TRUE(error.isNull());
    fake.script({{QStringLiteral("rules"),
                  QJsonArray{QJsonObject{{QStringLiteral("match"), QStringLiteral("GET_DDL('TABLE'")},
                                         {QStringLiteral("error"),
                                          QJsonObject{{QStringLiteral("state"), QStringLiteral("HY000")},
                                                      {QStringLiteral("message"),
                                                       QStringLiteral("ORA-31603: object not found")}}}}}}});
    // A refused query differs from an empty source: there is no text at all, and the error carries
    // the server's message.
    EXPECT_EQ(OracleTest::loadedText(details->queryLoaderForDropAndCreateTable(table), &error), "(none)");
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("ORA-31603")));
}

TEST(OracleTableScripts, DropColumnComesFromItsNamedQuery)
{
    // No driver is set up here, since this text is filled in from a stored query and needs no
    // connection.
    const auto details = std::make_shared<OracleDatabaseConnectionDetails>();
    const QStringList table{QStringLiteral("HR"), QStringLiteral("EMPLOYEES")};
    QBError error;
    EXPECT_EQ(OracleTest::loadedText(std::make_shared<OracleScriptDropColumnInTableQueryLoader>(QStringLiteral("First Name"), table, details),
                   &error),
              "ALTER TABLE HR.EMPLOYEES DROP COLUMN \"First Name\"");
    EXPECT_TRUE(error.isNull());

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("queries.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is valid JSON but lacks the query this loader asks for, so the lookup of the name
    // fails and not the reading of the file.
    file.write(R"({"Oracle_ListSchemas": "SELECT 1 FROM dual"})");
    // Closing writes the buffered text to disk, so it has to come before the loader reads the
    // file.
    file.close();
    const auto without = std::make_shared<QueriesFromFile>(file.fileName());
    EXPECT_EQ(OracleTest::loadedText(std::make_shared<OracleScriptDropColumnInTableQueryLoader>(QStringLiteral("ID"), table, without), &error),
              "(none)");
    // The message names the missing query, which tells this failure from an error sent by the
    // server.
    EXPECT_EQ(error.code(), 1001);
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Could not find Table_DropColumn query"));
}

// The column probe and the DELETEs of two rows, one holding a NULL, on a
// PostgreSQL table through psqlODBC: the probe names the columns as the
// escaper writes them, the DELETEs remove exactly their rows.
TEST(OracleTableScripts, ColumnProbeAndDeletesOnPostgreSQL)
{
    // Declared first and so destroyed last: the PostgreSQL profile stays current until the client
    // is gone.
    const OracleTest::PostgresDriver driver;
    // The macro can skip or fail, and both return from the enclosing function, so it has to stand
    // in the test body itself.
    ORACLE_NEEDS_POSTGRES(driver);
    const auto details = driver.details();
    NewOracleClient client(details);
    QBError error;
    ASSERT_TRUE(client.connect(&error)) << error.localizedDescription().toStdString();
    const QString table = QStringLiteral("oracle_delete_rows");
    // Removes a table left by a run that stopped early, because a failed ASSERT below skips the
    // DROP at the end.
    ASSERT_TRUE(client.executeNonQuery(QStringLiteral("DROP TABLE IF EXISTS %1").arg(table), &error));
    ASSERT_TRUE(client.executeNonQuery(QStringLiteral("CREATE TABLE %1 (id integer, name text)").arg(table), &error))
        << error.localizedDescription().toStdString();
    ASSERT_TRUE(client.executeNonQuery(QStringLiteral("DROP TABLE IF EXISTS oracle_probe"), &error));
    // PostgreSQL folds bare names to lower case, so "ID" needs its quotes to be stored in upper
    // case.
    ASSERT_TRUE(client.executeNonQuery(QStringLiteral("CREATE TABLE oracle_probe (\"ID\" integer, \"First Name\" text)"), &error));
    // The schema and table names are in small letters and therefore come out quoted, while ID
    // comes back in upper case and stays bare. PostgreSQL accepts the probe because its quoted
    // names match the stored ones.
    EXPECT_EQ(OracleTest::loadedText(
                  details->queryLoaderForSelectFrom({QStringLiteral("public"), QStringLiteral("oracle_probe")}, true, 0), &error),
              "SELECT ID, \"First Name\" FROM \"public\".\"oracle_probe\";");
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    client.executeNonQuery(QStringLiteral("DROP TABLE oracle_probe"));
    // Two rows share id 2, so a DELETE that looked at the id alone would remove (2, 'b') as well.
    ASSERT_TRUE(client.executeNonQuery(
        QStringLiteral("INSERT INTO %1 VALUES (1, 'a'), (2, NULL), (2, 'b'), (3, 'c')").arg(table), &error));
    const auto loader = std::make_shared<OracleScriptDeleteDataFromTableQueryLoader>(
        QStringList{QStringLiteral("public"), table}, QStringList{QStringLiteral("id"), QStringLiteral("name")},
        QList<QVariantList>{{1, QStringLiteral("a")}, {2, QBNull()}}, details);
    const std::optional<QString> script = loader->loadQuery(&error);
    ASSERT_TRUE(script);
    // No value here holds a line break, so cutting at CR LF gives one DELETE per piece, and a
    // failure can be shown with its statement.
    for (const QString& statement : script->split(QStringLiteral("\r\n"))) {
        const auto run = OracleTest::run(client, {statement});
        ASSERT_TRUE(run.error.isNull()) << run.error.localizedDescription().toStdString() << statement.toStdString();
    }
    const auto rows = client.executeQuery(QStringLiteral("SELECT id, name FROM %1 ORDER BY id, name").arg(table), &error);
    ASSERT_TRUE(rows);
    QStringList left;
    // A NULL name reads as an empty text, so (2, NULL) would show up as "2:" if its DELETE had
    // matched nothing, as it would with = NULL in place of IS NULL.
    while (rows->next(&error))
        left.append(rows->stringForColumnIndex(0).value_or(QString()) + u':' + rows->stringForColumnIndex(1).value_or(QString()));
    EXPECT_EQ(left, (QStringList{QStringLiteral("2:b"), QStringLiteral("3:c")}));
    client.executeNonQuery(QStringLiteral("DROP TABLE %1").arg(table));
}
