/*
 * Declares the triggers folder of a table; the table path, and thus what load filters on, comes
 * from the base class.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Tree/OracleTablePathSection.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

class MORROWORACLE_EXPORT OracleDatabaseTreeEntrySectionTriggers : public OracleTablePathSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntrySectionTriggers"); }
    QString displayName() const override { return QObject::tr("Triggers"); }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
};
