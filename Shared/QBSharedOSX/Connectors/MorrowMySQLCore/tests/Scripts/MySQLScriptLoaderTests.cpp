#include "Client/MySQLClient.h"
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Scripts/MySQLScriptCreateViewQueryLoader.h"
#include "Scripts/MySQLScriptAlterViewQueryLoader.h"
#include "Scripts/MySQLScriptDropViewQueryLoader.h"
#include "Scripts/MySQLScriptCreateTriggerQueryLoader.h"
#include "Scripts/MySQLScriptDropTriggerQueryLoader.h"
#include "Scripts/MySQLAlterFunctionQueryLoader.h"
#include "Scripts/MySQLDropFunctionQueryLoader.h"
#include "Scripts/MySQLAlterStoredProcedureQueryLoader.h"
#include "Scripts/MySQLDropStoredProcedureQueryLoader.h"
#include "Scripts/MySQLCreateFunctionQueryLoader.h"
#include "Scripts/MySQLCreateStoredProcedureQueryLoader.h"
#include "Scripts/MySQLScriptSelectQueryLoader.h"
#include "Scripts/MySQLScriptCreateTableQueryLoader.h"
#include "Scripts/MySQLScriptDropTableQueryLoader.h"
#include "Scripts/MySQLScriptDropAndCreateTableQueryLoader.h"
#include "Scripts/MySQLScriptInsertPlaceholderForTableQueryLoader.h"
#include "Scripts/MySQLScriptDeleteDataFromTableQueryLoader.h"
#include "Scripts/MySQLScriptDropColumnInTableQueryLoader.h"
#include "Scripts/MySQLScriptDropIndexQueryLoader.h"

#include "MorrowTestSupport.h"
#include "MySQLTestSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/SQL/QBQuerySplitter.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/ResultSet/QBDatabaseResultSetHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

using MySQLTest::text;

namespace {

// A small schema: a keyed table, a keyless one with an awkward name, a view,
// two triggers, a function and a procedure, each named for this run.
class MySQLScriptLoaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
        m_dbc = MySQLTest::serverDetails();
        QBError error;
        m_client = MySQLTest::connectedClient(m_dbc, &error);
        ASSERT_TRUE(m_client) << text(error.localizedDescription());
        keyed = MySQLTest::uniqueName(QStringLiteral("keyed"));
        odd = MySQLTest::uniqueName(QStringLiteral("it's \\ odd"));
        view = MySQLTest::uniqueName(QStringLiteral("v"));
        function = MySQLTest::uniqueName(QStringLiteral("f"));
        procedure = MySQLTest::uniqueName(QStringLiteral("p"));
        firstTrigger = MySQLTest::uniqueName(QStringLiteral("trg_a"));
        secondTrigger = MySQLTest::uniqueName(QStringLiteral("trg_b"));
        const auto e = m_dbc->escaper();
        ASSERT_TRUE(MySQLTest::runAsAdmin(
                        {QStringLiteral("CREATE TABLE %1 (a INT AUTO_INCREMENT PRIMARY KEY, b VARCHAR(10))").arg(keyed),
                         QStringLiteral("CREATE TABLE %1 (x INT, `y z` TEXT)").arg(e->escapeObject(odd)),
                         QStringLiteral("CREATE VIEW %1 AS SELECT a FROM %2").arg(view, keyed),
                         QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW SET NEW.b = 'one'").arg(firstTrigger, keyed),
                         QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW SET NEW.b = 'two'").arg(secondTrigger, keyed),
                         QStringLiteral("CREATE FUNCTION %1(x INT) RETURNS INT DETERMINISTIC BEGIN "
                                        "/* a FUNCTION body */ RETURN x + 1; END").arg(function),
                         QStringLiteral("CREATE PROCEDURE %1() BEGIN SELECT 1; SELECT 2; END").arg(procedure)})
                        .isNull());
    }

    void TearDown() override
    {
        if (!m_client)
            return;
        MySQLTest::runAsAdmin({QStringLiteral("DROP VIEW IF EXISTS %1").arg(view),
                               QStringLiteral("DROP TABLE IF EXISTS %1, %2").arg(keyed, m_dbc->escaper()->escapeObject(odd)),
                               QStringLiteral("DROP FUNCTION IF EXISTS %1").arg(function),
                               QStringLiteral("DROP PROCEDURE IF EXISTS %1").arg(procedure)});
    }

    template <typename Loader>
    QString load(Loader&& loader, QBError* error = nullptr)
    {
        QBError own;
        const auto script = loader.loadQuery(&own);
        QBSetError(error, own);
        EXPECT_TRUE(error || own.isNull()) << text(own.localizedDescription());
        return script.value_or(QStringLiteral("<none>"));
    }

    // Runs a script through the connector's own splitter and client.
    QBError runScript(const QString& script)
    {
        const auto splitter = m_dbc->createQuerySplitter(true);
        splitter->setQueryToSplit(script);
        QBError error;
        auto holder = std::make_shared<QBDatabaseResultSetHelper>();
        m_client->executeQueryDetails(splitter->splitQueries(), holder, {nullptr, nullptr, nullptr}, &error);
        return error;
    }

    bool exists(const QString& showStatement)
    {
        QBError error;
        const auto rows = m_client->executeQuery(showStatement, &error);
        return rows && rows->next(&error);
    }

    std::shared_ptr<MySQLDatabaseConnectionDetails> m_dbc;
    std::shared_ptr<MySQLClient> m_client;
    QString keyed, odd, view, function, procedure, firstTrigger, secondTrigger;
};

