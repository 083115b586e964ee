/*
 * Checks the MySQL scripts that MySQLExporter writes from SQLite databases made for each test. The
 * first three tests compare statements, whole scripts and failures with fixed expectations and
 * need no server. The last two load the script through the mariadb client into a server named by
 * environment variables, then run the same query on both sides and compare the rows. Tables are
 * looked up through SQLiteTableManager and tableNamed(), and MariaDB::run() carries both the
 * script and the queries.
 */
#include "Conversion/MySQLExporter.h"

#include "Schema/SQLiteTable.h"
#include "Schema/SQLiteTableManager.h"
#include "SQLiteTestSupport.h"

#include "MorrowTestSupport.h"
#include <QBCore/Platform/QBError.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An unreadable file gives an empty string, just as an empty one does.
QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

// Gives a null table when the name is not found, so callers assert on the result before they use
// it.
SQLiteTableManager::Table tableNamed(const SQLiteTableManager::Tables& tables, const QString& name)
{
    for (const auto& table : tables)
        if (table->name() == name)
            return table;
    return nullptr;
}

// The mariadb client, driven with an argument list; the password goes
// through the environment, never the command line.
struct MariaDB {
    QString host;
    QString port;

    static MariaDB fromEnvironment()
    {
        // Holds host and port with a colon between them: localhost:3307 gives localhost and 3307.
        const QString address = qEnvironmentVariable("MORROW_TEST_MYSQL");
        return {address.section(u':', 0, 0), address.section(u':', 1)};
    }

    // Feeds input to the client and returns what it printed, one line for each row with tabs
    // between the fields. A failure is recorded here without ending the test; the caller has to
    // look at ok, since output is returned either way.
    QString run(const QStringList& extra, const QByteArray& input, bool* ok) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("MYSQL_PWD"), qEnvironmentVariable("MORROW_TEST_MYSQL_PASSWORD"));
        process.setProcessEnvironment(environment);
        // The client accepts --no-defaults just as its first argument. TCP is forced because for
        // localhost the client would otherwise take the local socket and ignore the port. -N drops
        // the column names, -B separates fields with tabs and --raw keeps the client from escaping
        // values.
        QStringList arguments = {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"),
                                 QStringLiteral("-h"), host, QStringLiteral("-P"), port, QStringLiteral("-u"),
                                 qEnvironmentVariable("MORROW_TEST_MYSQL_USER"), QStringLiteral("-N"),
                                 QStringLiteral("-B"), QStringLiteral("--raw"),
                                 QStringLiteral("--default-character-set=utf8mb4")};
        arguments += extra;
        process.start(QStringLiteral("mariadb"), arguments);
        process.write(input);
        // Without the end of input the client would go on waiting for more statements until the
        // timeout of 60 seconds.
        process.closeWriteChannel();
        *ok = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
        if (!*ok)
            ADD_FAILURE() << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }
};

} // namespace

