/*
 * Runs the catalogue queries stored in the SQLite resource and compares what they return. The
 * first test looks up the texts by title and needs no connection. The second builds a small
 * database, takes the query loader from its connection and sends each text through the connection
 * pool with rowsOf, comparing rows and their order. The column query is a template, so it is
 * filled with a table name by way of the connection's escaper before it runs.
 */
#include "SQLiteTestSupport.h"

#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <QBCore/Platform/QBError.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include "Escaping/SQLiteEscaper.h"
#include "Queries/SQLiteSystemDatabaseQueries.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace SQLiteTest;

namespace {

// Every row of the query, each cell as text.
QList<QStringList> rowsOf(const std::shared_ptr<SQLiteDatabaseConnectionDetails>& dbc, const QString& query)
{
    QList<QStringList> rows;
    QBError error;
    // The block fills rows by reference, and rows is returned right after this call, so the block
    // has to be finished by then.
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            // Leaving early returns an empty list, which looks like a query without rows; the
            // expectation on error after the run is there to tell the two apart.
            const auto cursor = client->executeQuery(query, blockError);
            if (!cursor)
                return;
            while (cursor->next(blockError)) {
                QStringList row;
                // A cell without a string becomes QString(), which compares equal to an empty
                // text, so the expected rows cannot tell NULL from ''.
                for (quint64 i = 0; i < cursor->columnCount(); ++i)
                    row.append(cursor->stringForColumnIndex(i).value_or(QString()));
                rows.append(row);
            }
        },
        QStringLiteral("SQLiteSystemDatabaseQueriesTests:rowsOf"), dbc, &error);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    return rows;
}

} // namespace

TEST(SQLiteSystemDatabaseQueries, TitlesComeTrimmedFromTheResource)
{
    // Made with a null connection, so looking up a title must not touch one.
    const SQLiteSystemDatabaseQueries queries(nullptr);
    for (const char* title : {"DatabaseTree_ListTables", "DatabaseTree_ListViews", "DatabaseTree_ListTablesAndViews",
                              "DatabaseTree_ColumnsInTable", "List_ExportableDatabaseEntries",
                              "List_TempTablesForAutocomplete"}) {
        const QString name = QString::fromLatin1(title);
        EXPECT_TRUE(queries.hasQueryByTitle(name)) << title;
        const auto text = queries.queryByTitle(name);
        // Has to be an assertion, because the text is dereferenced below.
        ASSERT_TRUE(text.has_value()) << title;
        // The stored texts start and end with line breaks.
        EXPECT_NE(QBSystemDatabaseQueryHelper::queriesFromResource(SQLiteSystemDatabaseQueries::resource)->value(name),
                  *text);
        EXPECT_EQ(*text, text->trimmed());
        EXPECT_TRUE(text->startsWith(QStringLiteral("SELECT"))) << title;
    }
    // An unknown title gives no value and an error that names both the title and the resource
    // searched.
    EXPECT_FALSE(queries.hasQueryByTitle(QStringLiteral("General_ListDatabases")));
    QBError error;
    EXPECT_FALSE(queries.queryByTitle(QStringLiteral("General_ListDatabases"), &error).has_value());
    EXPECT_EQ(error.localizedDescription(),
              QStringLiteral("There is no catalogue query titled \"General_ListDatabases\" in "
                             ":/MorrowSQLite/SQLiteBackingQueries.json."));
}