TEST_F(MySQLScriptLoaders, TableScripts)
{
    const auto e = m_dbc->escaper();
    const QString oddName = e->escapeObject(odd);
    struct Case {
        QString script;
        QString expected;
    } cases[] = {
        {load(MySQLScriptSelectQueryLoader({keyed}, m_dbc, false, 0)), QStringLiteral("SELECT * FROM %1;").arg(keyed)},
        {load(MySQLScriptSelectQueryLoader({keyed}, m_dbc, false, 1000)), QStringLiteral("SELECT * FROM %1 LIMIT 1000;").arg(keyed)},
        {load(MySQLScriptSelectQueryLoader({odd}, m_dbc, true, 0)), QStringLiteral("SELECT x, `y z` FROM %1;").arg(oddName)},
        {load(*m_dbc->queryLoaderForSelectFrom({m_dbc->database(), keyed}, false, 5)),
         QStringLiteral("SELECT * FROM %1.%2 LIMIT 1000;").arg(e->escapeObject(m_dbc->database()), keyed)},
        {load(MySQLScriptInsertPlaceholderForTableQueryLoader(keyed, m_dbc)),
         QStringLiteral("INSERT INTO %1 (a, b) VALUES (<a>, <b>);").arg(keyed)},
        {load(MySQLScriptInsertPlaceholderForTableQueryLoader(odd, m_dbc)),
         QStringLiteral("INSERT INTO %1 (x, `y z`) VALUES (<x>, <y z>);").arg(oddName)},
        {load(MySQLScriptDropTableQueryLoader(odd, m_dbc)), QStringLiteral("DROP TABLE IF EXISTS %1;\r\n").arg(oddName)},
        {load(MySQLScriptDropColumnInTableQueryLoader(QStringLiteral("y z"), odd, m_dbc)),
         QStringLiteral("ALTER TABLE %1 DROP `y z`").arg(oddName)},
        {load(MySQLScriptDropIndexQueryLoader(QStringLiteral("i"), {QStringLiteral("d"), odd}, m_dbc)),
         QStringLiteral("DROP INDEX i ON d.%1;").arg(oddName)},
        {load(MySQLScriptDeleteDataFromTableQueryLoader(
             {keyed}, {QStringLiteral("a"), QStringLiteral("b")},
             {{1, QBNull()}, {2, QStringLiteral("NULL")}}, m_dbc)),
         QStringLiteral("DELETE FROM\r\n\t%1\r\nWHERE\r\n\ta = 1 AND b IS NULL\r\nLIMIT 1;\r\n\r\n"
                        "DELETE FROM\r\n\t%1\r\nWHERE\r\n\ta = 2 AND b = 'NULL'\r\nLIMIT 1;").arg(keyed)},
        {load(MySQLScriptDeleteDataFromTableQueryLoader({keyed}, {QStringLiteral("a")}, {}, m_dbc)), QString()},
        {load(MySQLScriptDeleteDataFromTableQueryLoader({QStringLiteral("shop"), QStringLiteral("t")}, {QStringLiteral("a")},
                                                        {{1}}, m_dbc)),
         QStringLiteral("DELETE FROM\r\n\tshop.t\r\nWHERE\r\n\ta = 1\r\nLIMIT 1;")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.script, c.expected);
}

// Each CREATE comes back from the server without DEFINER, ends in one ";",
// and drop-and-create runs back into the same table.
TEST_F(MySQLScriptLoaders, CreateScriptsRecreateTheirTables)
{
    for (const QString& table : {keyed, odd}) {
        SCOPED_TRACE(text(table));
        const QString create = load(MySQLScriptCreateTableQueryLoader(table, m_dbc));
        EXPECT_TRUE(create.startsWith(QStringLiteral("CREATE TABLE")));
        EXPECT_TRUE(create.endsWith(u';') && !create.endsWith(QStringLiteral(";;")));
        EXPECT_FALSE(create.contains(QStringLiteral("DEFINER")));
        const QString both = load(MySQLScriptDropAndCreateTableQueryLoader(table, m_dbc));
        EXPECT_EQ(both, QStringLiteral("DROP TABLE %1;\r\n%2").arg(m_dbc->escaper()->escapeObject(table), create));
        EXPECT_FALSE(both.contains(QStringLiteral(";;")));
    }
    MySQLTest::runAsAdmin({QStringLiteral("DROP VIEW %1").arg(view)});
    const QString script = load(MySQLScriptDropAndCreateTableQueryLoader(keyed, m_dbc));
    const QBError error = runScript(script);
    EXPECT_TRUE(error.isNull()) << text(error.localizedDescription());
    EXPECT_EQ(load(MySQLScriptCreateTableQueryLoader(keyed, m_dbc)), script.section(QStringLiteral("\r\n"), 1));

    QBError missing;
    EXPECT_EQ(load(MySQLScriptCreateTableQueryLoader(QStringLiteral("no_such_table"), m_dbc), &missing), QString());
    EXPECT_FALSE(missing.isNull());
}

TEST_F(MySQLScriptLoaders, RoutineScriptsHaveTheirDelimitersAndRunBack)
{
    const QString procedureScript = load(MySQLAlterStoredProcedureQueryLoader(procedure, m_dbc));
    const QStringList lines = procedureScript.split(QStringLiteral("\r\n"));
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.at(0), QStringLiteral("DELIMITER $$"));
    EXPECT_EQ(lines.at(1), QStringLiteral("DROP PROCEDURE IF EXISTS %1 $$").arg(procedure));
    EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("CREATE PROCEDURE"))) << text(lines.at(2));
    EXPECT_TRUE(lines.at(lines.size() - 2).endsWith(QStringLiteral(" $$")));
    EXPECT_EQ(lines.last(), QStringLiteral("DELIMITER ;"));
    EXPECT_FALSE(procedureScript.contains(QStringLiteral("DEFINER")));

    // The function's Modify keeps a body that mentions FUNCTION.
    const QString functionScript = load(MySQLAlterFunctionQueryLoader(function, m_dbc));
    EXPECT_TRUE(functionScript.startsWith(QStringLiteral("DELIMITER $$\r\nDROP FUNCTION IF EXISTS %1 $$\r\nCREATE FUNCTION").arg(function)))
        << text(functionScript);
    EXPECT_TRUE(functionScript.contains(QStringLiteral("/* a FUNCTION body */ RETURN x + 1;")));
    EXPECT_TRUE(functionScript.endsWith(QStringLiteral(" $$\r\nDELIMITER ;")));
    const QString exported = MySQLAlterFunctionQueryLoader::creationQueryForObject({function}, m_dbc, nullptr);
    EXPECT_TRUE(exported.startsWith(QStringLiteral("DELIMITER $$\r\nCREATE FUNCTION")));
    EXPECT_TRUE(exported.endsWith(QStringLiteral("$$\r\nDELIMITER ;")));
    EXPECT_EQ(load(MySQLCreateFunctionQueryLoader(function, m_dbc)), exported);
    // The procedure's own CREATE, kept whole: no ALTER head.
    const QString createProcedure = load(MySQLCreateStoredProcedureQueryLoader(procedure, m_dbc));
    EXPECT_TRUE(createProcedure.startsWith(QStringLiteral("DELIMITER $$\r\nCREATE "))) << text(createProcedure);
    EXPECT_TRUE(createProcedure.endsWith(QStringLiteral("SELECT 2; END$$\r\nDELIMITER ;"))) << text(createProcedure);

    const QString viewScript = load(MySQLScriptCreateViewQueryLoader(view, m_dbc));
    EXPECT_TRUE(viewScript.startsWith(QStringLiteral("CREATE OR REPLACE VIEW %1\r\nAS\r\n").arg(view)));
    EXPECT_TRUE(viewScript.endsWith(QStringLiteral(";\r\n")));
    const QString alterView = load(MySQLScriptAlterViewQueryLoader(view, m_dbc));
    EXPECT_EQ(alterView, QStringLiteral("ALTER VIEW ") + viewScript.mid(QStringLiteral("CREATE OR REPLACE VIEW ").size()));
    EXPECT_EQ(load(MySQLScriptCreateViewQueryLoader(QStringLiteral("no_such_view"), m_dbc)), QString());

    const QString secondCreate = load(MySQLScriptCreateTriggerQueryLoader(secondTrigger, {keyed}, m_dbc));
    EXPECT_TRUE(secondCreate.contains(secondTrigger) && !secondCreate.contains(firstTrigger)) << text(secondCreate);

    // Dropping each object, then running its script, brings it back.
    struct Case {
        QString drop;
        QString script;
        QString show;
    } cases[] = {
        {load(MySQLDropStoredProcedureQueryLoader(procedure, m_dbc)), procedureScript,
         QStringLiteral("SHOW CREATE PROCEDURE %1").arg(procedure)},
        {load(MySQLDropFunctionQueryLoader(function, m_dbc)), functionScript,
         QStringLiteral("SHOW CREATE FUNCTION %1").arg(function)},
        {load(MySQLScriptDropViewQueryLoader(view, m_dbc)), viewScript, QStringLiteral("SHOW CREATE VIEW %1").arg(view)},
        {QString(), alterView, QStringLiteral("SHOW CREATE VIEW %1").arg(view)},
        {load(MySQLScriptDropTriggerQueryLoader(secondTrigger, {keyed}, m_dbc)), secondCreate,
         QStringLiteral("SHOW CREATE TRIGGER %1").arg(secondTrigger)},
        {load(MySQLDropStoredProcedureQueryLoader(procedure, m_dbc)), createProcedure,
         QStringLiteral("SHOW CREATE PROCEDURE %1").arg(procedure)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.script));
        if (!c.drop.isEmpty()) {
            EXPECT_TRUE(runScript(c.drop).isNull());
            EXPECT_FALSE(exists(c.show));
        }
        const QBError error = runScript(c.script);
        EXPECT_TRUE(error.isNull()) << text(error.localizedDescription());
        EXPECT_TRUE(exists(c.show));
    }
}