TEST(MySQLExporter, CreateStatementsMeasureCharacterColumnsAndQuoteNames)
{
    QTemporaryDir folder;
    // short and long are VARCHAR without a length, so the exporter has to find one from the data.
    // printf with %.300c repeats the x, which gives a value of 300 characters.
    const QString path = SQLiteTest::makeDatabase(
        folder, {
                    QStringLiteral("CREATE TABLE parent (id INTEGER PRIMARY KEY, code TEXT)"),
                    QStringLiteral("CREATE TABLE \"odd`name\" (id INTEGER PRIMARY KEY AUTOINCREMENT, short VARCHAR, "
                                   "long VARCHAR, sized VARCHAR(20) NOT NULL, note TEXT, a INTEGER, b INTEGER, "
                                   "FOREIGN KEY (a) REFERENCES parent (id), FOREIGN KEY (b) REFERENCES parent (id) "
                                   "ON DELETE CASCADE)"),
                    QStringLiteral("CREATE UNIQUE INDEX \"by short\" ON \"odd`name\" (short DESC)"),
                    QStringLiteral("INSERT INTO \"odd`name\" (short, long, sized) VALUES ('0123456789', "
                                   "printf('%.300c', 'x'), 'x')"),
                });
    // The tables are read after the inserts, from the same file that the exporter measures.
    const auto dbc = SQLiteTest::detailsFor(path);
    const auto tables = SQLiteTableManager::tablesForDatabase(dbc);
    const auto table = tableNamed(tables, QStringLiteral("odd`name"));
    ASSERT_TRUE(table);

    QBError error;
    const auto create = MySQLExporter::createStatementForTable(table, dbc, &error);
    ASSERT_TRUE(create.has_value()) << error.localizedDescription().toStdString();
    // The longest short value has 10 characters but gets VARCHAR(256), the least used here; long
    // gets the 300 that its data needs. sized keeps its declared 20, and TEXT takes no length. The
    // foreign keys appear as b, then a, the reverse of their declaration, with both actions
    // written out. The index follows as a statement of its own.
    EXPECT_EQ(create->toStdString(), std::string("CREATE TABLE `odd``name` (\r\n"
                                      "  `id` INTEGER AUTO_INCREMENT,\r\n"
                                      "  `short` VARCHAR(256),\r\n"
                                      "  `long` VARCHAR(300),\r\n"
                                      "  `sized` VARCHAR(20) NOT NULL,\r\n"
                                      "  `note` TEXT,\r\n"
                                      "  `a` INTEGER,\r\n"
                                      "  `b` INTEGER,\r\n"
                                      "  PRIMARY KEY (`id`),\r\n"
                                      "  FOREIGN KEY (`b`) REFERENCES `parent` (`id`) ON DELETE CASCADE ON UPDATE NO "
                                      "ACTION,FOREIGN KEY (`a`) REFERENCES `parent` (`id`) ON DELETE NO ACTION ON UPDATE "
                                      "NO ACTION\r\n"
                                      ");\r\n"
                                      "\r\nCREATE UNIQUE INDEX `by short` ON `odd``name` (`short` DESC);\r\n"));

    // The check ignores case. It covers the character types that need a length in MySQL; TEXT and
    // CLOB do not and give false.
    const QList<std::pair<QString, bool>> affinities = {
        {QStringLiteral("VARCHAR"), true}, {QStringLiteral("nchar"), true}, {QStringLiteral("Character"), true},
        {QStringLiteral("TEXT"), false},   {QStringLiteral("CLOB"), false},
    };
    for (const auto& [type, expected] : affinities)
        EXPECT_EQ(MySQLExporter::isTextAffinity(type), expected) << type.toStdString();
}

TEST(MySQLExporter, ScriptLayoutAndItsEdges)
{
    QTemporaryDir folder;
    const QString path = SQLiteTest::makeDatabase(folder, {
                                                              QStringLiteral("CREATE TABLE a (x TEXT)"),
                                                              QStringLiteral("CREATE TABLE empty (y INTEGER)"),
                                                              QStringLiteral("INSERT INTO a VALUES ('it''s'), (NULL)"),
                                                          });
    const auto dbc = SQLiteTest::detailsFor(path);
    const auto tables = SQLiteTableManager::tablesForDatabase(dbc);
    // Listed by hand, so the order in the script does not depend on the order in which the tables
    // are read.
    const QList<SQLiteTableManager::Table> both = {tableNamed(tables, QStringLiteral("a")),
                                                   tableNamed(tables, QStringLiteral("empty"))};
    const QString out = folder.filePath(QStringLiteral("out.sql"));

    struct Case {
        QList<SQLiteTableManager::Table> tables;
        bool drop, create, insert;
        QString expected;
    };
    // No tables give an empty file even with all three flags set. Tables with no flag set give a
    // single line break. With drop and insert, the statements go table by table: a has one INSERT
    // for each of its two rows, and empty has just its DROP.
    const QList<Case> cases = {
        {{}, true, true, true, QStringLiteral("")},
        {both, false, false, false, QStringLiteral("\r\n")},
        {both, true, false, true,
         QStringLiteral("SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, FOREIGN_KEY_CHECKS=0;\r\n"
                        "SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO';\r\n\r\n"
                        "DROP TABLE IF EXISTS `a`;\r\nINSERT INTO `a` (`x`) VALUES ('it''s');\r\n"
                        "INSERT INTO `a` (`x`) VALUES (NULL);\r\nDROP TABLE IF EXISTS `empty`;\r\n"
                        "\r\nSET SQL_MODE=@OLD_SQL_MODE;\r\nSET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS;\r\n")},
    };
    // The cases write to the same file, so each export also has to replace what the one before
    // left there.
    for (const Case& c : cases) {
        QBError error;
        ASSERT_TRUE(MySQLExporter::exportTables(c.tables, QUrl::fromLocalFile(out), c.drop, c.create, c.insert, dbc,
                                                &error))
            << error.localizedDescription().toStdString();
        EXPECT_EQ(readFile(out).toStdString(), c.expected.toStdString());
    }
}

