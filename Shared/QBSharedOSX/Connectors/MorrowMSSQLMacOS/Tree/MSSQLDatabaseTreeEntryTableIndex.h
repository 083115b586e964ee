/*
 * Declares the tree entry for one index of a table.
 */
#pragma once

#include "MorrowMSSQLMacOSExport.h"
#include <QBSharedOSX/Tree/MorrowDatabaseTreeStandardEntries.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeLoading.h>

#include <memory>

class MORROWMSSQLMACOS_EXPORT MSSQLDatabaseTreeEntryTableIndex : public QBDatabaseTreeEntry {
public:
    QString className() const override { return QStringLiteral("MSSQLDatabaseTreeEntryTableIndex"); }
    /* Schema, table and index name together identify the index; the menu's scripts and the saved
       dictionary depend on all three. */
    QString schema;
    QString tableName;
    QString indexName;
    QIcon image() const override;
    QMenu* menu(QWidget* parent) override;
    void initWithDictionaryRepresentation(const QVariantMap& dictionary, const std::shared_ptr<MorrowDBC>& dbc) override;
    QVariantMap dictionaryRepresentation() const override;
};
