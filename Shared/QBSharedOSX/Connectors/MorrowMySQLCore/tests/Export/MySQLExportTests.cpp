/*
 * Exports tables, views and routines from a live server and checks the scripts as text; the
 * round-trip tests also pipe them back through the mariadb client and compare what the server then
 * holds. The fixture makes two small tables, and the tests ask a logic factory for an object whose
 * doExport() writes into a QIODevice. The connection pool is shared state: the tests that choose a
 * session mode or zone first release the idle sessions, then let the export take the one they
 * prepared. Expected values are read from the server before a table is emptied or dropped, since
 * the load must bring back exactly those.
 */
#include "Client/MySQLClient.h"
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Escaping/MySQLEscaper.h"
#include "Export/MySQLExportLogic.h"
#include "Export/MySQLExportSchemaCreationLogic.h"
#include "Export/MySQLExportTableLogic.h"
#include "Export/MySQLExportViewLogic.h"
#include "Export/MySQLExportFunctionLogic.h"
#include "Export/MySQLExportProcedureLogic.h"

#include "MorrowTestSupport.h"
#include "MySQLTestSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Export/MorrowExportObjectSettings.h>
#include <MorrowCore/Export/MorrowExportableEntry.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QBuffer>
#include <QScopeGuard>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QStringDecoder>

#include <gtest/gtest.h>

using MySQLTest::text;

namespace {

// Fixture for the tests below: SetUp() makes two tables with names of their own, and the helpers
// prepare the exporting session, wrap a part into a loadable script and run one export into
// memory. Tests that need other objects make them and drop them themselves.
class MySQLExport : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes before anything that needs a server. When the test stops here, m_dbc is still
        // null, which is what TearDown() asks about.
        MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
        m_dbc = MySQLTest::serverDetails();
        empty = MySQLTest::uniqueName(QStringLiteral("export_empty"));
        one = MySQLTest::uniqueName(QStringLiteral("export_one"));
        // A fatal failure in SetUp() keeps the test body from running, so tests may rely on both
        // tables. The text 'NULL' in the one row is a string of four letters, there to be told
        // apart from an SQL NULL in the script.
        ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (a INT)").arg(empty),
                                           QStringLiteral("CREATE TABLE %1 (a INT, b TEXT)").arg(one),
                                           QStringLiteral("INSERT INTO %1 VALUES (1, 'NULL')").arg(one)})
                        .isNull());
    }

    void TearDown() override
    {
        // GoogleTest runs TearDown() even when SetUp() stopped early, so there may be no details
        // to release and nothing to drop.
        if (m_dbc) {
            // The pool outlives the test. Releasing its sessions keeps a sql_mode set on one of
            // them from reaching the next test that connects with the same server, user and
            // database.
            MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(m_dbc);
            MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1, %2").arg(empty, one)});
        }
    }

    // The export's session with or without backslash escapes: the mode is
    // the session's own (the server's global mode is shared with every test
    // connecting meanwhile), on the one idle client the export then takes.
    void setExportSessionMode(bool withoutBackslashEscapes)
    {
        // Without this an idle session from earlier could be handed out later instead of the one
        // whose mode is set here.
        MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(m_dbc);
        QBError error;
        // Starts as the opposite of what is asked, so the comparison at the end fails if the block
        // never ran or its statement failed. Asked for true, it starts false and turns true only
        // when the client reports the mode.
        bool sessionMode = !withoutBackslashEscapes;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                // CONCAT adds the flag to the modes the session already has, where a plain
                // assignment would drop the others. DEFAULT takes the server's global value for
                // the session, so the way back depends on the global mode being without the flag
                // at that moment.
                if (client->executeNonQuery(withoutBackslashEscapes ? QStringLiteral("SET SESSION sql_mode = CONCAT("
                                                                                     "@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES')")
                                                                    : QStringLiteral("SET SESSION sql_mode = DEFAULT"),
                                            blockError))
                    sessionMode = std::static_pointer_cast<MySQLClient>(client)->sessionHasNoBackslashEscapes();
            },
            QStringLiteral("test"), m_dbc, &error);
        // An ASSERT leaves only this function, not the test that called it. A caller that must not
        // go on in the wrong mode has to ask HasFatalFailure() afterwards.
        ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
        ASSERT_EQ(sessionMode, withoutBackslashEscapes);
    }

    // The script as the export writes it whole: the part between the prologue and the epilogue.
    static QByteArray wholeScript(const QString& part)
    {
        // Made anew for each script, without connection details or entries, so the prologue and
        // epilogue carry nothing of an earlier export.
        const MySQLExportSchemaCreationLogic schema;
        return (schema.scriptPrologue() + part + schema.scriptEpilogue()).toUtf8();
    }

    // The session option of the mariadb client that turns NO_BACKSLASH_ESCAPES on.
    static QString withoutBackslashEscapesOption()
    {
        // The client runs the init command as soon as it has connected, so the mode is in place
        // before the first statement of the script or of -e is parsed.
        return QStringLiteral("--init-command=SET SESSION sql_mode = CONCAT(@@SESSION.sql_mode, ',NO_BACKSLASH_ESCAPES')");
    }
    // The client's session in the one mode or the other, either said: tests
    // of other programs on the shared server turn the global mode over for a
    // moment, and a session opened then would start in it.
    static QString sessionModeOption(bool withoutEscapes)
    {
        // Taking the flag out can leave a stray comma, as
        // 'STRICT_TRANS_TABLES,NO_BACKSLASH_ESCAPES' becomes 'STRICT_TRANS_TABLES,'; the server
        // accepts the empty entry.
        return withoutEscapes ? withoutBackslashEscapesOption()
                              : QStringLiteral("--init-command=SET SESSION sql_mode = "
                                               "REPLACE(@@SESSION.sql_mode, 'NO_BACKSLASH_ESCAPES', '')");
    }

    // Runs one export in memory and returns its script decoded from UTF-8. The one flag sets the
    // first three settings together, and the fourth, which elsewhere chooses batches, stays false,
    // so rows come one to an INSERT. A failed export still returns what it wrote; the caller
    // learns of the failure only by passing succeeded.
    QString exportWith(const MorrowExportObjectLogic::Factory& factory, const QStringList& path, bool flags,
                       bool* succeeded = nullptr)
    {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QStringList postScript;
        const auto logic = factory(path, std::make_shared<MorrowExportObjectSettings>(flags, flags, flags, false), nullptr, m_dbc);
        const bool ok = logic->doExport(&buffer, QStringConverter::Utf8, postScript);
        if (succeeded)
            *succeeded = ok;
        // An EXPECT, because the ASSERT macros return without a value and so cannot be used in a
        // function that returns a QString. None of the objects exported through here may leave
        // statements for after the script.
        EXPECT_TRUE(postScript.isEmpty());
        return QString::fromUtf8(buffer.data());
    }

    std::shared_ptr<MySQLDatabaseConnectionDetails> m_dbc;
    // The first table has no rows and the second has one, which covers the "0 rows" and the
    // singular "1 row" of the export's comments.
    QString empty, one;
};

