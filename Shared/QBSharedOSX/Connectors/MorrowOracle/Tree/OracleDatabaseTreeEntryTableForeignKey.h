/*
 * Declares the foreign key entry, a thin layer that keeps its key and table paths in
 * OracleTableObjectEntry.
 */
#pragma once

#include "MorrowOracleExport.h"
#include <MorrowOracle/Tree/OracleTableObjectEntry.h>
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>

class MORROWORACLE_EXPORT OracleDatabaseTreeEntryTableForeignKey : public OracleTableObjectEntry {
public:
    QString className() const override { return QStringLiteral("OracleDatabaseTreeEntryTableForeignKey"); }
    /* The key's path comes first; key() reads it back through objectPath(). */
    void initWithKey(const QStringList& key, const QStringList& tablePath) { setPaths(key, tablePath); }
    const QStringList& key() const { return objectPath(); }
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;
};
