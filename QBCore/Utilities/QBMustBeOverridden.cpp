/*
 * Ends the process with a message that names a class and the operation it lacks. Both raise
 * functions lead to QBStopWithMessage(), which logs before qFatal() because nothing runs after it.
 */
#include "QBMustBeOverridden.h"

#include "Logging/QBLogHelper.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

QString QBClassName(const std::type_info& type)
{
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free. If it fails, the raw type
    // name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    return QString::fromUtf8(status == 0 && demangled ? demangled.get() : type.name());
}

void QBStopWithMessage(const QString& message)
{
    QBLog(message);
    // A programming error of an incomplete subclass: nothing may go on.
    qFatal("%s", qPrintable(message));
}

void QBRaiseMustBeOverridden(const QString& className, const QString& operation)
{
    QBStopWithMessage(QStringLiteral("%1:%2 must be overridden in a subclass/category").arg(className, operation));
}

void QBRaiseMustBeOverridden(const std::type_info& type, const char* operation)
{
    QBRaiseMustBeOverridden(QBClassName(type), QString::fromUtf8(operation));
}