TEST_F(MySQLScriptLoaders, TriggerEdges)
{
    EXPECT_EQ(load(MySQLScriptCreateTriggerQueryLoader(QStringLiteral("gone"), {keyed}, m_dbc)),
              QStringLiteral("/* Failed to find trigger named gone on table %1.").arg(keyed));
    const auto e = m_dbc->escaper();
    EXPECT_EQ(load(MySQLScriptDropTriggerQueryLoader(QStringLiteral("t1"), {QStringLiteral("shop"), keyed}, m_dbc)),
              QStringLiteral("DROP TRIGGER IF EXISTS shop.t1;"));
    EXPECT_EQ(load(MySQLScriptDropTriggerQueryLoader(QStringLiteral("t1"), {keyed}, m_dbc)),
              QStringLiteral("DROP TRIGGER IF EXISTS %1.t1;").arg(e->escapeObject(m_dbc->database())));
    QBError error;
    EXPECT_EQ(load(MySQLAlterFunctionQueryLoader(QStringLiteral("no_such_function"), m_dbc), &error), QStringLiteral("<none>"));
    EXPECT_FALSE(error.isNull());
    QBError createError;
    EXPECT_EQ(load(MySQLCreateStoredProcedureQueryLoader(QStringLiteral("no_such_procedure"), m_dbc), &createError),
              QStringLiteral("<none>"));
    EXPECT_FALSE(createError.isNull());
}

} // namespace
