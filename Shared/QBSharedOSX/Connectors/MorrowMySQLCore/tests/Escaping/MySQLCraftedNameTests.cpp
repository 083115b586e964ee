/*
 * Feeds table, column and index names full of quotes, comment marks and statement separators to
 * the MySQL escaper and the SQL builders, and checks that each still names exactly the object
 * given. The first tests work on text alone, passing each builder as a function from a name to its
 * statement. The server tests then run such statements next to a victim table that must stay
 * unchanged, and store a text with backslashes from sessions in different modes. Expected quoting
 * is produced by a separate helper, so an error in the escaper cannot hide itself.
 */
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Designer/MySQLAlterTableAlterColumnAction.h"
#include "Designer/MySQLAlterTableDropColumnAction.h"
#include "Designer/MySQLColumnModel.h"
#include "Escaping/MySQLEscaper.h"
#include "Export/MySQLExportTableLogic.h"
#include "Grid/MySQLEditRowHelper.h"
#include "Import/MySQLBulkInsertHelper.h"
#include "Scripts/MySQLScriptSelectQueryLoader.h"
#include "Scripts/MySQLScriptDropTableQueryLoader.h"
#include "Scripts/MySQLScriptDropColumnInTableQueryLoader.h"
#include "Scripts/MySQLScriptDropIndexQueryLoader.h"

#include "Client/MySQLClient.h"
#include "MySQLTestSupport.h"

#include "Escaping/MorrowCraftedNames.h"
#include "MorrowTestSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <QBCore/Platform/QBError.h>
#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <MorrowCore/Grid/QBEditRowColumn.h>
#include <MorrowCore/QueryLoaders/MorrowDeleteRowsScript.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>

#include <MorrowHelpers/Import/ImportHelperSettings.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>
#include <MorrowHelpers/Import/QBImportSourceInfo.h>
#include <MorrowHelpers/Import/QBImportTableModel.h>

#include <QBuffer>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Each call makes details with a fresh random connection id, so no two tests work with the same
// one. Nothing is connected here.
std::shared_ptr<MySQLDatabaseConnectionDetails> craftedMySQLDetails()
{
    auto dbc = std::make_shared<MySQLDatabaseConnectionDetails>();
    dbc->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    return dbc;
}

// A key column is left unmodified, so its initial value serves to find the row, while any other
// column counts as modified and brings its current value into the UPDATE.
QBEditRowColumnPtr craftedMySQLColumn(const QString& name, bool key)
{
    auto column = std::make_shared<QBEditRowColumn>();
    column->setColumnName(name);
    column->setColumnType(QStringLiteral("varchar"));
    column->setIsPrimaryKey(key);
    column->setInitialColumnValue(QStringLiteral("old"));
    column->setColumnCurrentValue(QStringLiteral("new"));
    column->setHasBeenModified(!key);
    return column;
}

// The export's statements that name the table, reachable from the test.
class CraftedMySQLExport : public MySQLExportTableLogic {
public:
    using MySQLExportTableLogic::MySQLExportTableLogic;
    using MySQLExportTableLogic::dropStatement;
    using MySQLExportTableLogic::snapshotStatement;
};

// Quoted by MySQL's rule, written here apart from the escaper under test.
QString craftedMySQLQuoted(QString name)
{
    // The name is taken by value, so replace() works on a private copy. For a`b the result is
    // `a``b`.
    return u'`' + name.replace(u'`', QStringLiteral("``")) + u'`';
}

// Returns the first column of each row, with SQL NULL turned into an empty string. A failed query
// is recorded as a test failure together with its SQL, but does not stop the caller.
QStringList craftedMySQLValues(MySQLClient& client, const QString& sql)
{
    QBError error;
    QStringList values;
    const auto rows = client.executeQuery(sql, &error);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString() << "\n" << sql.toStdString();
    // The result set pointer is tested first, so a query that returned none ends in an empty list
    // and not in a null dereference.
    while (rows && rows->next(&error))
        values.append(rows->stringForColumnIndex(0).value_or(QString()));
    return values;
}

} // namespace

