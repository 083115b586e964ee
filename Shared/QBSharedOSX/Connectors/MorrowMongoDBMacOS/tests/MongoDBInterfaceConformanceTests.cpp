// The interface operations of the MongoDB connector, each answered.
#include "Conformance/MorrowInterfaceConformance.h"

#include "MorrowMongoDBMacOSRegistration.h"
#include <MorrowMongoDBCore/MorrowMongoDBCoreRegistration.h>
#include <MorrowMongoDBCore/Connection/MongoDBDatabaseConnectionDetails.h>

namespace {

// Only describes the connector for the shared conformance suite. Both lambdas are stored here, not
// run, so building the target registers nothing and creates no connection object.
MorrowInterfaceConformanceTarget mongoDBInterfaceTarget()
{
    MorrowInterfaceConformanceTarget target;
    target.name = "MongoDB";
    target.registerInterface = [] {
        registerMorrowMongoDBCore();
        registerMorrowMongoDBUI();
    };
    // The explicit shared_ptr<MorrowDBC> makes the lambda return the base pointer type rather than
    // a pointer to the MongoDB class.
    target.makeDetails = [] { return std::shared_ptr<MorrowDBC>(std::make_shared<MongoDBDatabaseConnectionDetails>()); };
    target.tablePath = {QStringLiteral("shop"), QStringLiteral("orders")};
    // Collections are made and changed in the document tabs.
    target.makesCreateTableWindow = false;
    target.makesDesignerWindow = false;
    return target;
}

} // namespace

// The suite runs once for this single target, and targetName supplies the suffix of the test
// names.
INSTANTIATE_TEST_SUITE_P(MongoDB, MorrowInterfaceConformance, ::testing::Values(mongoDBInterfaceTarget()),
                         MorrowInterfaceConformance::targetName);
