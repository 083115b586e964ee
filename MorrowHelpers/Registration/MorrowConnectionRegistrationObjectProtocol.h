#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Registration/MorrowClassReferences.h>
#include <MorrowHelpers/Registration/MorrowConnectionRegistrationMenuItemProtocol.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

// One registered kind of connection: the engine's classes, its menu text and
// optionally its sample helper and extra menu entries.
class MORROWHELPERS_EXPORT MorrowConnectionRegistrationObjectProtocol {
public:
    virtual ~MorrowConnectionRegistrationObjectProtocol();
    virtual MorrowRecentConnectionClass recentConnectionClass() const = 0;
    virtual MorrowConnectionWindowControllerClass connectionWindowControllerClass() const = 0;
    virtual QString displayString() const = 0;
    // The engine's type name, or nothing.
    virtual std::optional<QString> connectionType() const = 0;
    virtual std::optional<MorrowSampleHelperClass> sampleHelperClass() const = 0;
    virtual std::optional<QList<MorrowConnectionRegistrationMenuItemPtr>> menuOptions() const = 0;
};

using MorrowConnectionRegistrationObjectPtr = std::shared_ptr<MorrowConnectionRegistrationObjectProtocol>;
