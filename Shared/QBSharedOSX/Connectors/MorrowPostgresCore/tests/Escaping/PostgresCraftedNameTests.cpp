/*
 * Checks that names and values holding quotes, backslashes or SQL text reach the server as exactly
 * that text. The first tests need no server: they pass names through the escaper and through the
 * statement builders for scripts, grid, designer and export. The later ones run on a scratch
 * database, where the session's string mode or client encoding is changed before values are
 * written through the grid's helper or defaults through the designer. Those tests read the stored
 * text back and check that the table in the victims schema is still there.
 */
#include "Connection/PostgresDatabaseConnectionDetails.h"
#include "Designer/PostgresAlterTableAlterColumnAction.h"
#include "Designer/PostgresAlterTableDropColumnAction.h"
#include "Designer/PostgresColumnModel.h"
#include "Escaping/PostgresEscaper.h"
#include "Export/PostgresExportTableLogic.h"
#include "Grid/PostgresEditRowHelper.h"
#include "Scripts/PostgresScriptDropTableQueryLoader.h"
#include "Scripts/PostgresScriptDropColumnInTableQueryLoader.h"
#include "Scripts/PostgresScriptSelectQueryLoader.h"
#include "Scripts/PostgresScriptDeleteDataFromTableQueryLoader.h"

#include "PostgresTestSupport.h"

#include "Escaping/MorrowCraftedNames.h"
#include "MorrowTestSupport.h"
#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <MorrowCore/Grid/QBEditRowColumn.h>
#include <MorrowCore/QueryLoaders/MorrowDeleteRowsScript.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Each call makes a new id, so no two of these objects share a connection's identity.
std::shared_ptr<PostgresDatabaseConnectionDetails> craftedPostgresDetails()
{
    auto dbc = std::make_shared<PostgresDatabaseConnectionDetails>();
    dbc->setConnectionId(QUuid::createUuid().toString(QUuid::WithoutBraces));
    return dbc;
}

// Gives a column an old and a new value. Only a column outside the key is marked as modified, so
// an UPDATE has something to set and the key is left to find the row.
QBEditRowColumnPtr craftedPostgresColumn(const QString& name, bool key)
{
    auto column = std::make_shared<QBEditRowColumn>();
    column->setColumnName(name);
    column->setColumnType(QStringLiteral("text"));
    column->setIsPrimaryKey(key);
    column->setInitialColumnValue(QStringLiteral("old"));
    column->setColumnCurrentValue(QStringLiteral("new"));
    column->setHasBeenModified(!key);
    return column;
}

// An existing nullable column without a default. It has no modified version, so a test that needs
// one makes the copy itself.
std::shared_ptr<PostgresColumnModel> craftedPostgresColumnModel(const QString& name)
{
    auto column = std::make_shared<PostgresColumnModel>();
    column->setColumnName(name);
    column->setColumnType(QStringLiteral("integer"));
    column->setIsNullable(true);
    column->setColumnDefault(QBNull());
    return column;
}

// Makes two protected statement builders callable from the test. The using declarations only widen
// access, so the code under test is the base class's own.
class CraftedPostgresExport : public PostgresExportTableLogic {
public:
    using PostgresExportTableLogic::PostgresExportTableLogic;
    using PostgresExportTableLogic::dropStatement;
    using PostgresExportTableLogic::snapshotStatement;
};

} // namespace

TEST(PostgresCraftedNames, EveryEscaperNamesExactlyTheNameGiven)
{
    MorrowCraftedNames::expectEscaperKeepsNames(MorrowCraftedNames::postgres(),
                                                *PostgresDatabaseConnectionDetails::sharedEscaper());
    // The two calls differ in what quotes mean. For escapeObject they belong to the name, so
    // "orders" with its quotes becomes """orders""". escapeTypedObject takes text already in
    // quotes as an escaped name and leaves it alone. Using the second for a name read from the
    // server would name another table.
    const auto escaper = PostgresDatabaseConnectionDetails::sharedEscaper();
    EXPECT_EQ(escaper->escapeObject(QStringLiteral("\"orders\"")), QStringLiteral("\"\"\"orders\"\"\""));
    EXPECT_EQ(escaper->escapeTypedObject(QStringLiteral("\"orders\"")), QStringLiteral("\"orders\""));
}

