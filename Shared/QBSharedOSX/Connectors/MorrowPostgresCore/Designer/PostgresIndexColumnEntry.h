/*
 * Declares one column of a designer index, as held in PostgresIndexModel's list.
 */
#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/Keys/MorrowForeignKeyModel.h>
#include <MorrowCore/Schema/MorrowDesignerColumnModel.h>
#include <MorrowCore/Schema/MorrowDesignerIndexColumnEntry.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>

#include <memory>

class MorrowDBC;

class MORROWPOSTGRESCORE_EXPORT PostgresIndexColumnEntry : public MorrowDesignerIndexColumnEntry {
public:
    // Uses the copy constructor, so a field added later is copied without a change here;
    // PostgresIndexModel::copy() relies on this to separate its columns.
    std::shared_ptr<PostgresIndexColumnEntry> copy() const { return std::make_shared<PostgresIndexColumnEntry>(*this); }
    // An entry without a name equals none.
    bool operator==(const PostgresIndexColumnEntry& other) const;
    QString displayString(const std::shared_ptr<MorrowDBC>& dbc) const;
};
