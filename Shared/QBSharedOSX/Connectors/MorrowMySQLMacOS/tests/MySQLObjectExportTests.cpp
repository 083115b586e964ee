// The object export of a MySQL database, loaded back by the engine's own
// client into an empty database.
#include "MorrowMySQLMacOSRegistration.h"
#include "MySQLTestSupport.h"
#include "MySQLUITestSupport.h"
#include "Tree/MySQLDatabaseTreeContextHelper.h"

#include <MorrowMySQLCore/Client/MySQLClient.h>
#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Connection/MySQLSessionPreferences.h>
#include <MorrowMySQLCore/Export/MySQLExportLogic.h>
#include <MorrowMySQLCore/Export/MySQLExportRoutineLogic.h>
#include <MorrowMySQLCore/MorrowMySQLCoreRegistration.h>

#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBSharedOSX/Export/MorrowExportObjectsWindowController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>

#include "Conformance/MorrowObjectExportRun.h"
#include "Escaping/MorrowCraftedNames.h"

#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Each test of this fixture gets two databases of its own: source, filled by SetUp, and copy, left
// empty for the script to load into. picture() turns either one into text, so comparing two
// databases comes down to comparing two strings, and a failure prints both.
class MySQLObjectExport : public ::testing::Test {
protected:
    // The two names are given only after the server check, so an empty source tells TearDown that
    // SetUp left before it made anything. GoogleTest runs TearDown even when SetUp ended early,
    // which is why TearDown has to ask.
    void SetUp() override
    {
        registerMorrowMySQLCore();
        registerMorrowMySQLUI();
        MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
        source = MySQLTest::uniqueName(QStringLiteral("export_source"));
        copy = MySQLTest::uniqueName(QStringLiteral("export_copy"));
        // The prefix carries the backticks and the dot, so "%1a_orders" becomes a full name such
        // as `db`.a_orders. One arg() call fills every %1 of a statement, however many tables it
        // names.
        const QString in = QStringLiteral("`%1`.").arg(source);
        // Keys point both ways, and the first table by name refers to a later one.
        const QBError error = MySQLTest::runAsAdmin({
            QStringLiteral("CREATE DATABASE `%1`").arg(source),
            QStringLiteral("CREATE DATABASE `%1`").arg(copy),
            QStringLiteral("SET FOREIGN_KEY_CHECKS=0"),
            QStringLiteral("CREATE TABLE %1a_orders (id INT PRIMARY KEY AUTO_INCREMENT, customer_id INT, note VARCHAR(50) "
                           "NOT NULL DEFAULT 'x', KEY by_customer (customer_id), CONSTRAINT fk_customer FOREIGN KEY "
                           "(customer_id) REFERENCES %1b_customers (id) ON DELETE SET NULL) ENGINE=InnoDB")
                .arg(in),
            QStringLiteral("CREATE TABLE %1b_customers (id INT PRIMARY KEY, name TEXT, last_order_id INT, CONSTRAINT "
                           "fk_last_order FOREIGN KEY (last_order_id) REFERENCES %1a_orders (id)) ENGINE=InnoDB")
                .arg(in),
            QStringLiteral("SET FOREIGN_KEY_CHECKS=1"),
            QStringLiteral("INSERT INTO %1b_customers VALUES (1, 'Ann ''the'' first', NULL), (2, NULL, NULL)").arg(in),
            QStringLiteral("INSERT INTO %1a_orders (customer_id, note) VALUES (1, 'one'), (2, 'two\\\\back'), (NULL, 'none')")
                .arg(in),
            QStringLiteral("UPDATE %1b_customers SET last_order_id = 2 WHERE id = 1").arg(in),
            QStringLiteral("CREATE FUNCTION %1c_twice(n INT) RETURNS INT DETERMINISTIC RETURN n * 2").arg(in),
            QStringLiteral("CREATE PROCEDURE %1d_list(IN below INT) BEGIN SELECT id FROM a_orders WHERE id < below; "
                           "SELECT 'done;' AS s; END")
                .arg(in),
            QStringLiteral("CREATE VIEW %1e_summary AS SELECT c.name, o.note, %1c_twice(o.id) AS twice FROM %1b_customers c "
                           "JOIN %1a_orders o ON o.customer_id = c.id")
                .arg(in),
        });
        ASSERT_TRUE(error.isNull()) << MySQLTest::text(error.localizedDescription());
        details = MySQLTest::serverDetails(false);
        details->setDatabase(source);
    }

    void TearDown() override
    {
        // With source empty the DROP statements would name an empty identifier, so nothing is run.
        // Otherwise both go with IF EXISTS, since SetUp may have failed between the two CREATE
        // DATABASE statements.
        if (!source.isEmpty())
            MySQLTest::runAsAdmin({QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(source),
                                   QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(copy)});
        // Sessions in the pool outlive a test. Letting them go here keeps the next one from being
        // handed a session that still points at a database just dropped.
        MorrowDatabaseConnectionPool::releaseAllConnections();
    }

    // The catalogue and the rows of a database, its own name left out.
    QString picture(const QString& database)
    {
        // The queries give names and values but not the database's own name, or two equal
        // databases would differ. For a foreign key the referenced schema is compared with the
        // constraint's and printed as 1 or 0, so a key of the copy that still points into the
        // source shows as 0. Texts holding quotes or backslashes go through HEX, which keeps them
        // out of the client's own escaping, and ORDER BY keeps the rows in one order.
        const QStringList queries = {
            QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE, ENGINE, AUTO_INCREMENT FROM information_schema.TABLES "
                           "WHERE TABLE_SCHEMA = '%1' ORDER BY 1"),
            QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, ORDINAL_POSITION, COLUMN_DEFAULT, IS_NULLABLE, COLUMN_TYPE, "
                           "COLUMN_KEY, EXTRA FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = '%1' ORDER BY 1, 3"),
            QStringLiteral("SELECT TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX, COLUMN_NAME, NON_UNIQUE FROM "
                           "information_schema.STATISTICS WHERE TABLE_SCHEMA = '%1' ORDER BY 1, 2, 3"),
            QStringLiteral("SELECT r.CONSTRAINT_NAME, r.TABLE_NAME, r.REFERENCED_TABLE_NAME, r.UPDATE_RULE, r.DELETE_RULE, "
                           "k.COLUMN_NAME, k.REFERENCED_TABLE_SCHEMA = r.CONSTRAINT_SCHEMA FROM "
                           "information_schema.REFERENTIAL_CONSTRAINTS r JOIN information_schema.KEY_COLUMN_USAGE k ON "
                           "k.CONSTRAINT_SCHEMA = r.CONSTRAINT_SCHEMA AND k.CONSTRAINT_NAME = r.CONSTRAINT_NAME WHERE "
                           "r.CONSTRAINT_SCHEMA = '%1' ORDER BY 1"),
            // A view of the copy that read the source's tables would name the source here.
            QStringLiteral("SELECT TABLE_NAME, REPLACE(VIEW_DEFINITION, '`%1`.', '') FROM information_schema.VIEWS "
                           "WHERE TABLE_SCHEMA = '%1'"),
            QStringLiteral("SELECT ROUTINE_NAME, ROUTINE_TYPE, DTD_IDENTIFIER, ROUTINE_DEFINITION, IS_DETERMINISTIC, "
                           "SQL_DATA_ACCESS, SQL_MODE FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = '%1' ORDER BY 1"),
            QStringLiteral("SELECT PARAMETER_NAME, PARAMETER_MODE, DTD_IDENTIFIER FROM information_schema.PARAMETERS "
                           "WHERE SPECIFIC_SCHEMA = '%1' ORDER BY SPECIFIC_NAME, ORDINAL_POSITION"),
            QStringLiteral("SELECT id, customer_id, HEX(note) FROM `%1`.a_orders ORDER BY id"),
            QStringLiteral("SELECT id, HEX(name), last_order_id FROM `%1`.b_customers ORDER BY id"),
            QStringLiteral("SELECT HEX(name), note, twice FROM `%1`.e_summary ORDER BY 3"),
        };
        QString text;
        // A query's error text is put in the picture beside its output, so a query that fails for
        // one database alone shows up as a difference instead of an empty section.
        for (const QString& query : queries) {
            QString failure;
            text += MySQLTest::mariadb({QStringLiteral("-e"), query.arg(database)}, {}, &failure) + failure + u'\n';
        }
        return text;
    }

    // Both stay empty until SetUp has passed its server check; TearDown relies on that.
    QString source, copy;
    std::shared_ptr<MySQLDatabaseConnectionDetails> details;
};