TEST(PostgresCraftedNames, StatementBuildersNameExactlyTheTableGiven)
{
    using MorrowCraftedNames::expectStatementKeepsNames;
    // Each lambda below takes a name and returns the complete statement built with it. Where a
    // loader returns no text, value_or turns that into an empty string.
    const MorrowCraftedNames::Dialect dialect = MorrowCraftedNames::postgres();
    const auto dbc = craftedPostgresDetails();
    const auto escaper = dbc->escaper();
    const QString schema = QStringLiteral("public");

    // The path goes in as an object path and not as text, so the template escapes schema and table
    // separately. Text filled in as it stands would leave the quotes in a name unescaped.
    expectStatementKeepsNames(dialect, QStringLiteral("the tree's SELECT"), [&](const QString& name) -> QString {
        return MorrowQueryTemplate::fill(QStringLiteral("SELECT * FROM {TABLE_PATH} LIMIT 100"),
                                         {{QStringLiteral("TABLE_PATH"), MorrowQueryTemplateValue::objectPath({schema, name})}},
                                         *escaper)
            .value_or(QString());
    });
    expectStatementKeepsNames(dialect, QStringLiteral("SELECT script"), [&](const QString& name) -> QString {
        return PostgresScriptSelectQueryLoader::scriptForTablePath({schema, name}, dbc, false, 10, nullptr)
            .value_or(QString());
    });
    expectStatementKeepsNames(dialect, QStringLiteral("DROP TABLE"), [&](const QString& name) -> QString {
        return PostgresScriptDropTableQueryLoader::queryForDropTable({schema, name}, dbc);
    });
    // The name serves as both column and table, so one statement covers both places.
    expectStatementKeepsNames(dialect, QStringLiteral("DROP COLUMN"), [&](const QString& name) -> QString {
        return PostgresScriptDropColumnInTableQueryLoader(name, name, schema, dbc).loadQuery().value_or(QString());
    });
    // Here too the name is used for the table and for the column that picks the rows.
    expectStatementKeepsNames(dialect, QStringLiteral("DELETE script"), [&](const QString& name) -> QString {
        return PostgresScriptDeleteDataFromTableQueryLoader({schema, name}, {name}, {{QStringLiteral("a")}}, dbc)
            .loadQuery()
            .value_or(QString());
    });
    // The row has one value for each key column, in the same order: a for the name and 1 for id.
    expectStatementKeepsNames(dialect, QStringLiteral("grid DELETE"), [&](const QString& name) -> QString {
        return MorrowDeleteRowsScript::statements(*escaper, {schema, name}, {name, QStringLiteral("id")},
                                                  {{QStringLiteral("a"), 1}})
            .join(u'\n');
    });
    // Schema, table and both columns carry the name, the key with _id added so that the two
    // columns differ. UPDATE and INSERT are checked as one text.
    expectStatementKeepsNames(dialect, QStringLiteral("grid UPDATE and INSERT"), [&](const QString& name) -> QString {
        auto helper = std::static_pointer_cast<PostgresEditRowHelper>(dbc->createEditRowHelper());
        helper->setTablePath({name, name});
        helper->setTableColumns({craftedPostgresColumn(name + QStringLiteral("_id"), true),
                                 craftedPostgresColumn(name, false)});
        return helper->generateUpdate() + u'\n' + helper->generateInsert();
    });
    expectStatementKeepsNames(dialect, QStringLiteral("designer's column rename"), [&](const QString& name) -> QString {
        // The copy is made before the new name is set, so the column keeps the loaded name and the
        // statement holds both.
        auto column = craftedPostgresColumnModel(name);
        auto renamed = column->copy();
        renamed->setColumnName(name + QStringLiteral("_new"));
        column->setModifiedColumn(renamed);
        return PostgresAlterTableAlterColumnAction({schema, name}, column, dbc).queriesForAction().join(u'\n');
    });
    expectStatementKeepsNames(dialect, QStringLiteral("designer's column drop"), [&](const QString& name) -> QString {
        return PostgresAlterTableDropColumnAction({schema, name}, craftedPostgresColumnModel(name), dbc)
            .queriesForAction()
            .join(u'\n');
    });
    // Both statements name the table on their own, so each could go wrong alone; they are joined
    // and checked together.
    expectStatementKeepsNames(dialect, QStringLiteral("export's DROP and snapshot"), [&](const QString& name) -> QString {
        CraftedPostgresExport logic({schema, name}, std::make_shared<MorrowExportObjectSettings>(true, true, true, false),
                                    nullptr, dbc);
        return logic.dropStatement() + u'\n' + logic.snapshotStatement();
    });
}

