// The interface operations of the Oracle connector, each answered.
#include "Conformance/MorrowInterfaceConformance.h"

#include "Connection/OracleDatabaseConnectionDetails.h"
#include "MorrowOracleRegistration.h"

namespace {

// Each makeDetails call gives new details with no host or user filled in, returned as the base
// type the suite works with. SHOP and ORDERS are just names here; this target sets up no table or
// driver behind them.
MorrowInterfaceConformanceTarget oracleInterfaceTarget()
{
    MorrowInterfaceConformanceTarget target;
    target.name = "Oracle";
    target.registerInterface = registerMorrowOracle;
    target.makeDetails = [] { return std::shared_ptr<MorrowDBC>(std::make_shared<OracleDatabaseConnectionDetails>()); };
    target.tablePath = {QStringLiteral("SHOP"), QStringLiteral("ORDERS")};
    target.makesDesignerWindow = false;
    return target;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Oracle, MorrowInterfaceConformance, ::testing::Values(oracleInterfaceTarget()),
                         MorrowInterfaceConformance::targetName);