// The export runs with the mappers the tree's context helper gives, and its script is fed to the
// engine's client. The catalogue and rows of the copy must then equal the source's, both after the
// first load and after a second one over the same database.
TEST_F(MySQLObjectExport, TheScriptLoadsIntoAnEmptyDatabaseWithTheSameCatalogueAndRows)
{
    // The dialogs object has to be in place before the run starts, as it collects the alerts shown
    // meanwhile; their titles explain a failed run in the message below.
    MySQLUITest::AnsweringDialogs dialogs;
    QBDatabaseTreeViewController panel;
    MySQLDatabaseTreeContextHelper helper(&panel);
    const MorrowTest::ObjectExportRun run = MorrowTest::exportAllObjects(details, helper.exportObjectMappers());
    ASSERT_TRUE(run.succeeded) << MySQLTest::text(dialogs.alerts.join(u'\n'));
    // The order of the groups is part of what is checked: e_summary reads both tables and calls
    // c_twice, so the views come after the tables and the functions.
    EXPECT_EQ(run.groups, (QStringList{QStringLiteral("Tables"), QStringLiteral("Functions"), QStringLiteral("Procedures"),
                                       QStringLiteral("Views")}));
    const QByteArray& script = run.script;
    // The script keeps the session's setting in a user variable, turns the key checks off and puts
    // the old value back on its last line. Without this a_orders could not be made before
    // b_customers, to which its key refers.
    EXPECT_TRUE(script.contains("SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0;"));
    EXPECT_TRUE(script.endsWith("SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS;\r\n")) << script.right(200).toStdString();

    QString failure;
    MySQLTest::mariadb({copy}, script, &failure);
    ASSERT_TRUE(failure.isEmpty()) << MySQLTest::text(failure) << script.toStdString();
    const QString expected = picture(source);
    // Two pictures made only of errors could match each other. Finding the procedure's row in the
    // source's picture shows that the queries really answered before the two are compared.
    EXPECT_TRUE(expected.contains(QStringLiteral("d_list\tPROCEDURE"))) << MySQLTest::text(expected);
    EXPECT_EQ(MySQLTest::text(picture(copy)), MySQLTest::text(expected));
    // Run again over its own result it gives the same, and leaves the
    // session's key checks as they were.
    EXPECT_EQ(MySQLTest::mariadb({copy}, script + "\nSELECT @@FOREIGN_KEY_CHECKS;\n", &failure), QStringLiteral("1\n"))
        << MySQLTest::text(failure);
    EXPECT_EQ(MySQLTest::text(picture(copy)), MySQLTest::text(expected));
}

// Tables named to break out of a script's comments, names and literals: the
// object export loaded back by the mariadb client, and Duplicate Database,
// give exactly those tables with their rows, and every other table keeps its
// own.
class MySQLCraftedObjectExport : public ::testing::Test {
protected:
    // Four names are made here, but only source, copy and other are created as databases. The name
    // in duplicate is left free, since Duplicate Database makes that one itself.
    void SetUp() override
    {
        registerMorrowMySQLCore();
        registerMorrowMySQLUI();
        MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
        source = MySQLTest::uniqueName(QStringLiteral("crafted_source"));
        copy = MySQLTest::uniqueName(QStringLiteral("crafted_copy"));
        other = MySQLTest::uniqueName(QStringLiteral("crafted_other"));
        duplicate = MySQLTest::uniqueName(QStringLiteral("crafted_dup"));
        names = {
            QStringLiteral("t\nDROP TABLE victim;#"),
            QStringLiteral("t\r\nDROP TABLE victim;-- x"),
            QStringLiteral("x */ DROP TABLE victim; /* y"),
            QStringLiteral("a -- b"),
            other + QStringLiteral(".payroll"),
            QStringLiteral("t%1%2"),
            QStringLiteral("tab\tbed"),
            QStringLiteral("q'\"`[]"),
            QStringLiteral("back\\slash\\"),
            QStringLiteral("t\u2028line"),
        };
        // payroll and victim are the two tables that the crafted names mention. Each holds one
        // known row, so expectOthersKept() can tell whether a name was run as SQL or was split at
        // its dot.
        QStringList statements{QStringLiteral("CREATE DATABASE `%1`").arg(source),
                               QStringLiteral("CREATE DATABASE `%1`").arg(copy),
                               QStringLiteral("CREATE DATABASE `%1`").arg(other),
                               QStringLiteral("CREATE TABLE `%1`.payroll (v TEXT)").arg(other),
                               QStringLiteral("INSERT INTO `%1`.payroll VALUES ('salary')").arg(other),
                               QStringLiteral("CREATE TABLE `%1`.victim (v TEXT)").arg(source),
                               QStringLiteral("INSERT INTO `%1`.victim VALUES ('victim')").arg(source)};
        const auto escaper = MySQLDatabaseConnectionDetails::sharedEscaper();
        for (const QString& name : std::as_const(names)) {
            // The path is passed as separate parts and each is quoted by itself. The name made of
            // other and ".payroll" therefore becomes one table of source with a dot in its name,
            // not the table payroll of the other database.
            const QString table = escaper->escapeObjectPath({source, name});
            statements.append(QStringLiteral("CREATE TABLE %1 (v TEXT)").arg(table));
            // A value that leaves its literal where a backslash escapes.
            statements.append(QStringLiteral("INSERT INTO %1 VALUES (%2)")
                                  .arg(table, escaper->escapeColumnValue(QStringLiteral("\\'),((SELECT USER())),((SELECT @@version))#"))));
        }
        const QBError error = MySQLTest::runAsAdmin(statements);
        ASSERT_TRUE(error.isNull()) << MySQLTest::text(error.localizedDescription());
        details = MySQLTest::serverDetails(false);
        details->setDatabase(source);
    }

    void TearDown() override
    {
        // The duplicate exists only if the test got as far as Duplicate Database, so it too is
        // dropped with IF EXISTS.
        if (!source.isEmpty())
            MySQLTest::runAsAdmin({QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(source),
                                   QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(copy),
                                   QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(other),
                                   QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(duplicate)});
        MorrowDatabaseConnectionPool::releaseAllConnections();
    }

    // Every table of a database with its rows, the names in hex.
    static QString tablesAndRows(const QString& database)
    {
        QString failure;
        // The client prints one name per line, and a name holding a line break would be cut in two
        // by the split. In hex a name is plain digits: "a -- b" comes out as 61202D2D2062.
        const QStringList tables =
            MySQLTest::mariadb({QStringLiteral("-e"),
                                QStringLiteral("SELECT HEX(TABLE_NAME) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1' "
                                               "ORDER BY TABLE_NAME")
                                    .arg(database)},
                               {}, &failure)
                .split(u'\n', Qt::SkipEmptyParts);
        QString text = failure;
        for (const QString& hex : tables) {
            // The hex is turned back into the real name, as the next query has to address the
            // table by it. The printed line keeps the hex, so no tab or line break of a name gets
            // into the text that is compared.
            const QString name = QString::fromUtf8(QByteArray::fromHex(hex.toLatin1()));
            text += hex + QStringLiteral(": ")
                    + MySQLTest::mariadb({QStringLiteral("-e"), QStringLiteral("SELECT HEX(v) FROM %1 ORDER BY v")
                                                                     .arg(MySQLDatabaseConnectionDetails::sharedEscaper()->escapeObjectPath({database, name}))},
                                         {}, &failure)
                    + failure;
        }
        return text;
    }

    // Run after the script is loaded and again after Duplicate Database. payroll is read from the
    // other database and victim from the source, neither of which a copy should touch; what the
    // copies hold of victim is covered by tablesAndRows().
    void expectOthersKept()
    {
        QString failure;
        EXPECT_EQ(MySQLTest::mariadb({QStringLiteral("-e"), QStringLiteral("SELECT v FROM `%1`.payroll").arg(other)}, {}, &failure),
                  QStringLiteral("salary\n"))
            << MySQLTest::text(failure);
        EXPECT_EQ(MySQLTest::mariadb({QStringLiteral("-e"), QStringLiteral("SELECT v FROM `%1`.victim").arg(source)}, {}, &failure),
                  QStringLiteral("victim\n"))
            << MySQLTest::text(failure);
    }

    QString source, copy, other, duplicate;
    QStringList names;
    std::shared_ptr<MySQLDatabaseConnectionDetails> details;
};

