#pragma once

#include "MorrowCoreExport.h"
#include <MorrowHelpers/Registration/MorrowClassReferences.h>

#include <QList>
#include <QString>

#include <optional>

// The saved-connection and sample-helper classes the connector libraries
// register at start-up, in registration order: what the persistence and the
// sample lookup enumerate, and where a class is found by its name.
namespace MorrowLoadedClasses {

// Replaces a class registered under the same name, keeping its place.
MORROWCORE_EXPORT void registerRecentConnectionClass(const MorrowRecentConnectionClass& recentConnectionClass);
MORROWCORE_EXPORT void unregisterRecentConnectionClass(const QString& className);
MORROWCORE_EXPORT QList<MorrowRecentConnectionClass> recentConnectionClasses();
MORROWCORE_EXPORT std::optional<MorrowRecentConnectionClass> recentConnectionClassNamed(const QString& className);
// Whether the class's chain of registered superclasses reaches the named class
// (the class itself excluded).
MORROWCORE_EXPORT bool recentConnectionClassDerivesFrom(const MorrowRecentConnectionClass& recentConnectionClass,
                                                        const QString& ancestorName);

MORROWCORE_EXPORT void registerSampleHelperClass(const MorrowSampleHelperClass& sampleHelperClass);
MORROWCORE_EXPORT void unregisterSampleHelperClass(const QString& className);
MORROWCORE_EXPORT QList<MorrowSampleHelperClass> sampleHelperClasses();
MORROWCORE_EXPORT bool sampleHelperClassDerivesFrom(const MorrowSampleHelperClass& sampleHelperClass,
                                                    const QString& ancestorName);

// Changes with every registration, so lists computed from the registry know
// when to compute again.
MORROWCORE_EXPORT quint64 generation();

} // namespace MorrowLoadedClasses
