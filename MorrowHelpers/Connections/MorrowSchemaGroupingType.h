#pragma once

#include "MorrowHelpersExport.h"

#include <QtGlobal>

#include <optional>

// Whether a connection's database tree groups tables under their schemas.
enum class MorrowSchemaGroupingType : qint64 {
    automatic = 0, // the tree decides ("Automatically")
    never = 1,     // a flat list ("No")
    always = 2,    // grouped under schemas ("Yes")
};

// The choice for a raw value; nothing for values other than 0, 1 and 2.
MORROWHELPERS_EXPORT std::optional<MorrowSchemaGroupingType> morrowSchemaGroupingType(qint64 rawValue);