// Compares the script's exact wording and its CR LF line ends. Both the two-part path {database,
// table} and the bare {table} are used, because the names in the comments follow the path that was
// given.
TEST_F(MySQLExport, TablesWriteTheirParts)
{
    const QString database = m_dbc->database();
    const auto table = MySQLExportTableLogic::factory();
    const QString emptyScript = exportWith(table, {database, empty}, true);
    const QString escapedEmpty = m_dbc->escaper()->escapeObjectPath({database, empty});
    // The BEGIN line shows the path unescaped, while the statement below it takes the escaped
    // form. The DROP has to stand before the CREATE, or the script could not be loaded over an
    // existing table.
    EXPECT_TRUE(emptyScript.startsWith(QStringLiteral("-- BEGIN TABLE %1.%2\r\nDROP TABLE IF EXISTS %3;\r\nCREATE TABLE")
                                           .arg(database, empty, escapedEmpty)))
        << text(emptyScript);
    EXPECT_TRUE(emptyScript.endsWith(QStringLiteral("-- Table %1 contains no data. No inserts have been generated.\r\n"
                                                    "-- Inserting 0 rows into %1\r\n\r\n\r\n-- END TABLE %2.%3\r\n\r\n")
                                          .arg(escapedEmpty, database, empty)))
        << text(emptyScript);

    // The path is the bare name, and the comment is expected to show it without quotes, so the
    // unique name has to be one that the escaper leaves as it is.
    const QString oneScript = exportWith(table, {one}, true);
    EXPECT_TRUE(oneScript.contains(QStringLiteral("-- Inserting 1 row into %1\r\n").arg(one))) << text(oneScript);
    // The quotes are the point: without them the text would load back as an SQL NULL.
    EXPECT_TRUE(oneScript.contains(QStringLiteral("(1, 'NULL')"))) << text(oneScript);

    // With every part turned off only the two marker lines remain, with no DROP, CREATE or INSERT
    // between them.
    EXPECT_EQ(exportWith(table, {one}, false), QStringLiteral("-- BEGIN TABLE %1\r\n-- END TABLE %1\r\n\r\n").arg(one));

    // A table that cannot be read says so, never "contains no data".
    bool ok = true;
    const QString missing = exportWith(table, {QStringLiteral("no_such_table")}, true, &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(missing.contains(QStringLiteral("Error exporting table: no_such_table.")));
    EXPECT_TRUE(missing.contains(QStringLiteral("-- Table no_such_table could not be read. No inserts have been generated. Error:")))
        << text(missing);
    EXPECT_FALSE(missing.contains(QStringLiteral("contains no data")));
}

// A table exported on its own, from sessions five hours east of UTC, reads
// its TIMESTAMPs in UTC, the zone the script loads them in, in a session of
// its own: the pool's sessions keep their zone.
TEST_F(MySQLExport, ATableOnItsOwnIsReadInUTCOutsideThePool)
{
    const QString table = MySQLTest::uniqueName(QStringLiteral("export_zone"));
    // The instant is given as seconds since 1970, so it does not depend on the inserting session's
    // zone: 1710037800 is 2024-03-10 02:30:00 in UTC and 07:30:00 at +05:00. An export that read
    // it in the pool's zone would write the second time.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT, seen TIMESTAMP NULL)").arg(table),
                                       QStringLiteral("INSERT INTO %1 VALUES (1, FROM_UNIXTIME(1710037800))").arg(table)})
                    .isNull());
    // A scope guard rather than a last line, so the table goes even when an ASSERT returns early.
    // Guards run in reverse order, which releases the sessions below before the table is dropped.
    const auto dropped = qScopeGuard([&] { MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1").arg(table)}); });
    // Details of its own instead of m_dbc, so the time zone preference does not reach the
    // fixture's other work.
    const auto details = MySQLTest::serverDetails();
    MySQLSessionPreferences preferences;
    preferences.timezone = QStringLiteral("Asia/Karachi");
    details->setMySQLSessionPreferences(preferences);
    // The pool shares its sessions among all details of one server, user and
    // database: those an earlier test left idle were opened in no zone.
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(details);
    const auto released = qScopeGuard([&] { MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(details); });
    // Asks a pooled session for its zone. It returns an empty string when the query fails, which
    // matches no expected zone, and it can be called again after each export to see whether the
    // session was changed.
    const auto poolZone = [&] {
        QString zone;
        QBError error;
        MorrowDatabaseConnectionPool::executeQuery(
            [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                const auto rows = client->executeQuery(QStringLiteral("SELECT @@SESSION.time_zone"), blockError);
                if (rows && rows->next(blockError))
                    zone = rows->stringForColumnIndex(0).value_or(QString());
            },
            QStringLiteral("test"), details, &error);
        EXPECT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
        return zone;
    };
    // Establishes the starting point: the preference has reached the pool, and the named zone
    // shows up as an offset. If the sessions were in UTC already, the checks in the loop would
    // prove nothing.
    ASSERT_EQ(poolZone(), QStringLiteral("+05:00"));
    // Both INSERT forms are tried, and the pool's zone is asked for after each, so a change made
    // by the first export would show at once.
    for (const bool bulk : {false, true}) {
        SCOPED_TRACE(bulk ? "batches" : "one a row");
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QStringList postScript;
        // Only the third setting is on, which gives the rows without DROP or CREATE; the fourth
        // chooses between one row an INSERT and batches.
        const auto logic = MySQLExportTableLogic::factory()(
            {table}, std::make_shared<MorrowExportObjectSettings>(false, false, true, bulk), nullptr, details);
        ASSERT_TRUE(logic->doExport(&buffer, QStringConverter::Utf8, postScript));
        EXPECT_TRUE(buffer.data().contains("(1, '2024-03-10 02:30:00')")) << text(QString::fromUtf8(buffer.data()));
        EXPECT_EQ(poolZone(), QStringLiteral("+05:00"));
    }
}

// Although every part is asked for, a missing object must yield no DROP: a script that dropped the
// object and then had no definition for it would delete a good copy where it is loaded.
TEST_F(MySQLExport, MissingRoutinesWriteOnlyTheirComment)
{
    // The view's comment is compared whole, as it reports that no error came. Those of the
    // routines are compared only up to "Error is: ", because the server words what follows.
    struct Case {
        MorrowExportObjectLogic::Factory factory;
        QString expectedStart;
    } cases[] = {
        {MySQLExportViewLogic::factory(),
         QStringLiteral("/*\r\n * Failed to generate script for view: gone.\r\n * No error received.\r\n */\r\n")},
        {MySQLExportFunctionLogic::factory(), QStringLiteral("/*\r\n * Error exporting function: gone.\r\n * Error is: ")},
        {MySQLExportProcedureLogic::factory(), QStringLiteral("/*\r\n * Error exporting procedure: gone.\r\n * Error is: ")},
    };
    for (const Case& c : cases) {
        bool ok = true;
        const QString script = exportWith(c.factory, {QStringLiteral("gone")}, true, &ok);
        EXPECT_FALSE(ok);
        EXPECT_TRUE(script.startsWith(c.expectedStart)) << text(script);
        EXPECT_FALSE(script.contains(QStringLiteral("DROP")));
    }
}

// The stand-ins of the views come after the session settings, whether the
// caller writes the prologue or the prelude first; a script of one file per
// object has none.
TEST_F(MySQLExport, ViewStandInsFollowTheSessionSettingsInEitherOrder)
{
    const QString view = MySQLTest::uniqueName(QStringLiteral("export_standin"));
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE VIEW %1 AS SELECT a, a + 1 AS `b c` FROM %2").arg(view, empty)}).isNull());
    const auto dropped = qScopeGuard([&] { MySQLTest::runAsAdmin({QStringLiteral("DROP VIEW IF EXISTS %1").arg(view)}); });
    const QList<MorrowExportableEntryPtr> entries{std::make_shared<MorrowExportableEntry>(QStringLiteral("Views"), view),
                                                  std::make_shared<MorrowExportableEntry>(QStringLiteral("Tables"), empty)};
    const QString standIn = QStringLiteral("CREATE OR REPLACE VIEW %1 AS SELECT 1 AS a, 1 AS `b c`;\r\n")
                                .arg(m_dbc->escaper()->escapeObject(view));
    for (const bool prologueFirst : {false, true}) {
        SCOPED_TRACE(prologueFirst ? "prologue first" : "prelude first");
        MySQLExportSchemaCreationLogic logic(m_dbc);
        QBuffer file;
        file.open(QIODevice::WriteOnly);
        QString prologue;
        if (prologueFirst)
            prologue = logic.scriptPrologue();
        logic.schemaCreationStringFromEntries(entries, &file, QStringConverter::Utf8);
        if (!prologueFirst)
            prologue = logic.scriptPrologue();
        const QString script = prologueFirst ? prologue + QString::fromUtf8(file.data()) : QString::fromUtf8(file.data()) + prologue;
        EXPECT_EQ(script.count(standIn), 1) << text(script);
        EXPECT_GT(script.indexOf(standIn), script.indexOf(QStringLiteral("SET NAMES utf8mb4;"))) << text(script);
    }
    MySQLExportSchemaCreationLogic perObject(m_dbc);
    perObject.schemaCreationStringFromEntries(entries, nullptr, QStringConverter::Utf8);
    EXPECT_FALSE(perObject.scriptPrologue().contains(QStringLiteral("CREATE OR REPLACE VIEW")));
}

} // namespace

