// The interface operations of the Snowflake connector, each answered.
#include "Conformance/MorrowInterfaceConformance.h"

#include "MorrowSnowflakeMacOSRegistration.h"
#include <MorrowSnowflakeCore/MorrowSnowflakeCoreRegistration.h>
#include <MorrowSnowflakeCore/Connection/SnowflakeDatabaseConnectionDetails.h>

namespace {

// Describes the Snowflake connector to the shared conformance suite: how to register it, how to
// make its connection details and which three-part table path to use, so that the suite's
// parameterised tests can run against it. Registration and details are lambdas, so nothing is
// registered while the target is built.
MorrowInterfaceConformanceTarget snowflakeInterfaceTarget()
{
    MorrowInterfaceConformanceTarget target;
    target.name = "Snowflake";
    target.registerInterface = [] {
        registerMorrowSnowflakeCore();
        registerMorrowSnowflakeUI();
    };
    target.makeDetails = [] { return std::shared_ptr<MorrowDBC>(std::make_shared<SnowflakeDatabaseConnectionDetails>()); };
    target.tablePath = {QStringLiteral("SHOP"), QStringLiteral("PUBLIC"), QStringLiteral("ORDERS")};
    return target;
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Snowflake, MorrowInterfaceConformance, ::testing::Values(snowflakeInterfaceTarget()),
                         MorrowInterfaceConformance::targetName);