TEST_F(MySQLCraftedObjectExport, TheExportAndDuplicateDatabaseCopyExactlyTheCraftedTables)
{
    const QString expected = tablesAndRows(source);
    // HEX() writes upper-case digits and toHex() lower-case ones, hence toUpper(). The loop makes
    // sure that each crafted table was really created, since a source without them would make the
    // comparisons below pass for nothing.
    for (const QString& name : std::as_const(names))
        ASSERT_TRUE(expected.contains(QString::fromLatin1(name.toUtf8().toHex().toUpper()))) << MySQLTest::text(expected);

    MySQLUITest::AnsweringDialogs dialogs;
    QBDatabaseTreeViewController panel;
    MySQLDatabaseTreeContextHelper helper(&panel);
    const MorrowTest::ObjectExportRun run = MorrowTest::exportAllObjects(details, helper.exportObjectMappers());
    ASSERT_TRUE(run.succeeded) << MySQLTest::text(dialogs.alerts.join(u'\n'));
    const QByteArray& script = run.script;
    QString failure;
    // The client turns the CR LF of a name into LF unless told to read the
    // script as it is; no form of a name can escape it.
    MySQLTest::mariadb({QStringLiteral("--binary-mode"), copy}, script, &failure);
    EXPECT_TRUE(failure.isEmpty()) << MySQLTest::text(failure) << script.toStdString();
    // The script is part of the failure message because a difference in hex names alone does not
    // show which statement went astray.
    EXPECT_EQ(MySQLTest::text(tablesAndRows(copy)), MySQLTest::text(expected)) << script.toStdString();
    expectOthersKept();
    // The dialect's reader reads the whole script: no name or comment of it
    // is left open.
    const QList<MorrowCraftedNames::Token> tokens = MorrowCraftedNames::tokens(MorrowCraftedNames::mysql(), QString::fromUtf8(script));
    // last() needs a list with at least one token, so an empty one ends the test here.
    ASSERT_FALSE(tokens.isEmpty());
    EXPECT_NE(tokens.last().kind, MorrowCraftedNames::Token::Kind::Broken);

    // The spy is connected before the action starts. wait() then runs the event loop until the
    // signal comes, and gives false if a minute passes without it.
    QSignalSpy finished(&helper, &QBDatabaseTreeContextHelper::backgroundActionFinished);
    helper.performDuplicateDatabase(details, duplicate, true);
    ASSERT_TRUE(finished.wait(60000));
    // value() answers an index outside the list with an empty string. If no alert was shown the
    // index is -1, and the comparison fails with a message where at() would stop the whole
    // program.
    EXPECT_EQ(dialogs.alerts.value(dialogs.alerts.size() - 1), QStringLiteral("Duplicate complete")) << MySQLTest::text(dialogs.alerts.join(u'\n'));
    EXPECT_EQ(MySQLTest::text(tablesAndRows(duplicate)), MySQLTest::text(expected));
    expectOthersKept();
}

// A database holding every kind of object and value the export carries,
// out through the object export and through Duplicate Database, back
// through the mariadb client as it ships: the dump tool sees the same
// catalogue, and every table the same rows.
class MySQLWholeDatabaseRoundTrip : public ::testing::Test {
protected:
    // Everything the tests compare is made in a single list of statements, whose order is part of
    // the setup: modes, character sets and triggers take effect from their place in the list
    // onwards.
    void SetUp() override
    {
        registerMorrowMySQLCore();
        registerMorrowMySQLUI();
        MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
        source = MySQLTest::uniqueName(QStringLiteral("whole_source"));
        copy = MySQLTest::uniqueName(QStringLiteral("whole_copy"));
        duplicate = MySQLTest::uniqueName(QStringLiteral("whole_dup"));
        // USE, SET SESSION and SET NAMES hold for the statements after them, so the list depends
        // on running in one session. The server stores with a routine or trigger the mode it was
        // made in: "a || '?'" joins strings only under PIPES_AS_CONCAT, and "id" in double quotes
        // is a column only under ANSI_QUOTES. The child row 6 goes in before the trigger and so
        // keeps its NULL note. s_ids hands out 100 and 101 to the two rows of b_numbered.
        const QBError error = MySQLTest::runAsAdmin({
            QStringLiteral("CREATE DATABASE `%1`").arg(source),
            QStringLiteral("CREATE DATABASE `%1`").arg(copy),
            QStringLiteral("USE `%1`").arg(source),
            QStringLiteral("CREATE TABLE kinds (id INT PRIMARY KEY, place POINT REF_SYSTEM_ID=4326 NOT NULL, shape GEOMETRY NULL,"
                           " flags BIT(5), word VARCHAR(40), seen TIMESTAMP NULL, size ENUM('small', 'big one'),"
                           " tags SET('red', 'green', 'blue'), body TEXT, twice INT AS (id * 2) STORED,"
                           " shout VARCHAR(60) AS (CONCAT(word, '!')) VIRTUAL, SPATIAL INDEX (place), FULLTEXT INDEX (body))"
                           " ENGINE=InnoDB"),
            // A geometry of SRID 0 at (0 0) is bytes below 0x80 alone.
            QString::fromUtf8("INSERT INTO kinds (id, place, shape, flags, word, seen, size, tags, body) VALUES"
                              " (1, ST_GeomFromText('POINT(-112.8 49.7)', 4326), ST_GeomFromText('POLYGON((0 0,1 0,1 1,0 0))'),"
                              " b'00101', '\xF0\x9F\x98\x80 ok', '2024-03-10 02:30:00', 'big one', 'red,blue',"
                              " 'it''s a \\\\ back\\r\\nslash \"q\"'),"
                              " (2, ST_GeomFromText('POINT(0 0)', 4326), ST_GeomFromText('POINT(0 0)'), b'11111',"
                              " '\xF0\x9D\x84\x9E music', '1999-12-31 23:59:59', 'small', '', NULL),"
                              " (3, ST_GeomFromText('POINT(1 2)', 4326), NULL, NULL, NULL, NULL, NULL, NULL, '')"),
            QStringLiteral("CREATE TABLE parent (id INT PRIMARY KEY, name VARCHAR(20)) ENGINE=InnoDB"),
            QStringLiteral("CREATE TABLE child (id INT PRIMARY KEY AUTO_INCREMENT, parent_id INT NOT NULL, note VARCHAR(20),"
                           " FOREIGN KEY (parent_id) REFERENCES parent (id)) ENGINE=InnoDB"),
            QStringLiteral("INSERT INTO parent VALUES (1, 'one'), (2, 'two')"),
            // An engine whose plain indexes a copy builds after the rows.
            QStringLiteral("CREATE TABLE m_aria (id INT PRIMARY KEY, v VARCHAR(20), UNIQUE KEY by_id_v (id, v), KEY by_v (v)) ENGINE=Aria"),
            QStringLiteral("INSERT INTO m_aria SELECT seq, CONCAT('v', seq % 7) FROM seq_1_to_3000"),
            // A key of 0 stays 0 only where NO_AUTO_VALUE_ON_ZERO is on.
            QStringLiteral("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_AUTO_VALUE_ON_ZERO')"),
            QStringLiteral("INSERT INTO child (id, parent_id, note) VALUES (0, 1, 'zero'), (5, 1, 'a'), (6, 2, NULL)"),
            QStringLiteral("SET SESSION sql_mode = DEFAULT"),
            // Made after the rows: a trigger loaded before them would change them.
            QStringLiteral("CREATE TRIGGER child_note BEFORE INSERT ON child FOR EACH ROW BEGIN IF NEW.note IS NULL THEN"
                           " SET NEW.note = 'auto;'; END IF; END"),
            QStringLiteral("SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',PIPES_AS_CONCAT')"),
            QStringLiteral("CREATE FUNCTION f_cat(a VARCHAR(40)) RETURNS VARCHAR(50) DETERMINISTIC RETURN a || '?'"),
            QStringLiteral("SET SESSION sql_mode = REPLACE(@@SESSION.sql_mode, 'PIPES_AS_CONCAT', 'ANSI_QUOTES')"),
            QStringLiteral("CREATE PROCEDURE p_ansi(IN n INT) BEGIN SELECT \"id\" FROM \"kinds\" WHERE \"id\" > n; END"),
            // Made where a backslash is a plain character: its string ends in one.
            QStringLiteral("SET SESSION sql_mode = CONCAT(REPLACE(@@SESSION.sql_mode, 'ANSI_QUOTES', ''), ',NO_BACKSLASH_ESCAPES')"),
            QStringLiteral("CREATE FUNCTION f_path() RETURNS VARCHAR(20) DETERMINISTIC RETURN 'C:\\dir\\'"),
            QStringLiteral("SET SESSION sql_mode = DEFAULT"),
            QStringLiteral("CREATE SQL SECURITY INVOKER VIEW z_base AS SELECT id, word FROM kinds WHERE id > 0 WITH CASCADED CHECK OPTION"),
            // A view on a view, before it by name.
            QStringLiteral("CREATE ALGORITHM=MERGE VIEW a_on_base AS SELECT id, f_cat(word) AS w FROM z_base"),
            // Made by a client speaking utf8mb3: the view's literal column has its collation.
            QStringLiteral("SET NAMES utf8mb3 COLLATE utf8mb3_unicode_ci"),
            QStringLiteral("CREATE VIEW v_mb3 AS SELECT id, 'lit' AS lit FROM kinds"),
            QStringLiteral("CREATE PROCEDURE p_mb3() SELECT 'made in utf8mb3' AS s"),
            QStringLiteral("CREATE TRIGGER parent_mb3 BEFORE INSERT ON parent FOR EACH ROW SET NEW.name = COALESCE(NEW.name, 'p')"),
            QStringLiteral("SET NAMES utf8mb4"),
            // A table before its sequence by name takes its ids from it.
            QStringLiteral("CREATE SEQUENCE s_ids START WITH 100 NOCACHE"),
            QStringLiteral("CREATE TABLE b_numbered (id INT DEFAULT nextval(s_ids) PRIMARY KEY, v INT)"),
            QStringLiteral("INSERT INTO b_numbered (v) VALUES (1), (2)"),
            // Its history stays behind; its current rows go.
            QStringLiteral("CREATE TABLE w_versioned (id INT PRIMARY KEY, v INT) WITH SYSTEM VERSIONING"),
            QStringLiteral("INSERT INTO w_versioned VALUES (1, 10), (2, 20)"),
            QStringLiteral("UPDATE w_versioned SET v = 11 WHERE id = 1"),
            // Owned by an account of the application, not the one that loads
            // the script: each keeps its definer.
            QStringLiteral("CREATE DEFINER=`morrow_app`@`%` TRIGGER parent_owned BEFORE UPDATE ON parent FOR EACH ROW SET NEW.name = NEW.name"),
            QStringLiteral("CREATE DEFINER=`morrow_app`@`%` SQL SECURITY INVOKER VIEW v_owned AS SELECT id FROM parent"),
            QStringLiteral("CREATE DEFINER=`morrow_app`@`%` FUNCTION f_owned() RETURNS INT DETERMINISTIC RETURN 7"),
            QStringLiteral("CREATE DEFINER=`morrow_app`@`%` PROCEDURE p_owned() SELECT 8"),
            // The copy carries no event: it is named.
            QStringLiteral("CREATE EVENT e_nightly ON SCHEDULE EVERY 1 DAY DISABLE DO DELETE FROM parent WHERE id < 0"),
        });
        ASSERT_TRUE(error.isNull()) << MySQLTest::text(error.localizedDescription());
        details = MySQLTest::serverDetails(false);
        details->setDatabase(source);
        // The export's sessions five hours east of the server: a TIMESTAMP
        // read in their zone and loaded in another moves.
        MySQLSessionPreferences preferences;
        // rows() prints seen through UNIX_TIMESTAMP, which does not depend on the reader's zone,
        // so a value shifted by these five hours shows up as a different number.
        preferences.timezone = QStringLiteral("Asia/Karachi");
        details->setMySQLSessionPreferences(preferences);
    }

