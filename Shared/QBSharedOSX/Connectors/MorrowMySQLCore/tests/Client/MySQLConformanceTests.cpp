/*
 * Runs the shared connector conformance suite against a MySQL server. One target is filled with
 * the statements, expected values and error text for this server, and the suite is instantiated
 * over the list that holds it. Without a server address outside CI the list is empty and no test
 * of the suite runs.
 */
#include "Conformance/MorrowConnectorConformance.h"

#include "Client/MySQLClient.h"
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "MySQLTestSupport.h"

#include "MorrowTestSupport.h"
#include <QBCore/Platform/QBDecimal.h>
#include <QBCore/Platform/QBNull.h>

namespace {

std::vector<MorrowConformanceTarget> mysqlTargets()
{
    // Without the server the suite is not instantiated, unless CI wants it to fail.
    if (MorrowTest::serverAddress("MORROW_TEST_MYSQL").isEmpty() && !MorrowTest::runningInCI())
        return {};
    MorrowConformanceTarget target;
    target.name = "MySQL";
    // A database of its own per test.
    target.makeDetails = [] {
        const QString database = MySQLTest::uniqueName(QStringLiteral("conformance"));
        MySQLTest::runAsAdmin({QStringLiteral("CREATE DATABASE %1").arg(database)});
        auto details = MySQLTest::serverDetails();
        details->setDatabase(database);
        return std::static_pointer_cast<MorrowDBC>(details);
    };
    target.fillRule = MySQLClient::fillRule();
    target.rowsStatement = [](int rows) {
        // Zero rows still needs a valid sequence table: rows = 0 reads seq_1_to_1 and the WHERE
        // drops its only row, so the columns arrive with an empty result.
        return QStringLiteral("SELECT seq AS i, CONCAT('row ', seq) AS name FROM seq_1_to_%1 WHERE seq <= %2")
            .arg(qMax(rows, 1))
            .arg(rows);
    };
    target.valuesStatement = QStringLiteral("SELECT 42, CAST(2.5 AS DECIMAL(4,1)), 'text', X'00FF', NULL");
    // The length is given because the bytes start with a zero, where a plain C string would end.
    target.values = {qint64(42), QVariant::fromValue(*QBDecimal::fromString(u"2.5")), QStringLiteral("text"),
                     QByteArray("\x00\xff", 2), QBNull()};
    target.failingStatement = QStringLiteral("SELECT * FROM no_such_table");
    target.errorText = QStringLiteral("no_such_table' doesn't exist");
    target.endlessStatement = QStringLiteral("SELECT seq FROM seq_1_to_1000000000");
    target.losingStatement = QStringLiteral("KILL CONNECTION_ID()");
    target.databaseName = qEnvironmentVariable("MORROW_TEST_MYSQL_DATABASE");
    target.textColumnType = QStringLiteral("TEXT");
    target.tablePath = [](const QString& table) { return QStringList{table}; };
    target.systemQueryTitles = {QStringLiteral("General_ListDatabases"), QStringLiteral("Get_Version"),
                                QStringLiteral("List_ExportableDatabaseEntries"),
                                QStringLiteral("List_TempTablesForAutocomplete")};
    return {target};
}

} // namespace

// An empty target list would otherwise make GoogleTest report the suite as a failure.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(MorrowConnectorConformance);
INSTANTIATE_TEST_SUITE_P(MySQL, MorrowConnectorConformance, ::testing::ValuesIn(mysqlTargets()),
                         MorrowConnectorConformance::targetName);