// A function the session runs can stop it reading standard literals for the
// rest of the session; the values written after that still read as written.
TEST(PostgresCraftedNames, ValuesReadAsWrittenAfterTheSessionStopsReadingStandardLiterals)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    // A database of its own, so the trigger and the changed setting stay away from other tests.
    PostgresTest::ScratchDatabase database(QStringLiteral("morrow_crafted_values"));
    ASSERT_EQ(database.exec(QStringLiteral(R"sql(
CREATE SCHEMA victims;
CREATE TABLE victims.victim (id integer);
CREATE TABLE public.notes (k text PRIMARY KEY, v text);
CREATE FUNCTION public.loosen() RETURNS trigger LANGUAGE plpgsql AS
  $$BEGIN PERFORM set_config('standard_conforming_strings', 'off', false); RETURN NEW; END$$;
CREATE TRIGGER loosen AFTER INSERT OR UPDATE ON public.notes FOR EACH ROW EXECUTE FUNCTION public.loosen();
INSERT INTO public.notes VALUES ('plain', 'a'), (E'\\''; COMMIT; DROP TABLE victims.victim; --', 'b');
)sql")).toStdString(), "");
    // Doubling the quote alone gives '\''; and so on. With standard literals that is one string.
    // Once backslashes escape, \' is a quote and the next quote ends the string, so the rest would
    // run as statements. A writer must therefore choose a form that reads the same in both modes.
    const QString crafted = QStringLiteral("\\'; COMMIT; DROP TABLE victims.victim; --");
    // In escape mode \n would turn into a line break and \d would lose its backslash, so this
    // value shows damage even where no quote is involved.
    const QString path = QStringLiteral("C:\\data\\new");

    // Takes the row's current values to edit that row, or nullopt to insert a new one. It returns
    // a value, so it has to use EXPECT: the ASSERT macros only work in functions returning void.
    const auto helperFor = [&](const std::optional<QVariantMap>& initial) {
        auto helper = std::dynamic_pointer_cast<PostgresEditRowHelper>(database.details()->createEditRowHelper());
        helper->setTablePath({QStringLiteral("public"), QStringLiteral("notes")});
        helper->setInitialColumnValues(initial);
        QBError error;
        helper->loadTableColumns(std::nullopt, &error);
        EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
        return helper;
    };
    // Sets and marks only the columns named in values; the others keep their loaded state.
    const auto change = [&](const std::optional<QVariantMap>& initial, const QVariantMap& values) {
        const auto helper = helperFor(initial);
        for (const QBEditRowColumnPtr& column : helper->tableColumns()) {
            if (values.contains(column->columnName())) {
                column->setColumnCurrentValue(values.value(column->columnName()));
                column->setHasBeenModified(true);
            }
        }
        QBError error;
        EXPECT_TRUE(helper->applyChanges(&error)) << error.localizedDescription().toStdString();
    };
    // Builds a full row. It serves both as the initial values that find a row and as the new
    // values of an insert.
    const auto key = [](const QString& k, const QString& v) {
        return QVariantMap{{QStringLiteral("k"), k}, {QStringLiteral("v"), v}};
    };
    // The first edit fires the trigger; the later ones run on a session
    // reading backslash escapes.
    change(key(QStringLiteral("plain"), QStringLiteral("a")), {{QStringLiteral("v"), QStringLiteral("it's")}});
    // The crafted text is now in the condition that finds the row, and the path is the value
    // written.
    change(key(crafted, QStringLiteral("b")), {{QStringLiteral("v"), path}});
    // With nullopt this is an insert. The key gets an x so that it does not clash with the row
    // just edited, and the value ends in a quote, right before the one that closes the literal.
    change(std::nullopt, key(crafted + QStringLiteral("x"), path + u'\''));

    // A count of 1 means the text after the quote was never run.
    EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'victims'")),
              QStringList{QStringLiteral("1")});
    // The C collation sorts by bytes, so the order does not depend on the server's locale: the
    // backslash, 5C, comes before p, 70, and a key comes before the same key with an x added.
    EXPECT_EQ(database.column(QStringLiteral("SELECT k || '=' || v FROM public.notes ORDER BY k COLLATE \"C\"")),
              QStringList({crafted + u'=' + path, crafted + QStringLiteral("x=") + path + u'\'',
                           QStringLiteral("plain=it's")}));
}