    void TearDown() override
    {
        // Several tests make no duplicate and one makes it by hand; IF EXISTS covers both, as well
        // as a SetUp that stopped part-way.
        if (!source.isEmpty())
            MySQLTest::runAsAdmin({QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(source),
                                   QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(copy),
                                   QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(duplicate)});
        MorrowDatabaseConnectionPool::releaseAllConnections();
    }

    // What the dump tool makes of the database's catalogue, its name left out.
    QString catalogue(const QString& database)
    {
        QString failure;
        // The options take out what may differ between two equal databases: the rows, which rows()
        // compares, and the date of the dump. Events are dumped only when asked for and are not
        // asked for here, so e_nightly, which a copy lacks, makes no difference.
        QString dump = MySQLTest::mariadbDump({QStringLiteral("--no-data"), QStringLiteral("--routines"), QStringLiteral("--triggers"),
                                               QStringLiteral("--skip-dump-date"), database},
                                              &failure);
        // The dump names its database in its heading. With the name replaced, the text of a copy
        // can equal that of the source.
        dump.replace(database, QStringLiteral("DB"));
        return dump + failure;
    }

    // The rows of every table and view, readable, and the tables' checksums.
    QString rows(const QString& database)
    {
        // Values that a terminal or a character set could blur are printed as hex or as text
        // forms, and CHECKSUM TABLE covers whole tables beside them. The m_aria count is forced
        // through by_v, so an index not filled after the rows would give another number: the ids
        // from 1 to 3000 with a remainder of 3 by 7 are 429. w_versioned is read without its
        // history, as (1, 11) and (2, 20).
        const QStringList queries = {
            QStringLiteral("SELECT id, ST_SRID(place), ST_AsText(place), ST_SRID(shape), ST_AsText(shape), HEX(flags), HEX(word),"
                           " UNIX_TIMESTAMP(seen), size, tags, HEX(body), twice, shout FROM `%1`.kinds ORDER BY id"),
            QStringLiteral("SELECT * FROM `%1`.child ORDER BY id"),
            QStringLiteral("SELECT id, HEX(w) FROM `%1`.a_on_base ORDER BY id"),
            QStringLiteral("SELECT HEX(`%1`.f_path())"),
            QStringLiteral("SELECT id, lit, COLLATION(lit) FROM `%1`.v_mb3 ORDER BY id"),
            QStringLiteral("SELECT * FROM `%1`.b_numbered ORDER BY id"),
            QStringLiteral("SELECT next_not_cached_value FROM `%1`.s_ids"),
            QStringLiteral("SELECT id, v FROM `%1`.w_versioned ORDER BY id"),
            QStringLiteral("CHECKSUM TABLE `%1`.kinds, `%1`.parent, `%1`.child, `%1`.m_aria"),
            QStringLiteral("SELECT COUNT(*) FROM `%1`.m_aria FORCE INDEX (by_v) WHERE v = 'v3'"),
            QStringLiteral("SELECT AUTO_INCREMENT FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1' AND TABLE_NAME = 'child'"),
        };
        QString text;
        for (const QString& query : queries) {
            QString failure;
            text += MySQLTest::mariadb({QStringLiteral("-e"), query.arg(database)}, {}, &failure) + failure + u'\n';
        }
        // CHECKSUM TABLE prints each table with its database, and an error text can name it as
        // well. Both are levelled here.
        return text.replace(database, QStringLiteral("DB"));
    }

    // Every object of the source through the export window's run.
    MorrowTest::ObjectExportRun exportSource()
    {
        // The panel and the helper live only for this call, while the alerts go to the dialogs
        // object that the calling test holds.
        QBDatabaseTreeViewController panel;
        MySQLDatabaseTreeContextHelper helper(&panel);
        return MorrowTest::exportAllObjects(details, helper.exportObjectMappers());
    }

    // Duplicate Database of the source into duplicate, as the tree's item
    // runs it: the title of the last alert it showed.
    QString duplicateSource(const MySQLUITest::AnsweringDialogs& dialogs)
    {
        QBDatabaseTreeViewController panel;
        MySQLDatabaseTreeContextHelper helper(&panel);
        QSignalSpy finished(&helper, &QBDatabaseTreeContextHelper::backgroundActionFinished);
        helper.performDuplicateDatabase(details, duplicate, true);
        // A run that does not end in time gives a text equal to no title, so the caller's
        // comparison fails and says why.
        if (!finished.wait(60000))
            return QStringLiteral("(the duplicate did not end)");
        return dialogs.alerts.value(dialogs.alerts.size() - 1);
    }

    // The source is read anew at each call, so tables that a test adds to it or drops from it are
    // taken into account. A test that writes to a copy has to do so after this comparison. Both
    // checks are EXPECTs, so a catalogue that differs does not hide rows that differ.
    void expectSameAsSource(const QString& database)
    {
        EXPECT_EQ(MySQLTest::text(catalogue(database)), MySQLTest::text(catalogue(source)));
        EXPECT_EQ(MySQLTest::text(rows(database)), MySQLTest::text(rows(source)));
    }

    QString source, copy, duplicate;
    std::shared_ptr<MySQLDatabaseConnectionDetails> details;
};

