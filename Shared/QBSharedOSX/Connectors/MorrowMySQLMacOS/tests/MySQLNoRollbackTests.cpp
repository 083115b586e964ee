// Tables that cannot roll back (MyISAM, Aria) on the MariaDB test server: a
// cancelled import says how many rows stayed before its sheet ends, and a
// grid Apply refused after its UPDATE ran does not say nothing changed.
#include "MorrowMySQLMacOSRegistration.h"
#include "MySQLTestSupport.h"

#include "Conformance/MorrowCancelledImport.h"
#include "MorrowTestSupport.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/QBQueryDetails.h>
#include <MorrowMySQLCore/Client/MySQLClient.h>
#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/MorrowMySQLCoreRegistration.h>
#include <QBCore/Platform/QBError.h>
#include <MorrowCore/Grid/QBSQLStatementRunner.h>
#include <QBSharedOSX/Import/ImportColumnMappingViewModel.h>

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Runs the query on a connection of its own, so it sees what really stayed in the table and not
// the state of the session under test. On failure it returns the error's text in place of the
// value, so the caller's comparison fails and shows the reason.
QString noRollbackScalar(const std::shared_ptr<MySQLDatabaseConnectionDetails>& dbc, const QString& sql)
{
    QBError error;
    const auto client = MySQLTest::connectedClient(dbc, &error);
    const auto rows = client ? client->executeQuery(sql, &error) : nullptr;
    if (!rows || !rows->next(&error))
        return error.localizedDescription();
    // SQL NULL becomes the word NULL, which keeps it apart from an empty string.
    const QString value = rows->stringForColumnIndex(0).value_or(QStringLiteral("NULL"));
    // Reads to the end, so no rows are left unread on the connection.
    while (rows->next(nullptr)) {
    }
    return value;
}

TEST(MySQLNoRollback, ACancelledImportSaysHowManyRowsStayedBeforeItsSheetEnds)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    registerMorrowMySQLCore();
    registerMorrowMySQLUI();
    const auto dbc = MySQLTest::serverDetails();
    for (const QString& engine : {QStringLiteral("MyISAM"), QStringLiteral("Aria")}) {
        SCOPED_TRACE(MySQLTest::text(engine));
        const QString table = MySQLTest::uniqueName(QStringLiteral("cancelled"));
        // The id -1 cannot collide with the imported ids, which start at 1; this is the one row
        // the report must count as kept from before.
        ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=%2").arg(table, engine),
                                           QStringLiteral("INSERT INTO %1 VALUES (-1, 'kept')").arg(table)})
                        .isNull());
        const QStringList columns{QStringLiteral("id"), QStringLiteral("v")};
        QList<QVariantList> rows;
        // Enough rows that the import is still running when the cancel comes. The values are text,
        // as they would be from a CSV file.
        for (int i = 1; i <= 300000; ++i)
            rows.append({QString::number(i), QStringLiteral("v%1").arg(i)});
        ImportColumnMappingViewModel model(QStringLiteral("CSV"), columns);
        model.setDataRows(rows);
        model.setDbConnectionDetails(dbc);
        model.setDefaultTablePath({table});
        // The rows, the connection details and the table's path are set before this, as it sets
        // off the loading that uses them.
        model.onAppear();
        // Both lists must have loaded, and the chosen table must be known as one that cannot roll
        // back, before the import starts. On a timeout the message tells which table was selected.
        ASSERT_TRUE(MorrowTest::waitUntil(
            [&] { return !model.isLoadingTables() && !model.isLoadingTypes() && model.creationTable() && model.rollbackWarning(); },
            std::chrono::seconds(20)))
            << "selected: " << MySQLTest::text(model.selectedTableID());
        const MorrowTest::CancelledImport cancelled = MorrowTest::cancelImportPartWay(model);
        // If the import had ended first, the checks below would say nothing about a cancel.
        ASSERT_TRUE(cancelled.cancelledWhileRunning) << "the run ended before it could be cancelled";
        // Guards the order: the report has to come while the sheet is still open.
        EXPECT_TRUE(cancelled.responsesBeforeTheEnd.isEmpty()) << "the sheet ended before the rows that stayed were told";
        ASSERT_TRUE(cancelled.report) << "the cancel said nothing of the rows that stayed";
        const QString report = *cancelled.report;
        EXPECT_TRUE(report.startsWith(QStringLiteral("The import was cancelled."))) << MySQLTest::text(report);
        // For a table t this matches “t” (MyISAM cannot roll back) now holds 1201 rows: 1 row kept
        // from before the import and 1200 rows added by it. The first capture is then 1201 and the
        // second 1200. Only the end is anchored, since the sentence about the cancel comes before
        // it. The table's name is escaped so that it is matched literally.
        const QRegularExpression holds(QStringLiteral("“%1” \\(%2 cannot roll back\\) now holds (\\d+) rows: 1 row kept from before "
                                                      "the import and (\\d+) rows? added by it\\.$")
                                           .arg(QRegularExpression::escape(table), engine));
        const QRegularExpressionMatch match = holds.match(report);
        ASSERT_TRUE(match.hasMatch()) << MySQLTest::text(report);
        // Both sides are text. The count comes from a fresh connection, so the report is held
        // against the table itself.
        EXPECT_EQ(noRollbackScalar(dbc, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)), match.captured(1));
        // Fewer than were offered, so the import did stop part-way.
        EXPECT_LT(match.captured(2).toLongLong(), 300000);
        // The cancel must not clear out what the table held before.
        EXPECT_EQ(noRollbackScalar(dbc, QStringLiteral("SELECT v FROM %1 WHERE id = -1").arg(table)), QStringLiteral("kept"));
        // Read: the sheet ends as cancelled.
        EXPECT_EQ(cancelled.responses, QList<int>{0});
        MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1").arg(table)});
    }
}