TEST(MySQLCraftedNames, EveryEscaperNamesExactlyTheNameGiven)
{
    // The escaper's literal mode and the mode of the reader checking it have to agree, because a
    // backslash inside a literal means different things in the two modes.
    MorrowCraftedNames::expectEscaperKeepsNames(MorrowCraftedNames::mysql(),
                                                *MySQLDatabaseConnectionDetails::sharedEscaper(MySQLEscaper::Literals::BackslashEscapes));
    MorrowCraftedNames::expectEscaperKeepsNames(MorrowCraftedNames::mysql(true),
                                                *MySQLDatabaseConnectionDetails::sharedEscaper(MySQLEscaper::Literals::NoBackslashEscapes));
    // Literals for either mode: the reader of each mode reads every name the same.
    for (const bool noBackslashEscapes : {false, true})
        MorrowCraftedNames::expectEscaperKeepsNames(MorrowCraftedNames::mysql(noBackslashEscapes),
                                                    *MySQLDatabaseConnectionDetails::sharedEscaper());
}

TEST(MySQLCraftedNames, NamesLookingQuotedAreQuotedAgain)
{
    const auto escaper = MySQLDatabaseConnectionDetails::sharedEscaper();
    // The input's own backticks are data. The leading one is doubled and the wrapper adds another,
    // which gives the three at the start; the one after x becomes two, so it cannot close the name
    // and DROP TABLE stays inside it.
    EXPECT_EQ(escaper->escapeObject(QStringLiteral("`x`;DROP TABLE t2;#")), QStringLiteral("```x``;DROP TABLE t2;#`"));
    EXPECT_EQ(escaper->escapeObject(QStringLiteral("`orders`")), QStringLiteral("```orders```"));
    // Text typed as SQL keeps one whole quoted name, and only that.
    EXPECT_EQ(escaper->escapeTypedObject(QStringLiteral("`orders`")), QStringLiteral("`orders`"));
    // This text also starts with a backtick, but its quoted part ends before the text does. It is
    // therefore not one whole quoted name and gets the same treatment as in escapeObject.
    EXPECT_EQ(escaper->escapeTypedObject(QStringLiteral("`x`;DROP TABLE t2;#")),
              QStringLiteral("```x``;DROP TABLE t2;#`"));
}