TEST(MySQLExporter, UnreadableTableOrTargetFailsAndKeepsTheOldFile)
{
    QTemporaryDir folder;
    const QString path = SQLiteTest::makeDatabase(folder, {QStringLiteral("CREATE TABLE gone (name VARCHAR)")});
    const auto dbc = SQLiteTest::detailsFor(path);
    const auto table = tableNamed(SQLiteTableManager::tablesForDatabase(dbc), QStringLiteral("gone"));
    ASSERT_TRUE(table);
    // The table object was fetched while the table still existed. Dropping it now makes the
    // exporter fail partway, when it queries the database, and not at the lookup.
    SQLiteTest::makeDatabase(folder, {QStringLiteral("DROP TABLE gone")});

    const QString out = folder.filePath(QStringLiteral("old.sql"));
    {
        QFile file(out);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier export");
    }
    // Two ways to reach the failure: with create, the VARCHAR without a length has to be measured;
    // with insert, the rows have to be read.
    for (const bool create : {true, false}) {
        QBError error;
        EXPECT_FALSE(MySQLExporter::exportTables({table}, QUrl::fromLocalFile(out), false, create, !create, dbc, &error));
        EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("no such table"))) << error.localizedDescription().toStdString();
        // The target must still hold its old text, so a failed export may not have emptied it or
        // written a part.
        EXPECT_EQ(readFile(out), QStringLiteral("earlier export"));
    }

    QBError error;
    // The folder of the target does not exist. With no tables to read, the error can come just
    // from the file.
    EXPECT_FALSE(MySQLExporter::exportTables({}, QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing/out.sql"))),
                                             true, true, true, dbc, &error));
    EXPECT_FALSE(error.isNull());
}

