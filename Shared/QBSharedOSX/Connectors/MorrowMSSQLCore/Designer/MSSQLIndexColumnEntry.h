/*
 * Holds one index column as MSSQLIndexModel lists it, with its own copy, comparison and SQL text.
 */
#pragma once

#include "MorrowMSSQLCoreExport.h"
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowDesignerIndexColumnEntry.h>

#include <memory>

class MorrowDBC;

// One column of an index; equal by name alone.
class MORROWMSSQLCORE_EXPORT MSSQLIndexColumnEntry : public MorrowDesignerIndexColumnEntry {
public:
    // Copies the base class's fields as well, so the result can be changed without touching this
    // entry.
    std::shared_ptr<MSSQLIndexColumnEntry> copy() const { return std::make_shared<MSSQLIndexColumnEntry>(*this); }
    QString displayString(const std::shared_ptr<MorrowDBC>& dbc) const;
    bool operator==(const MSSQLIndexColumnEntry& other) const { return name == other.name; }
};
