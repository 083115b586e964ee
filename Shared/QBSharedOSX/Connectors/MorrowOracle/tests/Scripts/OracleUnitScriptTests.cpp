/*
 * Loads Oracle script query loaders against a fake driver and compares the text they produce with
 * the exact script expected. Each test gives the driver rules that pair a piece of SQL with canned
 * rows or an error, builds the loaders on the driver's connection details, and reads their text
 * through OracleTest::loadedText. Table-driven cases pair a loader with its script, while the
 * driver's log of statements shows what was asked of the catalogue. The rules must be in place
 * before a loader runs, and the log is read after it.
 */
#include "OracleTestSupport.h"

#include "Connection/OracleDatabaseConnectionDetails.h"
#include "Scripts/OracleScriptAlterFunctionQueryLoader.h"
#include "Scripts/OracleScriptAlterPackageBodyQueryLoader.h"
#include "Scripts/OracleScriptAlterPackageHeaderQueryLoader.h"
#include "Scripts/OracleScriptAlterStoredProcedureQueryLoader.h"
#include "Scripts/OracleScriptCreateFunctionQueryLoader.h"
#include "Scripts/OracleScriptCreateIndexQueryLoader.h"
#include "Scripts/OracleScriptCreateStoredProcedureQueryLoader.h"
#include "Scripts/OracleScriptCreateTriggerQueryLoader.h"
#include "Scripts/OracleScriptSupport.h"
#include "Scripts/OracleScriptCreateTypeQueryLoader.h"
#include "Scripts/OracleScriptDropAndCreateFunctionQueryLoader.h"
#include "Scripts/OracleScriptDropAndCreateIndexQueryLoader.h"
#include "Scripts/OracleScriptDropAndCreateStoredProcedureQueryLoader.h"
#include "Scripts/OracleScriptDropAndCreateTriggerQueryLoader.h"
#include "Scripts/OracleScriptDropAndCreateTypeQueryLoader.h"
#include "Scripts/OracleScriptDropForeignKeyQueryLoader.h"
#include "Scripts/OracleScriptDropFunctionQueryLoader.h"
#include "Scripts/OracleScriptDropIndexQueryLoader.h"
#include "Scripts/OracleScriptDropStoredProcedureQueryLoader.h"
#include "Scripts/OracleScriptDropTriggerQueryLoader.h"
#include "Scripts/OracleScriptDropTypeQueryLoader.h"


#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace OracleUnitScriptTest {

// Builds one rule for the fake driver: the piece of SQL to look for, the columns of the answer and
// its rows. The columns are named C0, C1 and so on and are typed VARCHAR2, so numbers too have to
// be given as text.
QJsonObject unitRule(const char* match, const QList<QStringList>& rows)
{
    QJsonArray values;
    QJsonArray columns;
    for (const QStringList& row : rows)
        values.append(QJsonArray::fromStringList(row));
    // The width comes from the first row, so the rows of one rule should be equally long: the
    // trigger rule's single row of two cells gives C0 and C1. An empty list still declares one
    // column, which scripts a result without rows.
    const qsizetype width = rows.isEmpty() ? 1 : rows.first().size();
    for (qsizetype i = 0; i < width; ++i)
        columns.append(QJsonObject{{QStringLiteral("name"), QStringLiteral("C%1").arg(i)},
                                   {QStringLiteral("type"), QStringLiteral("VARCHAR2")}});
    return {{QStringLiteral("match"), QLatin1String(match)}, {QStringLiteral("columns"), columns},
            {QStringLiteral("rows"), values}};
}

// Has the same match key as unitRule, but an error in place of columns and rows. The tests look
// for the ORA-00942 code of this message in the loader's error, so the two have to change
// together.
QJsonObject unitErrorRule(const char* match)
{
    return {{QStringLiteral("match"), QLatin1String(match)},
            {QStringLiteral("error"), QJsonObject{{QStringLiteral("state"), QStringLiteral("HY000")},
                                                  {QStringLiteral("message"),
                                                   QStringLiteral("ORA-00942: table or view does not exist")}}}};
}

// One row of a test table. The name is a string literal that labels failures, the loader is held
// by its base class so that different loaders fit one list, and the text is the whole script
// expected.
struct UnitCase {
    const char* name;
    std::shared_ptr<QBQueryLoader> loader;
    QString text;
};

} // namespace OracleUnitScriptTest

using namespace OracleUnitScriptTest;