TEST(MySQLExporter, ScriptLoadsIntoMariaDBWithValuesUnchanged)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    QTemporaryDir folder;
    // SQLite takes a backslash as an ordinary character. The first label therefore ends in a
    // backslash right before the closing quote, where a MySQL string that did not escape it would
    // run on. The first body has a backslash and an n as two characters and also a real line feed
    // from char(10). The empty blob in the last row must stay distinct from the NULL before it.
    const QString path = SQLiteTest::makeDatabase(
        folder, {
                    QStringLiteral("CREATE TABLE \"we`ird\" (id INTEGER PRIMARY KEY AUTOINCREMENT, label VARCHAR, "
                                   "body TEXT, amount REAL, data BLOB)"),
                    QStringLiteral("CREATE INDEX byLabel ON \"we`ird\" (label)"),
                    QStringLiteral("INSERT INTO \"we`ird\" (label, body, amount, data) VALUES "
                                   "('ends with \\', 'a\\nb '' \"q\" ' || char(10) || 'line', 1.5, X'00FF10'), "
                                   "('C:\\path\\', NULL, NULL, NULL), ('naïve ☃', '\\\\', -2.25, X'')"),
                });
    const auto dbc = SQLiteTest::detailsFor(path);
    const auto table = tableNamed(SQLiteTableManager::tablesForDatabase(dbc), QStringLiteral("we`ird"));
    ASSERT_TRUE(table);
    const QString out = folder.filePath(QStringLiteral("export.sql"));
    QBError error;
    // Drop is on, so the script can be loaded twice into the same database.
    ASSERT_TRUE(MySQLExporter::exportTables({table}, QUrl::fromLocalFile(out), true, true, true, dbc, &error))
        << error.localizedDescription().toStdString();

    const MariaDB server = MariaDB::fromEnvironment();
    const QString database = qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE");
    QFile script(out);
    ASSERT_TRUE(script.open(QIODevice::ReadOnly));
    const QByteArray bytes = script.readAll();
    // Loaded as written, then by a session that reads backslashes as text
    // (a server whose mode has NO_BACKSLASH_ESCAPES): the same rows.
    for (const QByteArray& session :
         {QByteArray(), QByteArray("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_BACKSLASH_ESCAPES');\n")}) {
        // Names the session in a failure message, since both passes run the same checks.
        SCOPED_TRACE(session.isEmpty() ? "as written" : "NO_BACKSLASH_ESCAPES");
        bool ok = false;
        server.run({database}, session + bytes, &ok);
        // Stops here, because a query on a table that did not load would tell nothing more.
        ASSERT_TRUE(ok) << readFile(out).toStdString();

        // Compared as hex on both sides, so no client escaping is in the way.
        // The same query on both sides (SQLite's HEX(NULL) is empty, not NULL).
        const QString select = QStringLiteral(
            "SELECT id, HEX(label), CASE WHEN body IS NULL THEN 'NULL' ELSE HEX(body) END, IFNULL(amount, 'NULL'), "
            "CASE WHEN data IS NULL THEN 'NULL' ELSE HEX(data) END FROM %1 ORDER BY id");
        // The same query with the table name quoted for each side: backticks, with the inner one
        // doubled, for MariaDB and double quotes for SQLite.
        QString loaded = server.run({database, QStringLiteral("-e"), select.arg(QStringLiteral("`we``ird`"))}, {}, &ok);
        // Only the last line break goes: an empty last field ends a line in a tab.
        if (loaded.endsWith(u'\n'))
            loaded.chop(1);
        ASSERT_TRUE(ok);
        const QStringList expected = SQLiteTest::rows(path, select.arg(QStringLiteral("\"we`ird\"")));
        QStringList loadedRows = loaded.split(u'\n');
        // Turns the client's tabs into the bars that SQLiteTest::rows puts between fields. Text
        // and blobs are hex by now, so no value contains either character.
        for (QString& row : loadedRows)
            row.replace(u'\t', u'|');
        EXPECT_EQ(loadedRows.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
        server.run({database, QStringLiteral("-e"), QStringLiteral("DROP TABLE `we``ird`")}, {}, &ok);
    }
}