// Rows with quotes, backslashes, CR LF, NUL, bytes, NULLs, numbers and
// dates, exported from a session in either backslash mode, load back
// through the mariadb client into a session in either mode, and leave that
// session's mode as it was. The UTF-8 script, made from the driver's bytes,
// is the text of the UTF-16 one, made from each cell's value.
TEST_F(MySQLExport, RowsLoadBackIntoASessionInEitherBackslashMode)
{
    const QString table = MySQLTest::uniqueName(QStringLiteral("export_modes"));
    // Each row holds its own edge cases. The first has the largest BIGINT UNSIGNED,
    // 18446744073709551615, which a signed number cannot hold; the second has a NUL and zero
    // values; the third is NULL throughout except its id; the fourth has a backslash before the
    // letter r and the digit 0, which must not come back as a CR and a NUL, and an empty byte
    // string, which must not become NULL.
    ASSERT_TRUE(MySQLTest::runAsAdmin(
                    {QStringLiteral("CREATE TABLE %1 (id INT, t TEXT, b VARBINARY(16), d DECIMAL(12,2), f DOUBLE,"
                                    " u BIGINT UNSIGNED, dt DATETIME, y YEAR, z INT(5) ZEROFILL, bit1 BIT(1))")
                         .arg(table),
                     QStringLiteral("INSERT INTO %1 VALUES"
                                    " (1, 'it''s \\\\ a \"quote\"\\r\\nnext line\\r\\n', 0x00FF0A0D27, 12.50, 1e20,"
                                    " 18446744073709551615, '2024-01-02 03:04:05', 2024, 42, b'1'),"
                                    " (2, CONCAT('nul', CHAR(0), 'byte\\r'), 'ascii \\\\ ''q''', -0.05, -1.5, 0,"
                                    " '1999-12-31 23:59:59', 0, 0, b'0'),"
                                    " (3, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),"
                                    " (4, '\u00fcn\u00ef\u00e7\u00f8d\u00e9 \\\\r \\\\0', '', 0, 0.1, 7, '2000-01-01', 1999, 7, NULL)")
                         .arg(table)})
                    .isNull());
    const QString database = qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE");
    // HEX keeps tabs, line breaks and NULs out of the client's output, so one row is one line and
    // differing bytes show. Adding 0 turns the BIT into a printable number.
    const QString rowsQuery =
        QStringLiteral("SELECT id, HEX(t), HEX(b), d, f, u, dt, y, z, bit1 + 0 FROM %1 ORDER BY id").arg(table);
    QString failure;
    const QString expected = MySQLTest::mariadb({database, QStringLiteral("-e"), rowsQuery}, QByteArray(), &failure);
    // Four line ends for four rows: the output has no heading line. This also stops the test when
    // the client could not run, before an empty result could be compared with another empty
    // result.
    ASSERT_EQ(expected.count(u'\n'), 4) << text(expected) << failure.toStdString();
    // Appended after the epilogue, it runs in the session that loaded the script and prints 1 or
    // 0, so it shows the mode the script left behind.
    const QString modeQuery = QStringLiteral("SELECT @@SESSION.sql_mode LIKE '%NO_BACKSLASH_ESCAPES%';\n");

    for (const bool exportedWithoutEscapes : {false, true}) {
        setExportSessionMode(exportedWithoutEscapes);
        // The helper's ASSERT ended only the helper. Without this return, the exports would go on
        // in a session of the wrong mode.
        if (HasFatalFailure())
            return;
        for (const bool bulk : {false, true}) {
            SCOPED_TRACE(QStringLiteral("exported %1 backslash escapes, %2")
                             .arg(exportedWithoutEscapes ? QStringLiteral("without") : QStringLiteral("with"),
                                  bulk ? QStringLiteral("batches") : QStringLiteral("one a row"))
                             .toStdString());
            // Index 0 holds the UTF-8 script and index 1 the UTF-16 one, both of the same rows in
            // the same mode and INSERT form, so nothing but the encoding may differ.
            QByteArray scripts[2];
            for (const QStringConverter::Encoding encoding : {QStringConverter::Utf8, QStringConverter::Utf16}) {
                QBuffer buffer;
                buffer.open(QIODevice::WriteOnly);
                QStringList postScript;
                const auto logic = MySQLExportTableLogic::factory()(
                    {table}, std::make_shared<MorrowExportObjectSettings>(false, false, true, bulk), nullptr, m_dbc);
                ASSERT_TRUE(logic->doExport(&buffer, encoding, postScript));
                scripts[encoding == QStringConverter::Utf8 ? 0 : 1] = buffer.data();
            }
            const QString script = QString::fromUtf8(scripts[0]);
            // decode() returns a proxy object that is turned into text on conversion; the explicit
            // conversion gives EXPECT_EQ a QString to compare.
            EXPECT_EQ(script, QStringDecoder(QStringConverter::Utf16).decode(scripts[1]).operator QString());
            const QByteArray whole = wholeScript(script) + modeQuery.toUtf8();
            for (const bool loadedWithoutEscapes : {false, true}) {
                SCOPED_TRACE(loadedWithoutEscapes ? "loaded without backslash escapes" : "loaded with backslash escapes");
                // The script holds only rows and id is not a key, so a load into the full table
                // would double them without an error, giving eight lines instead of four.
                ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("TRUNCATE TABLE %1").arg(table)}).isNull());
                const QStringList arguments{sessionModeOption(loadedWithoutEscapes), database};
                const QString mode = MySQLTest::mariadb(arguments, whole, &failure);
                EXPECT_EQ(mode.trimmed(), loadedWithoutEscapes ? QStringLiteral("1") : QStringLiteral("0"))
                    << failure.toStdString();
                EXPECT_EQ(MySQLTest::mariadb({database, QStringLiteral("-e"), rowsQuery}, QByteArray(), &failure), expected)
                    << failure.toStdString() << text(script);
            }
        }
    }
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1").arg(table)});
}

