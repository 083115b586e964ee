/*
 * Exercises the edit-row helper that turns a grid row's edits into Oracle statements, mostly
 * against a scripted fake driver that answers by matching statement text and records what was
 * sent. A test scripts a catalogue answer, lets editRow build a helper and load its columns, marks
 * edits through change, and then compares the generated text or applies it. Whether old values
 * were given decides between insert and update. The last test builds its columns by hand and
 * applies them on PostgreSQL, where real row counts and a real rollback are at work.
 */
#include "OracleTestSupport.h"

#include "Client/NewOracleClient.h"
#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Grid/OracleEditRowHelper.h"

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Grid/QBEditRowColumn.h>
#include <MorrowTestSupport.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace OracleEditRowTest {

// Describes one result column for the fake driver; numeric switches both the type name and the
// flag, so the two cannot disagree.
QJsonObject column(const char* name, bool numeric = false)
{
    return {{QStringLiteral("name"), QLatin1String(name)},
            {QStringLiteral("type"), numeric ? QStringLiteral("NUMBER") : QStringLiteral("VARCHAR2")},
            {QStringLiteral("numeric"), numeric}};
}

// The catalogue's columns of HR.EMP (ID the key unless keyless) and the
// answers to the statements a test names.
QJsonObject empScript(bool keyless, const QJsonArray& extraRules = {})
{
    // The order here is the order of the cells in each row below; moving one without the other
    // would shift every value into the wrong column.
    const QJsonArray columns{column("COLUMN_NAME"), column("DATA_TYPE"),    column("DATA_LENGTH", true),
                             column("NULLABLE"),    column("COLUMN_ID", true), column("IS_PRIMARY_KEY", true),
                             column("DATA_DEFAULT")};
    // Cells are texts even under numeric columns, and an empty QJsonValue is a JSON null, here a
    // column without a default. HIRED's default ends in a blank, which the first test expects to
    // be gone after loading.
    const QJsonArray rows{QJsonArray{"ID", "NUMBER", "22", "N", "1", keyless ? "0" : "1", QJsonValue()},
                          QJsonArray{"NAME", "VARCHAR2", "50", "Y", "2", "0", QJsonValue()},
                          QJsonArray{"HIRED", "DATE", "7", "Y", "3", "0", "SYSDATE "}};
    // The caller's rules stay in front and the catalogue rule goes last, so a test can add answers
    // without restating the table.
    QJsonArray rules = extraRules;
    rules.append(QJsonObject{{QStringLiteral("match"), QStringLiteral("FROM all_tab_columns c")},
                             {QStringLiteral("columns"), columns},
                             {QStringLiteral("rows"), rows}});
    return {{QStringLiteral("rules"), rules}};
}

// Builds a helper that is ready for edits. Without initial values it stands for a new row, with a
// map for an existing one, whose map holds the values as the grid read them.
std::shared_ptr<OracleEditRowHelper> editRow(const OracleTest::FakeDriver& fake, const QStringList& path,
                                             std::optional<QVariantMap> initialValues)
{
    auto helper = std::dynamic_pointer_cast<OracleEditRowHelper>(fake.details()->createEditRowHelper());
    EXPECT_TRUE(helper);
    // The path has to be in place before the load, because the catalogue query filters on its
    // schema and table.
    helper->setTablePath(path);
    helper->setInitialColumnValues(initialValues);
    QBError error;
    helper->loadTableColumns(std::nullopt, &error);
    EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
    return helper;
}

// Imitates a user's edit. The name is compared with its case, so "name" would match nothing in EMP
// and the call would leave the row as it was, without an error.
void change(OracleEditRowHelper& helper, const QString& name, const QVariant& value)
{
    for (const auto& column : helper.tableColumns())
        if (column->columnName() == name) {
            // An edit is two things: the value to write and the mark that the column was touched.
            // Columns left unmarked keep out of the statements expected below.
            column->setColumnCurrentValue(value);
            column->setHasBeenModified(true);
        }
}

// Returns the sent statements that contain the text, case-sensitively and in the recorded order.
// An empty list is how the tests show that something was not sent.
QStringList statementsWith(const OracleTest::FakeDriver& fake, const QString& part)
{
    QStringList found;
    for (const QString& statement : fake.statements())
        if (statement.contains(part))
            found.append(statement);
    return found;
}