// A function the session runs can switch its client encoding to one whose
// characters may end in a byte that reads as a backslash; what this program
// writes afterwards still reads as written, whether the server would take
// \' in a string or not.
TEST(PostgresCraftedNames, ValuesReadAsWrittenAfterTheSessionSwitchesItsEncoding)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    // U+00C1 is the bytes C3 81 in UTF-8. Read as SJIS, 81 begins a two-byte character and takes
    // the next byte, 5C, as its second half, so the backslash disappears into it. Bytes that are
    // right in one encoding can thus mean other text in another.
    const QString crafted = QStringLiteral("\u00C1\\'; COMMIT; DROP TABLE victims.victim; --");
    for (const QString& encoding : {QStringLiteral("SJIS"), QStringLiteral("BIG5"), QStringLiteral("GBK"),
                                   QStringLiteral("GB18030")}) {
        // With on the server accepts \' in a string. With safe_encoding it accepts it only if no
        // character of the client encoding can contain a backslash byte, which rules it out for
        // these encodings. Escaping must not rely on either answer.
        for (const QString& quote : {QStringLiteral("on"), QStringLiteral("safe_encoding")}) {
            // Adds the encoding and the quote setting to a failure's message; otherwise the eight
            // runs look alike.
            SCOPED_TRACE(QString(encoding + u' ' + quote).toStdString());
            // Made inside the loop, so no run starts with settings left by the one before.
            PostgresTest::ScratchDatabase database(QStringLiteral("morrow_crafted_encoding"));
            ASSERT_EQ(database.exec(QStringLiteral(R"sql(
CREATE SCHEMA victims;
CREATE TABLE victims.victim (id integer);
CREATE TABLE public.notes (k text PRIMARY KEY, v text);
CREATE FUNCTION public.switch() RETURNS trigger LANGUAGE plpgsql AS
  $$BEGIN PERFORM set_config('client_encoding', '%1', false);
          PERFORM set_config('backslash_quote', '%2', false); RETURN NEW; END$$;
CREATE TRIGGER switch BEFORE INSERT OR UPDATE ON public.notes FOR EACH ROW EXECUTE FUNCTION public.switch();
ALTER TABLE public.notes DISABLE TRIGGER switch;
INSERT INTO public.notes VALUES ('plain', 'a'), (E'\u00C1\\''; COMMIT; DROP TABLE victims.victim; --', 'b');
ALTER TABLE public.notes ENABLE TRIGGER switch;
)sql").arg(encoding, quote)).toStdString(), "");

            // Returns nothing, as ASSERT_TRUE requires. If loading the columns fails, the
            // assertion ends this call only and the test goes on.
            const auto change = [&](const QString& k, const QString& v, const QString& value) {
                auto helper = std::dynamic_pointer_cast<PostgresEditRowHelper>(database.details()->createEditRowHelper());
                helper->setTablePath({QStringLiteral("public"), QStringLiteral("notes")});
                helper->setInitialColumnValues(QVariantMap{{QStringLiteral("k"), k}, {QStringLiteral("v"), v}});
                QBError error;
                helper->loadTableColumns(std::nullopt, &error);
                ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
                for (const QBEditRowColumnPtr& column : helper->tableColumns()) {
                    // k is not marked, so it keeps its value and the row is found by it.
                    if (column->columnName() == QStringLiteral("v")) {
                        column->setColumnCurrentValue(value);
                        column->setHasBeenModified(true);
                    }
                }
                EXPECT_TRUE(helper->applyChanges(&error)) << error.localizedDescription().toStdString();
            };
            // The first edit switches the session; the second runs on it.
            change(QStringLiteral("plain"), QStringLiteral("a"), QStringLiteral("\u00E9t\u00E9"));
            // The value ends in a backslash, which in escape mode would swallow the quote that
            // closes the literal.
            change(crafted, QStringLiteral("b"), QStringLiteral("\u00C1\\"));

            EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'victims'")),
                      QStringList{QStringLiteral("1")});
            // Sorted by bytes, plain comes first here: p is 70, while the crafted key starts with
            // C3 in UTF-8.
            EXPECT_EQ(database.column(QStringLiteral("SELECT k || '=' || v FROM public.notes ORDER BY k COLLATE \"C\"")),
                      QStringList({QStringLiteral("plain=\u00E9t\u00E9"), crafted + QStringLiteral("=\u00C1\\")}));
        }
    }
}

