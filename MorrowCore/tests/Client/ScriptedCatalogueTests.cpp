/*
 * Runs the scripted connection's dialect and its in-memory catalogue through the same pool and
 * query templates that a real connection uses. catalogueDetails builds connection details around a
 * new server, catalogueQuery fills a titled query, and catalogueRows executes a statement on a
 * worker thread and returns its rows as texts. The catalogue belongs to the server, which the
 * details share, so an UPDATE sent by one catalogueRows call is visible to the next call with the
 * same details.
 */
#include "Scripted/ScriptedCatalogue.h"
#include "Scripted/ScriptedClient.h"
#include "Scripted/ScriptedDialect.h"

#include "Client/DatabaseResultSet.h"
#include "Client/QBQueryDetails.h"
#include "Pool/MorrowDatabaseConnectionPool.h"
#include "QueryLoaders/MorrowQueryTemplate.h"
#include "QueryLoaders/QBSystemDatabaseQueryHelper.h"
#include "SQL/QBQuerySplitter.h"
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Each call makes its own server and a new random connection id, so statement counts and recorded
// updates start afresh for every test that calls it.
std::shared_ptr<ScriptedDBC> catalogueDetails(std::shared_ptr<ScriptedCatalogue> catalogue = ScriptedCatalogue::sample())
{
    auto server = std::make_shared<ScriptedServer>();
    server->catalogue = std::move(catalogue);
    return ScriptedDBC::make(QUuid::createUuid().toString(), server);
}

// Every row of the statement's cursor as texts, through a pooled client.
QList<QStringList> catalogueRows(const std::shared_ptr<ScriptedDBC>& dbc, const QString& sql, QBError* error)
{
    // The lambdas below capture this list by reference. That holds because runOnWorker waits for
    // its thread to end before returning.
    QList<QStringList> rows;
    runOnWorker([&] {
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto cursor = client->executeQuery(sql, blockError);
                // A null cursor, as after a failed statement, ends the loop at once and leaves the
                // list empty. Callers tell failure from an empty result by the error, not by the
                // rows. Reading takes place inside the block, while the client is on loan from the
                // pool.
                while (cursor && cursor->next(blockError)) {
                    QStringList row;
                    // A column without a value becomes the text NULL, so in these rows an SQL NULL
                    // and a string spelling NULL look the same.
                    for (quint64 index = 0; index < cursor->columnCount(); ++index)
                        row.append(cursor->stringForColumnIndex(index).value_or(QStringLiteral("NULL")));
                    rows.append(row);
                }
            },
            QStringLiteral("ScriptedCatalogueTests"), dbc, error);
    });
    return rows;
}

// The titled query filled as the tree fills it: values through the details' escaper.
QString catalogueQuery(const std::shared_ptr<ScriptedDBC>& dbc, const QString& title,
                       const QHash<QString, MorrowQueryTemplateValue>& values = {})
{
    // A missing title fails the test here but does not stop it: the helper goes on with an empty
    // text, and the title in the message tells which query was not found.
    const std::optional<QString> text = dbc->queryLoader()->queryByTitle(title);
    EXPECT_TRUE(text) << title.toStdString();
    return MorrowQueryTemplate::fill(text.value_or(QString()), values, *dbc->escaper()).value_or(QString());
}

} // namespace

TEST(ScriptedDialectTest, StandardSQLQuotingAndSplitting)
{
    const auto dbc = ScriptedDBC::make(QStringLiteral("dialect"));
    const auto escaper = dbc->escaper();
    // Names are quoted only when they need it: a plain name stays bare, one with a space or quote
    // is wrapped with its inner quotes doubled, and a reserved word is wrapped as it is.
    EXPECT_EQ(escaper->escapeObject(QStringLiteral("orders")), QStringLiteral("orders"));
    EXPECT_EQ(escaper->escapeObject(QStringLiteral("odd \"name\"")), QStringLiteral("\"odd \"\"name\"\"\""));
    EXPECT_EQ(escaper->escapeObject(QStringLiteral("select")), QStringLiteral("\"select\""));
    EXPECT_EQ(escaper->escapeColumnValue(QStringLiteral("it's")), QStringLiteral("'it''s'"));
    // Compares the pointers: the details hand out the dialect's own escaper rather than a new one.
    EXPECT_EQ(escaper, ScriptedDialect::escaper());

    // Semicolons inside strings, quoted names and comments split nothing; "#"
    // starts no comment and a backslash escapes nothing.
    struct Case {
        const char* text;
        int statements;
    };
    // Each text splits in two only under the right rule. In the third, the C++ literal holds a
    // single backslash before the closing quote; were it an escape, the string would run on over
    // the semicolon. In the fourth, the first closing mark ends the comment although two were
    // opened; with nested comments the rest would stay commented out.
    for (const Case& split : {Case{"SELECT 'a;b'; SELECT \"x;y\" FROM t", 2}, Case{"SELECT 1 -- ;\n; SELECT 2", 2},
                              Case{"SELECT '\\'; SELECT 2", 2}, Case{"SELECT 1 /* ; /* ; */ ; SELECT 2", 2},
                              Case{"SELECT 1 # ; SELECT 2", 2}}) {
        SCOPED_TRACE(split.text);
        const auto splitter = dbc->createQuerySplitter(true);
        splitter->setQueryToSplit(QString::fromUtf8(split.text));
        qsizetype nonEmpty = 0;
        for (const auto& statement : splitter->splitQueries()) {
            // Blank pieces are not counted, so the expected number does not depend on whether the
            // splitter also returns an empty statement.
            if (!statement->targetQuery().trimmed().isEmpty())
                ++nonEmpty;
        }
        EXPECT_EQ(nonEmpty, split.statements);
    }
}

