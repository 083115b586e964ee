/*
 * Builds the references that concrete classes can name as their superclass. The root references
 * carry empty functions, so a caller must test an operation before calling it. The two bases carry
 * functions that stop the process when called.
 */
#include "MorrowClassReferences.h"

#include <QBCore/Utilities/QBMustBeOverridden.h>

MorrowRecentConnectionClass MorrowRecentConnectionClass::rootObjectClass()
{
    return {QStringLiteral("NSObject"), {}};
}

MorrowRecentConnectionClass MorrowRecentConnectionClass::savedConnectionBase()
{
    return {QStringLiteral("SQLRecentConnection"), []() -> std::optional<QString> {
                QBRaiseMustBeOverridden(QStringLiteral("SQLRecentConnection"), QStringLiteral("connectionType"));
            }};
}

MorrowConnectionWindowControllerClass MorrowConnectionWindowControllerClass::rootObjectClass()
{
    return {QStringLiteral("NSObject"), {}};
}

MorrowSampleHelperClass MorrowSampleHelperClass::sampleHelperBase()
{
    // The braces fill the fields in declaration order, so the superclass name must stand between
    // the two functions.
    return {QStringLiteral("MorrowSampleConnectionHelper"),
            [] { QBStopWithMessage(QStringLiteral("Must override searchForSampleDatabases()")); }, QStringLiteral("NSObject"),
            []() -> QList<std::shared_ptr<SQLRecentConnectionProtocol>> {
                QBStopWithMessage(QStringLiteral("Must override sampleDatabases()"));
            }};
}
