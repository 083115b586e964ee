// The shared interface's commands and the interface operations on the
// MariaDB test server.
#include "Conformance/MorrowInterfaceCommands.h"
#include "Conformance/MorrowInterfaceConformance.h"

#include "MorrowMySQLMacOSRegistration.h"
#include "MySQLTestSupport.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <MorrowMySQLCore/MorrowMySQLCoreRegistration.h>

#include <QCoreApplication>
#include <QFile>

namespace {

// One table per test process: the program's shards share the server's database.
const QString kMySQLCommandsTable =
    QStringLiteral("morrow_commands_items_%1").arg(QCoreApplication::applicationPid());

// Both targets below hand this over as registerInterface, and makeDetails calls it again, so
// registering has to stand being repeated within one process.
void registerMySQLForCommands()
{
    registerMorrowMySQLCore();
    registerMorrowMySQLUI();
}

// GoogleTest calls this while it registers the tests, before one runs. It therefore only stores
// strings and lambdas; the environment and the CA file are read when serverDetails is called.
MorrowInterfaceCommandsTarget mysqlCommandsTarget()
{
    MorrowInterfaceCommandsTarget target;
    target.name = "MySQL";
    target.registerInterface = registerMySQLForCommands;
    target.serverVariable = "MORROW_TEST_MYSQL";
    target.serverDetails = [] {
        auto details = MySQLTest::serverDetails();
        // The test CA: "Try TLS" keeps to TLS through the SSH tunnel, which
        // the server's certificate (for 127.0.0.1) passes there too.
        QFile ca(qEnvironmentVariable("MORROW_TEST_MYSQL_CA"));
        // With no server details the null goes back as it is. An unset variable gives an empty
        // file name, which does not open, so the details then keep the TLS settings they came
        // with.
        if (details && ca.open(QIODevice::ReadOnly)) {
            MySQLSSLDetails ssl;
            ssl.sslCACertificateFilePath = ca.fileName();
            ssl.sslCACertificateData = ca.readAll();
            details->setSslDetails(ssl);
        }
        return std::shared_ptr<MorrowDBC>(details);
    };
    // The order matters: the drop clears a leftover table together with its trigger, and the
    // trigger needs the new table. It fires on updates alone, so the four inserted rows start at
    // revision 1.
    target.fixture = {
        QStringLiteral("DROP TABLE IF EXISTS %1").arg(kMySQLCommandsTable),
        QStringLiteral("CREATE TABLE %1 (id INT AUTO_INCREMENT PRIMARY KEY, name VARCHAR(40) NOT NULL, amount DECIMAL(8,2), "
                       "created DATE, note VARCHAR(20) DEFAULT 'fresh', revision INT NOT NULL DEFAULT 1, stamped DATETIME)")
            .arg(kMySQLCommandsTable),
        QStringLiteral("CREATE TRIGGER %1_revision BEFORE UPDATE ON %1 FOR EACH ROW SET NEW.revision = OLD.revision + 1")
            .arg(kMySQLCommandsTable),
        QStringLiteral("INSERT INTO %1 (name, amount, created, stamped) VALUES ('apple', 2.50, '2024-01-05', '2024-01-05 08:00:00'), ('banana', 0.25, "
                       "'2024-03-10', '2024-03-10 14:30:00'), ('cherry', 10.00, '2024-02-20', '2024-02-20 23:15:00'), "
                       "('date', 5.75, '2024-04-01', '2024-04-01 00:00:00')")
            .arg(kMySQLCommandsTable),
    };
    target.refusesBadDates = true;
    target.tablePath = {kMySQLCommandsTable};
    target.treePath = {QStringLiteral("{database}"), QStringLiteral("Tables"), kMySQLCommandsTable};
    target.databaseTreePath = {QStringLiteral("{database}")};
    // The trigger raises this on each update, so the stored value differs from what the grid last
    // read: 1 becomes 2 after the first edit.
    target.serverSetColumn = QStringLiteral("revision");
    target.tunnelsThroughSSH = true;
    // A user variable lives as long as its session, so a new session reads NULL here instead of
    // the mark.
    target.marksSession = QStringLiteral("SET @morrow_tab_mark = '%1'");
    // The connection id comes first; it is the number that KILL in endsSession takes.
    target.readsSession = QStringLiteral("CONNECTION_ID(), @morrow_tab_mark");
    target.endsSession = QStringLiteral("KILL %1");
    // Only the middle %1 is filled in, so the text abc gives LIKE '%abc%'. The counting statement
    // holds the text too, but it is not itself waiting for a lock.
    target.countsLockWaits =
        QStringLiteral("SELECT COUNT(*) FROM information_schema.innodb_trx WHERE trx_state = 'LOCK WAIT' AND trx_query LIKE '%%1%'");
    // The server has no NaN or infinities.
    target.makesFloats = {
        QStringLiteral("DROP TABLE IF EXISTS %1"),
        QStringLiteral("CREATE TABLE %1 (id INT PRIMARY KEY, r FLOAT, d DOUBLE)"),
        QStringLiteral("INSERT INTO %1 VALUES (1, 0.1, 0.1), (2, 1.25, 1.25), (3, -0.0, -0.0), (4, 3.4e38, 1.7976931348623157e308), "
                       "(5, 1e-30, 1e-300), (6, 123456789.123, 123456789.123), (7, NULL, NULL)"),
    };
    // The server turns the numbers into text, so its own rounding shows: 123456789.123 in the
    // FLOAT column is held as 123456792. Ordering by id keeps the rows in step with those of
    // readsFloatsFromJSON.
    target.printsFloats = QStringLiteral("SELECT id, CAST(r AS CHAR), CAST(d AS CHAR) FROM %1 ORDER BY id");
    // The path '$[*]' makes one row of each array element, with the same three columns and order
    // as printsFloats, so the two results can be compared row by row.
    target.readsFloatsFromJSON = QStringLiteral("SELECT id, CAST(r AS CHAR), CAST(d AS CHAR) FROM JSON_TABLE(%1, '$[*]' COLUMNS "
                                                "(id INT PATH '$.id', r FLOAT PATH '$.r', d DOUBLE PATH '$.d')) AS t ORDER BY id");
    return target;
}

// Unlike the commands target this one names no server and no fixture: its details are default
// ones, and shop.orders is just a two-part path.
MorrowInterfaceConformanceTarget mysqlInterfaceTarget()
{
    MorrowInterfaceConformanceTarget target;
    target.name = "MySQL";
    target.registerInterface = registerMySQLForCommands;
    // Registers first, so the details can be made whether or not registerInterface has run.
    target.makeDetails = [] {
        registerMySQLForCommands();
        return std::shared_ptr<MorrowDBC>(std::make_shared<MySQLDatabaseConnectionDetails>());
    };
    target.tablePath = {QStringLiteral("shop"), QStringLiteral("orders")};
    return target;
}

} // namespace

// The last argument names each instance from its target in the test's full name, where GoogleTest
// would otherwise put an index.
INSTANTIATE_TEST_SUITE_P(MySQL, MorrowInterfaceCommands, ::testing::Values(mysqlCommandsTarget()),
                         MorrowInterfaceCommands::targetName);
INSTANTIATE_TEST_SUITE_P(MySQL, MorrowInterfaceConformance, ::testing::Values(mysqlInterfaceTarget()),
                         MorrowInterfaceConformance::targetName);
