#include "Conformance/MorrowInterfaceConformance.h"

#include "MorrowSQLiteMacOSRegistration.h"
#include "SQLiteUITestSupport.h"

#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/MorrowSQLiteRegistration.h>

#include <QTemporaryDir>

#include <atomic>

namespace {

MorrowInterfaceConformanceTarget sqliteInterfaceTarget()
{
    MorrowInterfaceConformanceTarget target;
    target.name = "SQLite";
    target.registerInterface = [] {
        registerMorrowSQLiteCore();
        registerMorrowSQLiteUI();
    };
    target.makeDetails = [] {
        // One store per test, in a folder that lives as long as the program.
        static QTemporaryDir folder;
        static std::atomic<int> stores{0};
        return SQLiteUITest::detailsFor(
            SQLiteUITest::makeStore(folder, QStringLiteral("interface-%1.sqlite").arg(++stores)));
    };
    target.tablePath = {QStringLiteral("customers")};
    return target;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(SQLite, MorrowInterfaceConformance, ::testing::Values(sqliteInterfaceTarget()),
                         MorrowInterfaceConformance::targetName);
