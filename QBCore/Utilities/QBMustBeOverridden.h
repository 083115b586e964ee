#pragma once

#include "QBCoreExport.h"

#include <QString>

#include <typeinfo>

// The one stop for an operation a subclass must provide but does not: the
// base logs "<class>:<operation> must be overridden in a subclass/category"
// and ends the process, as an incomplete connector cannot go on. Operations
// that every subclass implements are pure virtual instead; this stop is for
// those a subclass may legitimately leave out until a caller reaches them.

// The class name of a C++ type as the messages write it (demangled).
QBCORE_EXPORT QString QBClassName(const std::type_info& type);

// Logs the message through the application log and ends the process.
[[noreturn]] QBCORE_EXPORT void QBStopWithMessage(const QString& message);

// Stops with "<className>:<operation> must be overridden in a subclass/category".
[[noreturn]] QBCORE_EXPORT void QBRaiseMustBeOverridden(const QString& className, const QString& operation);
[[noreturn]] QBCORE_EXPORT void QBRaiseMustBeOverridden(const std::type_info& type, const char* operation);

// Inside a member function: the stop named after the object's dynamic class.
#define QB_MUST_BE_OVERRIDDEN(operation) QBRaiseMustBeOverridden(typeid(*this), operation)