TEST(MySQLCraftedNames, StatementBuildersNameExactlyTheTableGiven)
{
    using MorrowCraftedNames::expectStatementKeepsNames;
    // The default reader, with backslash escapes on, is used for every builder below. The label
    // passed with each one tells which statement a failure belongs to.
    const MorrowCraftedNames::Dialect dialect = MorrowCraftedNames::mysql();
    const auto dbc = craftedMySQLDetails();
    const auto escaper = dbc->escaper();
    const QString database = QStringLiteral("shop");

    // The path goes in as a typed value and not as ready text, so the template does the quoting
    // with the escaper it is given. If filling fails, the result is an empty string.
    expectStatementKeepsNames(dialect, QStringLiteral("the tree's SELECT"), [&](const QString& name) -> QString {
        return MorrowQueryTemplate::fill(QStringLiteral("SELECT * FROM {TABLE_PATH} LIMIT 100"),
                                         {{QStringLiteral("TABLE_PATH"), MorrowQueryTemplateValue::objectPath({database, name})}},
                                         *escaper)
            .value_or(QString());
    });
    expectStatementKeepsNames(dialect, QStringLiteral("SELECT script"), [&](const QString& name) -> QString {
        return MySQLScriptSelectQueryLoader::scriptForTablePath({database, name}, dbc, false, 10, nullptr);
    });
    expectStatementKeepsNames(dialect, QStringLiteral("DROP TABLE"), [&](const QString& name) -> QString {
        return MySQLScriptDropTableQueryLoader::queryForDropTable({database, name}, dbc);
    });
    // The same name is passed for both the table and the column, so one statement covers two
    // identifier positions.
    expectStatementKeepsNames(dialect, QStringLiteral("DROP COLUMN"), [&](const QString& name) -> QString {
        return MySQLScriptDropColumnInTableQueryLoader(name, name, dbc).loadQuery().value_or(QString());
    });
    expectStatementKeepsNames(dialect, QStringLiteral("DROP INDEX"), [&](const QString& name) -> QString {
        return MySQLScriptDropIndexQueryLoader(name, {database, name}, dbc).loadQuery().value_or(QString());
    });
    // The name under test is the table and also the first key column. The row supplies one value
    // per key column, in the same order: a for the name and 1 for id.
    expectStatementKeepsNames(dialect, QStringLiteral("grid DELETE"), [&](const QString& name) -> QString {
        return MorrowDeleteRowsScript::statements(*escaper, {database, name}, {name, QStringLiteral("id")},
                                                  {{QStringLiteral("a"), 1}})
            .join(u'\n');
    });
    expectStatementKeepsNames(dialect, QStringLiteral("grid UPDATE and INSERT"), [&](const QString& name) -> QString {
        // createEditRowHelper() returns a base pointer. The cast is unchecked and relies on the
        // details being MySQL's.
        auto helper = std::static_pointer_cast<MySQLEditRowHelper>(dbc->createEditRowHelper());
        helper->setTablePath({name});
        // Two different columns are needed: the key, with a suffix so the names do not clash, to
        // find the row, and the modified one to be written.
        helper->setTableColumns({craftedMySQLColumn(name + QStringLiteral("_id"), true), craftedMySQLColumn(name, false)});
        return helper->generateUpdate() + u'\n' + helper->generateInsert();
    });
    expectStatementKeepsNames(dialect, QStringLiteral("designer's column rename"), [&](const QString& name) -> QString {
        auto column = std::make_shared<MySQLColumnModel>();
        column->setColumnName(name);
        column->setColumnType(QStringLiteral("int"));
        column->setColumnSize(QStringLiteral("11"));
        // The model keeps the current name and the copy gets the new one. The action can only see
        // a rename once the copy is attached as the modified column, so that has to happen before
        // the action is built.
        auto renamed = column->copy();
        renamed->setColumnName(name + QStringLiteral("_new"));
        column->setModifiedColumn(renamed);
        return MySQLAlterTableAlterColumnAction({database, name}, column, dbc).queriesForAction().join(u'\n');
    });
    expectStatementKeepsNames(dialect, QStringLiteral("designer's column drop"), [&](const QString& name) -> QString {
        auto column = std::make_shared<MySQLColumnModel>();
        column->setColumnName(name);
        return MySQLAlterTableDropColumnAction({database, name}, column, dbc).queriesForAction().join(u'\n');
    });
    expectStatementKeepsNames(dialect, QStringLiteral("bulk INSERT"), [&](const QString& name) -> QString {
        QList<QBImportColumnMappingPtr> mappings;
        // The name serves as both the source field and the target column, next to an ordinary id
        // column, so the generated column list has a crafted and a plain entry.
        for (const QString& column : {name, QStringLiteral("id")})
            mappings.append(std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(column), column,
                                                                    QStringLiteral("text"), true, std::nullopt));
        auto target = std::make_shared<QBImportTableModel>();
        target->setTablePath({database, name});
        // Written to a file instead of run, so no server is needed.
        auto file = std::make_shared<QBuffer>();
        // The buffer has to be open for writing before the inserter gets it, and it keeps its
        // bytes for the conversion from UTF-8 at the end.
        file->open(QIODevice::WriteOnly);
        MySQLBulkInsertHelper inserter(dbc->createNewClient(), ImportHelperSettings(nullptr, false, mappings, target, 1, 0, file));
        QBError error;
        EXPECT_TRUE(inserter.bulkInsert(MorrowBulkInsertProtocol::batchesOf({{QStringLiteral("a"), QStringLiteral("b")}}, 7),
                                        nullptr, &error))
            << error.localizedDescription().toStdString();
        return QString::fromUtf8(file->data());
    });
    expectStatementKeepsNames(dialect, QStringLiteral("export's DROP and snapshot"), [&](const QString& name) -> QString {
        // The subclass above makes the two statement builders callable from here. Both results are
        // joined, so one pass over the names covers the DROP and the snapshot.
        CraftedMySQLExport logic({database, name}, std::make_shared<MorrowExportObjectSettings>(true, true, true, false),
                                 nullptr, dbc);
        return logic.dropStatement() + u'\n' + logic.snapshotStatement();
    });
}

