#include "MorrowConnectionRegistrationSeperator.h"

MorrowConnectionRegistrationSeperator::MorrowConnectionRegistrationSeperator()
    : MorrowConnectionRegistrationObject(MorrowRecentConnectionClass::rootObjectClass(),
                                         MorrowConnectionWindowControllerClass::rootObjectClass(),
                                         QStringLiteral("<Menu>"))
{
}

MorrowSelector MorrowConnectionRegistrationSeperator::action() const
{
    // noop does nothing, so the action needs no reference to this separator.
    return {QByteArrayLiteral("noop"), [](QObject*) {}};
}