// A table exported by sessions whose modes change how the server writes its
// definition (ANSI_QUOTES quotes names with ", which a script loaded in
// another mode reads as a text) loads back whole into a session of any
// mode: the texts with a backslash, both quotes, a NUL and a CR LF alike.
TEST_F(MySQLExport, ATableFromASessionOfAnyModeLoadsIntoOneOfAnyMode)
{
    const QString table = MySQLTest::uniqueName(QStringLiteral("export_quoted"));
    const auto dropped = qScopeGuard([&] { MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1").arg(table)}); });
    // After C++ and SQL have each taken their escapes, the defaults are x\y and "q" with its
    // double quotes. The column name with a space cannot be written unquoted, so the definition
    // depends on which quote character the session uses.
    const QString create = QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, `t t` TEXT DEFAULT 'x\\\\y', "
                                          "n VARCHAR(8) NOT NULL DEFAULT '\"q\"')").arg(table);
    // The third row ends in a backslash followed by a single quote. That pair is read differently
    // in the two backslash modes, so a wrongly escaped value would end the string too early or too
    // late.
    const QString fill = QStringLiteral("INSERT INTO %1 VALUES (1, 'a \\\\ b', 'it''s'), (2, '\"dq\" \\r\\n', ''), "
                                        "(3, CONCAT('nul', CHAR(0), '\\\\'''), 'x')").arg(table);
    ASSERT_TRUE(MySQLTest::runAsAdmin({create, fill}).isNull());
    const QString database = qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE");
    const QString rowsQuery = QStringLiteral("SELECT id, HEX(`t t`), HEX(n) FROM %1 ORDER BY id").arg(table);
    // Reads the defaults from the catalogue, because the rows alone would not show a default that
    // had been changed on the way: the script's INSERTs give every column a value.
    const QString catalogueQuery = QStringLiteral("SELECT COLUMN_NAME, COLUMN_DEFAULT FROM information_schema.COLUMNS "
                                                  "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '%1' ORDER BY ORDINAL_POSITION")
                                       .arg(table);
    QString failure;
    const QString rows = MySQLTest::mariadb({database, QStringLiteral("-e"), rowsQuery}, QByteArray(), &failure);
    const QString catalogue = MySQLTest::mariadb({database, QStringLiteral("-e"), catalogueQuery}, QByteArray(), &failure);
    ASSERT_EQ(rows.count(u'\n'), 3) << text(rows) << failure.toStdString();

    // ANSI is a combined mode that includes ANSI_QUOTES. The last entry joins both difficulties:
    // names in double quotes and backslashes that stand for themselves.
    const QString modes[] = {QStringLiteral("ANSI_QUOTES"), QStringLiteral("ANSI"), QStringLiteral("NO_BACKSLASH_ESCAPES,ANSI_QUOTES")};
    for (const QString& exportMode : modes) {
        SCOPED_TRACE(QString(QStringLiteral("exported in ") + exportMode).toStdString());
        // The one idle session the export then takes.
        MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(m_dbc);
        QBError error;
        // With a mode it sets the session and reads the mode back; with an empty string it only
        // reads. Both calls use the released pool's one session, so the second tells whether the
        // export changed it.
        const auto sessionMode = [&](const QString& set) {
            QString mode;
            MorrowDatabaseConnectionPool::executeQuery(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                    if (!set.isEmpty() && !client->executeNonQuery(QStringLiteral("SET SESSION sql_mode = '%1'").arg(set), blockError))
                        return;
                    const auto rows = client->executeQuery(QStringLiteral("SELECT @@SESSION.sql_mode"), blockError);
                    if (rows && rows->next(blockError))
                        mode = rows->stringForColumnIndex(0).value_or(QString());
                },
                QStringLiteral("test"), m_dbc, &error);
            return mode;
        };
        // Kept as the server reports it, not as it was asked for: the server expands ANSI into a
        // list of modes, so comparing with exportMode itself would fail.
        const QString exportSessionMode = sessionMode(exportMode);
        ASSERT_TRUE(error.isNull()) << error.localizedDescription().toStdString();
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        QStringList postScript;
        const auto logic = MySQLExportTableLogic::factory()(
            {table}, std::make_shared<MorrowExportObjectSettings>(true, true, true, false), nullptr, m_dbc);
        ASSERT_TRUE(logic->doExport(&buffer, QStringConverter::Utf8, postScript));
        const QString script = QString::fromUtf8(buffer.data());
        // The session the export used keeps its own mode.
        EXPECT_EQ(sessionMode(QString()), exportSessionMode);
        for (const QString& loadMode : {QString(), QStringLiteral("NO_BACKSLASH_ESCAPES,ANSI_QUOTES")}) {
            SCOPED_TRACE(QString(QStringLiteral("loaded in ") + (loadMode.isEmpty() ? QStringLiteral("the default mode") : loadMode)).toStdString());
            // Dropped beforehand although the script has a DROP of its own: should the CREATE
            // fail, no old table is left whose rows would make the comparison pass.
            ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1").arg(table)}).isNull());
            QStringList arguments{database};
            // The empty mode adds no option and so loads in whatever mode the server gives a new
            // session.
            if (!loadMode.isEmpty())
                arguments.prepend(QStringLiteral("--init-command=SET SESSION sql_mode = '%1'").arg(loadMode));
            MySQLTest::mariadb(arguments, wholeScript(script), &failure);
            EXPECT_TRUE(failure.isEmpty()) << failure.toStdString() << text(script);
            EXPECT_EQ(MySQLTest::mariadb({database, QStringLiteral("-e"), rowsQuery}, QByteArray(), &failure), rows) << text(script);
            EXPECT_EQ(MySQLTest::mariadb({database, QStringLiteral("-e"), catalogueQuery}, QByteArray(), &failure), catalogue)
                << text(script);
        }
    }
    // The last pass left the pooled session in NO_BACKSLASH_ESCAPES,ANSI_QUOTES; it is closed so
    // that nothing later takes it.
    MorrowDatabaseConnectionPool::releaseAllConnectionsForDBC(m_dbc);
}