TEST(MySQLExporter, KeysOnTextAndViewsLoadIntoAnEmptyMariaDBDatabase)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    QTemporaryDir folder;
    // At utf8mb4's four bytes a character, a key column for 800 characters would need 3200 bytes,
    // more than the 3072 InnoDB allows in an index key. The value must still arrive whole.
    const QString longKey = QString(800, u'k');
    // Columns here are legal in SQLite but hard to carry over. MariaDB refuses a primary key on
    // TEXT without a length, the anything column has no type and holds both a number and text, and
    // indexes and a UNIQUE lie on CLOB and BLOB columns. SQLite accepts the view broken although
    // its column does not exist; it fails when it is read.
    const QString path = SQLiteTest::makeDatabase(
        folder, {
                    QStringLiteral("CREATE TABLE types (code TEXT PRIMARY KEY, label TEXT)"),
                    QStringLiteral("CREATE TABLE items (id INTEGER PRIMARY KEY, code TEXT REFERENCES types (code), "
                                   "anything, body CLOB)"),
                    QStringLiteral("CREATE INDEX items_by_body ON items (body)"),
                    QStringLiteral("CREATE TABLE long_keys (k TEXT PRIMARY KEY, b BLOB UNIQUE)"),
                    QStringLiteral("CREATE INDEX long_by_blob ON long_keys (b)"),
                    QStringLiteral("INSERT INTO types VALUES ('a', 'Alpha'), ('b''s', NULL)"),
                    QStringLiteral("INSERT INTO items VALUES (1, 'a', 42, 'first'), (2, 'b''s', 'text', NULL), "
                                   "(3, NULL, NULL, 'third')"),
                    QStringLiteral("INSERT INTO long_keys VALUES ('%1', X'00FF')").arg(longKey),
                    QStringLiteral("CREATE VIEW labelled AS SELECT i.id, c.label FROM items i JOIN types c ON c.code = i.code"),
                    QStringLiteral("CREATE VIEW broken AS SELECT missing FROM types"),
                });
    const auto dbc = SQLiteTest::detailsFor(path);
    const auto tables = SQLiteTableManager::tablesForDatabase(dbc);
    // The broken view has to be among the tables handed to the exporter, or the checks on it below
    // would prove nothing.
    ASSERT_TRUE(tableNamed(tables, QStringLiteral("broken")));
    const QString out = folder.filePath(QStringLiteral("export.sql"));
    QBError error;
    ASSERT_TRUE(MySQLExporter::exportTables(tables, QUrl::fromLocalFile(out), true, true, true, dbc, &error))
        << error.localizedDescription().toStdString();
    const QString script = readFile(out);
    // Views are said to be left out, the broken one too; none becomes a table.
    EXPECT_TRUE(script.contains(QStringLiteral("-- The view `labelled` is left out"))) << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral("-- The view `broken` is left out"))) << script.toStdString();
    // Matches DROP TABLE and CREATE TABLE alike.
    EXPECT_FALSE(script.contains(QStringLiteral("TABLE `labelled`"))) << script.toStdString();

    const MariaDB server = MariaDB::fromEnvironment();
    // The process id keeps test runs at the same time on one server out of each other's database.
    const QString database = QStringLiteral("sqlite_export_%1").arg(QCoreApplication::applicationPid());
    bool ok = false;
    // Run without a database argument, as the database does not exist yet. The DROP clears one
    // left by an earlier run that had the same process id.
    server.run({QStringLiteral("-e"), QStringLiteral("DROP DATABASE IF EXISTS `%1`; CREATE DATABASE `%1`").arg(database)}, {}, &ok);
    ASSERT_TRUE(ok);
    server.run({database}, script.toUtf8(), &ok);
    // EXPECT and not ASSERT: the test goes on after a failed load, so the database is still
    // dropped at the end.
    EXPECT_TRUE(ok) << script.toStdString();
    const QString tablesLoaded = server.run(
        {database, QStringLiteral("-e"),
         QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = DATABASE() ORDER BY 1")},
        {}, &ok);
    // Exactly the three real tables, so neither view has been turned into one.
    EXPECT_EQ(tablesLoaded, QStringLiteral("items\nlong_keys\ntypes\n"));
    // The same rows on both sides, compared as hex.
    const QStringList selects = {
        QStringLiteral("SELECT HEX(code), CASE WHEN label IS NULL THEN 'NULL' ELSE HEX(label) END FROM types ORDER BY code"),
        QStringLiteral("SELECT id, CASE WHEN code IS NULL THEN 'NULL' ELSE HEX(code) END, "
                       "CASE WHEN anything IS NULL THEN 'NULL' ELSE HEX(anything) END, "
                       "CASE WHEN body IS NULL THEN 'NULL' ELSE HEX(body) END "
                       "FROM items ORDER BY id"),
        QStringLiteral("SELECT HEX(k), HEX(b) FROM long_keys"),
    };
    // The number 42 must come back as the characters 4 and 2. SQLite's HEX takes it as text and
    // gives 3432, while MariaDB would give 2A for a numeric column. The first items row therefore
    // reads 1|61|3432|6669727374 on both sides.
    for (const QString& select : selects) {
        QString loaded = server.run({database, QStringLiteral("-e"), select}, {}, &ok);
        // Takes off one line break at most, so an empty field at the end of the last row is kept.
        loaded.chop(loaded.endsWith(u'\n') ? 1 : 0);
        loaded.replace(u'\t', u'|');
        EXPECT_EQ(loaded.toStdString(), SQLiteTest::rows(path, select).join(u'\n').toStdString());
    }
    server.run({QStringLiteral("-e"), QStringLiteral("DROP DATABASE `%1`").arg(database)}, {}, &ok);
}
