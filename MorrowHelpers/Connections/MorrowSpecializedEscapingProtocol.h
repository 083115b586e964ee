#pragma once

#include "MorrowHelpersExport.h"

#include <QString>
#include <QVariant>

#include <optional>

// An engine-specific SQL literal. An escaper adopting this is asked first;
// on nothing, the base rules render the value.
class MORROWHELPERS_EXPORT MorrowSpecializedEscapingProtocol {
public:
    virtual ~MorrowSpecializedEscapingProtocol();
    virtual std::optional<QString> escapeColumnValueSpecial(const QVariant& value) const = 0;
};