const QStringList empPath{QStringLiteral("HR"), QStringLiteral("EMP")};

} // namespace OracleEditRowTest

using namespace OracleEditRowTest;

TEST(OracleEditRow, ColumnsComeFromTheCatalogueInStoredCase)
{
    // The path names only the table, and the old value sits under "id" while the catalogue says
    // "ID", so both the schema lookup and the name matching are put to work.
    OracleTest::FakeDriver fake;
    fake.script(empScript(false));
    const auto helper = editRow(fake, {QStringLiteral("EMP")}, QVariantMap{{QStringLiteral("id"), QStringLiteral("7")}});
    ASSERT_EQ(helper->tableColumns().size(), 3);
    const auto id = helper->tableColumns().at(0);
    EXPECT_TRUE(id->isPrimaryKey());
    EXPECT_EQ(id->columnType(), QStringLiteral("NUMBER"));
    // The grid's name in another case still finds the value.
    EXPECT_EQ(id->initialColumnValue(), QVariant(QStringLiteral("7")));
    // The length becomes part of the type for VARCHAR2, giving VARCHAR2(50), while NUMBER above
    // stays bare although the catalogue gives it a length of 22.
    EXPECT_EQ(helper->tableColumns().at(1)->columnType(), QStringLiteral("VARCHAR2(50)"));
    EXPECT_EQ(helper->tableColumns().at(2)->columnDefaultValue(), QVariant(QStringLiteral("SYSDATE")));
    // The helper has completed the one-part path with the login's schema, the same one the
    // catalogue query filters on below.
    EXPECT_EQ(helper->tablePath(), (QStringList{QStringLiteral("SCOTT"), QStringLiteral("EMP")}));
    const QStringList queries = statementsWith(fake, QStringLiteral("FROM all_tab_columns c"));
    ASSERT_EQ(queries.size(), 1);
    EXPECT_TRUE(queries.first().contains(QStringLiteral("c.OWNER = 'SCOTT'")));
    EXPECT_TRUE(queries.first().contains(QStringLiteral("c.TABLE_NAME = 'EMP'")));
    // Catalogue names keep their case, whatever they look like; the login
    // name is folded as Oracle stores it.
    EXPECT_EQ(OracleEditRowHelper::cataloguePath({QStringLiteral("hr"), QStringLiteral("MixedCase")}, QString()),
              (QStringList{QStringLiteral("hr"), QStringLiteral("MixedCase")}));
    // The two parts are treated differently in one call: "scott" is a login name and becomes
    // SCOTT, while the table's MixedCase is left alone.
    EXPECT_EQ(OracleEditRowHelper::cataloguePath({QStringLiteral("MixedCase")}, QStringLiteral("scott")),
              (QStringList{QStringLiteral("SCOTT"), QStringLiteral("MixedCase")}));
}

