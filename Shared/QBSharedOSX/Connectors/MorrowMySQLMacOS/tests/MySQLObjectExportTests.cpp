// The object export of a MySQL database, loaded back by the engine's own
// client into an empty database.
#include "MorrowMySQLMacOSRegistration.h"
#include "MySQLTestSupport.h"
#include "MySQLUITestSupport.h"
#include "Tree/MySQLDatabaseTreeContextHelper.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/Export/MySQLExportRoutineLogic.h>
#include <MorrowMySQLCore/MorrowMySQLCoreRegistration.h>

#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBSharedOSX/Export/MorrowExportObjectsWindowController.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeViewController.h>

#include "Conformance/MorrowObjectExportRun.h"
#include "Escaping/MorrowCraftedNames.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class MySQLObjectExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        registerMorrowMySQLCore();
        registerMorrowMySQLUI();
        MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
        source = MySQLTest::uniqueName(QStringLiteral("export_source"));
        copy = MySQLTest::uniqueName(QStringLiteral("export_copy"));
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
        if (!source.isEmpty())
            MySQLTest::runAsAdmin({QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(source),
                                   QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(copy)});
        MorrowDatabaseConnectionPool::releaseAllConnections();
    }

    // The catalogue and the rows of a database, its own name left out.
    QString picture(const QString& database)
    {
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
        for (const QString& query : queries) {
            QString failure;
            text += MySQLTest::mariadb({QStringLiteral("-e"), query.arg(database)}, {}, &failure) + failure + u'\n';
        }
        return text;
    }

    QString source, copy;
    std::shared_ptr<MySQLDatabaseConnectionDetails> details;
};

TEST_F(MySQLObjectExport, TheScriptLoadsIntoAnEmptyDatabaseWithTheSameCatalogueAndRows)
{
    MySQLUITest::AnsweringDialogs dialogs;
    QBDatabaseTreeViewController panel;
    MySQLDatabaseTreeContextHelper helper(&panel);
    const MorrowTest::ObjectExportRun run = MorrowTest::exportAllObjects(details, helper.exportObjectMappers());
    ASSERT_TRUE(run.succeeded) << MySQLTest::text(dialogs.alerts.join(u'\n'));
    EXPECT_EQ(run.groups, (QStringList{QStringLiteral("Tables"), QStringLiteral("Functions"), QStringLiteral("Procedures"),
                                       QStringLiteral("Views")}));
    const QByteArray& script = run.script;
    EXPECT_TRUE(script.contains("SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0;"));
    EXPECT_TRUE(script.endsWith("SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS;\r\n")) << script.right(200).toStdString();

    QString failure;
    MySQLTest::mariadb({copy}, script, &failure);
    ASSERT_TRUE(failure.isEmpty()) << MySQLTest::text(failure) << script.toStdString();
    const QString expected = picture(source);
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
        QStringList statements{QStringLiteral("CREATE DATABASE `%1`").arg(source),
                               QStringLiteral("CREATE DATABASE `%1`").arg(copy),
                               QStringLiteral("CREATE DATABASE `%1`").arg(other),
                               QStringLiteral("CREATE TABLE `%1`.payroll (v TEXT)").arg(other),
                               QStringLiteral("INSERT INTO `%1`.payroll VALUES ('salary')").arg(other),
                               QStringLiteral("CREATE TABLE `%1`.victim (v TEXT)").arg(source),
                               QStringLiteral("INSERT INTO `%1`.victim VALUES ('victim')").arg(source)};
        const auto escaper = MySQLDatabaseConnectionDetails::sharedEscaper();
        for (const QString& name : std::as_const(names)) {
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
        const QStringList tables =
            MySQLTest::mariadb({QStringLiteral("-e"),
                                QStringLiteral("SELECT HEX(TABLE_NAME) FROM information_schema.TABLES WHERE TABLE_SCHEMA = '%1' "
                                               "ORDER BY TABLE_NAME")
                                    .arg(database)},
                               {}, &failure)
                .split(u'\n', Qt::SkipEmptyParts);
        QString text = failure;
        for (const QString& hex : tables) {
            const QString name = QString::fromUtf8(QByteArray::fromHex(hex.toLatin1()));
            text += hex + QStringLiteral(": ")
                    + MySQLTest::mariadb({QStringLiteral("-e"), QStringLiteral("SELECT HEX(v) FROM %1 ORDER BY v")
                                                                     .arg(MySQLDatabaseConnectionDetails::sharedEscaper()->escapeObjectPath({database, name}))},
                                         {}, &failure)
                    + failure;
        }
        return text;
    }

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
    EXPECT_EQ(MySQLTest::text(tablesAndRows(copy)), MySQLTest::text(expected)) << script.toStdString();
    expectOthersKept();
    // The dialect's reader reads the whole script: no name or comment of it
    // is left open.
    const QList<MorrowCraftedNames::Token> tokens = MorrowCraftedNames::tokens(MorrowCraftedNames::mysql(), QString::fromUtf8(script));
    ASSERT_FALSE(tokens.isEmpty());
    EXPECT_NE(tokens.last().kind, MorrowCraftedNames::Token::Kind::Broken);

    QSignalSpy finished(&helper, &QBDatabaseTreeContextHelper::backgroundActionFinished);
    helper.performDuplicateDatabase(details, duplicate, true);
    ASSERT_TRUE(finished.wait(60000));
    EXPECT_EQ(dialogs.alerts.value(dialogs.alerts.size() - 1), QStringLiteral("Duplicate complete")) << MySQLTest::text(dialogs.alerts.join(u'\n'));
    EXPECT_EQ(MySQLTest::text(tablesAndRows(duplicate)), MySQLTest::text(expected));
    expectOthersKept();
}

TEST(MySQLObjectExportText, ViewsLoseOnlyTheirOwnDatabaseQualifier)
{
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
    EXPECT_EQ(MySQLExportRoutineLogic::withoutDatabaseQualifier(QStringLiteral("`a`.`b`"), QString()), QStringLiteral("`a`.`b`"));
}

} // namespace
