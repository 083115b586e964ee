/*
 * Runs a single-row change and a named query against a scripted client, whose statements spell out
 * their own outcome, such as "OK 3" or "FAIL duplicate key". The change is judged by its return
 * value, its error and the statements the server logged. The query is judged by the text it was
 * filled to, or by the error set when it could not be filled.
 */
#include "Scripted/ScriptedClient.h"

#include "Client/MorrowNamedQuery.h"
#include "Client/MorrowOneRowChange.h"
#include <QBCore/Platform/QBError.h>

#include <QUuid>

#include <gtest/gtest.h>

// A change kept only when it touched one row: committed then, else rolled
// back with the one text for none or several, or with the statement's error.
TEST(MorrowOneRowChangeTest, CommitsOnlyAChangeOfExactlyOneRow)
{
    const struct {
        QString statement;
        bool applied;
        QString text;
    } cases[] = {
        {QStringLiteral("OK 1"), true, QString()},
        {QStringLiteral("OK 0"), false,
         QStringLiteral("No row was changed. The row may have been changed or deleted since it was loaded.")},
        {QStringLiteral("OK 3"), false,
         QStringLiteral("The change would have changed 3 rows instead of one and was rolled back.")},
        {QStringLiteral("FAIL duplicate key"), false, QStringLiteral("duplicate key")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement.toStdString());
        // Every case gets details of its own under a random id, because the log is compared as a
        // whole and must hold this case's statements alone.
        const auto dbc = ScriptedDBC::make(QUuid::createUuid().toString());
        const auto client = dbc->createNewClient();
        QBError error;
        ASSERT_TRUE(client->connect(&error));
        EXPECT_EQ(MorrowOneRowChange::apply(*client, c.statement, QStringLiteral("test.editRow"), &error), c.applied);
        // Result and error have to agree: the error stays null exactly when the change was
        // applied.
        EXPECT_EQ(error.isNull(), c.applied);
        if (!c.applied) {
            EXPECT_TRUE(error.localizedDescription().contains(c.text)) << error.localizedDescription().toStdString();
        }
        // The log belongs to the scripted server and is guarded by its mutex, so it is read only
        // under the lock.
        std::lock_guard lock(dbc->server()->mutex);
        // Exactly three entries are expected. "OK 3" logs BEGIN, OK 3, ROLLBACK, and a failing
        // statement is rolled back too, so no transaction is left open.
        EXPECT_EQ(dbc->server()->statementLog,
                  (QStringList{QStringLiteral("BEGIN"), c.statement, c.applied ? QStringLiteral("COMMIT") : QStringLiteral("ROLLBACK")}));
    }
}

TEST(MorrowNamedQueryTest, FillsTheDetailsQueryThroughItsEscaperOrSaysWhyNot)
{
    const auto dbc = ScriptedDBC::make(QUuid::createUuid().toString());
    QBError error;
    const std::optional<QString> filled = MorrowNamedQuery::filledQuery(
        dbc, QStringLiteral("DatabaseTree_ListSchemas"),
        {{QStringLiteral("DATABASE_NAME"), MorrowQueryTemplateValue::literal(QStringLiteral("it's"))}}, &error);
    // The value it's must arrive as 'it''s', with the inner quote doubled and the outer quotes
    // added by the literal.
    ASSERT_TRUE(filled) << error.localizedDescription().toStdString();
    EXPECT_TRUE(filled->contains(QStringLiteral("catalog_name = 'it''s'"))) << filled->toStdString();

    // Three ways to fail: an unknown title, a known title whose DATABASE_NAME is not given, and no
    // connection details at all. Each must return nothing and set the error.
    for (const auto& [details, title] : {std::pair{std::shared_ptr<MorrowDBC>(dbc), QStringLiteral("No_Such_Query")},
                                         std::pair{std::shared_ptr<MorrowDBC>(dbc), QStringLiteral("DatabaseTree_ListSchemas")},
                                         std::pair{std::shared_ptr<MorrowDBC>(), QStringLiteral("DatabaseTree_ListSchemas")}}) {
        QBError failure;
        EXPECT_FALSE(MorrowNamedQuery::filledQuery(details, title, {}, &failure));
        EXPECT_FALSE(failure.isNull());
    }
}