TEST(OracleEditRow, StatementTexts)
{
    OracleTest::FakeDriver fake;
    fake.script(empScript(false));
    // One edit and the exact text it must yield; name only labels a failure.
    struct Case {
        const char* name;
        // No value means the row is new and generateInsert is asked; a map means it exists and
        // generateUpdate is asked.
        std::optional<QVariantMap> initial;
        QList<QPair<QString, QVariant>> changes;
        const char* statement;
    };
    // All old values are texts, yet ID appears in the statements as a bare 7, because the column's
    // type and not the value's decides on the quotes.
    const QVariantMap row{{QStringLiteral("ID"), QStringLiteral("7")}, {QStringLiteral("NAME"), QStringLiteral("Ann")},
                          {QStringLiteral("HIRED"), QStringLiteral("2024-03-01 10:20:30")}};
    // The WHERE clause is built from the key's old value: changing ID from 7 to 8 gives SET ID = 8
    // with WHERE ID = 7, as the stored row still carries 7. A key read as empty becomes IS NULL,
    // since Oracle stores empty text as NULL and an equals sign would find nothing. Dates pick
    // their mask by content, with or without a time. An insert with no edits still yields a
    // statement, an update with none yields an empty text.
    const QList<Case> cases = {
        {"insert of one typed column", std::nullopt, {{QStringLiteral("NAME"), QStringLiteral("typed text")}},
         "INSERT INTO HR.EMP\n(NAME)\nVALUES ('typed text');"},
        {"insert of nothing", std::nullopt, {}, "INSERT INTO HR.EMP\nDEFAULT VALUES;"},
        {"insert of a date keeps its time", std::nullopt,
         {{QStringLiteral("ID"), 8}, {QStringLiteral("HIRED"), QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30), Qt::UTC)}},
         "INSERT INTO HR.EMP\n(ID, HIRED)\nVALUES (8, TO_DATE('2024-03-01 10:20:30','YYYY-MM-DD HH24:MI:SS'));"},
        {"update of a name", row, {{QStringLiteral("NAME"), QStringLiteral("O'Brien")}},
         "UPDATE HR.EMP\nSET NAME = 'O''Brien'\nWHERE ID = 7;"},
        {"a changed key is set and found by its old value", row, {{QStringLiteral("ID"), QStringLiteral("8")}},
         "UPDATE HR.EMP\nSET ID = 8\nWHERE ID = 7;"},
        {"two columns", row,
         {{QStringLiteral("NAME"), QBNull()}, {QStringLiteral("HIRED"), QStringLiteral("2024-03-02")}},
         "UPDATE HR.EMP\nSET NAME = NULL,\n    HIRED = TO_DATE('2024-03-02','YYYY-MM-DD')\nWHERE ID = 7;"},
        {"a key read as empty", QVariantMap{{QStringLiteral("ID"), QString()}}, {{QStringLiteral("NAME"), QStringLiteral("x")}},
         "UPDATE HR.EMP\nSET NAME = 'x'\nWHERE ID IS NULL;"},
        {"nothing changed", row, {}, ""},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh helper, because edits stay on the columns and would leak into the
        // next statement.
        const auto helper = editRow(fake, empPath, c.initial);
        for (const auto& [name, value] : c.changes)
            change(*helper, name, value);
        const QString text = c.initial ? helper->generateUpdate() : helper->generateInsert();
        EXPECT_EQ(text.toStdString(), c.statement) << c.name;
    }
}

TEST(OracleEditRow, ApplyNeedsExactlyOneRow)
{
    // Zero rows, too many rows and the one count that is accepted.
    for (const int count : {0, 2, 1}) {
        OracleTest::FakeDriver fake;
        // The first rule makes the UPDATE report the chosen row count; the second answers the
        // query that reads the row back, with values that differ from the typed ones.
        const QJsonArray rules{
            QJsonObject{{QStringLiteral("match"), QStringLiteral("UPDATE HR.EMP")}, {QStringLiteral("rowCount"), count}},
            QJsonObject{{QStringLiteral("match"), QStringLiteral("rownum = 1")},
                        {QStringLiteral("columns"), QJsonArray{column("ID", true), column("NAME"), column("HIRED")}},
                        {QStringLiteral("rows"), QJsonArray{QJsonArray{"8", "Stored", QJsonValue()}}}}};
        fake.script(empScript(false, rules));
        const auto helper = editRow(fake, empPath, QVariantMap{{QStringLiteral("ID"), QStringLiteral("7")}});
        // The key itself is edited, so the row has to be looked up by 7 for the update and by 8
        // afterwards.
        change(*helper, QStringLiteral("ID"), QStringLiteral("8"));
        change(*helper, QStringLiteral("NAME"), QStringLiteral("Typed"));
        QBError error;
        const bool applied = helper->applyChanges(&error);
        const QStringList readBack = statementsWith(fake, QStringLiteral("rownum = 1"));
        // With 0 or 2 rows the call must fail, say how many rows it met, and send no read-back,
        // since there is no single row to show.
        if (count != 1) {
            EXPECT_FALSE(applied) << count;
            EXPECT_TRUE(error.localizedDescription().contains(count == 0 ? QStringLiteral("No row") : QStringLiteral("2 rows")))
                << error.localizedDescription().toStdString();
            EXPECT_TRUE(readBack.isEmpty());
            continue;
        }
        EXPECT_TRUE(applied) << error.localizedDescription().toStdString();
        ASSERT_EQ(readBack.size(), 1);
        // The read-back uses the new key 8; asking for the old 7 would miss the row just updated.
        EXPECT_EQ(readBack.first(), QStringLiteral("SELECT ID, NAME, HIRED FROM HR.EMP WHERE ID = 8 AND rownum = 1"));
        // The grid shows what the server holds: "Typed" was sent, "Stored" came back and replaced
        // it. Triggers or conversions can cause such a difference.
        EXPECT_EQ(helper->tableColumns().at(1)->columnCurrentValue(), QVariant(QStringLiteral("Stored")));
    }
}

