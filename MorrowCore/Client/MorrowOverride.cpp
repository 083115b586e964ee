/*
 * Turns a C++ type into a readable class name and builds from it the message that is logged before
 * the process stops.
 */
#include "MorrowOverride.h"

#include <QBCore/Logging/QBLogHelper.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

QString MorrowClassName(const std::type_info& type)
{
    int status = 0;
    // __cxa_demangle returns memory from malloc, so the pointer must free it with std::free and
    // not with delete.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
}

void MorrowRaiseMustBeOverridden(const std::type_info& type, const char* operation)
{
    // Both values go in through one arg() call, so a percent marker inside the first is not taken
    // for a place to fill.
    const QString message = QStringLiteral("%1:%2 must be overridden in a subclass/category")
                                .arg(MorrowClassName(type), QString::fromUtf8(operation));
    QBLogHelper::sharedInstance().logMessage(message);
    // A programming error of an incomplete connector: nothing may go on.
    qFatal("%s", qPrintable(message));
}
