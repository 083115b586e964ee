/*
 * Checks the scripts offered for tables, views, functions and procedures. Each loader gets a path
 * and the connection details, and gives either a script or an error. Some loaders first ask the
 * server, for column names, DDL or a function's details, and the scripted answers must be
 * registered before that under the exact SQL. The others build their text from the arguments
 * alone. Quoting is checked throughout, both for identifiers and for string literals.
 */
#include "SnowflakeTestSupport.h"

#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "Scripts/SnowflakeScriptCreateProgrammabilityQueryLoader.h"
#include "Scripts/SnowflakeScriptCreateViewQueryLoader.h"
#include "Scripts/SnowflakeScriptDeleteDataFromTableQueryLoader.h"
#include "Scripts/SnowflakeScriptDropAndCreateViewQueryLoader.h"
#include "Scripts/SnowflakeScriptDropColumnInTableQueryLoader.h"
#include "Scripts/SnowflakeScriptDropProgrammabilityQueryLoader.h"
#include "Tree/SnowflakeProgrammabilityHelper.h"
#include "Tree/SnowflakeProgrammabilityObject.h"

#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

using SnowflakeTest::ScriptedAnswers;

namespace {

std::string scriptText(const QString& value)
{
    return value.toStdString();
}

// For loads that must succeed: an error fails the test here, and a missing script becomes a
// visible text, so the comparison fails readably. Tests that expect an error call loadQuery
// themselves.
QString loadedScript(const std::shared_ptr<QBQueryLoader>& loader)
{
    QBError error;
    const std::optional<QString> script = loader->loadQuery(&error);
    EXPECT_TRUE(error.isNull()) << scriptText(error.localizedDescription());
    return script.value_or(QStringLiteral("<none>"));
}

} // namespace

TEST(SnowflakeScriptLoaders, SelectNamesTheColumnsAndLimits)
{
    ScriptedAnswers answers;
    // The condition is never true, so the server returns the column names without any rows.
    answers.add(QStringLiteral("SELECT * FROM S.T WHERE 1=2"),
                ScriptedAnswers::rows({QStringLiteral("ID"), QStringLiteral("first name")}, {}));
    const auto dbc = SnowflakeTest::details();
    // The name with a space needs quotes, the plain upper-case one does not.
    EXPECT_EQ(loadedScript(dbc->queryLoaderForSelectFrom({"S", "T"}, true, 1000)),
              QStringLiteral("SELECT ID, \"first name\" FROM S.T LIMIT 1000;"));
    // Without column names the script falls back to a star, and a limit of 0 means no LIMIT
    // clause, not zero rows.
    EXPECT_EQ(loadedScript(dbc->queryLoaderForSelectFrom({"S", "T"}, false, 0)), QStringLiteral("SELECT * FROM S.T;"));

    // A table the server does not know gives no script and its error.
    answers.add(QStringLiteral("SELECT * FROM S.GONE WHERE 1=2"), ScriptedAnswers::failure(QStringLiteral("Object 'S.GONE' does not exist")));
    QBError error;
    EXPECT_FALSE(dbc->queryLoaderForSelectFrom({"S", "GONE"}, true, 10)->loadQuery(&error));
    EXPECT_TRUE(scriptText(error.localizedDescription()).find("does not exist") != std::string::npos);
}

TEST(SnowflakeScriptLoaders, TableAndViewScriptsComeFromTheServersDDL)
{
    ScriptedAnswers answers;
    // The name is escaped twice. As an identifier it's gets double quotes, and as part of a string
    // literal its apostrophe is then doubled, giving 'S."it''s"'.
    answers.add(QStringLiteral("SELECT GET_DDL('table', 'S.\"it''s\"')"),
                ScriptedAnswers::rows({QStringLiteral("GET_DDL")}, {QJsonArray{"create or replace TABLE \"it's\" (\n\tID NUMBER(38,0)\n);"}}));
    answers.add(QStringLiteral("SELECT GET_DDL('view', 'S.V')"), ScriptedAnswers::failure(QStringLiteral("View 'S.V' does not exist")));
    const auto dbc = SnowflakeTest::details();
    const QString ddl = QStringLiteral("create or replace TABLE \"it's\" (\n\tID NUMBER(38,0)\n);");
    EXPECT_EQ(loadedScript(dbc->queryLoaderForCreateTable({"S", "it's"})), ddl);
    // The drop is put in front with a blank line between. The server's DDL is passed on unchanged,
    // including its bare line feeds, while the added text uses carriage return and line feed.
    EXPECT_EQ(loadedScript(dbc->queryLoaderForDropAndCreateTable({"S", "it's"})), QStringLiteral("DROP TABLE S.\"it's\";\r\n\r\n") + ddl);
    EXPECT_EQ(loadedScript(dbc->queryLoaderForDropTable({"S", "it's"})), QStringLiteral("DROP TABLE S.\"it's\";"));

    // A view that can't be loaded behaves differently from the SELECT script: the message goes
    // into the script as a comment and no error is reported, which loadedScript checks.
    const QString failed = loadedScript(std::make_shared<SnowflakeScriptCreateViewQueryLoader>("V", "S", dbc));
    EXPECT_TRUE(failed.startsWith(QStringLiteral("/* Failed to load query for view V. Error was:\r\n"))) << scriptText(failed);
    EXPECT_TRUE(failed.contains(QStringLiteral("does not exist"))) << scriptText(failed);
    const QString dropAndCreate = loadedScript(std::make_shared<SnowflakeScriptDropAndCreateViewQueryLoader>("V", "S", dbc));
    // The drop statement does not depend on the DDL, so it still comes first when the create part
    // has failed.
    EXPECT_TRUE(dropAndCreate.startsWith(QStringLiteral("DROP VIEW S.V;\r\n\r\n/* Failed"))) << scriptText(dropAndCreate);
    EXPECT_FALSE(dropAndCreate.contains(QStringLiteral("GO")));
    EXPECT_EQ(loadedScript(std::make_shared<SnowflakeScriptDropColumnInTableQueryLoader>("a b", "T", "S", dbc)),
              QStringLiteral("ALTER TABLE S.T DROP COLUMN \"a b\";"));
}