TEST(ScriptedCatalogueTest, TheCatalogueQueriesAnswerDatabasesSchemasTablesColumnsAndKeys)
{
    const auto dbc = catalogueDetails();
    using Value = MorrowQueryTemplateValue;
    // One titled query, the values for its placeholders and the exact rows expected, in order.
    // Since the rows are compared as lists, a change in the catalogue's ordering fails the test
    // too.
    struct Case {
        QString title;
        QHash<QString, MorrowQueryTemplateValue> values;
        QList<QStringList> rows;
    };
    const QList<Case> cases{
        {QStringLiteral("DatabaseTree_ListDatabases"), {}, {{"sales"}, {"stock"}}},
        {QStringLiteral("DatabaseTree_ListSchemas"), {{"DATABASE_NAME", Value::literal("sales")}}, {{"archive"}, {"public"}}},
        {QStringLiteral("DatabaseTree_ListTablesInSchema"),
         {{"DATABASE_NAME", Value::literal("sales")}, {"SCHEMA_NAME", Value::literal("archive")}},
         {{"orders_2019"}}},
        // The details' database and the public schema.
        {QStringLiteral("DatabaseTree_ListTables"), {}, {{"customers"}, {"orders"}}},
        {QStringLiteral("DatabaseTree_ColumnsInTable"),
         {{"TABLE_NAME", Value::literal("customers")}},
         {{"id", "integer", "YES", "1"}, {"name", "text", "YES", "0"}, {"country", "text", "YES", "0"}}},
        {QStringLiteral("DatabaseTree_ColumnsInSchemaTable"),
         {{"SCHEMA_NAME", Value::literal("archive")}, {"TABLE_NAME", Value::literal("orders_2019")}},
         {{"id", "integer", "YES", "1"}, {"total", "numeric", "YES", "0"}}},
        {QStringLiteral("List_KeysInTable"),
         {{"DATABASE_NAME", Value::literal("stock")}, {"SCHEMA_NAME", Value::literal("public")},
          {"TABLE_NAME", Value::literal("items")}},
         {{"sku"}}},
        // A name with a quote is a literal, never SQL.
        {QStringLiteral("DatabaseTree_ListSchemas"), {{"DATABASE_NAME", Value::literal("sa'les")}}, {}},
    };
    for (const Case& query : cases) {
        SCOPED_TRACE(query.title.toStdString());
        // A new error for each case, so that one failure cannot show up in the next. The last case
        // needs this check most: it expects no rows, which a failed statement would also give.
        QBError error;
        EXPECT_EQ(catalogueRows(dbc, catalogueQuery(dbc, query.title, query.values), &error), query.rows);
        EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    }
    // Eight cases, eight statements: the count would be higher if connecting or preparing a pooled
    // client ran a counted statement of its own.
    EXPECT_EQ(dbc->server()->statementsRun.load(), int(cases.size()));
}

TEST(ScriptedCatalogueTest, TablesAnswerSelectsAndRecordTheUpdatesTheyApply)
{
    const auto dbc = catalogueDetails();
    QBError error;
    EXPECT_EQ(catalogueRows(dbc, QStringLiteral("SELECT * FROM \"public\".\"customers\" LIMIT 2"), &error),
              (QList<QStringList>{{"1", "Ada", "UK"}, {"2", "Grace", "US"}}));
    // The same reader takes a bare three-part name (database, schema, table) and a closing
    // semicolon, where the select above used quoted names and a LIMIT.
    EXPECT_EQ(catalogueRows(dbc, QStringLiteral("SELECT * FROM sales.archive.orders_2019;"), &error),
              (QList<QStringList>{{"1", "9.75"}}));
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();

    // Mixes a quoted and a bare column, a doubled quote inside the string and a NULL, so one
    // statement covers the value forms the catalogue must read.
    const QString update = QStringLiteral("UPDATE \"public\".\"customers\" SET \"name\" = 'Ada O''Brien', country = NULL "
                                          "WHERE \"id\" = 1");
    catalogueRows(dbc, update, &error);
    ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    // The catalogue keeps the statement's text exactly as sent, doubled quote included, while the
    // select below shows the decoded value, Ada O'Brien.
    EXPECT_EQ(dbc->server()->catalogue->updates(), QStringList{update});
    EXPECT_EQ(catalogueRows(dbc, QStringLiteral("SELECT * FROM customers LIMIT 1"), &error),
              (QList<QStringList>{{"1", "Ada O'Brien", "NULL"}}));

    // Unknown tables and columns fail as a server would; other statements reach the script language.
    struct Failing {
        const char* sql;
        const char* message;
    };
    // The third statement is well-formed SQL in general, but the catalogue takes an UPDATE without
    // a WHERE as a syntax error, so it cannot change a whole table.
    for (const Failing& failing : {Failing{"SELECT * FROM nowhere", "relation nowhere does not exist"},
                                   Failing{"UPDATE customers SET shoe = 1 WHERE id = 1", "column \"shoe\" does not exist"},
                                   Failing{"UPDATE customers SET name = 'x'", "syntax error in UPDATE"}}) {
        QBError failure;
        catalogueRows(dbc, QString::fromUtf8(failing.sql), &failure);
        EXPECT_EQ(failure.localizedDescription(), QString::fromUtf8(failing.message)) << failing.sql;
    }
    // Not a catalogue statement, so it falls through to the script language, where ROWS 2 produces
    // two rows.
    EXPECT_EQ(catalogueRows(dbc, QStringLiteral("ROWS 2"), &error).size(), 2);
}