TEST(MySQLCraftedNames, LiteralsFollowTheServersBackslashMode)
{
    // Holds two backslashes and one quote, the characters on which the two modes differ or agree:
    // the quote is doubled in both, the backslash only where it acts as an escape.
    const QString path = QStringLiteral("C:\\dir\\it's");
    EXPECT_EQ(MySQLDatabaseConnectionDetails::sharedEscaper(MySQLEscaper::Literals::BackslashEscapes)->escapeColumnValue(path),
              QStringLiteral("'C:\\\\dir\\\\it''s'"));
    EXPECT_EQ(MySQLDatabaseConnectionDetails::sharedEscaper(MySQLEscaper::Literals::NoBackslashEscapes)->escapeColumnValue(path),
              QStringLiteral("'C:\\dir\\it''s'"));
    // The details' literals read the same in a session of either mode.
    EXPECT_EQ(craftedMySQLDetails()->escaper()->escapeColumnValue(path),
              QStringLiteral("_utf8mb4 X'433a5c6469725c69742773'"));
    // With no backslash in the text both modes read an ordinary literal alike, so the hex form is
    // not used.
    EXPECT_EQ(craftedMySQLDetails()->escaper()->escapeColumnValue(QStringLiteral("it's")), QStringLiteral("'it''s'"));
}

TEST(MySQLCraftedNames, OnTheServerOnlyTheCraftedTableIsOpenedEmptiedAndDropped)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const auto dbc = MySQLTest::serverDetails();
    QBError error;
    const auto client = MySQLTest::connectedClient(dbc, &error);
    ASSERT_TRUE(client) << error.localizedDescription().toStdString();
    const QString database = dbc->database();
    const QString victim = MySQLTest::uniqueName(QStringLiteral("crafted_victim"));
    // All but the last name contain the victim's name, so quoting that ends too early, or a name
    // taken as already quoted, would reach the victim table. One arg() call fills every %1 in a
    // string. The word end is added because MySQL refuses table names that end in a space.
    const QStringList crafted{
        QStringLiteral("`x`;DROP TABLE %1;#").arg(victim),
        QStringLiteral("`%1`").arg(victim),
        QStringLiteral("x'); DROP TABLE %1; -- ").arg(victim) + QStringLiteral("end"),
        QStringLiteral("%1 -- \nDROP TABLE %1").arg(victim),
        QStringLiteral("%1.%1").arg(victim),
        QStringLiteral("back\\slash\\"),
    };
    // The victim holds two known rows, so a stray delete, edit or drop would show when it is read
    // again.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, v TEXT)").arg(victim),
                                       QStringLiteral("INSERT INTO %1 VALUES (1, 'victim'), (2, 'victim')").arg(victim)})
                    .isNull());
    const auto escaper = dbc->escaper();
    for (const QString& name : crafted) {
        SCOPED_TRACE(name.toStdString());
        // The setup and the check after the edit use the independent quoting, so the table really
        // has the intended name even if the escaper is wrong.
        const QString quoted = craftedMySQLQuoted(name);
        // The crafted table has the same columns as the victim but different text. A statement
        // that hit the wrong table would run without an error, and only the contents tell the two
        // apart.
        ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, v TEXT)").arg(quoted),
                                           QStringLiteral("INSERT INTO %1 VALUES (1, 'crafted'), (2, 'crafted')").arg(quoted)})
                        .isNull());
        const QStringList path{database, name};

        // Opened from the tree.
        const QString select = MorrowQueryTemplate::fill(QStringLiteral("SELECT v FROM {TABLE_PATH}"),
                                                         {{QStringLiteral("TABLE_PATH"), MorrowQueryTemplateValue::objectPath(path)}},
                                                         *escaper)
                                   .value_or(QString());
        EXPECT_EQ(craftedMySQLValues(*client, select), (QStringList{QStringLiteral("crafted"), QStringLiteral("crafted")}));

        // One row deleted from the grid, the other edited.
        for (const QString& statement : MorrowDeleteRowsScript::statements(*escaper, path, {QStringLiteral("id")}, {{1}}))
            EXPECT_TRUE(client->executeNonQuery(statement, &error)) << error.localizedDescription().toStdString();
        auto helper = std::static_pointer_cast<MySQLEditRowHelper>(dbc->createEditRowHelper());
        // No database is given in this path, so the UPDATE depends on the client's current
        // database, while the other statements use the full path.
        helper->setTablePath({name});
        auto key = craftedMySQLColumn(QStringLiteral("id"), true);
        // Row 1 has just been deleted, so the UPDATE must look for id 2. This replaces the default
        // initial value, which is a text and would match no such id.
        key->setInitialColumnValue(2);
        auto value = craftedMySQLColumn(QStringLiteral("v"), false);
        value->setColumnCurrentValue(QStringLiteral("edited"));
        helper->setTableColumns({key, value});
        EXPECT_TRUE(client->executeNonQuery(helper->generateUpdate(), &error)) << error.localizedDescription().toStdString();
        // A single row reading edited proves both steps at once: one row is gone and the remaining
        // one was changed.
        EXPECT_EQ(craftedMySQLValues(*client, QStringLiteral("SELECT v FROM %1").arg(quoted)),
                  QStringList{QStringLiteral("edited")});

        // Dropped through the drop preview's statement.
        EXPECT_TRUE(client->executeNonQuery(MySQLScriptDropTableQueryLoader::queryForDropTable(path, dbc), &error))
            << error.localizedDescription().toStdString();
        // Here the name is a value to compare with and not an identifier, so it is escaped as a
        // literal. A count of 0 shows that the table with exactly this name is gone.
        EXPECT_EQ(craftedMySQLValues(*client, QStringLiteral("SELECT COUNT(*) FROM information_schema.tables "
                                                             "WHERE table_schema = DATABASE() AND table_name = %1")
                                                  .arg(escaper->escapeColumnValue(name))),
                  QStringList{QStringLiteral("0")});
        // Checked inside the loop, so damage to the victim is reported with the name that caused
        // it through the scoped trace.
        EXPECT_EQ(craftedMySQLValues(*client, QStringLiteral("SELECT v FROM %1 ORDER BY id").arg(victim)),
                  (QStringList{QStringLiteral("victim"), QStringLiteral("victim")}));
    }
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1").arg(victim)});
}