// Covers the scripts that are built from stored source. Oracle keeps a unit's source without the
// CREATE keyword, so the loaders have to add the prefix, the closing slash and, for some, a DROP
// in front.
TEST(OracleUnitScripts, ScriptsFromTheSourcesAsOracleStoresThem)
{
    OracleTest::FakeDriver fake;
    // Each source row is one line of the unit and carries its own line break, or none at the end.
    // The closing quote in the match matters: TYPE = 'PACKAGE' is not part of TYPE = 'PACKAGE
    // BODY', so header and body get their own answers.
    fake.script({{QStringLiteral("rules"),
                  QJsonArray{unitRule("TYPE = 'FUNCTION'", {{QStringLiteral("FUNCTION F RETURN NUMBER IS\n")},
                                                            {QStringLiteral("BEGIN RETURN 1; END;")}}),
                             unitRule("TYPE = 'PROCEDURE'", {{QStringLiteral("PROCEDURE P IS\n")},
                                                             {QStringLiteral("BEGIN NULL; END;\n")}}),
                             unitRule("TYPE = 'PACKAGE'", {{QStringLiteral("PACKAGE PKG AS\n")},
                                                           {QStringLiteral("  X NUMBER;\nEND;")}}),
                             unitRule("TYPE = 'PACKAGE BODY'", {{QStringLiteral("PACKAGE BODY PKG AS\nEND;")}}),
                             unitRule("TYPE = 'TYPE'", {{QStringLiteral("TYPE ADDRESS_T AS OBJECT (STREET VARCHAR2(40))")}}),
                             unitRule("all_triggers", {{QStringLiteral("TRG_A BEFORE INSERT ON EMP FOR EACH ROW\n"),
                                                        QStringLiteral("BEGIN NULL; END;")}}),
                             unitRule("GET_DDL('INDEX'", {{QStringLiteral("\n  CREATE INDEX \"HR\".\"IDX_A\" ON "
                                                                          "\"HR\".\"EMP\" (\"ID\")\n  ")}})}}});
    const auto details = fake.details();
    // Puts the owner first and the name second, the order in which the loaders take a path. With
    // "F" it gives [HR, F], which a DROP then writes as HR.F.
    const auto path = [](const char* name) { return QStringList{QStringLiteral("HR"), QLatin1String(name)}; };
    const QStringList table = path("EMP");
    // Kept without its CREATE so that the cases can put CREATE, CREATE OR REPLACE or a DROP in
    // front of the same body. The scripted source ends without a line break, and one is expected
    // before the slash.
    const QString function = QStringLiteral("FUNCTION F RETURN NUMBER IS\nBEGIN RETURN 1; END;\n/");
    // The scripted procedure already ends in a line break, unlike the function. One break is
    // expected before the slash in both, so a loader may not simply add another.
    const QString procedure = QStringLiteral("PROCEDURE P IS\nBEGIN NULL; END;\n/");
    const QString type = QStringLiteral("CREATE TYPE ADDRESS_T AS OBJECT (STREET VARCHAR2(40))\n/");
    const QString trigger = QStringLiteral("CREATE TRIGGER TRG_A BEFORE INSERT ON EMP FOR EACH ROW\nBEGIN NULL; END;\n/");
    // The scripted index DDL has a line break and blanks on both sides, and the expected text has
    // neither. It also ends without a slash, unlike the source of the units.
    const QString index = QStringLiteral("CREATE INDEX \"HR\".\"IDX_A\" ON \"HR\".\"EMP\" (\"ID\")");
    // The differences between kinds are deliberate parts of the comparison. "Create procedure"
    // expects CREATE OR REPLACE just as "alter procedure" does, whereas "create function" expects
    // a plain CREATE. After the DROP, functions, procedures and types have one CR LF, while
    // triggers and indexes have two.
    const QList<UnitCase> cases = {
        {"create function", std::make_shared<OracleScriptCreateFunctionQueryLoader>(path("F"), details),
         QStringLiteral("CREATE ") + function},
        {"alter function", std::make_shared<OracleScriptAlterFunctionQueryLoader>(path("F"), details),
         QStringLiteral("CREATE OR REPLACE ") + function},
        {"drop and create function", std::make_shared<OracleScriptDropAndCreateFunctionQueryLoader>(path("F"), details),
         QStringLiteral("DROP FUNCTION HR.F;\r\nCREATE ") + function},
        {"create procedure", std::make_shared<OracleScriptCreateStoredProcedureQueryLoader>(path("P"), details),
         QStringLiteral("CREATE OR REPLACE ") + procedure},
        {"alter procedure", std::make_shared<OracleScriptAlterStoredProcedureQueryLoader>(path("P"), details),
         QStringLiteral("CREATE OR REPLACE ") + procedure},
        {"drop and create procedure",
         std::make_shared<OracleScriptDropAndCreateStoredProcedureQueryLoader>(path("P"), details),
         QStringLiteral("DROP PROCEDURE HR.P;\r\nCREATE OR REPLACE ") + procedure},
        {"package header", std::make_shared<OracleScriptAlterPackageHeaderQueryLoader>(path("PKG"), details),
         QStringLiteral("CREATE OR REPLACE PACKAGE PKG AS\n  X NUMBER;\nEND;\n/")},
        {"package body", std::make_shared<OracleScriptAlterPackageBodyQueryLoader>(path("PKG"), details),
         QStringLiteral("CREATE OR REPLACE PACKAGE BODY PKG AS\nEND;\n/")},
        {"create type", std::make_shared<OracleScriptCreateTypeQueryLoader>(path("ADDRESS_T"), details), type},
        {"drop and create type", std::make_shared<OracleScriptDropAndCreateTypeQueryLoader>(path("ADDRESS_T"), details),
         QStringLiteral("DROP TYPE HR.ADDRESS_T;\r\n") + type},
        {"create trigger", std::make_shared<OracleScriptCreateTriggerQueryLoader>(path("TRG_A"), table, details), trigger},
        {"drop and create trigger",
         std::make_shared<OracleScriptDropAndCreateTriggerQueryLoader>(path("TRG_A"), table, details),
         QStringLiteral("DROP TRIGGER HR.TRG_A;\r\n\r\n") + trigger},
        {"create index", std::make_shared<OracleScriptCreateIndexQueryLoader>(path("IDX_A"), details), index},
        {"drop and create index", std::make_shared<OracleScriptDropAndCreateIndexQueryLoader>(path("IDX_A"), details),
         QStringLiteral("DROP INDEX HR.IDX_A;\r\n\r\n") + index},
    };
    for (const UnitCase& test : cases) {
        // Adds the case name to each failure inside the loop, since the assertions themselves are
        // the same lines for every loader.
        SCOPED_TRACE(test.name);
        // Declared inside the loop so that an error of one loader cannot show up in the check of
        // the next.
        QBError error;
        const std::string text = OracleTest::loadedText(test.loader, &error);
        EXPECT_EQ(text, test.text.toStdString());
        EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
        // A drop and create script runs as the DROP and one whole CREATE.
        if (test.text.startsWith(QLatin1String("DROP"))) {
            // Takes the loaded text through the statement splitting, which has to cut after the
            // DROP but not at the semicolons inside a body such as BEGIN RETURN 1; END;.
            const QStringList sent = OracleTest::sentStatements(details, QString::fromStdString(text));
            // Has to be an ASSERT because the next lines index both statements. On a failure it
            // leaves the whole test, so the later cases do not run, and the message prints the
            // pieces that were sent.
            ASSERT_EQ(sent.size(), 2) << sent.join(QStringLiteral("\n----\n")).toStdString();
            EXPECT_TRUE(sent.at(0).startsWith(QLatin1String("DROP ")) && sent.at(0).endsWith(u';'));
            EXPECT_TRUE(sent.at(1).startsWith(QLatin1String("CREATE ")));
            // The slash on its own line ends a PL/SQL block for the client and is not SQL, so it
            // must be gone from what reaches the server.
            EXPECT_FALSE(sent.at(1).endsWith(u'/'));
        }
    }
    const QStringList sent = fake.statements();
    // Looks for the part anywhere in any logged statement. The line breaks and indents in the
    // parts below therefore belong to the check, and reformatting a query breaks it.
    const auto asked = [&sent](const char* part) { return !sent.filter(QLatin1String(part)).isEmpty(); };
    // ORDER BY LINE is part of the check because the source arrives one line per row. Without that
    // order the server may return the lines in any sequence, and the joined body would be
    // scrambled.
    EXPECT_TRUE(asked("TYPE = 'FUNCTION'\n   AND OWNER = 'HR'\n   AND NAME = 'F'\n ORDER BY LINE"));
    EXPECT_TRUE(asked("WHERE OWNER = 'HR'\n   AND TRIGGER_NAME = 'TRG_A'"));
    EXPECT_TRUE(asked("DBMS_METADATA.GET_DDL('INDEX', 'IDX_A', 'HR')"));
}