// A default typed in the designer is stored as typed, whether the session
// that runs the change reads backslash escapes or not.
TEST(PostgresCraftedNames, DesignerDefaultsAreStoredAsTypedInEitherStringMode)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_PG");
    // The first would turn \n into a line break in escape mode; the second would end its literal
    // at the quote. The changed column takes the first, the added one the second.
    const QStringList typed{QStringLiteral("C:\\new"), QStringLiteral("x\\'; DROP TABLE victims.victim; --")};
    for (const QString& mode : {QStringLiteral("on"), QStringLiteral("off")}) {
        SCOPED_TRACE(mode.toStdString());
        PostgresTest::ScratchDatabase database(QStringLiteral("morrow_crafted_default"));
        ASSERT_EQ(database.exec(QStringLiteral("CREATE SCHEMA victims; CREATE TABLE victims.victim (id integer);"
                                               "CREATE TABLE public.notes (n integer, c text, d text);"))
                      .toStdString(),
                  "");
        const auto dbc = database.details();
        // One default changed on an existing column, one on a column added.
        auto changed = craftedPostgresColumnModel(QStringLiteral("c"));
        // The type is set before copying. Set afterwards, the copy would still be integer, and the
        // change would cover the type as well as the default.
        changed->setColumnType(QStringLiteral("text"));
        auto edited = changed->copy();
        edited->setColumnDefault(typed.at(0));
        changed->setModifiedColumn(edited);
        // A column not yet in the table, so it goes through queryForAddColumn and not through an
        // alter action.
        auto added = craftedPostgresColumnModel(QStringLiteral("e"));
        added->setColumnType(QStringLiteral("text"));
        added->setColumnDefault(typed.at(1));
        added->setIsNewColumn(true);
        // The whole text is parsed before a SET in it runs: the mode is the database's.
        ASSERT_EQ(database.exec(QStringLiteral("ALTER DATABASE \"%1\" SET standard_conforming_strings = %2")
                                    .arg(database.name(), mode))
                      .toStdString(),
                  "");
        // ALTER DATABASE SET applies to sessions that start after it. The builders are not told
        // the mode, so their text has to read the same in both.
        QStringList statements =
            PostgresAlterTableAlterColumnAction({QStringLiteral("public"), QStringLiteral("notes")}, changed, dbc)
                .queriesForAction();
        statements += added->queryForAddColumn({QStringLiteral("public"), QStringLiteral("notes")}, dbc);
        // Names only n, so c and e are filled from the defaults under test.
        statements.append(QStringLiteral("INSERT INTO public.notes (n) VALUES (1)"));
        // Some builders end their text with a semicolon or a line break and some do not: ADD
        // COLUMN has none. Each statement needs exactly one before they are joined into a single
        // text.
        for (QString& statement : statements) {
            statement = statement.trimmed();
            if (!statement.endsWith(u';'))
                statement += u';';
        }
        EXPECT_EQ(database.exec(statements.join(u'\n')).toStdString(), "");
        EXPECT_EQ(database.column(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = 'victims'")),
                  QStringList{QStringLiteral("1")});
        // Gives c's default and then e's, the order they have in typed. UNION ALL keeps both rows,
        // where a plain UNION could merge or reorder them.
        EXPECT_EQ(database.column(QStringLiteral("SELECT c FROM public.notes UNION ALL SELECT e FROM public.notes")), typed);
    }
}
