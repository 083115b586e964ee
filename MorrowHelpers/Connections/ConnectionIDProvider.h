#pragma once

#include "MorrowHelpersExport.h"

#include <QString>

// Something that names the connection whose settings it stands for.
class MORROWHELPERS_EXPORT ConnectionIDProvider {
public:
    virtual ~ConnectionIDProvider();
    // The connection's identifier, or a null text when it has none.
    virtual QString connectionId() const = 0;
    // The object's own description; by default its type and address.
    virtual QString description() const;
};
