#include "SnowflakeTestSupport.h"

#include "Connection/SnowflakeDatabaseConnectionDetails.h"
#include "Scripts/SnowflakeScriptQueryLoaders.h"

#include <MorrowCore/QueryLoaders/QBQueryLoader.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <gtest/gtest.h>

using SnowflakeTest::ScriptedAnswers;

namespace {

std::string text(const QString& value)
{
    return value.toStdString();
}

QString loaded(const std::shared_ptr<QBQueryLoader>& loader)
{
    QBError error;
    const std::optional<QString> script = loader->loadQuery(&error);
    EXPECT_TRUE(error.isNull()) << text(error.localizedDescription());
    return script.value_or(QStringLiteral("<none>"));
}

} // namespace

TEST(SnowflakeScriptLoaders, SelectNamesTheColumnsAndLimits)
{
    ScriptedAnswers answers;
    answers.add(QStringLiteral("SELECT * FROM S.T WHERE 1=2"),
                ScriptedAnswers::rows({QStringLiteral("ID"), QStringLiteral("first name")}, {}));
    const auto dbc = SnowflakeTest::details();
    EXPECT_EQ(loaded(dbc->queryLoaderForSelectFrom({"S", "T"}, true, 1000)),
              QStringLiteral("SELECT ID, \"first name\" FROM S.T LIMIT 1000;"));
    EXPECT_EQ(loaded(dbc->queryLoaderForSelectFrom({"S", "T"}, false, 0)), QStringLiteral("SELECT * FROM S.T;"));

    // A table the server does not know gives no script and its error.
    answers.add(QStringLiteral("SELECT * FROM S.GONE WHERE 1=2"), ScriptedAnswers::failure(QStringLiteral("Object 'S.GONE' does not exist")));
    QBError error;
    EXPECT_FALSE(dbc->queryLoaderForSelectFrom({"S", "GONE"}, true, 10)->loadQuery(&error));
    EXPECT_TRUE(text(error.localizedDescription()).find("does not exist") != std::string::npos);
}

TEST(SnowflakeScriptLoaders, TableAndViewScriptsComeFromTheServersDDL)
{
    ScriptedAnswers answers;
    answers.add(QStringLiteral("SELECT GET_DDL('table', 'S.\"it''s\"')"),
                ScriptedAnswers::rows({QStringLiteral("GET_DDL")}, {QJsonArray{"create or replace TABLE \"it's\" (\n\tID NUMBER(38,0)\n);"}}));
    answers.add(QStringLiteral("SELECT GET_DDL('view', 'S.V')"), ScriptedAnswers::failure(QStringLiteral("View 'S.V' does not exist")));
    const auto dbc = SnowflakeTest::details();
    const QString ddl = QStringLiteral("create or replace TABLE \"it's\" (\n\tID NUMBER(38,0)\n);");
    EXPECT_EQ(loaded(dbc->queryLoaderForCreateTable({"S", "it's"})), ddl);
    EXPECT_EQ(loaded(dbc->queryLoaderForDropAndCreateTable({"S", "it's"})), QStringLiteral("DROP TABLE S.\"it's\";\r\n\r\n") + ddl);
    EXPECT_EQ(loaded(dbc->queryLoaderForDropTable({"S", "it's"})), QStringLiteral("DROP TABLE S.\"it's\";"));

    const QString failed = loaded(std::make_shared<SnowflakeScriptCreateViewQueryLoader>("V", "S", dbc));
    EXPECT_TRUE(failed.startsWith(QStringLiteral("/* Failed to load query for view V. Error was:\r\n"))) << text(failed);
    EXPECT_TRUE(failed.contains(QStringLiteral("does not exist"))) << text(failed);
    const QString dropAndCreate = loaded(std::make_shared<SnowflakeScriptDropAndCreateViewQueryLoader>("V", "S", dbc));
    EXPECT_TRUE(dropAndCreate.startsWith(QStringLiteral("DROP VIEW S.V;\r\n\r\n/* Failed"))) << text(dropAndCreate);
    EXPECT_FALSE(dropAndCreate.contains(QStringLiteral("GO")));
    EXPECT_EQ(loaded(std::make_shared<SnowflakeScriptDropColumnInTableQueryLoader>("a b", "T", "S", dbc)),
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
        EXPECT_EQ(loaded(std::make_shared<SnowflakeScriptDeleteDataFromTableQueryLoader>(QStringList{"S", "T"}, c.columns,
                                                                                        c.rows, dbc)),
                  c.script);
    }
}