TEST(SnowflakeScriptLoaders, DeletesByKey)
{
    const auto dbc = SnowflakeTest::details();
    struct Case {
        const char* name;
        QStringList columns;
        QList<QVariantList> rows;
        QString script;
    };
    // Rows of a single key share one IN list, with numbers bare and text quoted. NULL never
    // matches inside IN, so it gets its own OR ... IS NULL. With two key columns each row becomes
    // a separate DELETE, because the values have to match in pairs.
    const QList<Case> cases{
        {"one key, three rows", {"ID"}, {{1}, {2}, {QStringLiteral("O'Brien")}},
         QStringLiteral("DELETE FROM S.T WHERE ID IN (1,2,'O''Brien');")},
        {"one key with a null", {"ID"}, {{1}, {QBNull()}},
         QStringLiteral("DELETE FROM S.T WHERE ID IN (1) OR ID IS NULL;")},
        {"two keys, two rows", {"A", "B"}, {{1, QStringLiteral("x")}, {2, QBNull()}},
         QStringLiteral("DELETE FROM S.T WHERE A = 1 AND B = 'x';\r\nDELETE FROM S.T WHERE A = 2 AND B IS NULL;")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadedScript(std::make_shared<SnowflakeScriptDeleteDataFromTableQueryLoader>(QStringList{"S", "T"}, c.columns,
                                                                                        c.rows, dbc)),
                  c.script);
    }
}

