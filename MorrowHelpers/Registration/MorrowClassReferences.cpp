#include "MorrowClassReferences.h"

#include <QBCore/Logging/QBLogHelper.h>


namespace {

[[noreturn]] void stopWithMessage(const QString& message)
{
    QBLogHelper::sharedInstance().logMessage(message);
    qFatal("%s", qPrintable(message));
}

} // namespace

MorrowRecentConnectionClass MorrowRecentConnectionClass::rootObjectClass()
{
    return {QStringLiteral("NSObject"), {}};
}

MorrowRecentConnectionClass MorrowRecentConnectionClass::savedConnectionBase()
{
    return {QStringLiteral("SQLRecentConnection"), []() -> std::optional<QString> {
                stopWithMessage(QStringLiteral("%1:%2 must be overridden in a subclass/category")
                                    .arg(QStringLiteral("SQLRecentConnection"), QStringLiteral("connectionType")));
            }};
}

MorrowConnectionWindowControllerClass MorrowConnectionWindowControllerClass::rootObjectClass()
{
    return {QStringLiteral("NSObject"), {}};
}

MorrowSampleHelperClass MorrowSampleHelperClass::sampleHelperBase()
{
    return {QStringLiteral("MorrowSampleConnectionHelper"),
            [] { stopWithMessage(QStringLiteral("Must override searchForSampleDatabases()")); }, QStringLiteral("NSObject"),
            []() -> QList<std::shared_ptr<SQLRecentConnectionProtocol>> {
                stopWithMessage(QStringLiteral("Must override sampleDatabases()"));
            }};
}