// DROP texts never touch the server; names and owners go through the
// escaper, and a name alone (an older saved tree) stays unqualified.
TEST(OracleUnitScripts, DropTextsWhileTheServerRefuses)
{
    OracleTest::FakeDriver fake;
    // Makes connecting itself fail, so a DROP loader that went to the server would come back with
    // an error in place of its text.
    fake.script({{QStringLiteral("connectError"),
                  QJsonObject{{QStringLiteral("state"), QStringLiteral("08001")},
                              {QStringLiteral("message"), QStringLiteral("ORA-12541: TNS:no listener")}}}});
    const auto details = fake.details();
    // The table that the trigger and the foreign key belong to. Only the foreign key's text shows
    // it, because a constraint is dropped through ALTER TABLE on its table.
    const QStringList hr{QStringLiteral("HR"), QStringLiteral("EMPLOYEES")};
    // Function, procedure and type drops end in a semicolon, while trigger, index and foreign key
    // drops do not. Oracle folds unquoted names to capitals, so the procedure p has to be written
    // HR."p", or the statement would mean HR.P. The foreign key's text uses just the last part of
    // its path.
    const QList<UnitCase> cases = {
        {"function", std::make_shared<OracleScriptDropFunctionQueryLoader>(QStringList{QStringLiteral("HR"), QStringLiteral("F")}, details),
         QStringLiteral("DROP FUNCTION HR.F;")},
        {"function by name alone",
         std::make_shared<OracleScriptDropFunctionQueryLoader>(QStringList{QStringLiteral("F")}, details),
         QStringLiteral("DROP FUNCTION F;")},
        {"procedure", std::make_shared<OracleScriptDropStoredProcedureQueryLoader>(QStringList{QStringLiteral("HR"), QStringLiteral("P")}, details),
         QStringLiteral("DROP PROCEDURE HR.P;")},
        {"lower-case procedure",
         std::make_shared<OracleScriptDropStoredProcedureQueryLoader>(QStringList{QStringLiteral("HR"), QStringLiteral("p")}, details),
         QStringLiteral("DROP PROCEDURE HR.\"p\";")},
        {"type", std::make_shared<OracleScriptDropTypeQueryLoader>(QStringList{QStringLiteral("HR"), QStringLiteral("ADDRESS_T")}, details),
         QStringLiteral("DROP TYPE HR.ADDRESS_T;")},
        {"trigger", std::make_shared<OracleScriptDropTriggerQueryLoader>(QStringList{QStringLiteral("HR"), QStringLiteral("TRG_A")}, hr, details),
         QStringLiteral("DROP TRIGGER HR.TRG_A")},
        {"index", std::make_shared<OracleScriptDropIndexQueryLoader>(QStringList{QStringLiteral("HR"), QStringLiteral("IDX_A")}, details),
         QStringLiteral("DROP INDEX HR.IDX_A")},
        {"index by name alone", std::make_shared<OracleScriptDropIndexQueryLoader>(QStringList{QStringLiteral("IDX_A")}, details),
         QStringLiteral("DROP INDEX IDX_A")},
        {"foreign key",
         std::make_shared<OracleScriptDropForeignKeyQueryLoader>(QStringList{QStringLiteral("HR"), QStringLiteral("FK_EMP_DEPT")}, hr, details),
         QStringLiteral("ALTER TABLE HR.EMPLOYEES DROP CONSTRAINT FK_EMP_DEPT")},
    };
    for (const UnitCase& test : cases) {
        SCOPED_TRACE(test.name);
        QBError error;
        EXPECT_EQ(OracleTest::loadedText(test.loader, &error), test.text.toStdString());
        EXPECT_TRUE(error.isNull());
    }
    // Checked apart from the statements, because a loader that connected and then sent nothing
    // would leave only a connection in the log.
    EXPECT_TRUE(fake.connections().isEmpty());
    EXPECT_TRUE(fake.statements().isEmpty());
}