TEST_F(MySQLWholeDatabaseRoundTrip, TheExportAndDuplicateDatabaseLoadBackWhole)
{
    // These two checks are made on the source alone. They show that the queries and the dump tool
    // reach the point and the stored mode, so that equal texts later on mean equal contents.
    const QString expectedRows = rows(source);
    ASSERT_TRUE(expectedRows.contains(QStringLiteral("POINT(-112.8 49.7)"))) << MySQLTest::text(expectedRows);
    ASSERT_TRUE(catalogue(source).contains(QStringLiteral("ANSI_QUOTES"))) << MySQLTest::text(catalogue(source));

    MySQLUITest::AnsweringDialogs dialogs;
    QBDatabaseTreeViewController panel;
    MySQLDatabaseTreeContextHelper helper(&panel);
    const MorrowTest::ObjectExportRun run = MorrowTest::exportAllObjects(details, helper.exportObjectMappers());
    ASSERT_TRUE(run.succeeded) << MySQLTest::text(dialogs.alerts.join(u'\n'));
    QString failure;
    // Loaded twice: the second load drops and makes again what the first made.
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load == 0 ? "loaded once" : "loaded twice");
        MySQLTest::mariadbAsShipped({copy}, run.script, &failure);
        ASSERT_TRUE(failure.isEmpty()) << MySQLTest::text(failure) << run.script.toStdString();
        // On the second pass this also shows that the rows were replaced and not added a second
        // time.
        expectSameAsSource(copy);
    }
    // The copy's default takes its ids from the copy's own sequence.
    const QString sourceNext = MySQLTest::mariadb({QStringLiteral("-e"), QStringLiteral("SELECT next_not_cached_value FROM `%1`.s_ids").arg(source)});
    // The copy differs from the source from here on, so this comes after the comparisons. Ids 100
    // and 101 were taken by the two rows of the fixture; the sequence loaded into the copy has to
    // go on with 102. The source's next value, read before and again after the INSERT, has to stay
    // where it was.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("INSERT INTO `%1`.b_numbered (v) VALUES (3)").arg(copy)}).isNull());
    EXPECT_EQ(MySQLTest::mariadb({QStringLiteral("-e"), QStringLiteral("SELECT MAX(id) FROM `%1`.b_numbered").arg(copy)}),
              QStringLiteral("102\n"));
    EXPECT_EQ(MySQLTest::mariadb({QStringLiteral("-e"), QStringLiteral("SELECT next_not_cached_value FROM `%1`.s_ids").arg(source)}),
              sourceNext);
    // What the run leaves out of this database, the window names.
    EXPECT_TRUE(run.limitations.contains(QStringLiteral("These system-versioned tables are in the script with their current rows "
                                                        "only, without their history: w_versioned.")))
        << MySQLTest::text(run.limitations);
    EXPECT_TRUE(run.limitations.contains(QStringLiteral("These events are not in the script: e_nightly."))) << MySQLTest::text(run.limitations);
    EXPECT_TRUE(run.limitations.contains(QStringLiteral("right to name another definer"))) << MySQLTest::text(run.limitations);
    // Each object keeps its definer, in the dump tool's comment.
    for (const char* definer : {"/*!50017 DEFINER=`morrow_app`@`%`*/", "/*!50013 DEFINER=`morrow_app`@`%`*/",
                                "/*!50020 DEFINER=`morrow_app`@`%`*/ FUNCTION", "/*!50020 DEFINER=`morrow_app`@`%`*/ PROCEDURE"})
        EXPECT_TRUE(run.script.contains(definer)) << definer;
    // The checks above look at the text of the script, this one at the database made from it: the
    // trigger still has its definer once an account with another name has loaded it.
    EXPECT_TRUE(catalogue(copy).contains(QStringLiteral("DEFINER=`morrow_app`@`%`*/ /*!50003 TRIGGER"))) << MySQLTest::text(catalogue(copy));
    // An unchanged database gives the same script, apart from its time line.
    const MorrowTest::ObjectExportRun again = MorrowTest::exportAllObjects(details, helper.exportObjectMappers());
    ASSERT_TRUE(again.succeeded);
    // MultilineOption lets ^ and $ match at every line of the script; without it the pattern could
    // match only at its very beginning. The whole line is cut out and the rest is compared as it
    // stands.
    const auto withoutTime = [](QByteArray script) {
        static const QRegularExpression time(QStringLiteral("^-- Exported by .*$"), QRegularExpression::MultilineOption);
        return QString::fromUtf8(script).remove(time);
    };
    EXPECT_EQ(withoutTime(again.script), withoutTime(run.script));

    QSignalSpy finished(&helper, &QBDatabaseTreeContextHelper::backgroundActionFinished);
    helper.performDuplicateDatabase(details, duplicate, true);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(dialogs.alerts.value(dialogs.alerts.size() - 1), QStringLiteral("Duplicate complete"))
        << MySQLTest::text(dialogs.alerts.join(u'\n'));
    // The INSERT above went into copy only, so the source and the new duplicate can still be
    // compared in full.
    expectSameAsSource(duplicate);
    // Its completion names what it left out, in a copy's words.
    const QString completion = dialogs.informativeTexts.value(dialogs.informativeTexts.size() - 1);
    EXPECT_TRUE(completion.contains(QStringLiteral("These events are not in the copy: e_nightly."))) << MySQLTest::text(completion);
    EXPECT_TRUE(completion.contains(QStringLiteral("are in the copy with their current rows only"))) << MySQLTest::text(completion);
    EXPECT_FALSE(completion.contains(QStringLiteral("go out"))) << MySQLTest::text(completion);

    // What the script does not carry, the window says before the export.
    const QString limitations = MySQLExportLogic(details).exportLimitations();
    // The text is asked of the export logic directly, without a run, and has to mention each of
    // these kinds.
    for (const QString& kind : {QStringLiteral("events"), QStringLiteral("users"), QStringLiteral("other databases")})
        EXPECT_TRUE(limitations.contains(kind)) << MySQLTest::text(limitations);
}

// Duplicate loads the tables' rows on sessions of the copy's beside the
// one that runs the script, which makes the next tables meanwhile: that one
// ran no INSERT, and the copy is the source (each trigger made once its
// table's rows are in, as their unchanged notes show).
// The engine's own dump, loaded by the tree's Import From SQL, makes the
// same catalogue and rows: its DELIMITER lines are the client's, not SQL,
// and its SETs of the mode are followed. A dump holding raw binary bytes
// (no --hex-blob) is refused before any of it runs: read as text, those
// values would reach the server changed.
TEST_F(MySQLWholeDatabaseRoundTrip, TheDumpToolsScriptLoadsBackThroughImportFromSQL)
{
    // The engine's own client refuses its dump of a table whose default
    // reads a sequence ("not locked with LOCK TABLES"): those two go.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE `%1`.b_numbered").arg(source),
                                       QStringLiteral("DROP SEQUENCE `%1`.s_ids").arg(source)})
                    .isNull());
    // The folder and the dumps in it are deleted when the object goes out of scope, also when an
    // ASSERT leaves the test early.
    QTemporaryDir folder;
    // options are the extra switches for the dump tool. loads tells both whether the file is valid
    // UTF-8 and whether the import should take it.
    struct Case {
        const char* name;
        QStringList options;
        bool loads;
    };
    // Without --hex-blob the points are written as their raw bytes. The coordinate -112.8 is
    // stored as a double whose highest byte is 0xC0, a byte that does not occur in UTF-8, so the
    // second dump is no valid text. With the option such values are hex digits.
    const Case cases[] = {
        {"hex blobs", {QStringLiteral("--hex-blob")}, true},
        {"raw blobs", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case fills copy, so it is made again for each case. The refused dump can then
        // be checked by counting tables, as anything found there must have come from that run.
        ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(copy),
                                           QStringLiteral("CREATE DATABASE `%1`").arg(copy)})
                        .isNull());
        const QString file = folder.filePath(QStringLiteral("%1.sql").arg(c.loads ? QStringLiteral("hex") : QStringLiteral("raw")));
        QString failure;
        // The tool writes the file itself through --result-file. Its output taken as a QString
        // would already have been decoded as text, and the raw bytes this test is about would be
        // lost.
        MySQLTest::mariadbDump(c.options + QStringList{QStringLiteral("--routines"), QStringLiteral("--triggers"),
                                                       QStringLiteral("--result-file=") + file, source},
                               &failure);
        ASSERT_TRUE(failure.isEmpty()) << MySQLTest::text(failure);
        QFile written(file);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // The dump has to contain the client's own command, or the import would not be tested on
        // it. The line after it checks that each option gave the kind of file the case expects.
        ASSERT_TRUE(bytes.contains("DELIMITER ;;"));
        ASSERT_EQ(QByteArrayView(bytes).isValidUtf8(), c.loads);
        if (c.loads) {
            // The engine's own client loads it whole: what the import is held to.
            ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE DATABASE `%1`").arg(duplicate)}).isNull());
            MySQLTest::mariadbAsShipped({duplicate}, bytes, &failure);
            ASSERT_TRUE(failure.isEmpty()) << MySQLTest::text(failure);
            // The source no longer has b_numbered and s_ids, so those queries of rows() give an
            // error for both databases. With the name replaced by DB the two errors read the same,
            // and the comparison still holds.
            expectSameAsSource(duplicate);
        }

        // Made anew in each turn, so the alerts start from none and exactly one is expected after
        // the import.
        MySQLUITest::AnsweringDialogs dialogs;
        QBDatabaseTreeViewController panel;
        MySQLDatabaseTreeContextHelper helper(&panel);
        QSignalSpy finished(&helper, &QBDatabaseTreeContextHelper::backgroundActionFinished);
        // The import gets details of its own. Setting the database on the fixture's details would
        // turn them away from the source, and they carry the session zone as well.
        auto target = MySQLTest::serverDetails(false);
        target->setDatabase(copy);
        helper.beginImportFromSQL(target, file);
        ASSERT_TRUE(finished.wait(120000));
        ASSERT_EQ(dialogs.alerts.size(), 1);
        if (c.loads) {
            EXPECT_EQ(MySQLTest::text(dialogs.alerts.first()), "Import success");
            expectSameAsSource(copy);
        } else {
            // The alert has to give the reason and also say that nothing was run; the count of
            // tables below then confirms it against the server.
            EXPECT_TRUE(dialogs.alerts.first().contains(QStringLiteral("no UTF-8 text"))) << MySQLTest::text(dialogs.alerts.first());
            EXPECT_TRUE(dialogs.alerts.first().endsWith(QStringLiteral("Nothing of it was run."))) << MySQLTest::text(dialogs.alerts.first());
            EXPECT_EQ(MySQLTest::mariadb({QStringLiteral("-e"),
                                          QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1'").arg(copy)}),
                      QStringLiteral("0\n"));
        }
    }
}