TEST(MySQLCraftedNames, ATextWithBackslashesIsStoredAsWrittenUnderEitherMode)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    QBError error;
    const auto admin = MySQLTest::connectedClient(MySQLTest::serverDetails(), &error);
    ASSERT_TRUE(admin) << error.localizedDescription().toStdString();
    // An ordinary table and not a temporary one, because three separate sessions use it and a
    // temporary table is visible only to the session that made it.
    const QString table = MySQLTest::uniqueName(QStringLiteral("backslash_mode"));
    ASSERT_TRUE(admin->executeNonQuery(QStringLiteral("CREATE TABLE %1 (v TEXT)").arg(table), &error));

    // The mode is the session's own: the server's global mode is shared with
    // every test connecting meanwhile.
    const auto plainDetails = MySQLTest::serverDetails();
    const auto plain = MySQLTest::connectedClient(plainDetails, &error);
    ASSERT_TRUE(plain) << error.localizedDescription().toStdString();
    // CONCAT adds the mode to those the session already has; assigning it alone would switch the
    // others off, strict mode among them.
    ASSERT_TRUE(plain->executeNonQuery(
        QStringLiteral("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES')"), &error))
        << error.localizedDescription().toStdString();
    // Stops the test if the client has not noticed the change, since its literals would then not
    // be tested against the mode it reports.
    ASSERT_TRUE(plain->sessionHasNoBackslashEscapes());
    // A second session that keeps the mode the server hands out, to set against the changed one.
    const auto escapes = MySQLTest::connectedClient(MySQLTest::serverDetails(), &error);
    ASSERT_TRUE(escapes) << error.localizedDescription().toStdString();

    // Ends in a backslash on purpose: where backslashes escape, an undoubled one there would
    // swallow the closing quote and break the INSERT.
    const QString path = QStringLiteral("C:\\dir\\it's\\");
    // Each client writes through the escaper of its own details, so the literal and the session
    // that reads it belong together.
    for (MySQLClient* client : {plain.get(), escapes.get()}) {
        const auto escaper = client->dbc()->escaper();
        EXPECT_TRUE(client->executeNonQuery(
            QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, escaper->escapeColumnValue(path)), &error))
            << error.localizedDescription().toStdString();
    }
    // Both rows must hold the same text, so the query needs no ORDER BY. A third session reads
    // them, which shows what was stored and not how a writer sees it.
    EXPECT_EQ(craftedMySQLValues(*admin, QStringLiteral("SELECT v FROM %1").arg(table)), (QStringList{path, path}));
    admin->executeNonQuery(QStringLiteral("DROP TABLE %1").arg(table), &error);
}
