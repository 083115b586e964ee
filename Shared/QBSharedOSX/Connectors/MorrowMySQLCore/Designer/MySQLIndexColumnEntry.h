#pragma once

#include "MorrowMySQLCoreExport.h"
#include <MorrowCore/Schema/MorrowDesignerIndexColumnEntry.h>
#include <MorrowCore/Schema/MorrowModifiedVersion.h>

#include <memory>

class MorrowDBC;

// One column of an index as the catalogue lists it.
class MORROWMYSQLCORE_EXPORT MySQLIndexColumnEntry : public MorrowDesignerIndexColumnEntry {
public:
    std::shared_ptr<MySQLIndexColumnEntry> copy() const { return std::make_shared<MySQLIndexColumnEntry>(*this); }
    QString displayString(const std::shared_ptr<MorrowDBC>& dbc) const;
};