// The proof rests on a counter that the server keeps for each session. The session that ran the
// script goes back to the pool when Duplicate ends, and its Com_insert is still 0 if the rows came
// in over other sessions.
TEST_F(MySQLWholeDatabaseRoundTrip, DuplicateLoadsTheRowsBesideTheScriptsSession)
{
    MySQLUITest::AnsweringDialogs dialogs;
    ASSERT_EQ(duplicateSource(dialogs), QStringLiteral("Duplicate complete")) << MySQLTest::text(dialogs.informativeTexts.join(u'\n'));
    expectSameAsSource(duplicate);
    // A copy of the details with the new database set leads to the pool's sessions for that
    // database, while the fixture's own details stay on the source.
    const std::shared_ptr<MorrowDBC> target = details->copyWithZone();
    target->setDatabase(duplicate);
    // Exactly one idle session means that the query below is answered by the one that ran the
    // script. If none were idle, a new session would be opened, and its counter would be 0
    // whatever the copy had done.
    ASSERT_EQ(MorrowDatabaseConnectionPool::idleConnectionCount(*target), 1);
    QString inserts;
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            const auto rows = client->executeQuery(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_insert'"), blockError);
            // The status row holds a name and a value, so index 1 is the number. The loop reads on
            // to the end of the result; were there no row at all, inserts would stay empty and
            // differ from "0".
            while (rows && rows->next(blockError))
                inserts = rows->stringForColumnIndex(1).value_or(QString());
        },
        QStringLiteral("test"), target, &error);
    ASSERT_TRUE(error.isNull()) << MySQLTest::text(error.localizedDescription());
    EXPECT_EQ(inserts, QStringLiteral("0"));
}

// Zero dates, dates of a zero month or day and negative times the source
// holds load where the loader's mode is TRADITIONAL (a session's for the
// script, the server's for Duplicate): the script sets the mode its values
// need at its head, as the dump tool does.
TEST_F(MySQLWholeDatabaseRoundTrip, ZeroDatesLoadWhateverTheLoadersMode)
{
    // The empty mode makes the server take these values whatever its default is. Row 1 has a date
    // of zeros and the lowest TIME value, row 2 a zero month and a zero day, and row 3 gets its
    // zero date from the column's DEFAULT.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("USE `%1`").arg(source), QStringLiteral("SET SESSION sql_mode = ''"),
                                       QStringLiteral("CREATE TABLE d_zero (id INT PRIMARY KEY, d DATE NOT NULL DEFAULT '0000-00-00',"
                                                      " at DATETIME, t TIME)"),
                                       QStringLiteral("INSERT INTO d_zero VALUES (1, '0000-00-00', '0000-00-00 00:00:00', '-838:59:59'),"
                                                      " (2, '2024-00-10', '2024-02-00 10:00:00', '-00:00:01'), (3, DEFAULT, NULL, NULL)")})
                    .isNull());
    // d_zero belongs to this test alone and is not among the queries of rows(), so it is read here
    // for each database.
    const auto zeroDates = [](const QString& database) -> QString {
        QString failure;
        return MySQLTest::mariadb({QStringLiteral("-e"), QStringLiteral("SELECT * FROM `%1`.d_zero ORDER BY id").arg(database)}, {},
                                  &failure)
               + failure;
    };
    const QString expected = zeroDates(source);
    ASSERT_TRUE(expected.contains(QStringLiteral("0000-00-00\t0000-00-00 00:00:00\t-838:59:59"))) << MySQLTest::text(expected);

    MySQLUITest::AnsweringDialogs dialogs;
    const MorrowTest::ObjectExportRun run = exportSource();
    ASSERT_TRUE(run.succeeded) << MySQLTest::text(dialogs.alerts.join(u'\n'));
    QString failure;
    // The client runs --init-command right after connecting, so the script starts in TRADITIONAL.
    // That mode contains the strict settings and those against zero dates, and the rows would be
    // refused if the script did not set a mode of its own.
    MySQLTest::mariadbAsShipped({QStringLiteral("--init-command=SET SESSION sql_mode = 'TRADITIONAL'"), copy}, run.script, &failure);
    ASSERT_TRUE(failure.isEmpty()) << MySQLTest::text(failure);
    EXPECT_EQ(MySQLTest::text(zeroDates(copy)), MySQLTest::text(expected));
    expectSameAsSource(copy);

    // New sessions of the server take its mode.
    const QString serverMode = MySQLTest::mariadb({QStringLiteral("-e"), QStringLiteral("SELECT @@GLOBAL.sql_mode")}).trimmed();
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("SET GLOBAL sql_mode = 'TRADITIONAL'")}).isNull());
    // The guard puts the server's mode back even when an assertion leaves the test early. It also
    // empties the pool, since sessions opened meanwhile would keep TRADITIONAL after the global
    // value has changed.
    const auto restoreMode = qScopeGuard([&] {
        MySQLTest::runAsAdmin({QStringLiteral("SET GLOBAL sql_mode = '%1'").arg(serverMode)});
        MorrowDatabaseConnectionPool::releaseAllConnections();
    });
    // SET GLOBAL does not reach sessions that are already open. Those the export left in the pool
    // are let go, so Duplicate has to open new ones, which start in TRADITIONAL.
    MorrowDatabaseConnectionPool::releaseAllConnections();
    EXPECT_EQ(duplicateSource(dialogs), QStringLiteral("Duplicate complete")) << MySQLTest::text(dialogs.informativeTexts.join(u'\n'));
    EXPECT_EQ(MySQLTest::text(zeroDates(duplicate)), MySQLTest::text(expected));
}

// A view using another database's table is made where that table exists;
// elsewhere the script goes on without it.
TEST_F(MySQLWholeDatabaseRoundTrip, AViewOfAnotherDatabaseIsMadeOnlyWhereItsObjectsExist)
{
    const QString other = MySQLTest::uniqueName(QStringLiteral("whole_other"));
    const QString elsewhere = MySQLTest::uniqueName(QStringLiteral("whole_elsewhere"));
    // The guard stands before the databases are made, so they are dropped wherever the test ends.
    // By then the test may have dropped other itself, which IF EXISTS allows for.
    const auto dropped = qScopeGuard([&] {
        MySQLTest::runAsAdmin({QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(other),
                               QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(elsewhere)});
    });
    // Both names go into one arg() call, %1 for the source and %2 for the other database. The
    // single price of 4 is greater than each id of kinds, so the view gives three rows: 1, 2 and
    // 3, each with 4.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE DATABASE `%1`").arg(other),
                                       QStringLiteral("CREATE DATABASE `%1`").arg(elsewhere),
                                       QStringLiteral("CREATE TABLE `%1`.prices (v INT)").arg(other),
                                       QStringLiteral("INSERT INTO `%1`.prices VALUES (4)").arg(other),
                                       QStringLiteral("CREATE VIEW `%1`.m_priced AS SELECT k.id, p.v FROM `%1`.kinds k JOIN"
                                                      " `%2`.prices p ON p.v > k.id")
                                           .arg(source, other)})
                    .isNull());
    MySQLUITest::AnsweringDialogs dialogs;
    QBDatabaseTreeViewController panel;
    MySQLDatabaseTreeContextHelper helper(&panel);
    const MorrowTest::ObjectExportRun run = MorrowTest::exportAllObjects(details, helper.exportObjectMappers());
    ASSERT_TRUE(run.succeeded) << MySQLTest::text(dialogs.alerts.join(u'\n'));
    // The window names the view before the export, and only that one.
    EXPECT_TRUE(run.limitations.contains(QStringLiteral("These views use objects of other databases, which the script does not "
                                                        "carry, and are made only where those exist: %1.m_priced (uses %2.prices). ")
                                             .arg(source, other)))
        << MySQLTest::text(run.limitations);
    // The comment in the script has to quote the names as the escaper does, so the expected text
    // is built with the same escaper instead of being written out.
    EXPECT_TRUE(run.script.contains(QStringLiteral("-- The view %1 uses objects of other databases, which the script does "
                                                   "not carry: %2.")
                                        .arg(details->escaper()->escapeObject(QStringLiteral("m_priced")),
                                             details->escaper()->escapeObjectPath({other, QStringLiteral("prices")}))
                                        .toUtf8()))
        << run.script.toStdString();
    QString failure;
    MySQLTest::mariadbAsShipped({copy}, run.script, &failure);
    ASSERT_TRUE(failure.isEmpty()) << MySQLTest::text(failure);
    const QString viewRows = QStringLiteral("SELECT * FROM `%1`.m_priced ORDER BY id");
    EXPECT_EQ(MySQLTest::mariadb({QStringLiteral("-e"), viewRows.arg(copy)}, {}, &failure), QStringLiteral("1\t4\n2\t4\n3\t4\n"))
        << MySQLTest::text(failure);

    // The same script is now loaded where the other database is gone. The client must report no
    // error all the same, and the list of tables shows what was made.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("DROP DATABASE `%1`").arg(other)}).isNull());
    MySQLTest::mariadbAsShipped({elsewhere}, run.script, &failure);
    ASSERT_TRUE(failure.isEmpty()) << MySQLTest::text(failure);
    // The list holds the tables, the sequence and the views of the fixture, but not m_priced.
    // GROUP_CONCAT puts them on one line, so one comparison shows both a name too many and a name
    // too few.
    EXPECT_EQ(MySQLTest::mariadb({QStringLiteral("-e"),
                                  QStringLiteral("SELECT GROUP_CONCAT(TABLE_NAME ORDER BY TABLE_NAME) FROM information_schema.TABLES "
                                                 "WHERE TABLE_SCHEMA = '%1'")
                                      .arg(elsewhere)},
                                 {}, &failure),
              QStringLiteral("a_on_base,b_numbered,child,kinds,m_aria,parent,s_ids,v_mb3,v_owned,w_versioned,z_base\n"))
        << MySQLTest::text(failure);
}

