/*
 * Describes the connector's sample helper to the registration code as one aggregate value.
 */
#include "Samples/SnowflakeSampleHelper.h"

MorrowSampleHelperClass SnowflakeSampleHelper::sampleHelperClass()
{
    // Both functions go in as pointers, so building the record runs neither of them.
    return {className, &SnowflakeSampleHelper::searchForSampleDatabases, QStringLiteral("MorrowSampleConnectionHelper"),
            &SnowflakeSampleHelper::sampleDatabases};
}