// The grid's Apply checks that each UPDATE changed one row and rolls back
// when it did not; on MyISAM or Aria the change has stayed, and the message
// says so. InnoDB's is undone, as the message says.
TEST(MySQLNoRollback, ARefusedApplyOnATableThatCannotRollBackSaysTheChangeStayed)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    registerMorrowMySQLCore();
    const auto dbc = MySQLTest::serverDetails();
    // InnoDB is here for contrast: the same refusal on a table that does roll back.
    for (const QString& engine : {QStringLiteral("InnoDB"), QStringLiteral("MyISAM"), QStringLiteral("Aria")}) {
        SCOPED_TRACE(MySQLTest::text(engine));
        const bool undoes = engine == QStringLiteral("InnoDB");
        const QString table = MySQLTest::uniqueName(QStringLiteral("applied"));
        // Two equal rows and no key, so an UPDATE by value matches both and breaks the rule of one
        // row for each statement.
        ASSERT_TRUE(MySQLTest::runAsAdmin({QStringLiteral("CREATE TABLE %1 (v INT) ENGINE=%2").arg(table, engine),
                                           QStringLiteral("INSERT INTO %1 VALUES (1), (1)").arg(table)})
                        .isNull());
        QBError error;
        const std::shared_ptr<MySQLClient> client = MySQLTest::connectedClient(dbc, &error);
        ASSERT_TRUE(client) << MySQLTest::text(error.localizedDescription());
        const QString update = QStringLiteral("UPDATE %1 SET v = 2 WHERE v = 1;").arg(table);
        // The closing semicolon must not give a second, empty statement.
        const QList<QBQueryDetailsPointer> statements = QBSQLStatementRunner::splitStatements(dbc, update);
        ASSERT_EQ(statements.size(), 1);
        // The refusal comes after the UPDATE has run, because the number of matched rows is known
        // only then. What is left in the table therefore depends on the engine's rollback.
        EXPECT_FALSE(QBSQLStatementRunner::runStatements(client, statements, true, {}, &error, true));
        const QString message = error.localizedDescription();
        EXPECT_TRUE(message.startsWith(QStringLiteral("2 rows matched instead of one, "))) << MySQLTest::text(message);
        // With the next check this asks for exactly one of the two phrases: InnoDB must say that
        // nothing was changed and the others must not, and the reverse for the change that stays.
        EXPECT_EQ(message.contains(QStringLiteral("nothing was changed")), undoes) << MySQLTest::text(message);
        EXPECT_EQ(message.contains(QStringLiteral("the table cannot roll back: the change stays")), !undoes) << MySQLTest::text(message);
        // The two values are equal in either outcome, so the order in which GROUP_CONCAT joins
        // them does not matter.
        EXPECT_EQ(noRollbackScalar(dbc, QStringLiteral("SELECT GROUP_CONCAT(v) FROM %1").arg(table)),
                  undoes ? QStringLiteral("1,1") : QStringLiteral("2,2"));
        // The next rollback on the session starts clean.
        ASSERT_TRUE(client->beginTransaction(&error));
        ASSERT_TRUE(client->rollbackTransaction(&error));
        // On MyISAM and Aria the refused Apply left its change behind. This transaction wrote
        // nothing, so the answer must concern the latest rollback and not carry over the earlier
        // one.
        EXPECT_TRUE(client->rollbackUndidEverything());
        // The session ends before the table is dropped, so it cannot hold a lock that the drop
        // would wait for.
        client->disconnect();
        MySQLTest::runAsAdmin({QStringLiteral("DROP TABLE %1").arg(table)});
    }
}

} // namespace