TEST(SnowflakeProgrammability, ListsCreatesAndDropsFunctions)
{
    const auto dbc = SnowflakeTest::details();
    const SnowflakeProgrammabilityHelper helper(dbc);
    // Type 0 stands for functions and 1 for procedures, and each filters on its own catalogue
    // column. An empty schema gives no clause, so the list is not narrowed.
    EXPECT_EQ(helper.schemaClause(0, QStringLiteral("PUBLIC")), QStringLiteral("WHERE function_schema = 'PUBLIC'"));
    EXPECT_EQ(helper.schemaClause(1, QStringLiteral("it's")), QStringLiteral("WHERE procedure_schema = 'it''s'"));
    EXPECT_EQ(helper.schemaClause(0, QString()), QString());

    ScriptedAnswers answers;
    QString list = SnowflakeTest::namedQuery(QStringLiteral("DatabaseTree_ListFunctions"));
    list.replace(QStringLiteral("{SCHEMA_CLAUSE}"), QStringLiteral("WHERE function_schema = 'PUBLIC'"));
    const QStringList columns{"FUNCTION_SCHEMA", "FUNCTION_NAME", "ARGUMENT_SIGNATURE", "DATA_TYPE", "FUNCTION_LANGUAGE",
                              "FUNCTION_DEFINITION"};
    // The return type is empty, and the body has blank lines and indentation around it. Both show
    // up in the script expected further down.
    answers.add(list, ScriptedAnswers::rows(columns, {QJsonArray{"PUBLIC", "ADD_TAX", "(AMOUNT NUMBER(38,2), RATE FLOAT)", "",
                                                                 "SQL", "\n\n  amount * (1 + rate)\n\n"}}));
    QString details = SnowflakeTest::namedQuery(QStringLiteral("DatabaseTree_GetFunctionDetails"));
    details.replace(QStringLiteral("{ENTRY_SCHEMA}"), QStringLiteral("'PUBLIC'")).replace(QStringLiteral("{ENTRY_NAME}"), QStringLiteral("'ADD_TAX'"));
    // The create script does not rely on the listed object: it asks for the details again, so this
    // second query needs an answer too.
    answers.add(details, answers.rows(columns, {QJsonArray{"PUBLIC", "ADD_TAX", "(AMOUNT NUMBER(38,2), RATE FLOAT)", "", "SQL",
                                                           "\n\n  amount * (1 + rate)\n\n"}}));
    QBError error;
    const auto functions = helper.loadProgrammabilityObjectsOfType(0, QStringLiteral("PUBLIC"), &error);
    ASSERT_EQ(functions.size(), 1) << scriptText(error.localizedDescription());
    const SnowflakeProgrammabilityObject& function = functions.first();
    EXPECT_EQ(function.objectPath(), QStringList({"PUBLIC", "ADD_TAX"}));
    // The body is trimmed before it goes between the dollar signs. An empty return type leaves the
    // RETURNS line out altogether.
    EXPECT_EQ(loadedScript(std::make_shared<SnowflakeScriptCreateProgrammabilityQueryLoader>(function, dbc)),
              QStringLiteral("CREATE OR REPLACE FUNCTION PUBLIC.ADD_TAX(AMOUNT NUMBER(38,2), RATE FLOAT)\r\nLANGUAGE SQL\r\n"
                             "AS\r\n$$\r\namount * (1 + rate)\r\n$$\r\n;"));
    // Overloads differ by their argument types only.
    EXPECT_EQ(loadedScript(std::make_shared<SnowflakeScriptDropProgrammabilityQueryLoader>(function, dbc)),
              QStringLiteral("DROP FUNCTION IF EXISTS PUBLIC.ADD_TAX(NUMBER(38,2), FLOAT);\r\n"));

    // A function the catalogue no longer has gives no script.
    const SnowflakeProgrammabilityObject gone({"PUBLIC", "GONE"}, 1, "()", "", "SQL", "");
    // Type 1 selects the procedure query. The answer has the column names but no row, so the
    // request itself succeeds and the loader has to notice that nothing was found.
    answers.add(QString(SnowflakeTest::namedQuery(QStringLiteral("DatabaseTree_GetProcedureDetails")))
                    .replace(QStringLiteral("{ENTRY_SCHEMA}"), QStringLiteral("'PUBLIC'"))
                    .replace(QStringLiteral("{ENTRY_NAME}"), QStringLiteral("'GONE'")),
                ScriptedAnswers::rows(columns, {}));
    EXPECT_FALSE(std::make_shared<SnowflakeScriptCreateProgrammabilityQueryLoader>(gone, dbc)->loadQuery(&error));
    EXPECT_EQ(error.localizedDescription(), QStringLiteral("Failed to load details."));
    // Dropping needs only the object's path, type and signature, so it works even though the
    // details could not be loaded. An empty argument list keeps its parentheses.
    EXPECT_EQ(SnowflakeScriptDropProgrammabilityQueryLoader::scriptForDrop(gone, dbc),
              QStringLiteral("DROP PROCEDURE IF EXISTS PUBLIC.GONE();\r\n"));
}

TEST(SnowflakeProgrammability, DictionaryFormFillsMissingTexts)
{
    // Only the path and the type are given. The texts left out have to read as empty, and the
    // unsigned 1 has to come back as type 1.
    const auto object = SnowflakeProgrammabilityObject::fromDictionaryRepresentation(
        {{QStringLiteral("path"), QStringList{"S", "F"}}, {QStringLiteral("type"), 1u}});
    EXPECT_EQ(object.type(), 1);
    EXPECT_EQ(object.returns(), QString());
    const QVariantMap written = object.dictionaryRepresentation();
    // The key is written although the input lacked it, so a written dictionary is complete even
    // for an object read from a partial one.
    EXPECT_TRUE(written.contains(QStringLiteral("dataType")));
    EXPECT_EQ(written.value(QStringLiteral("dataType")).toString(), QString());
    // A body that contains $$ would end a dollar-quoted text early. The script then uses single
    // quotes and doubles the ones inside: return '$$'; becomes 'return ''$$'';'.
    const auto body = SnowflakeProgrammabilityObject({"S", "F"}, 0, "()", "NUMBER", "JAVASCRIPT", "return '$$';");
    EXPECT_EQ(SnowflakeScriptCreateProgrammabilityQueryLoader::scriptForObject(body, SnowflakeTest::details()),
              QStringLiteral("CREATE OR REPLACE FUNCTION S.F()\r\nRETURNS NUMBER\r\nLANGUAGE JAVASCRIPT\r\nAS\r\n'return ''$$'';'\r\n;"));
}