// A Duplicate Database that stops part-way (a row its table's CHECK refuses,
// stored while the server's checks were off) says how far it got, leaves the
// new database as those statements made it, and gives its pooled session
// back as it came: the zone, checks, modes and character set the script set
// are its own again.
TEST_F(MySQLWholeDatabaseRoundTrip, AFailedDuplicateGivesItsSessionBackAsItCame)
{
    // With check_constraint_checks at 0 the source takes the row -1 in spite of the CHECK. The
    // copy gets the same CHECK in a session where the checks are on, and so the Duplicate fails on
    // that row.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("USE `%1`").arg(source),
                                       QStringLiteral("CREATE TABLE y_checked (v INT CHECK (v > 0))"),
                                       QStringLiteral("SET SESSION check_constraint_checks = 0"),
                                       QStringLiteral("INSERT INTO y_checked VALUES (1), (-1)")})
                    .isNull());
    const std::shared_ptr<MorrowDBC> target = details->copyWithZone();
    target->setDatabase(duplicate);
    // The settings are joined into one string, so the session before and the session after can be
    // compared with a single check that also shows which of them changed.
    const QString settingsQuery = QStringLiteral(
        "SELECT CONCAT_WS('|', @@SESSION.time_zone, @@SESSION.foreign_key_checks, @@SESSION.unique_checks, @@SESSION.sql_mode,"
        " @@SESSION.character_set_client, @@SESSION.collation_connection)");
    // The count of idle sessions is taken before the query, as the query itself borrows a session
    // and, if none is idle, opens one. An error is added to the answer, so a failed read cannot
    // pass for equal settings.
    const auto settings = [&](const std::shared_ptr<MorrowDBC>& dbc, qsizetype* idle) -> QString {
        QString answer;
        QBError error;
        *idle = MorrowDatabaseConnectionPool::idleConnectionCount(*dbc);
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto rows = client->executeQuery(settingsQuery, blockError);
                if (rows && rows->next(blockError))
                    answer = rows->stringForColumnIndex(0).value_or(QString());
                // The empty loop reads the result to its end before the session goes back to the
                // pool.
                while (rows && rows->next(blockError)) {
                }
            },
            QStringLiteral("test"), dbc, &error);
        return error.isNull() ? answer : answer + error.localizedDescription();
    };
    qsizetype idle = 0;
    // The baseline comes from a session opened with the same details before anything was
    // duplicated. It has to start with the zone of the fixture, five hours east, and with both
    // checks on; otherwise "as it came" would be measured against the wrong state.
    const QString fresh = settings(details, &idle);
    ASSERT_TRUE(fresh.startsWith(QStringLiteral("+05:00|ON|ON|"))) << MySQLTest::text(fresh);

    MySQLUITest::AnsweringDialogs dialogs;
    ASSERT_EQ(duplicateSource(dialogs), QStringLiteral("Duplicate failed")) << MySQLTest::text(dialogs.alerts.join(u'\n'));
    const QString said = dialogs.informativeTexts.value(dialogs.informativeTexts.size() - 1);
    EXPECT_TRUE(said.contains(QStringLiteral("The database '%1' was created and partially imported.").arg(duplicate))) << MySQLTest::text(said);
    EXPECT_TRUE(said.contains(QStringLiteral("statements of the copy ran; the database is left as they made it.")))
        << MySQLTest::text(said);
    // This asks a session of the new database, where the script ran. The script changes the zone,
    // the checks and the mode, so equality with the fresh session means that they were put back
    // although the run failed.
    EXPECT_EQ(MySQLTest::text(settings(target, &idle)), MySQLTest::text(fresh));
    EXPECT_EQ(idle, 1) << "the session that ran the script is the one pooled";
}

// A large table keyed by several columns goes into the copy in ranges of
// its leading column, each read on a session of the snapshot and loaded on a
// session of the copy's of its own, side by side: the copy's rows are the
// source's. Where the copy refuses a row of the last range, the Duplicate
// fails and leaves no session of the copy's or the snapshot's behind, nor a
// lock on either table.
TEST_F(MySQLWholeDatabaseRoundTrip, ALargeTableIsCopiedInRangesSideBySideAndAFailureLeavesNoSession)
{
    const QString in = QStringLiteral("`%1`.").arg(source);
    // seq runs from 0 to 309999, and each 60 of them share a grp, from -1000 up to 4166. Within a
    // group 3 days times 20 names make 60 different keys. seq 125 gives grp -998, the day
    // 2024-03-01 and the name Beta. The cast is needed because seq is unsigned, and subtracting
    // 1000 from a small value would be out of range.
    ASSERT_TRUE(MySQLTest::runAsAdmin(
                    {QStringLiteral("CREATE TABLE %1big (grp INT NOT NULL, day DATE NOT NULL,"
                                    " name VARCHAR(20) CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci NOT NULL, note TEXT,"
                                    " PRIMARY KEY (grp, day, name), KEY by_note (note(8))) ENGINE=InnoDB")
                         .arg(in),
                     QString::fromUtf8("INSERT INTO %1big SELECT CAST(seq DIV 60 AS SIGNED) - 1000, DATE '2024-02-28' + INTERVAL seq % 3 DAY,"
                                       " ELT(seq % 60 DIV 3 + 1, 'alpha', 'Beta', 'gamma', 'Delta', '\xC3\xA9psilon', 'Zeta', 'eta',"
                                       " 'Th\xC3\xA9ta', 'iota', 'Kappa', 'lambda', 'Mu', 'nu', 'Xi', 'omicron', 'Pi', 'rho', 'Sigma',"
                                       " 'tau', '\xC3\x9Apsilon'), IF(seq % 11 = 0, NULL, CONCAT('it''s \\\\ \\r\\n', seq))"
                                       " FROM seq_0_to_309999")
                         .arg(in),
                     QStringLiteral("ANALYZE TABLE %1big").arg(in)})
                    .isNull());
    // rows() does not read big, so its contents are compared here. The sum of the rows' CRC32
    // values does not depend on the order in which they are read, so no sorting of 310000 rows is
    // needed.
    const QString checksum = QStringLiteral("SELECT COUNT(*), SUM(CRC32(CONCAT_WS('|', grp, day, name, HEX(note)))) FROM `%1`.big");
    // The most sessions seen loading the copy's table at once.
    const auto watchLoads = [](std::atomic<bool>& watching, int& most) {
        // The watcher has a connection of its own and looks every 5 ms at the statements running
        // on the server, leaving out its own by the word PROCESSLIST. Only this thread writes
        // most, and the test reads it after the join. Without a client the loop ends at once and
        // most stays 0.
        return std::thread([&watching, &most] {
            QBError error;
            const std::shared_ptr<MySQLClient> client = MySQLTest::connectedClient(MySQLTest::serverDetails(), &error);
            while (client && watching) {
                const auto rows = client->executeQuery(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST"
                                                                      " WHERE INFO LIKE '%INSERT INTO%big%' AND INFO NOT LIKE '%PROCESSLIST%'"),
                                                       &error);
                if (rows && rows->next(nullptr))
                    most = std::max(most, rows->stringForColumnIndex(0).value_or(QString()).toInt());
                while (rows && rows->next(nullptr)) {
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
    };
    MySQLUITest::AnsweringDialogs dialogs;
    QBDatabaseTreeViewController panel;
    MySQLDatabaseTreeContextHelper helper(&panel);
    {
        std::atomic<bool> watching{true};
        int most = 0;
        std::thread watch = watchLoads(watching, most);
        QSignalSpy finished(&helper, &QBDatabaseTreeContextHelper::backgroundActionFinished);
        helper.performDuplicateDatabase(details, duplicate, true);
        // The outcome is kept and checked only after the join. An ASSERT that left the block with
        // the thread still running would destroy a joinable std::thread, which ends the whole
        // program.
        const bool done = finished.wait(300000);
        watching = false;
        watch.join();
        ASSERT_TRUE(done);
        ASSERT_EQ(dialogs.alerts.value(dialogs.alerts.size() - 1), QStringLiteral("Duplicate complete"))
            << MySQLTest::text(dialogs.informativeTexts.join(u'\n'));
        // Two INSERTs into the table seen in the same sample show that the ranges were loaded side
        // by side and not one after the other.
        EXPECT_GE(most, 2);
        expectSameAsSource(duplicate);
        QString failure;
        EXPECT_EQ(MySQLTest::mariadb({QStringLiteral("-e"), checksum.arg(duplicate)}, {}, &failure),
                  MySQLTest::mariadb({QStringLiteral("-e"), checksum.arg(source)}, {}, &failure))
            << MySQLTest::text(failure);
    }
    MorrowDatabaseConnectionPool::releaseAllConnections();
    // Duplicate makes its database itself, so the first one has to go. The CHECK is true for the
    // rows already there, as their highest grp is 4166. The row of 5100 is stored with the checks
    // off and, being the highest key, falls into the last range, so the failure comes while the
    // earlier ranges are loading or loaded.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("DROP DATABASE `%1`").arg(duplicate),
                                       QStringLiteral("SET SESSION check_constraint_checks = 0"),
                                       QStringLiteral("ALTER TABLE %1big ADD CONSTRAINT small_grp CHECK (grp < 5000)").arg(in),
                                       QStringLiteral("INSERT INTO %1big VALUES (5100, '2024-01-01', 'late', NULL)").arg(in)})
                    .isNull());
    QSignalSpy finished(&helper, &QBDatabaseTreeContextHelper::backgroundActionFinished);
    helper.performDuplicateDatabase(details, duplicate, true);
    ASSERT_TRUE(finished.wait(300000));
    ASSERT_EQ(dialogs.alerts.value(dialogs.alerts.size() - 1), QStringLiteral("Duplicate failed"))
        << MySQLTest::text(dialogs.informativeTexts.join(u'\n'));
    // Idle sessions of the pool would be counted by the query below. Once they are released, a
    // session still on either database is one that the failed run left behind.
    MorrowDatabaseConnectionPool::releaseAllConnections();
    QString failure;
    EXPECT_EQ(MySQLTest::mariadb({QStringLiteral("-e"), QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB IN ('%1', '%2')")
                                                            .arg(source, duplicate)},
                                 {}, &failure),
              QStringLiteral("0\n"))
        << MySQLTest::text(failure);
    // Neither table is locked: a writer and a change of the table go through at once.
    EXPECT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("SET SESSION lock_wait_timeout = 5, innodb_lock_wait_timeout = 5"),
                                       QStringLiteral("SET SESSION check_constraint_checks = 0"),
                                       QStringLiteral("INSERT INTO %1big VALUES (5101, '2024-01-01', 'later', NULL)").arg(in),
                                       QStringLiteral("ALTER TABLE `%1`.big ADD COLUMN extra INT").arg(duplicate)})
                    .isNull());
}

