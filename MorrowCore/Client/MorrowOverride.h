#pragma once

#include "MorrowCoreExport.h"

#include <QString>

#include <typeinfo>

// The class name of a C++ type as the messages of this library write it.
MORROWCORE_EXPORT QString MorrowClassName(const std::type_info& type);

// An operation a connector must provide was reached on a class that lacks it:
// logs "<class>:<operation> must be overridden in a subclass/category" and stops.
[[noreturn]] MORROWCORE_EXPORT void MorrowRaiseMustBeOverridden(const std::type_info& type, const char* operation);