// A function exported from a server without backslash escapes keeps its
// backslashes when its script loads, into a session in either mode.
TEST_F(MySQLExport, RoutinesFromAServerWithoutBackslashEscapesKeepTheirTexts)
{
    const QString function = MySQLTest::uniqueName(QStringLiteral("export_path"));
    const QString database = qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE");
    const QString path = QStringLiteral("C:\\dir\\it''s\\");
    QString failure;
    // Created through the client because the mode of the creating session matters: the server
    // stores a routine's sql_mode with it and reads its body in that mode.
    MySQLTest::mariadb({withoutBackslashEscapesOption(), database, QStringLiteral("-e"),
                        QStringLiteral("CREATE FUNCTION %1() RETURNS TEXT DETERMINISTIC RETURN '%2'").arg(function, path)},
                       QByteArray(), &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    const QString call = QStringLiteral("SELECT %1()").arg(function);
    const QString expected = QStringLiteral("C:\\dir\\it's\\\n");
    // In batch output the client doubles backslashes; -r turns that off, so the result can be
    // compared with the text itself. The check comes before the export, so a wrongly created
    // function is not taken for a wrong script.
    ASSERT_EQ(MySQLTest::mariadb({database, QStringLiteral("-r"), QStringLiteral("-e"), call}), expected);
    setExportSessionMode(true);
    const QString script = exportWith(MySQLExportFunctionLogic::factory(), {function}, true);
    for (const bool loadedWithoutEscapes : {false, true}) {
        SCOPED_TRACE(loadedWithoutEscapes ? "loaded without backslash escapes" : "loaded with backslash escapes");
        MySQLTest::mariadb({sessionModeOption(loadedWithoutEscapes), database}, wholeScript(script), &failure);
        EXPECT_EQ(MySQLTest::mariadb({database, QStringLiteral("-r"), QStringLiteral("-e"), call}, QByteArray(), &failure),
                  expected)
            << failure.toStdString() << text(script);
    }
    MySQLTest::runAsAdmin({QStringLiteral("DROP FUNCTION IF EXISTS %1").arg(function)});
}

// Views whose strings hold quotes and backslashes, made in either mode, and
// exported after a client connected while the server's global mode had
// NO_BACKSLASH_ESCAPES (the pooled session that reads them stayed idle in
// the other mode): their scripts load back through the mariadb client, into
// a session in either mode, as the same views, and run nothing of their
// strings.
TEST_F(MySQLExport, ViewsLoadAsTheirTextReadsWhateverModeTheServerHad)
{
    const QString database = qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE");
    // The table named inside the views' strings. Were a string to end early on loading, the text
    // after its quote would run as a statement and drop this table.
    const QString victim = MySQLTest::uniqueName(QStringLiteral("export_victim"));
    const QString escapes = MySQLTest::uniqueName(QStringLiteral("export_view_escapes"));
    const QString plain = MySQLTest::uniqueName(QStringLiteral("export_view_plain"));
    // Also clears the server's global mode, which an ASSERT between the two SET GLOBAL statements
    // below would otherwise leave changed for every program on the server. Where the flag is
    // already gone, the REPLACE changes nothing.
    const auto dropped = qScopeGuard([&] {
        MySQLTest::runAsAdmin({QStringLiteral("SET GLOBAL sql_mode = REPLACE(@@GLOBAL.sql_mode, 'NO_BACKSLASH_ESCAPES', '')"),
                               QStringLiteral("DROP VIEW IF EXISTS %1, %2").arg(escapes, plain),
                               QStringLiteral("DROP TABLE IF EXISTS %1").arg(victim)});
    });
    // The first string is written 'it\'s; DROP TABLE ...; -- '. Read without backslash escapes, it
    // would end right after the backslash, and the DROP would no longer be inside a string.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (a INT)").arg(victim),
                                       QStringLiteral("CREATE VIEW %1 AS SELECT 'it\\'s; DROP TABLE %2; -- ' AS a,"
                                                      " 'back\\\\slash' AS b, 'q''uote' AS c")
                                           .arg(escapes, victim)})
                    .isNull());
    QString failure;
    // The same kind of text from a session without backslash escapes, where b ends in a plain
    // backslash just before the closing quote; read with escapes, the quote would not close it.
    MySQLTest::mariadb({withoutBackslashEscapesOption(), database, QStringLiteral("-e"),
                        QStringLiteral("CREATE VIEW %1 AS SELECT 'it''s; DROP TABLE %2; -- ' AS a, 'back\\slash\\' AS b")
                            .arg(plain, victim)},
                       QByteArray(), &failure);
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    // Only a and b are read, since the second view has no column c. HEX makes the comparison one
    // of bytes, whatever the client does with backslashes.
    const QString rowsQuery = QStringLiteral("SELECT HEX(CONCAT_WS('|', a, b)) FROM %1");
    const QString expectedEscapes = MySQLTest::mariadb({database, QStringLiteral("-e"), rowsQuery.arg(escapes)});
    const QString expectedPlain = MySQLTest::mariadb({database, QStringLiteral("-e"), rowsQuery.arg(plain)});
    // Makes sure the expected value really holds the text with the quote and the DROP. Two equally
    // empty results would otherwise pass the comparisons at the end.
    ASSERT_TRUE(expectedEscapes.contains(QString::fromLatin1(QByteArray("it's; DROP TABLE").toHex().toUpper())))
        << text(expectedEscapes);

    // An idle pooled session in the server's first mode; then a session of
    // the same connection opened while the global mode was the other one.
    setExportSessionMode(false);
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("SET GLOBAL sql_mode = CONCAT(@@GLOBAL.sql_mode, ',NO_BACKSLASH_ESCAPES')")})
                    .isNull());
    QBError error;
    // A new session takes its mode from the global one at connecting, so this client has to be
    // opened between the two SET GLOBAL statements. The change is undone straight after, before
    // any result is checked, to keep it short for other programs.
    const auto later = MySQLTest::connectedClient(m_dbc, &error);
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("SET GLOBAL sql_mode = REPLACE(@@GLOBAL.sql_mode, 'NO_BACKSLASH_ESCAPES', '')")})
                    .isNull());
    ASSERT_TRUE(later) << text(error.localizedDescription());
    // Confirms that the newest session is in the other mode than the pooled one, the condition the
    // exports below have to cope with.
    ASSERT_TRUE(later->sessionHasNoBackslashEscapes());

    // Both views go into one script, so a string left open in the first would also spoil the
    // second.
    const QString script = exportWith(MySQLExportViewLogic::factory(), {escapes}, true)
                           + exportWith(MySQLExportViewLogic::factory(), {plain}, true);
    // The views' part must not name the mode at all; switching it is left to the prologue and
    // epilogue that wholeScript() adds.
    EXPECT_FALSE(script.contains(QStringLiteral("NO_BACKSLASH_ESCAPES"))) << text(script);
    for (const bool loadedWithoutEscapes : {false, true}) {
        SCOPED_TRACE(loadedWithoutEscapes ? "loaded without backslash escapes" : "loaded with backslash escapes");
        MySQLTest::mariadb({sessionModeOption(loadedWithoutEscapes), database}, wholeScript(script), &failure);
        EXPECT_TRUE(failure.isEmpty()) << failure.toStdString() << text(script);
        // A count of 0 means that the table still exists and is empty. Had the DROP inside a
        // string run, the query would fail and print no number.
        EXPECT_EQ(MySQLTest::mariadb({database, QStringLiteral("-e"), QStringLiteral("SELECT COUNT(*) FROM %1").arg(victim)},
                                     QByteArray(), &failure),
                  QStringLiteral("0\n"))
            << failure.toStdString() << text(script);
        EXPECT_EQ(MySQLTest::mariadb({database, QStringLiteral("-e"), rowsQuery.arg(escapes)}), expectedEscapes);
        EXPECT_EQ(MySQLTest::mariadb({database, QStringLiteral("-e"), rowsQuery.arg(plain)}), expectedPlain);
    }
}