// Shows how names become string literals in the catalogue queries, which differs from the
// identifier quoting in the DROP texts.
TEST(OracleUnitScripts, NamesReachTheCatalogueAsLiterals)
{
    OracleTest::FakeDriver fake;
    // The answer is empty on purpose: the loaded texts are thrown away and only the logged SQL is
    // examined.
    fake.script({{QStringLiteral("rules"), QJsonArray{unitRule("all_source", {})}}});
    const auto details = fake.details();
    OracleTest::loadedText(std::make_shared<OracleScriptCreateFunctionQueryLoader>(QStringList{QStringLiteral("O'B"), QStringLiteral("O'B")}, details));
    OracleTest::loadedText(std::make_shared<OracleScriptCreateStoredProcedureQueryLoader>(QStringList{QStringLiteral("P")}, details));
    const QStringList sent = fake.statements();
    // The apostrophe is doubled in both literals, so O'B is sent as 'O''B'. Left single, it would
    // end the literal after the O.
    EXPECT_FALSE(sent.filter(QStringLiteral("OWNER = 'O''B'\n   AND NAME = 'O''B'")).isEmpty()) << sent.join(u'\n').toStdString();
    EXPECT_FALSE(sent.filter(QStringLiteral("OWNER = SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA')\n   AND NAME = 'P'")).isEmpty())
        << "a name alone is looked for in the current schema";
}