TEST(OracleEditRow, KeylessRowIsRefusedBeforeSending)
{
    OracleTest::FakeDriver fake;
    // The same table, with ID's primary key flag at 0.
    fake.script(empScript(true));
    const auto helper = editRow(fake, empPath, QVariantMap{{QStringLiteral("ID"), QStringLiteral("7")}});
    change(*helper, QStringLiteral("NAME"), QStringLiteral("x"));
    // Without a key no WHERE clause could pin down one row, so no text is produced.
    EXPECT_EQ(helper->generateUpdate(), QString());
    QBError error;
    EXPECT_FALSE(helper->applyChanges(&error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("no primary key")));
    // The refusal happens in the helper: the error is set and the driver never receives an UPDATE.
    EXPECT_TRUE(statementsWith(fake, QStringLiteral("UPDATE")).isEmpty());
}

// On a real server through the same bridge: an UPDATE that would change two
// rows is rolled back, so both keep their values.
TEST(OracleEditRow, ChangeOfTwoRowsIsRolledBackOnPostgreSQL)
{
    const OracleTest::PostgresDriver driver;
    ORACLE_NEEDS_POSTGRES(driver);
    const auto details = driver.details();
    NewOracleClient client(details);
    QBError error;
    ASSERT_TRUE(client.connect(&error)) << error.localizedDescription().toStdString();
    // PUBLIC is an Oracle keyword the escaper quotes: the table lives in a schema of its own.
    ASSERT_TRUE(client.executeNonQuery(QStringLiteral("CREATE SCHEMA IF NOT EXISTS hr"), &error));
    // Clears what an earlier run may have left, as a failing ASSERT returns before the DROP at the
    // end.
    ASSERT_TRUE(client.executeNonQuery(QStringLiteral("DROP TABLE IF EXISTS hr.oracle_edit_rows"), &error));
    ASSERT_TRUE(client.executeNonQuery(QStringLiteral("CREATE TABLE hr.oracle_edit_rows (id integer, name text)"), &error));
    // The table has no key constraint, so two rows can share the id 7.
    ASSERT_TRUE(client.executeNonQuery(QStringLiteral("INSERT INTO hr.oracle_edit_rows VALUES (7, 'a'), (7, 'b')"), &error));

    auto helper = std::dynamic_pointer_cast<OracleEditRowHelper>(details->createEditRowHelper());
    // Lower-case names are quoted by the escaper and so match the PostgreSQL names as created; the
    // upper-case ID and NAME below go out bare and PostgreSQL folds them to id and name.
    helper->setTablePath({QStringLiteral("hr"), QStringLiteral("oracle_edit_rows")});
    helper->setInitialColumnValues(QVariantMap{{QStringLiteral("ID"), QStringLiteral("7")}});
    // The columns are made by hand, because PostgreSQL has no all_tab_columns to load them from.
    auto id = std::make_shared<QBEditRowColumn>();
    id->setColumnName(QStringLiteral("ID"));
    id->setColumnType(QStringLiteral("NUMBER"));
    // ID is declared a key although the table has none, so the update is allowed to go out and its
    // WHERE clause hits both rows.
    id->setIsPrimaryKey(true);
    id->setInitialColumnValue(QStringLiteral("7"));
    id->setColumnCurrentValue(QStringLiteral("7"));
    auto name = std::make_shared<QBEditRowColumn>();
    name->setColumnName(QStringLiteral("NAME"));
    name->setColumnType(QStringLiteral("VARCHAR2(10)"));
    name->setColumnCurrentValue(QStringLiteral("x"));
    name->setHasBeenModified(true);
    helper->setTableColumns({id, name});
    EXPECT_FALSE(helper->applyChanges(&error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("2 rows"))) << error.localizedDescription().toStdString();

    // The names are sorted, so the comparison does not depend on the order in which the server
    // returns the rows. An update that had stayed would show "x" twice.
    const auto rows = client.executeQuery(QStringLiteral("SELECT name FROM hr.oracle_edit_rows ORDER BY name"), &error);
    ASSERT_TRUE(rows);
    QStringList names;
    while (rows->next(&error))
        names.append(rows->stringForColumnIndex(0).value_or(QString()));
    EXPECT_EQ(names, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    client.executeNonQuery(QStringLiteral("DROP TABLE hr.oracle_edit_rows"));
}