// A run reads its tables in one snapshot, and lets go of each table's
// definition once its rows are read: while a later, bigger table is still
// being read, an already read table can be altered and read at once, where
// the ALTER would otherwise wait for the whole run.
TEST_F(MySQLExport, ATableReadInTheRunsSnapshotCanBeAlteredWhileTheNextIsRead)
{
    const QString big = MySQLTest::uniqueName(QStringLiteral("export_big"));
    // InnoDB, because a consistent snapshot needs a transactional engine. The rows come from
    // MariaDB's sequence engine, whose seq_1_to_20000 yields the numbers 1 to 20000.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, pad VARCHAR(40)) ENGINE=InnoDB "
                                                      "AS SELECT seq AS id, REPEAT('b', 40) AS pad FROM seq_1_to_20000")
                                           .arg(big)})
                    .isNull());
    const auto dropped = qScopeGuard([&] { MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1").arg(big)}); });
    // The run's tables named, as the export window names them: the database
    // is shared with the other test programs.
    QList<MorrowExportableEntryPtr> entries;
    // The order counts: the small table is exported and finished first, and the big one is still
    // being read when the small one is altered.
    for (const QString& table : {one, big}) {
        entries.append(std::make_shared<MorrowExportableEntry>(QStringLiteral("Tables"), table));
        entries.constLast()->setPath({m_dbc->database(), table});
    }
    // The returned settings carry the run's snapshot, and both exports below are given this same
    // object. Settings made separately for each table would not share one.
    const auto settings =
        MySQLExportLogic(m_dbc).settingsForRun(std::make_shared<MorrowExportObjectSettings>(false, false, true, true), entries);
    ASSERT_TRUE(settings->snapshot());
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QStringList postScript;
    ASSERT_TRUE(MySQLExportTableLogic::factory()({one}, settings, nullptr, m_dbc)->doExport(&buffer, QStringConverter::Utf8, postScript));

    QBError error;
    const auto other = MySQLTest::connectedClient(MySQLTest::serverDetails(), &error);
    ASSERT_TRUE(other) << text(error.localizedDescription());
    // In seconds. If the export still held the table's definition, the ALTER would give up after
    // ten of them and fail the test, instead of waiting for the server's much longer default.
    ASSERT_TRUE(other->executeNonQuery(QStringLiteral("SET SESSION lock_wait_timeout = 10"), &error));
    bool altered = false;
    QBError alterError;
    QString count;
    // Called from within the big table's export, which makes the ALTER happen while that export is
    // under way. It does its work at the first message with "found" and returns at once on later
    // ones, whether the ALTER succeeded or failed.
    const MorrowExportObjectLogic::ProgressBlock progress = [&](double, const QString& message, bool*) {
        if (altered || !alterError.isNull() || !message.contains(QStringLiteral("found")))
            return;
        altered = other->executeNonQuery(QStringLiteral("ALTER TABLE %1 ADD COLUMN added INT").arg(one), &alterError);
        const auto rows = other->executeQuery(QStringLiteral("SELECT COUNT(*) FROM %1").arg(one), &alterError);
        if (rows && rows->next(&alterError))
            count = rows->stringForColumnIndex(0).value_or(QString());
        // Reads the result to its end, so the session has no unread rows when the callback
        // returns.
        while (rows && rows->next(&alterError)) {
        }
    };
    ASSERT_TRUE(MySQLExportTableLogic::factory()({big}, settings, progress, m_dbc)->doExport(&buffer, QStringConverter::Utf8, postScript));
    EXPECT_TRUE(altered) << text(alterError.localizedDescription());
    EXPECT_TRUE(alterError.isNull()) << text(alterError.localizedDescription());
    // The altered table still has its one row. If the callback had never got to its work, the
    // count would be empty and altered false, so a run that tested nothing fails too.
    EXPECT_EQ(count, QStringLiteral("1"));
    // The snapshot's reading goes on undisturbed by the ALTER, to the last of the 20000 rows.
    EXPECT_TRUE(buffer.data().contains(QByteArray("-- Inserting 20000 rows into " + big.toUtf8())));
}

// The window names the columns whose defaults take ids from another
// database's sequence, which the script does not carry; one of the
// database's own sequence is the copy's and goes unnamed.
TEST_F(MySQLExport, DefaultsFromAnotherDatabasesSequenceAreNamed)
{
    const QString other = MySQLTest::uniqueName(QStringLiteral("export_other"));
    const QString numbered = MySQLTest::uniqueName(QStringLiteral("export_numbered"));
    const QString own = MySQLTest::uniqueName(QStringLiteral("export_own_seq"));
    const auto dropped = qScopeGuard([&] {
        // The table goes first, as its defaults refer to both sequences; the other database then
        // takes its own sequence with it.
        MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1").arg(numbered), QStringLiteral("DROP SEQUENCE IF EXISTS %1").arg(own),
                               QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(other)});
    });
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE DATABASE `%1`").arg(other),
                                       QStringLiteral("CREATE SEQUENCE `%1`.ids").arg(other),
                                       QStringLiteral("CREATE SEQUENCE %1").arg(own),
                                       QStringLiteral("CREATE TABLE %1 (id INT DEFAULT nextval(`%2`.ids), n INT DEFAULT nextval(%3))")
                                           .arg(numbered, other, own)})
                    .isNull());
    QBError error;
    const QString notes = MySQLExportLogic(m_dbc).exportNotes(&error);
    EXPECT_TRUE(error.isNull()) << text(error.localizedDescription());
    EXPECT_TRUE(notes.contains(QStringLiteral("These columns take their defaults from sequences of other databases, which the "
                                              "script does not carry, so a copy goes on taking its ids from there: %1.id (%2.ids).")
                                   .arg(numbered, other)))
        << text(notes);
    // The sequence's name must not occur anywhere in the notes, not only in the sentence checked
    // above.
    EXPECT_FALSE(notes.contains(own)) << text(notes);
}