// Without a source nothing is made and nothing is dropped.
TEST(OracleUnitScripts, NoSourceGivesNoScriptAndNoDrop)
{
    OracleTest::FakeDriver fake;
    // Three rules are enough for all the loaders below: all_source answers for functions,
    // procedures, packages and types, all_triggers for triggers, and the GET_DDL call for indexes.
    fake.script({{QStringLiteral("rules"),
                  QJsonArray{unitRule("all_source", {}), unitRule("all_triggers", {}), unitRule("GET_DDL('INDEX'", {})}}});
    const auto details = fake.details();
    const QStringList hr{QStringLiteral("HR"), QStringLiteral("X")};
    // A missing source gives an empty text, except for types, which give an SQL comment naming the
    // path. Neither form contains a DROP, so running the result leaves the object in place. The
    // comment is compared letter by letter, so its wording has to change here and in the loader
    // together.
    const QList<UnitCase> cases = {
        {"create function", std::make_shared<OracleScriptCreateFunctionQueryLoader>(hr, details), QString()},
        {"alter function", std::make_shared<OracleScriptAlterFunctionQueryLoader>(hr, details), QString()},
        {"drop and create function", std::make_shared<OracleScriptDropAndCreateFunctionQueryLoader>(hr, details), QString()},
        {"drop and create procedure", std::make_shared<OracleScriptDropAndCreateStoredProcedureQueryLoader>(hr, details),
         QString()},
        {"package body", std::make_shared<OracleScriptAlterPackageBodyQueryLoader>(hr, details), QString()},
        {"create trigger", std::make_shared<OracleScriptCreateTriggerQueryLoader>(hr, hr, details), QString()},
        {"drop and create trigger", std::make_shared<OracleScriptDropAndCreateTriggerQueryLoader>(hr, hr, details), QString()},
        {"drop and create index", std::make_shared<OracleScriptDropAndCreateIndexQueryLoader>(hr, details), QString()},
        {"create type", std::make_shared<OracleScriptCreateTypeQueryLoader>(hr, details),
         QStringLiteral("-- Failed to retreive source for type HR.X")},
        {"drop and create type", std::make_shared<OracleScriptDropAndCreateTypeQueryLoader>(hr, details),
         QStringLiteral("-- Failed to retreive source for type HR.X")},
    };
    for (const UnitCase& test : cases) {
        SCOPED_TRACE(test.name);
        QBError error;
        EXPECT_EQ(OracleTest::loadedText(test.loader, &error), test.text.toStdString());
        // An object without source is not an error: the query succeeded and merely returned no
        // rows. The failing reads below are where an error is expected.
        EXPECT_TRUE(error.isNull());
    }

    // A failed read is told, and still drops nothing.
    fake.script({{QStringLiteral("rules"), QJsonArray{unitErrorRule("all_source"), unitErrorRule("all_triggers")}}});
    QBError error;
    EXPECT_EQ(OracleTest::loadedText(std::make_shared<OracleScriptDropAndCreateTypeQueryLoader>(hr, details), &error),
              "-- Failed to retreive source for type HR.X");
    // The type loader gives the same comment for a failed read as for an empty one, so the error
    // is the only thing that tells the two apart.
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("ORA-00942")));
    // A name with a line break stays inside the comment.
    EXPECT_EQ(OracleScriptSupport::typeCreateScript({QStringLiteral("HR"), QStringLiteral("X\nDROP TABLE t")}, std::nullopt),
              QStringLiteral("-- Failed to retreive source for type HR.X DROP TABLE t"));
    // Cleared before the variable is used again, otherwise the ORA-00942 text left from the type
    // loader could satisfy the next check.
    error = QBError();
    // For functions and triggers a failed read is told from an empty source by the text too:
    // "(none)" here, an empty string in the cases above.
    EXPECT_EQ(OracleTest::loadedText(std::make_shared<OracleScriptDropAndCreateFunctionQueryLoader>(hr, details), &error), "(none)");
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("ORA-00942")));
    error = QBError();
    EXPECT_EQ(OracleTest::loadedText(std::make_shared<OracleScriptDropAndCreateTriggerQueryLoader>(hr, hr, details), &error), "(none)");
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("ORA-00942")));
}