TEST(SQLiteSystemDatabaseQueries, TreeQueriesAnswerTheColumnsTheirCallersRead)
{
    QTemporaryDir folder;
    // AUTOINCREMENT makes SQLite add its internal table sqlite_sequence, which the expected lists
    // below leave out. The other names hold a quote and a placeholder, to try the escaping.
    const QString path = makeDatabase(folder, {QStringLiteral("CREATE TABLE b(id INTEGER PRIMARY KEY AUTOINCREMENT, y TEXT NOT NULL)"),
                                               QStringLiteral("INSERT INTO b(y) VALUES ('x')"),
                                               QStringLiteral("CREATE TABLE \"it's\"(z)"),
                                               QStringLiteral("CREATE TABLE \"{TABLE_NAME}\"(w)"),
                                               QStringLiteral("CREATE VIEW a AS SELECT y FROM b")});
    const auto dbc = detailsFor(path);
    const auto queries = dbc->queryLoader();
    ASSERT_TRUE(queries);
    // Dereferences the optional unchecked, so it may be called only with titles that exist.
    const auto text = [&](const char* title) { return *queries->queryByTitle(QString::fromLatin1(title)); };

    const QStringList b{QStringLiteral("b"), QStringLiteral("table")};
    const QStringList quoted{QStringLiteral("it's"), QStringLiteral("table")};
    const QStringList braced{QStringLiteral("{TABLE_NAME}"), QStringLiteral("table")};
    const QStringList view{QStringLiteral("a"), QStringLiteral("view")};
    EXPECT_EQ(rowsOf(dbc, text("DatabaseTree_ListTables")), (QList<QStringList>{b, quoted, braced}));
    EXPECT_EQ(rowsOf(dbc, text("DatabaseTree_ListViews")), QList<QStringList>{view});
    // The view "a" comes after the tables although its name sorts before theirs, so tables and
    // views are not mixed by name.
    EXPECT_EQ(rowsOf(dbc, text("DatabaseTree_ListTablesAndViews")), (QList<QStringList>{b, quoted, braced, view}));

    const auto exportable = rowsOf(dbc, text("List_ExportableDatabaseEntries"));
    // Three tables and one view. The cells read below are the name at 0 and the group heading at
    // 3.
    ASSERT_EQ(exportable.size(), 4);
    EXPECT_EQ(exportable[0][0], QStringLiteral("b"));
    EXPECT_EQ(exportable[1][3], QStringLiteral("Tables"));
    EXPECT_EQ(exportable[3][0], QStringLiteral("a"));
    EXPECT_EQ(exportable[3][3], QStringLiteral("Views"));

    // The table name goes in as a literal through SQLite's escaper, so a name
    // with a quote, or one that reads like a placeholder, denotes exactly that table.
    const QString columns = text("DatabaseTree_ColumnsInTable");
    // Fills the template for one table and runs it. The value is passed as a literal, so quoting
    // is left to the escaper and callers give the bare name.
    const auto columnsOf = [&](const QString& table) {
        QBError error;
        const auto filled = MorrowQueryTemplate::fill(
            columns, {{QStringLiteral("TABLE_NAME"), MorrowQueryTemplateValue::literal(table)}}, *dbc->escaper(), &error);
        EXPECT_TRUE(filled) << qPrintable(error.localizedDescription());
        return rowsOf(dbc, filled.value_or(QString()));
    };
    // The cells are name, declared type, not-null flag and primary-key flag. The key column id was
    // declared without NOT NULL, so it reads 0 and 1, while y reads 1 and 0.
    EXPECT_EQ(columnsOf(QStringLiteral("b")),
              (QList<QStringList>{{QStringLiteral("id"), QStringLiteral("INTEGER"), QStringLiteral("0"), QStringLiteral("1")},
                                  {QStringLiteral("y"), QStringLiteral("TEXT"), QStringLiteral("1"), QStringLiteral("0")}}));
    // Column z was declared without a type, so its type cell is empty.
    EXPECT_EQ(columnsOf(QStringLiteral("it's")),
              (QList<QStringList>{{QStringLiteral("z"), QString(), QStringLiteral("0"), QStringLiteral("0")}}));
    // The value equals the placeholder itself, so a second replacing pass over the filled text
    // would spoil this query.
    EXPECT_EQ(columnsOf(QStringLiteral("{TABLE_NAME}")),
              (QList<QStringList>{{QStringLiteral("w"), QString(), QStringLiteral("0"), QStringLiteral("0")}}));

    // Temporary tables last only for one block, so a fresh block finds none.
    EXPECT_TRUE(rowsOf(dbc, text("List_TempTablesForAutocomplete")).isEmpty());
}