// A table of more rows than one batch, with quotes, backslashes, line
// breaks (CR LF too, which the client would read as a line end), NULLs and
// decimals, emptied and loaded back from its script through the mariadb
// client, holds the same rows, in both INSERT forms.
TEST_F(MySQLExport, RowsLoadBackThroughTheClientInBothInsertForms)
{
    // Wide rows: the script is several MB, more than the export holds in memory.
    const QString table = MySQLTest::uniqueName(QStringLiteral("export_rows"));
    // Of every four rows one has a NULL, one has quotes and a backslash, one has line breaks and
    // one is plain. The column w has 2000 characters a row, so 2501 rows come to about 5 MB.
    // Dividing by 8 gives fractions that the column rounds to two places.
    ASSERT_TRUE(MySQLTest::runAsAdmin(
                    {QStringLiteral("CREATE TABLE %1 (id INT, t TEXT, d DECIMAL(12,2), w TEXT) AS SELECT seq AS id,"
                                    " CASE seq % 4 WHEN 0 THEN NULL WHEN 1 THEN CONCAT('it''s \\\\ a \"quote\" ', seq)"
                                    " WHEN 2 THEN CONCAT('line\\nbreak\\r\\n', seq) ELSE CONCAT('plain ', seq) END AS t,"
                                    " seq / 8 AS d, REPEAT(CONCAT('w', seq % 10), 1000) AS w FROM seq_0_to_2500")
                         .arg(table)})
                    .isNull());
    const QString database = qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE");
    // Summing a checksum per row makes the result independent of row order, and the count shows
    // lost or doubled rows. CONCAT_WS leaves out NULL arguments, so IFNULL gives a NULL text a
    // mark of its own.
    const QString digest =
        QStringLiteral("SELECT COUNT(*), SUM(CRC32(CONCAT_WS('|', id, IFNULL(t, '<null>'), d, w))) FROM %1").arg(table);
    QString failure;
    const QString expected = MySQLTest::mariadb({database, QStringLiteral("-e"), digest}, QByteArray(), &failure);
    ASSERT_TRUE(expected.contains(QStringLiteral("2501"))) << text(expected) << failure.toStdString();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const bool bulk : {false, true}) {
        SCOPED_TRACE(bulk ? "batches, into a file after other text" : "one a row, into memory");
        // A file the export continues, as the export window's is after its prologue.
        QFile file(folder.filePath(QStringLiteral("script.sql")));
        QBuffer buffer;
        // One reference for both targets, so the export and the closing line are written the same
        // way. In the batch pass the buffer stays unused and empty.
        QIODevice& target = bulk ? static_cast<QIODevice&>(file) : buffer;
        ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Truncate));
        const QByteArray head = "-- written before the table\r\n";
        // Moves the file's position off zero before the export starts. An export that sought back
        // to the beginning or truncated its target would lose this line, which is checked below.
        if (bulk)
            target.write(head);
        QStringList postScript;
        const auto logic = MySQLExportTableLogic::factory()(
            {table}, std::make_shared<MorrowExportObjectSettings>(false, false, true, bulk), nullptr, m_dbc);
        ASSERT_TRUE(logic->doExport(&target, QStringConverter::Utf8, postScript));
        // Written by the test after doExport() returns, so it also shows that the export leaves
        // the device open and positioned at its end.
        target.write("-- written after the table\r\n");
        target.close();
        QByteArray bytes = buffer.data();
        if (bulk) {
            // Nothing the export held its rows in is left beside the script.
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("script.sql")});
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            bytes = file.readAll();
            EXPECT_TRUE(bytes.startsWith(QByteArray(head + "-- BEGIN TABLE ")));
        }
        EXPECT_TRUE(bytes.endsWith(QByteArray("\r\n-- END TABLE " + table.toUtf8() + "\r\n\r\n-- written after the table\r\n")));
        const QString script = QString::fromUtf8(bytes);
        EXPECT_TRUE(script.contains(QStringLiteral("-- Inserting 2501 rows into %1\r\n").arg(table)));
        if (bulk) {
            // At a thousand rows a batch, 2501 rows reach a third batch with the last 501. The
            // check wants batch 3 to exist and to open a statement of its own; further batches do
            // not disturb it. On failure only the script's tail is printed, as the whole is
            // several MB.
            EXPECT_TRUE(script.contains(QStringLiteral(";\r\n\r\n-- Insert batch #3\r\nINSERT INTO %1").arg(table)))
                << text(script.right(2000));
        }
        // The script has no DROP or CREATE, so the old rows must go first; otherwise the digest
        // would count 5002.
        ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("TRUNCATE TABLE %1").arg(table)}).isNull());
        // The table's part carries no mode of its own: it loads in the
        // default mode, whatever another test has the server's global one.
        MySQLTest::mariadb({sessionModeOption(false), database}, bytes, &failure);
        EXPECT_EQ(MySQLTest::mariadb({database, QStringLiteral("-e"), digest}, QByteArray(), &failure), expected)
            << failure.toStdString();
    }
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1").arg(table)});
}

