/*
 * Declares the "Foreign keys" section below a table; the base class stores the table's path and
 * carries it through the saved tree, and load() reads the keys for it.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Tree/OracleTablePathSection.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

class MORROWORACLE_EXPORT OracleDatabaseTreeSectionForeignKeys : public OracleTablePathSection {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeSectionForeignKeys"); }
    QString displayName() const override { return QObject::tr("Foreign keys"); }
    void initWithTablePath(const QStringList& path) { setTablePath(path); }
    QBDatabaseTreeEntryList load(const std::shared_ptr<MorrowDBC>& dbc, QBError* error) override;
};
