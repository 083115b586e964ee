// The interface operations of the SQL Server connector, each answered.
#include "Conformance/MorrowInterfaceConformance.h"

#include "MorrowMSSQLMacOSRegistration.h"
#include <MorrowMSSQLCore/MorrowMSSQLCoreRegistration.h>
#include <MorrowMSSQLCore/Connection/MSSQLDatabaseConnectionDetails.h>

namespace {

// Registration is handed over as a callback that runs core before UI, so the suite decides when it
// happens, and the details are passed as their base type MorrowDBC. The path has three parts here,
// while the designer tests use two, schema and table.
MorrowInterfaceConformanceTarget mssqlInterfaceTarget()
{
    MorrowInterfaceConformanceTarget target;
    target.name = "MSSQL";
    target.registerInterface = [] {
        registerMorrowMSSQLCore();
        registerMorrowMSSQLUI();
    };
    target.makeDetails = [] { return std::shared_ptr<MorrowDBC>(std::make_shared<MSSQLDatabaseConnectionDetails>()); };
    target.tablePath = {QStringLiteral("shop"), QStringLiteral("dbo"), QStringLiteral("orders")};
    return target;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(MSSQL, MorrowInterfaceConformance, ::testing::Values(mssqlInterfaceTarget()),
                         MorrowInterfaceConformance::targetName);
