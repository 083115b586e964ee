/*
 * Checks the MySQL import helper against a database made for the purpose: which tables it lists,
 * how it logs progress while loading their columns, and which column types it proposes for
 * detected CSV data. The database is created first, the connection details are pointed at it, and
 * the helper is then made from them. It is dropped at the end.
 */
#include "Connection/MySQLDatabaseConnectionDetails.h"
#include "Import/MySQLDatabaseImportHelper.h"
#include "MySQLTestSupport.h"

#include "MorrowTestSupport.h"
#include <MorrowCore/Import/QBCSVDataTypeDetectorResult.h>
#include <MorrowHelpers/Import/QBImportTableModel.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBSystemLog.h>

#include <gtest/gtest.h>

using MySQLTest::text;

TEST(MySQLImportHelper, TablesOfTheDatabaseAndProposedTypes)
{
    MORROW_REQUIRE_SERVER("MORROW_TEST_MYSQL");
    const QString database = MySQLTest::uniqueName(QStringLiteral("import"));
    QStringList statements{QStringLiteral("CREATE DATABASE %1").arg(database)};
    // Padded to two digits, t01 to t30, so that order by name and by number agree and t01 comes
    // first.
    for (int i = 1; i <= 30; ++i)
        statements.append(QStringLiteral("CREATE TABLE %1.t%2 (id INT PRIMARY KEY, note VARCHAR(20))").arg(database).arg(i, 2, 10, QChar(u'0')));
    ASSERT_TRUE(MySQLTest::runAsAdmin(statements).isNull());
    auto dbc = MySQLTest::serverDetails();
    dbc->setDatabase(database);
    const auto helper = dbc->createDatabaseImportHelper();
    ASSERT_TRUE(std::dynamic_pointer_cast<MySQLDatabaseImportHelper>(helper));

    QStringList logged;
    QBSystemLog::setSink([&logged](const QString& line) { logged.append(line); });
    const auto tables = helper->tablesForImportMapper(QVariant());
    // The sink holds a reference to the local list, so it must be removed before that list goes
    // away.
    QBSystemLog::setSink(nullptr);
    ASSERT_EQ(tables.size(), 30);
    EXPECT_EQ(tables.first()->tablePath(), QStringList{QStringLiteral("t01")});
    EXPECT_EQ(tables.first()->columns().size(), 2);
    QStringList loading;
    // Takes the text between the third opening bracket and the next closing one, such as 10/30.
    for (const QString& line : logged.filter(QStringLiteral("Loading columns for")))
        loading.append(line.section(u'[', 3, 3).section(u']', 0, 0));
    // Progress is logged for the first table and then at each tenth; 30 is both a tenth and the
    // last, yet appears once.
    EXPECT_EQ(loading, (QStringList{QStringLiteral("1/30"), QStringLiteral("10/30"), QStringLiteral("20/30"),
                                    QStringLiteral("30/30")}))
        << text(logged.join(u'\n'));

    // Just a length is set, no type: 100 characters give varchar(128), which leaves some room.
    QBCSVDataTypeDetectorResult longText;
    longText.setMaxLength(100);
    QBCSVDataTypeDetectorResult fraction;
    fraction.setDataType(QBCSVDataTypeDetectorResult::Numeric);
    fraction.setIsDecimal(true);
    QBCSVDataTypeDetectorResult whole;
    whole.setDataType(QBCSVDataTypeDetectorResult::Numeric);
    EXPECT_EQ(helper->mapDataTypes({longText, fraction, whole}),
              (QStringList{QStringLiteral("varchar(128)"), QStringLiteral("decimal(65,30)"), QStringLiteral("integer")}));
    MySQLTest::runAsAdmin({QStringLiteral("DROP DATABASE %1").arg(database)});
}