// Rows written while the export runs, each parent before its child: the
// script holds no child without its parent, whatever rows it caught.
TEST_F(MySQLWholeDatabaseRoundTrip, ConcurrentWritesLeaveNoChildWithoutItsParent)
{
    const QString in = QStringLiteral("`%1`.").arg(source);
    // Each of the 30000 children refers to the parent with its own number. The size gives the
    // export enough to read that writes fall into its run.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1a_parent (id INT PRIMARY KEY, pad VARCHAR(100)) ENGINE=InnoDB").arg(in),
                                       QStringLiteral("CREATE TABLE %1b_child (id INT PRIMARY KEY AUTO_INCREMENT, parent_id INT NOT NULL,"
                                                      " FOREIGN KEY (parent_id) REFERENCES %1a_parent (id)) ENGINE=InnoDB")
                                           .arg(in),
                                       QStringLiteral("INSERT INTO %1a_parent SELECT seq, REPEAT('p', 100) FROM seq_1_to_30000").arg(in),
                                       QStringLiteral("INSERT INTO %1b_child (parent_id) SELECT seq FROM seq_1_to_30000").arg(in)})
                    .isNull());
    std::atomic<bool> stop{false};
    std::atomic<int> written{0};
    QBError writerError;
    // The child is sent only after the INSERT of its parent has returned, so at no moment does the
    // source hold a child without one. An export that read its tables at different moments could
    // still catch the child and not the parent. written counts complete pairs, and the ids go on
    // from 30001, just past the rows already there.
    std::thread writer([&] {
        const std::shared_ptr<MySQLClient> client = MySQLTest::connectedClient(MySQLTest::serverDetails(), &writerError);
        for (int id = 30001; client && !stop && writerError.isNull(); ++id) {
            if (client->executeNonQuery(QStringLiteral("INSERT INTO %1a_parent VALUES (%2, 'late')").arg(in).arg(id), &writerError)
                && client->executeNonQuery(QStringLiteral("INSERT INTO %1b_child (parent_id) VALUES (%2)").arg(in).arg(id), &writerError))
                ++written;
        }
    });
    // The export starts once 20 pairs are in, so the writer is known to be at work by then. An
    // error of the writer ends the wait as well.
    while (written < 20 && writerError.isNull())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    MySQLUITest::AnsweringDialogs dialogs;
    QBDatabaseTreeViewController panel;
    MySQLDatabaseTreeContextHelper helper(&panel);
    // The difference between the two counts is the number of pairs written during the export. It
    // has to be above 0, or the test would have shown nothing about concurrent writes.
    const int before = written;
    const MorrowTest::ObjectExportRun run = MorrowTest::exportAllObjects(details, helper.exportObjectMappers());
    const int during = written - before;
    // The writer is stopped and joined before the first ASSERT, since leaving the test with a
    // joinable thread would end the program. After the join its error can be read without another
    // thread writing to it.
    stop = true;
    writer.join();
    ASSERT_TRUE(writerError.isNull()) << MySQLTest::text(writerError.localizedDescription());
    ASSERT_TRUE(run.succeeded) << MySQLTest::text(dialogs.alerts.join(u'\n'));
    EXPECT_GT(during, 0);
    QString failure;
    MySQLTest::mariadbAsShipped({copy}, run.script, &failure);
    ASSERT_TRUE(failure.isEmpty()) << MySQLTest::text(failure);
    // The script turns the key checks off while it loads, so a child without its parent would go
    // in without an error. The LEFT JOIN finds such rows: their p.id is NULL.
    EXPECT_EQ(MySQLTest::mariadb({QStringLiteral("-e"),
                                  QStringLiteral("SELECT COUNT(*) FROM `%1`.b_child c LEFT JOIN `%1`.a_parent p ON p.id = c.parent_id"
                                                 " WHERE p.id IS NULL")
                                      .arg(copy)},
                                 {}, &failure),
              QStringLiteral("0\n"))
        << MySQLTest::text(failure);
}

// A qualifier is a backtick-quoted database name followed by a dot at the head of a name chain.
// Such a qualifier is cut together with its dot, while the rest of the view's text has to come out
// byte for byte.
TEST(MySQLObjectExportText, ViewsLoseOnlyTheirOwnDatabaseQualifier)
{
    // In "`shop`.`shop`" only the first part goes, which leaves the table `shop`; a lone `shop`
    // has no dot after it and stays. "`shop``s`" is a longer name with a doubled backtick, not
    // `shop` and something else. Text inside single or double quotes stays, even when the quote is
    // not closed, and a qualifier at the very end is cut with nothing after it.
    const struct {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"select `shop`.`t`.`a` AS `a` from `shop`.`t`", "select `t`.`a` AS `a` from `t`"},
        {"select `shop`.`f`(1) AS `x`", "select `f`(1) AS `x`"},
        // Another database, a column named as the database, strings and quoted quotes stay.
        {"select `other`.`t`.`shop` AS `shop` from `other`.`t`", "select `other`.`t`.`shop` AS `shop` from `other`.`t`"},
        {"select '`shop`.x' AS `s`, \"`shop`.\" AS `d`, 'it\\'s `shop`.' AS `e`",
         "select '`shop`.x' AS `s`, \"`shop`.\" AS `d`, 'it\\'s `shop`.' AS `e`"},
        {"select `sh``op`.`t`.`a` from `shop``s`.`t`", "select `sh``op`.`t`.`a` from `shop``s`.`t`"},
        {"select `shop` from `shop`.`shop`", "select `shop` from `shop`"},
        {"select 'unterminated `shop`.", "select 'unterminated `shop`."},
        {"select `shop`.", "select "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MySQLTest::text(MySQLExportRoutineLogic::withoutDatabaseQualifier(QString::fromUtf8(c.sql), QStringLiteral("shop"))),
                  c.expected);
    // An empty database name matches no qualifier, so the text comes back as it was.
    EXPECT_EQ(MySQLExportRoutineLogic::withoutDatabaseQualifier(QStringLiteral("`a`.`b`"), QString()), QStringLiteral("`a`.`b`"));
}

// The function gives the first two names of every chain, in the order they appear and with repeats
// kept. It does not tell what the names stand for: a table alias and its column make a pair just
// as a database and its table do.
TEST(MySQLObjectExportText, QualifiedNamesAreThePairsAtTheHeadOfEveryChain)
{
    // "`d`.`t`.`c`" gives d and t and leaves out the third part. Pairs inside quotes do not count,
    // nor does a name standing alone or one with nothing after its dot. A doubled backtick comes
    // back as a single one, so "`we``ird`" is given as we`ird.
    const struct {
        const char* sql;
        QList<QStringList> expected;
    } cases[] = {
        {"select `d`.`t`.`c` AS `c` from `d`.`t`", {{"d", "t"}, {"d", "t"}}},
        {"select `a`.`c` AS `c` from `o`.`t` `a`", {{"a", "c"}, {"o", "t"}}},
        {"select '`x`.`y`' AS `s`, \"`p`.`q`\" AS `d`, 'it\\'s `r`.`s`', `o`.`f`(1)", {{"o", "f"}}},
        {"select `we``ird`.`n`, `alone`, `half`.", {{"we`ird", "n"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MySQLExportRoutineLogic::qualifiedNames(QString::fromUtf8(c.sql)), c.expected) << c.sql;
}

} // namespace