// Rows as an application keeps its documents and pictures: each batch of
// the script stays under what the server takes in one packet, where a
// thousand such rows would be one statement of many times that, refused by
// the engine's own client ("Got a packet bigger than 'max_allowed_packet'").
TEST_F(MySQLExport, WideRowsLoadBackThroughTheClient)
{
    const QString table = MySQLTest::uniqueName(QStringLiteral("export_wide"));
    // A body has 280,000 to 320,000 characters: 'page 1 ' is 7 of them, repeated 40,000 times, and
    // 'page 10 ' is 8. A picture has 150,000 bytes while HEX gives one digit and 180,000 from row
    // 16 on, with zero and 0xFF bytes among them.
    ASSERT_TRUE(MySQLTest::runAsAdmin(
                    {QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, body LONGTEXT, picture LONGBLOB) AS SELECT seq AS id,"
                                    " REPEAT(CONCAT('page ', seq, ' '), 40000) AS body,"
                                    " UNHEX(REPEAT(CONCAT('00FF', HEX(seq % 256)), 60000)) AS picture FROM seq_1_to_40")
                         .arg(table)})
                    .isNull());
    const QString database = qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE");
    const QString digest = QStringLiteral("SELECT COUNT(*), SUM(CRC32(body)), SUM(CRC32(picture)) FROM %1").arg(table);
    QString failure;
    const QString expected = MySQLTest::mariadb({database, QStringLiteral("-e"), digest}, QByteArray(), &failure);
    ASSERT_TRUE(expected.contains(QStringLiteral("40"))) << text(expected) << failure.toStdString();
    // Read from the server rather than assumed, since the limit is a setting. -N leaves out the
    // heading, so the output is the number alone.
    const QString maxPacket =
        MySQLTest::mariadb({database, QStringLiteral("-N"), QStringLiteral("-e"), QStringLiteral("SELECT @@max_allowed_packet")},
                           QByteArray(), &failure);
    QBuffer buffer;
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    QStringList postScript;
    const auto logic = MySQLExportTableLogic::factory()(
        {table}, std::make_shared<MorrowExportObjectSettings>(false, false, true, true), nullptr, m_dbc);
    ASSERT_TRUE(logic->doExport(&buffer, QStringConverter::Utf8, postScript));
    const QByteArray bytes = buffer.data();
    // A precondition of the test: were the whole script smaller than one packet, loading it would
    // not show that the batches are divided by size.
    ASSERT_GT(qint64(bytes.size()), maxPacket.trimmed().toLongLong()) << "the rows are more than one packet";
    qsizetype largest = 0;
    // Neither the bodies nor the pictures contain a semicolon, so splitting there gives the
    // statements, and the largest piece is the largest statement.
    for (const QByteArray& statement : bytes.split(';'))
        largest = std::max(largest, statement.size());
    // 2 << 20 is 2,097,152 bytes. The limit is for one statement, while the script as a whole was
    // just shown to exceed a packet.
    EXPECT_LT(largest, 2 << 20);
    // The script carries rows only and id is the primary key here, so loading over the old rows
    // would stop at the first duplicate.
    ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("TRUNCATE TABLE %1").arg(table)}).isNull());
    MySQLTest::mariadb({sessionModeOption(false), database}, bytes, &failure);
    EXPECT_EQ(MySQLTest::mariadb({database, QStringLiteral("-e"), digest}, QByteArray(), &failure), expected)
        << failure.toStdString();
    MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE IF EXISTS %1").arg(table)});
}
